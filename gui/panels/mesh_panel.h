// The mesh panel "[n] Mesh Visualization": how the mesh is drawn, and the reference selectors.
#pragma once

#include "gui/panels/panel.h"

#include <functional>

class LumMeshViewer;
class LumObject;
class QLumCheckBox;
class QLumComboBox;
class QLumDoubleSpinBox;
class QLumPushButton;
class QLumSpinBox;
class QSlider;

class LumMeshPanel : public LumPanel {
  Q_OBJECT
public:
  explicit LumMeshPanel(LumMeshViewerWidget *window);
  std::vector<Connection> connections() const override;
  // The controls show the viewer's settings as the panel opens.
  void opened() override;
  struct MeshFlag; // one check box of the panel's table
  struct Section;  // the reference selectors of surfaces or edges
  // Marks the surface-normal (vertex-normal) arrows of this viewer and of every linked one for rebuilding.
  void refreshAllNormals();
  void refreshVerNormals();
  // The panel's controls brought in line with the viewer (check states, values, mode combos, sliders).
  void updateWidgetMesh();
  // The normal-arrow mode combos and size sliders set from the viewer, their signals blocked (the mesh
  // and solution panels' refreshes).
  void showNormalArrowSettings();

public slots:
  void setLineOn(int state);
  void setLineSurfOn(int state);
  void setEdgeOn(int state);
  void setCornerOn(int state);
  void setHideSurfOn(int state);
  void setHideVolOn(int state);
  void setAxisOn(int state);
  void setBboxOn(int state);
  void setDisPntOn(int state);
  void setSrfNumPntOn(int state);
  void setAllNumPntOn(int state);
  void setTessOn(int state);
  void setTransOn(int state);
  void setTransDepthOn(int state);
  void setDrawAllNormals(int state);
  void setDrawVerNormals(int state);
  void setShaMod(int index);
  void setRenMod(int index);
  void setRenEdgMod(int index);
  void setShrinkMod(int index);
  void setModeAllNor(int index);
  void setModeVerNor(int index);
  void setTesselOn(int value);
  void setOpacityValueOn(int percent);
  void setAllNorArrowsSli(int value);
  void setVerNorArrowsSli(int value);
  void setWireSiz(double value);
  void setShrinkSiz(double value);
  void setmeshSrfTypBox(LumObject *mesh);
  void setmeshEdgTypBox(LumObject *mesh);
  void changemeshSrfTyp(int index);
  void changemeshEdgTyp(int index);
  void changemeshSrfRef();
  void changemeshEdgRef();
  void setmeshHideSrfOn(int state);
  void setmeshHideEdgOn(int state);
  void setmeshCenterSrf();
  void setmeshCenterEdg();

private:
  // One check box of the panel's table (mesh_panel.cpp) set to `state`.
  void setMeshFlag(int flag, int state);
  // A mode combo's choice applied here and, when `propagate`, directly in every linked window.
  void applyToViewers(bool propagate, const std::function<void(LumMeshViewer *)> &apply);
  // The reference selectors of one section: 0 surfaces, 1 edges.
  void fillTypeCombo(int section, LumObject *mesh);
  void fillReferenceCombo(int section, int index);
  void followReference(int section);
  void hideReference(int section, int state);
  void centerReference(int section);

  QLumCheckBox *LineOnBox = nullptr, *LineSurfOnBox = nullptr, *EdgeOnBox = nullptr, *CornerOnBox = nullptr,
               *HideSurfOnBox = nullptr, *HideVolOnBox = nullptr, *AxisOnBox = nullptr, *BboxOnBox = nullptr,
               *DisPntBox = nullptr, *SrfNumPntBox = nullptr, *AllNumPntBox = nullptr, *TessOnBox = nullptr,
               *TransOnBox = nullptr, *TransDepthBox = nullptr, *drawAllNormalsBox = nullptr,
               *drawVerNormalsBox = nullptr, *meshHideEdgBox = nullptr, *meshHideSrfBox = nullptr;
  QLumComboBox *ShaModBox = nullptr, *ShrinkModBox = nullptr, *meshEdgTypBox = nullptr,
               *EdgRenModBox = nullptr, *meshEdgRefBox = nullptr, *meshSrfTypBox = nullptr,
               *RenModBox = nullptr, *meshSrfRefBox = nullptr, *modeAllNormalsBox = nullptr,
               *modeVerNormalsBox = nullptr;
  QLumDoubleSpinBox *WireSizBox = nullptr, *ShrinkSizBox = nullptr;
  QLumSpinBox *TessLevelBox = nullptr, *OpacityValueBox = nullptr;
  QSlider *allNorArrowsSlider = nullptr, *verNorArrowsSlider = nullptr;
  QLumPushButton *meshCenterEdgBox = nullptr, *meshCenterSrfBox = nullptr;
  static const MeshFlag kMeshFlags[];
  static const Section kSections[];
};
