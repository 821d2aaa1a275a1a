// LumBottom: the one-line bar at the bottom of a main window.
//
// From left to right: the fields at vertices ("SolVer") and at elements ("SolElt"), which make a field
// current; the element kinds of the mesh ("Pick") and the typed entity number ("Input") for picking by
// number; and a combo that opens seven of the panels ("SelMenu"). Its Qt parent is the main window, which
// hands it every new mesh object or solution the viewer announces (`setObject`), which refills the combos.
//
// The field combos are refilled only when the viewer has fields of their location: a mesh without element
// fields keeps the element entries, and the connection, of the previous one. A field chosen in the bar is
// also made current in every linked viewer while the viewer's Prop Sol flag is set (later viewers first,
// then earlier ones); a viewer without that field keeps its own.
#pragma once

#include "viewer/mesh_viewer.h"

#include <QWidget>

class QHBoxLayout;
class QLumComboBox;
class QLumLineEdit;
class LumMeshViewerWidget;

class LumBottom : public QWidget {
  Q_OBJECT
public:
  explicit LumBottom(QWidget *parent = nullptr);

  // Stores the object (not owned) and refills the combos from it.
  void setObject(LumObject *object);
  // Refills the three combos, then makes the connections again for the new field counts.
  void fillWidgets(LumObject *object);
  // "Picking", then one entry per element kind the object holds, its data the kind's draw type.
  void setPickBox(LumObject *object);
  // The viewer's fields at vertices, named after their kind and name; nothing changes without any.
  void setVerSolutionBox(LumObject *object);
  void setEltSolutionBox(LumObject *object);
  // The bar's five connections to its own slots; a field combo only while its location has fields.
  void connectWidgets();
  void disconnectWidgets();
  // Shows field `vertexField` and `elementField` (0: no field) in the field combos; no slot runs.
  void showFields(int vertexField, int elementField);
  // Back to "Select a menu to open".
  void resetMenuBox();

  QLumComboBox *solVerBox = nullptr;
  QLumComboBox *solEltBox = nullptr;
  QLumComboBox *selMenuBox = nullptr;
  int pickType = -1;  // draw type of the Pick entry (-1 "Picking")
  int pickNumber = 0; // typed entity number
  QHBoxLayout *layout = nullptr;
  QLumComboBox *pickBox = nullptr;
  QLumLineEdit *inputEdit = nullptr;
  int nbrVerFields = 0; // entries after the first in SolVer at the last refill
  int nbrEltFields = 0;
  LumObject *object = nullptr;

public slots:
  // Index 0 hides the solution; index i makes field i at vertices (elements) current here and, with Prop
  // Sol, in the linked viewers.
  void setVerSolution(int index);
  void setEltSolution(int index);
  void setPicking();
  // Opens panel `index` of SelMenu through the main window.
  void setMenu(int index);
  // Return in "Input": runs the typed pick command on the viewer.
  void validRegExp();

private:
  LumMeshViewerWidget *hostWindow() const;
  // Makes field `index` of `location` (1 vertices, 2 elements) current in every viewer it reaches.
  void setSolution(int location, int index);
};
