// The solution panel "[n] Solution Visualization": how the current field is shown.
//
// Which kind of field (at vertices or per element), which field and which vector component; the solution and
// isoline modes; the palette with its five levels, its colour map and its isolines; the cut-offs of the
// values; the hiding of solutions on surfaces or volumes; vector arrows and metric glyphs. Every slot
// changes the viewer (its display options, its solution palette or its own fields), renders, and repeats the
// change in the linked windows under "Propagate Buttons" (propKeys) or "Propagate Solution" (propSol), later
// windows first, then earlier ones. The panel keeps only what was typed and not yet applied (`palLevels`,
// `cutoffValues`); `updateWidgetSol` writes the viewer's state back into the controls, signals blocked.
//
// The field-selection slots `setcurSol` and `setithSol` also serve the curSol and ithSol combos of the
// solution-modifications and state-manager panels: the combo that sent the signal is the one read.
#pragma once

#include "gui/panels/panel.h"
#include "gui/typed_number.h"
#include "scene/scene_window.h"

#include <array>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QLumCheckBox;
class QLumComboBox;
class QLumDoubleSpinBox;
class QLumLineEdit;
class QLumPushButton;
class QLumSpinBox;
class QSlider;

class LumSolutionPanel : public LumPanel {
  Q_OBJECT
public:
  explicit LumSolutionPanel(LumMeshViewerWidget *window);
  std::vector<Connection> connections() const override;
  void opening() override;

  // Fill a curSol combo ("curSol", then "SOLVER" and "SOLELT" for the kinds the viewer has) and an ithSol
  // combo (the fields of the current kind); this panel's own combos without an argument.
  void setcurSolBox(QComboBox *box);
  void setithSolBox(QComboBox *box);
  void setcurSolBox();
  void setithSolBox();
  // A vector-component combo: its title, norm, x, y, and z for a 3-D mesh; this panel's own without an
  // argument.
  void setcompVecBox(QComboBox *box);
  void setcompVecBox();
  // Every control is enabled while the viewer shows a solution.
  void enableSolWidgets();
  // The controls follow the viewer (signals blocked).
  void updateWidgetSol();
  // The colour map of combo index `index` (1..16 for ids 0..15; 0 gives id 0) in this viewer's palette and
  // textures, and under "Propagate Buttons" in every linked window; nothing is rendered.
  void applycolormap(int index);
  // Marks the vector arrows of this viewer and of every linked one for rebuilding.
  void refreshVecArrows();

  // What the palette, cut-off and component controls do, on the edits given: this panel's own, or the
  // state manager's, whose buttons share these rules.
  using PaletteEdits = std::array<QLumLineEdit *, 5>;
  // The five edits into `palLevels`; false, with `palLevels` kept, after a refused text (typed_number.h): the
  // refused edit shows the palette's level in force again.
  bool readPaletteEdits(const PaletteEdits &edits);
  // The typed levels applied when they do not decrease; false (after a message) when they do, and the
  // edits show the palette kept.
  bool applyTypedLevels(const PaletteEdits &edits);
  // What Update Palette does: applyTypedLevels, but for edits that show the levels in force as a refusal
  // left them, untouched since: the button then changes nothing ("Save Palette" included).
  void updateTypedLevels(const PaletteEdits &edits);
  // The same for the levels already read into `palLevels`.
  bool applyLevels();
  // The levels between the typed minimum and maximum, linear or logarithmic, into the edits and applied.
  // The linear levels read the minimum and the maximum only; the logarithmic ones apply the five typed
  // levels first, which stay when the maximum is not positive.
  void interpolateLevels(const PaletteEdits &edits);
  void logLevels(const PaletteEdits &edits);
  // The two edits into `cutoffValues`; then applied to the viewer (and the linked ones under propSol). A
  // refused edit shows the cut-off in force again.
  bool readCutoffEdits(QLineEdit *below, QLineEdit *above);
  void applyCutoffs(QLineEdit *below, QLineEdit *above);
  // After a refused level: edit `i` of `edits` shows the palette's level in force again, as the reader reads
  // it back.
  void showLevelInForce(const PaletteEdits &edits, int i);
  // The vector component named by a combo text ("Norm", "X Component", ...), here and under propSol in
  // every linked window.
  void applyVectorComponent(const QString &text);

