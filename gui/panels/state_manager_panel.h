// The state manager panel "[n] Options State Manager": the display options that a state file holds,
// gathered in one window, with the buttons that write the current view into a state file and read one back.
//
// Four sections: the interactive cut plane (its equation typed as a, b, c, d; on, shown, capping), the mesh
// switches, the solution switches with the palette and the cut-offs, and a few other options. Most labels are
// the state-file keywords of what they drive. The panel's own slots change one setting of the viewer each,
// render, and repeat the change in the linked windows (later windows first, then earlier ones) through the
// same control of their state panel. Controls whose setting another panel also reaches (render, edge and
// shading modes, solution and isoline modes, the colour map, the field choice, capping, the state files) are
// wired to that panel's slot, and the palette, cut-off and component buttons use the solution panel's rules
// on this panel's edits: one setting, one behaviour, whichever panel it is reached from.
//
// `updateWidgetState` brings this panel and the mirrors of the state file in the other panels (mesh, view,
// specific, the solution panel's metric boxes, the edge-edit modes) in line with the viewer, with every one
// of those controls' signals blocked: it runs no slot and draws no frame, and it never writes into the
// viewer, except that the shader programs are rebuilt once, when a solution display first turns on.
//
// Other names of the members used here: the clipped objects exist (`clipDone`) is the scene's `clipOn`; they
// must be rebuilt (`clipOutdated`) is the viewer's `cutRefreshPending`; `hasSolution` is `solutionShown`;
// `ithSolVer`, `ithSolElt` are `vertexFieldIndex`, `elementFieldIndex`; the palette's `user` flag is
// `userFixed`. The programs' flag `solPrograms` is kept here, one per window as one per viewer.
#pragma once

#include "gui/panels/panel.h"

#include <array>
#include <vector>

class LumMeshViewer;
class QLabel;
class QLineEdit;
class QLumCheckBox;
class QLumComboBox;
class QLumDoubleSpinBox;
class QLumLineEdit;
class QLumPushButton;
class QLumSpinBox;

class LumStateManagerPanel : public LumPanel {
  Q_OBJECT
public:
  explicit LumStateManagerPanel(LumMeshViewerWidget *window);
  std::vector<Connection> connections() const override;
  // The field and component combos refilled and the controls brought up to date before the panel shows.
  void opening() override;

  // Every control of the Solution section, labels included, enabled while the viewer shows a solution.
  void enableStateSolWidgets();
  // The vector-component combo: its title, norm, x, y, and z for a 3-D mesh.
  void setcompStateVecBox();
  // The controls follow the viewer (signals blocked; see the header comment).
  void updateWidgetState();
  // The coefficient edits show the viewer's cut plane (signals blocked), as the refresh writes them.
  void showPlane();

public slots:
  void setUseCutPlane(int state);
  void setShowCut(int state);
  void setLineOnState(int state);
  void setTessOnState(int state);
  void setEdgeOnState(int state);
  void setUseStatePalette(int state);
  void setCutoffStateBelowOn(int state);
  void setCutoffStateAboveOn(int state);
  void setCutoffStateDiscardOn(int state);
  void setHideSolSurfStateOn(int state);
  void setHideSolVolStateOn(int state);
  void setTextOn(int state);
  void setLineSurfOnState(int state);
  void setHideSurfOnState(int state);
  void setTransOnState(int state);
  void setTesselOnState(int value);
  void setWireSizState(double value);
  void setIsoSizState(double value);
  // The typed plane: each coefficient edit that holds a number (a decimal comma accepted) replaces that
  // coefficient of the viewer's plane; the others keep theirs. Nothing is drawn.
  void setStateParameters();
  // "Update Cut": the typed plane applied, the cut plane on, clipping or capping rebuilt, the linked
  // windows following when plane linking is on.
  void setStateUpdateClip();
  void setStatePalette();
  void setUpdateStatePal();
  void resetStatePal();
  void setInterpolateStatePal();
  void setlogStatePal();
  void setCutoffStateVal();
  void setUpdateStateCutOff();
  void setcompStateVec();

public:
  // The plane coefficients the coefficient edits read last.
  std::array<double, 4> planeCoefficients{};
  // The shader programs were rebuilt for a solution display.
  bool solPrograms = false;

  std::array<QLumLineEdit *, 4> planeStateEdi{}; // a, b, c, d
  std::array<QLumLineEdit *, 5> palStateEdi{};   // minimum first
  QLumLineEdit *CutoffBelowStateEdi = nullptr, *CutoffAboveStateEdi = nullptr;
  QLumCheckBox *UseCutPlaneBox = nullptr, *ShowCutBox = nullptr, *CappingStateBox = nullptr,
               *LineOnStateBox = nullptr, *TessOnStateBox = nullptr, *EdgeOnStateBox = nullptr,
               *PalOnStateBox = nullptr, *UsePalStateBox = nullptr, *CutoffBelowOnStateBox = nullptr,
               *CutoffAboveOnStateBox = nullptr, *CutoffDiscardOnStateBox = nullptr,
               *HideSolSurfOnStateBox = nullptr, *HideSolVolOnStateBox = nullptr, *TextOnBox = nullptr,
               *LineSurfOnStateBox = nullptr, *HideSurfOnStateBox = nullptr, *TransOnStateBox = nullptr;
  QLumComboBox *RenModStateBox = nullptr, *RenEdgModStateBox = nullptr, *SolOnStateBox = nullptr,
               *IsoOnStateBox = nullptr, *curSolStateBox = nullptr, *ithSolStateBox = nullptr,
               *colormapStateBox = nullptr, *compVecStateBox = nullptr, *ShaModStateBox = nullptr;
  QLumSpinBox *TessLevelStateBox = nullptr;
  QLumDoubleSpinBox *IsoSizStateBox = nullptr, *WireSizStateBox = nullptr;
  QLumPushButton *updClipStateBox = nullptr, *updPalStateBox = nullptr, *resetPalStateBox = nullptr,
                 *intPalStateBox = nullptr, *logPalStateBox = nullptr, *updCutOffStateBox = nullptr,
                 *loadFileStateBox = nullptr, *genFileStateBox = nullptr;

  struct StateFlag; // one check box of the panel's flag table

private:
  // Reads the four plane edits into planeCoefficients and the viewer's equation; after a refused text
  // (typed_number.h) nothing changes, the refused edit shows the plane in force, and false is returned.
  bool readTypedStatePlane();
  // One check box of the flag table set to `state` here, then through the same box of every linked window
  // under "Propagate Buttons".
  void setStateFlag(int id, int state);
  // Every box of the flag table shows its option.
  void showStateFlags();
  // The controls the refresh writes, in this panel and in the panels that mirror the state file.
  const std::vector<QWidget *> &mirroredControls();
  void refreshControls();

  std::vector<QWidget *> solutionControls; // the Solution section, enabled together
  std::vector<QWidget *> mirrored;         // collected once every panel of the window exists
  std::vector<char> wasBlocked;            // the signal blocking of `mirrored` before the refresh
  bool refreshing = false;
};
