// The mesh modifications panel "[n] Mesh Modifications": edits of the whole mesh shown in the window.
//
// Six collapsible sections: removal of invalid elements; merging of coincident vertices, grouping of
// references by connected components and merging of typed vertices into one; reference changes by element
// and by patch (reference), each with a fill from the picking and a preview; corners added from a typed
// list; and the warp of the coordinates by a vector field at the vertices.
//
// The edits work on the viewer's LumObject through the mesh-side editing functions and rebuild the scene
// keeping the view (camera, cut plane, display options) in memory. The warp keeps the coordinates from before
// the first warp in the mesh object (crdVerSaved, with the vertex count they were made for); the viewer's
// warpField, warpScale and warpApplied are the chosen field, the factor and the warped state.
//
// The code is split by topic: mesh_modifications_panel.cpp (building, the one-click edits, corners),
// mesh_modifications_warp.cpp (the warp), mesh_modifications_references.cpp (reference changes, picked
// fills and the typed vertex merge).
#pragma once

#include "gui/panels/panel.h"

#include <functional>

class QLabel;
class QLumCheckBox;
class QLumComboBox;
class QLumLineEdit;
class QLumPushButton;
struct LumObject;

// Merges the coincident vertices of the viewer's mesh (written to `outName` when not null) and, when any
// vertex went, rebuilds the scene keeping the cut plane. Nothing happens without a viewer or a mesh.
void mergeVerticesAndRefresh(LumMeshViewer *viewer, const char *outName);

class LumMeshModificationsPanel : public LumPanel {
  Q_OBJECT
public:
  explicit LumMeshModificationsPanel(LumMeshViewerWidget *window);
  std::vector<Connection> connections() const override;
  // Opening refills the vector-field combo and renders; once shown, the type combos are refilled.
  void opening() override;
  void opened() override;

  // Both element-type combos: "Type" (data -1), then the kinds `mesh` holds, with their draw types.
  void setEltchgRefTypBox(LumObject *mesh);

  // Warping (mesh_modifications_warp.cpp).
  void applyWarpCrd();
  void undoWarpCrd();
  void redoWarpCrd();
  void checkWarpCrdBox();
  void setwarpithSolBox();
  // The five warp controls are enabled while the viewer shows a solution.
  void enableWarpWidgets();

  // The types chosen in the two type combos (EntTyp): -1 before any choice, 0 for "Type".
  int eltchgRefTyp = -1, idschgRefTyp = -1;

public slots:
  void setEltchgRefTyp();
  void setIdschgRefTyp();
  void validMrgVertices();
  void validEltchgRef();
  void validIdschgRef();
  void removeInvalidElements();
  void useMergeVertices();
  void chgRefConnected();
  void setMrgVertices1FillPicked();
  void setMrgVertices2FillPicked();
  void addListCorFillButton();
  void addListCorUpdateButton();

  void useWarpCrd(int state);
  void resetWarpCrd();
  void setwarpithSol();
  void setWarpscalingparam();

  void chgEltRefFillPicked();
  void chgEltRefAnalyse();
  void chgEltRefUpdate();
  void chgIdsRefFillPicked();
  void chgIdsRefAnalyse();
  void chgIdsRefUpdate();
  void updateMrgVertices();

private:
  // The controls of one reference section: element (by element number) or patch (by reference).
  struct RefSection {
    QLumComboBox *type = nullptr;
    QLumLineEdit *list = nullptr, *newRef = nullptr;
    int LumMeshModificationsPanel::*stored;
    const char *listName; // the label of `list`, which names it in refusals
  };
  void buildControls();
  void placeSections();
  // Picked-vertex fill of a merge edit (leading blank) or of the corner edit.
  void fillPickedVertex(QLumLineEdit *edit, bool leadingBlank, const char *several);
  // The picked entry's type selected in a section's combo and stored.
  void selectPickedType(RefSection &section);
  void analyse(const RefSection &section);
  // The checks of an Update; false after the message of the first that fails.
  bool updateArguments(const RefSection &section, int *newRef, std::vector<int> *values);
  // Runs `edit` on the mesh, then rebuilds the scene (verbose or not) with the view kept in memory.
  void editKeepingView(const std::function<void(LumObject *)> &edit, bool verbose);
  // Whether the saved coordinates match the mesh's vertex count; stale ones are dropped with a warning.
  bool savedCoordinatesFit(LumObject *mesh);
  void setWarpBox(bool checked);

  QLumPushButton *modifRemoveInvalidBox = nullptr, *mergeVerticesBox = nullptr, *chgRefConnectedBox = nullptr,
                 *mrgVerPicked1FillBox = nullptr, *mrgVerPicked2FillBox = nullptr,
                 *mrgVerPickedUpdateBox = nullptr, *chgEltRefFillBox = nullptr,
                 *chgEltRefAnalyseBox = nullptr, *chgEltRefUpdateBox = nullptr, *chgIdsRefFillBox = nullptr,
                 *chgIdsRefAnalyseBox = nullptr, *chgIdsRefUpdateBox = nullptr, *addListCorBox = nullptr,
                 *addListCorBoxUpdate = nullptr, *warpResetCrdBox = nullptr;
  QLumLineEdit *mrgVerPicked1Edi = nullptr, *mrgVerPicked2Edi = nullptr, *addListCorEdi = nullptr,
               *warpScaleEdi = nullptr;
  QLumCheckBox *warpCrdBox = nullptr;
  QLumComboBox *warpithSolBox = nullptr;
  QLabel *warpScaleLabel = nullptr;
  RefSection elements{nullptr, nullptr, nullptr, &LumMeshModificationsPanel::eltchgRefTyp, "Num Elements"},
      patches{nullptr, nullptr, nullptr, &LumMeshModificationsPanel::idschgRefTyp, "List references"};
};