  // The levels typed in the five palette edits and the two cut-off edits, read by setPalette and
  // setCutoffVal.
  std::array<float, 5> palLevels{};
  std::array<float, 2> cutoffValues{};
  // The edits that a refusal last showed the levels in force in, with their texts; forgotten when levels
  // are applied.
  LumRefusedTexts levelsShownAfterRefusal;

public slots:
  void setcurSol();
  void setithSol(int index);
  void setcompVec();
  // Palette, isolines and cut-offs.
  void setSolOn(int index);
  void setIsoOn(int index);
  void setPalOn(int state);
  void setUsePalette(int state);
  void setPalette();
  void setUpdatePal();
  void setInterpolatePal();
  void setlogPal();
  void resetPal();
  void setcolormap(int index);
  void setNbrIso(int value);
  void setIsoSiz(double value);
  void setCutoffBelowOn(int state);
  void setCutoffAboveOn(int state);
  void setCutoffDiscardOn(int state);
  void setCutoffVal();
  void setUpdateCutOff();
  void setHideSolSurfOn(int state);
  void setHideSolVolOn(int state);
  // Vector arrows and metrics.
  void setDisplayVectorArrows(int state);
  void setColorVectorArrows(int state);
  void setModeVec(int index);
  void setVecArrowsSli(int value);
  void setMetOn(int state);
  void setEllipsoidsMetrix(int state);
  void setShowMetrix();
  void setUnifVec();

public:
  QLumComboBox *SolOnBox = nullptr, *IsoOnBox = nullptr, *ithSolBox = nullptr, *curSolBox = nullptr,
               *colormapBox = nullptr, *modeVecArrowsBox = nullptr, *compVecBox = nullptr;
  QLumCheckBox *PalOnBox = nullptr, *UsePalBox = nullptr, *CutoffAboveOnBox = nullptr,
               *CutoffBelowOnBox = nullptr, *CutoffDiscardOnBox = nullptr, *disVecArrowsBox = nullptr,
               *colorVecArrowsBox = nullptr, *MetOnBox = nullptr, *ellipsMetBox = nullptr,
               *HideSolSurfOnBox = nullptr, *HideSolVolOnBox = nullptr;
  QLumLineEdit *CutoffBelowEdi = nullptr, *CutoffAboveEdi = nullptr;
  std::array<QLumLineEdit *, 5> palEdi{};
  QLumPushButton *updCutOffBox = nullptr, *updPalBox = nullptr, *intPalBox = nullptr, *resetPalBox = nullptr,
                 *logPalBox = nullptr, *unifVecBox = nullptr;
  QLumDoubleSpinBox *IsoSizBox = nullptr;
  QLumSpinBox *nbrIsoBox = nullptr;
  QSlider *vecArrowsSlider = nullptr;

private:
  // The check-box family: 2 sets `flag`, 0 clears it, another state warns and keeps it; render; under
  // "Propagate Buttons" the same box of every linked window follows.
  void setSolutionFlag(bool LumRenderOption::*flag, QLumCheckBox *LumSolutionPanel::*box, int state);
  // The arrow boxes: as above, but every linked window follows whatever the propagation flags.
  void setArrowFlag(bool LumSceneWindow::*flag, QLumCheckBox *LumSolutionPanel::*box, int state);
  // `apply` on this viewer, render; when `propagate`, on every linked viewer and render it.
  void applyToViewers(bool propagate, const std::function<void(LumMeshViewer *)> &apply);
  // The five levels written into the edits (six significant digits).
  static void writePaletteEdits(const PaletteEdits &edits, const float levels[5]);

  std::vector<QWidget *> controls; // every control of the table, enabled and refreshed together
  std::vector<QLabel *> labels;    // enabled with the controls
};
