// The solution filter panel "[n] Solution": the volume elements and the vertices whose values of the current
// field lie in a typed range.
//
// "Compute Extrema Solution" writes the current field's extrema into the range edits. The filter visits the
// volume kinds by degree (tetrahedron, pyramid, prism, hexahedron), then the vertices: an entity is selected
// when the smallest or the largest of its values (each rounded to single precision) lies in the range
// widened by a relative tolerance of 1e-6; an entity whose values straddle the whole range is not. Element
// values come from the current field (at vertices: its values at the element nodes; per element: the kind's
// field); vertex values always from the current vertex field. A field whose entity count does not match the
// mesh prints "error" and counts as absent, so nothing is read past its end. The show variant shows the
// faces of the selected elements and highlights the selected vertices with one point drawable owned here.
// "Write Mesh (filtered elements)" writes a copy of the mesh that keeps the selected volume elements, with
// the selected vertices as corners and the boundary rebuilt around the kept elements.
#pragma once

#include "gui/panels/panel.h"

#include <QString>
#include <memory>

class LumDrawObject;
class QLabel;
class QLumCheckBox;
class QLumLineEdit;
class QLumPushButton;
struct LumObject;

class LumSolutionFilterPanel : public LumPanel {
  Q_OBJECT
public:
  explicit LumSolutionFilterPanel(LumMeshViewerWidget *window);
  ~LumSolutionFilterPanel() override;
  std::vector<Connection> connections() const override;
  void opening() override;
  // The vertex display box follows the viewer's option, its signals blocked.
  void updateDisplayBox();
  // Counts, lists and, when `show`, shows the elements and vertices in the typed range. With a `target` (a
  // copy of the mesh) the elements not selected are removed from it and the selected vertices become its
  // corners; no element is listed. False, with the error line, when the range is empty (min > max) or the
  // target has no room for its corners: then nothing else happens.
  bool filterSol(bool show, LumObject *target);
  // Writes the filtered copy under `name` (completed with ".meshb" when it holds no ".mesh"). LUM_SUCCESS
  // when the file was written; LUM_FAILURE, with the reason printed and no file, for an empty name, an empty
  // range or a failed write.
  int writeFilteredMesh(const QString &name);

public slots:
  void launchSolMinMax();
  void filterSolSlot() { filterSol(false, nullptr); }
  void showElementsSolSlot() { filterSol(true, nullptr); }
  void writeFilSolMesh();
  void setPntSolFilOn(int state);

private:
  // Replaces the highlighted vertices in the scene by the `count` listed ones (1-based).
  void showVertices(int count, const int *vertices);

  QLumPushButton *solMinMaxBox = nullptr, *solFilBox = nullptr, *solShowBox = nullptr,
                 *genFilSolMeshBox = nullptr;
  QLumLineEdit *solMin = nullptr, *solMax = nullptr, *soln = nullptr, *solnver = nullptr;
  QLumCheckBox *VerSolFilOnBox = nullptr;
  QLabel *elementResult = nullptr, *vertexResult = nullptr;
  // The highlighted vertices' drawable, in the scene until the next show run replaces it.
  std::unique_ptr<LumDrawObject> filteredVertices;
};
