// The local mesh modifications panel "[n] Local Mesh Modifications ": one-entity edits of a planar triangle
// mesh. An edge given by its two vertices is swapped, split or collapsed; a vertex is moved to typed
// coordinates or to the barycentre of its neighbours; listed triangles are deleted. The edits take their
// numbers from the edits, which the fill buttons copy from the viewer's picks; three mode boxes make an
// Alt + click on an edge swap, split or collapse it at once.
//
// The edge edits are the viewer's own (they check the edge and print why they refuse); the vertex moves and
// the deletion call the planar edits of the mesh library. Every edit that reaches the mesh rebuilds the
// scene with the view kept in memory: nothing is written to disk.
#pragma once

#include "gui/panels/panel.h"
#include "viewer/typed_list.h"

#include <array>
#include <cstdint>
#include <vector>

class LumSceneWindow;
class QLumCheckBox;
class QLumLineEdit;
class QLumPushButton;

class LumLocalModificationsPanel : public LumPanel {
  Q_OBJECT
public:
  explicit LumLocalModificationsPanel(LumMeshViewerWidget *window);
  std::vector<Connection> connections() const override;
  void opening() override;

  // The three edge edits, in the panel's order.
  enum EdgeEdit { Swap, Split, Collapse };

public slots:
  void setModeSwapEdge(int state) { setEdgeMode(Swap, state); }
  void setModeSplitEdge(int state) { setEdgeMode(Split, state); }
  void setModeCollapseEdge(int state) { setEdgeMode(Collapse, state); }
  void swapEdgeFillButton() { fillEdge(Swap); }
  void splitEdgeFillButton() { fillEdge(Split); }
  void collapseEdgeFillButton() { fillEdge(Collapse); }
  void swapEdgeUpdateButton() { editTypedEdge(Swap); }
  void splitEdgeUpdateButton() { editTypedEdge(Split); }
  void collapseEdgeUpdateButton() { editTypedEdge(Collapse); }
  void verRelocFillVertexBaryButton();
  void verRelocBaryUpdateButton();
  void verRelocFillButton();
  void verRelocUpdateButton();
  void triDelFillButton();
  void triDelUpdateButton();

public:
  // The controls of one edge edit.
  struct EdgeControls {
    QLumLineEdit *edit = nullptr;
    QLumPushButton *fill = nullptr, *update = nullptr;
    QLumCheckBox *mode = nullptr;
  };
  const EdgeControls &edgeControls(EdgeEdit e) const { return edges[e]; }

  // The integers of the typed list `name` ("12-13", "12 13" and "12,13" are all 12 and 13), read by the
  // counted reader, which takes as many as the mesh has entities of mesh kind `kind`: a list of other
  // characters, or too long, is refused with its warning.
  LumTypedList readIndices(const char *name, const QLumLineEdit *edit, int kind) const;

private:
  void setEdgeMode(EdgeEdit e, int state);
  void fillEdge(EdgeEdit e);
  void editTypedEdge(EdgeEdit e);
  // The vertex of the last pick, after the checks and messages of the vertex fills; 0 when there is none.
  int pickedVertex();

  std::array<EdgeControls, 3> edges;
  QLumLineEdit *verRelocVertexBaryEdi = nullptr, *verRelocVertexEdi = nullptr, *verRelocCoordXEdi = nullptr,
               *verRelocCoordYEdi = nullptr, *verRelocCoordZEdi = nullptr, *triDelEdi = nullptr;
  QLumPushButton *verRelocBoxBary = nullptr, *verRelocBoxBaryUpdate = nullptr, *verRelocBox = nullptr,
                 *verRelocBoxUpdate = nullptr, *triDelBox = nullptr, *triDelBoxUpdate = nullptr;
};
