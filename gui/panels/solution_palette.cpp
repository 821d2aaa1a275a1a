// The solution panel's palette, isoline, cut-off and hiding slots.
//
// Typed numbers accept a decimal comma and are read by the typed-number reader: a text that is not one
// number in single precision is refused with a message and changes nothing: the refused edit shows the
// value in force again. The other edits keep what was typed until the next refresh writes the applied values
// back. Typed levels that decrease are refused with a message and the palette keeps its levels (the colour
// bar and the bands need increasing levels), which the edits show again. A linked window without a palette
// is left out of the palette changes.
#include "gui/lum_widgets.h"
#include "gui/mesh_viewer_widget.h"
#include "gui/panels/range_filter.h"
#include "gui/panels/solution_panel.h"
#include "gui/typed_number.h"
#include "lummsh/core/core.h"
#include "lummsh/object/mesh_object.h"
#include "render/colormaps.h"

#include <algorithm>
#include <cmath>

namespace {

// Printed for any check-box state other than 0 (unchecked) or 2 (checked).
const char *const kUnknownState = "%%Warning:  Menu: unknown check box status: %d \n";

// Equal neighbours pass, so {0, 1, 1, 2, 3} is accepted and {0, 2, 1, 3, 4} is not. The test is
// written negated, so a NaN level also fails.
bool increasing(const float levels[5]) {
  for (int i = 1; i < 5; i++)
    if (!(levels[i - 1] <= levels[i])) return false;
  return true;
}

// The colour bar drawable attached again with the viewer's own corners.
void reattachPalette(LumMeshViewer *v) {
  // A viewer without a colour bar has nothing to attach.
  if (!v->solutionPalette) return;
  // The four corners are flattened corner by corner into 12 floats, the layout attachData
  // receives.
  float corners[12];
  for (int i = 0; i < 4; i++)
    for (int c = 0; c < 3; c++) corners[3 * i + c] = v->paletteCorners[i][c];
  v->attachData(v->solutionPalette, 4, corners, 1, v->paletteCornerOrder, nullptr, nullptr);
}

bool hasVertices(LumMeshViewer *v) {
  int n = 0;
  LumStatus status{};
  // A missing mesh or a failed count query counts as having no vertices.
  return v->mesh && lum_GetNumberOfEntities(v->mesh, LUM_TYP_VER, &n, &status) == LUM_SUCCESS && n >= 1;
}

Qt::CheckState checkState(bool on) {
  return on ? Qt::Checked : Qt::Unchecked;
}

} // namespace

void LumSolutionPanel::applyToViewers(bool propagate, const std::function<void(LumMeshViewer *)> &apply) {
  // This viewer is always changed and rendered. With `propagate`, each other window that has a
  // viewer gets the same change and its own render.
  apply(viewer);
  window->renderViewer(viewer);
  if (!propagate) return;
  window->forOtherWindows([&apply](LumMeshViewerWidget *w) {
    if (!w->viewer) return;
    apply(w->viewer);
    w->renderViewer(w->viewer);
  });
}

void LumSolutionPanel::setSolutionFlag(bool LumRenderOption::*flag, QLumCheckBox *LumSolutionPanel::*box,
                                       int state) {
  // Only states 0 and 2 set the flag. Any other state is reported and changes nothing, but the
  // render and the mirroring below still run.
  if (state == 0 || state == 2)
    viewer->renderOptions.*flag = state == 2;
  else
    lum_Printf(kUnknownState, state);
  window->renderViewer(viewer);
  // Linked windows get only their matching box set, and any state other than 2 shows as unchecked
  // there.
  window->forOtherWindows(LumShare::Keys, [box, state](LumMeshViewerWidget *w) {
    if (w->solutionPanel && w->solutionPanel->*box)
      (w->solutionPanel->*box)->setCheckState(checkState(state == 2));
  });
}

void LumSolutionPanel::setSolOn(int index) {
  // Item 0 is the placeholder and maps to mode 0; item k maps to mode k-1, so "SolOn 2: Filled" at
  // index 3 gives 2.
  const int mode = index >= 1 ? index - 1 : 0;
  applyToViewers(viewer->propSol, [mode](LumMeshViewer *v) { v->renderOptions.SolOn = mode; });
}

void LumSolutionPanel::setIsoOn(int index) {
  const int mode = index >= 1 ? index - 1 : 0;
  applyToViewers(viewer->propSol, [mode](LumMeshViewer *v) { v->renderOptions.IsoOn = mode; });
}

void LumSolutionPanel::setPalOn(int state) {
  const bool known = state == 0 || state == 2;
  if (!known) lum_Printf(kUnknownState, state);
  // An unknown state still renders every viewer but changes no flag.
  applyToViewers(viewer->propKeys, [known, state](LumMeshViewer *v) {
    if (known) v->renderOptions.PalOn = state == 2;
  });
}

void LumSolutionPanel::setCutoffBelowOn(int state) {
  setSolutionFlag(&LumRenderOption::CutoffBelowOn, &LumSolutionPanel::CutoffBelowOnBox, state);
}
void LumSolutionPanel::setCutoffAboveOn(int state) {
  setSolutionFlag(&LumRenderOption::CutoffAboveOn, &LumSolutionPanel::CutoffAboveOnBox, state);
}
void LumSolutionPanel::setCutoffDiscardOn(int state) {
  setSolutionFlag(&LumRenderOption::CutoffDiscardOn, &LumSolutionPanel::CutoffDiscardOnBox, state);
}
void LumSolutionPanel::setHideSolSurfOn(int state) {
  setSolutionFlag(&LumRenderOption::HideSolSurfOn, &LumSolutionPanel::HideSolSurfOnBox, state);
}
void LumSolutionPanel::setHideSolVolOn(int state) {
  setSolutionFlag(&LumRenderOption::HideSolVolOn, &LumSolutionPanel::HideSolVolOnBox, state);
}

// --- Isolines ---

void LumSolutionPanel::setNbrIso(int value) {
  // The count is stored only where a palette exists, and each linked window with a palette also
  // gets its spin box set.
  if (viewer->solutionPalette) viewer->solutionPalette->nbrIso = value;
  window->renderViewer(viewer);
  window->forOtherWindows(LumShare::Keys, [value](LumMeshViewerWidget *w) {
    if (!w->viewer || !w->viewer->solutionPalette) return;
    w->viewer->solutionPalette->nbrIso = value;
    if (w->solutionPanel && w->solutionPanel->nbrIsoBox) w->solutionPanel->nbrIsoBox->setValue(value);
  });
}

void LumSolutionPanel::setIsoSiz(double value) {
  viewer->renderOptions.IsoSiz = static_cast<float>(value);
  window->renderViewer(viewer);
  // Linked windows do not get the option directly: only their spin box is set and they are
  // rendered.
  if (!viewer->propKeys) return;
  // Read back from the float option, so linked boxes show the value as stored in single precision.
  const double size = viewer->renderOptions.IsoSiz;
  window->forOtherWindows([size](LumMeshViewerWidget *w) {
    if (w->solutionPanel && w->solutionPanel->IsoSizBox) w->solutionPanel->IsoSizBox->setValue(size);
    if (w->viewer) w->renderViewer(w->viewer);
  });
}

// --- Typed numbers ---

void LumSolutionPanel::setPalette() {
  // The result is dropped. A finished edit only re-reads all five texts into palLevels, and
  // nothing reaches the palette until a palette button applies it.
  readPaletteEdits(palEdi);
}

bool LumSolutionPanel::readPaletteEdits(const PaletteEdits &edits) {
  const char *const names[5] = {"Pal Min", "Pal 2", "Pal 3", "Pal 4", "Pal Max"};
  std::array<float, 5> typed;
  // The first refused edit stops the loop. palLevels keeps its previous content, because `typed`
  // is copied only after all five have been read.
  for (int i = 0; i < 5; i++)
    if (!lumReadTypedFloat(viewer->terminal, names[i], edits[i]->text(), &typed[i])) {
      showLevelInForce(edits, i);
      return false;
    }
  palLevels = typed;
  return true;
}

void LumSolutionPanel::showLevelInForce(const PaletteEdits &edits, int i) {
  // Without a palette the refused edit keeps its text.
  if (const LumDrawPalette *palette = viewer->solutionPalette)
    edits[i]->setText(lumExactNumber(palette->levels[i]));
  // The five edits are recorded as they now stand, so updateTypedLevels can tell whether they were
  // touched since this refusal.
  levelsShownAfterRefusal.remember({edits.begin(), edits.end()});
}

void LumSolutionPanel::setCutoffVal() {
  readCutoffEdits(CutoffBelowEdi, CutoffAboveEdi);
}

bool LumSolutionPanel::readCutoffEdits(QLineEdit *below, QLineEdit *above) {
  // With either edit missing nothing is read.
  if (!below || !above) return false;
  const struct {
    const char *name;
    QLineEdit *edit;
    double LumRenderOption::*inForce;
  } fields[2] = {{"Cutoff below", below, &LumRenderOption::CutoffBelowVal},
                 {"Cutoff above", above, &LumRenderOption::CutoffAboveVal}};
  std::array<float, 2> typed;
  // An infinite cut-off is no cut-off: the refresh shows the default ones as "-inf" and "inf".
  for (int i = 0; i < 2; i++)
    if (!lumReadTypedFloat(viewer->terminal, fields[i].name, fields[i].edit->text(), &typed[i], true)) {
      // The refused edit shows the option in force, cast to float as the refresh writes it.
      fields[i].edit->setText(lumExactNumber(static_cast<float>(viewer->renderOptions.*fields[i].inForce)));
      return false;
    }
  // Both values are stored only when both edits read. Finishing an edit does not apply them;
  // Update CutOff does.
  cutoffValues = typed;
  return true;
}

void LumSolutionPanel::setUpdateCutOff() {
  applyCutoffs(CutoffBelowEdi, CutoffAboveEdi);
}

void LumSolutionPanel::applyCutoffs(QLineEdit *belowEdit, QLineEdit *aboveEdit) {
  // Both edits are read again, so the text as it stands is applied. A refusal applies nothing.
  if (!readCutoffEdits(belowEdit, aboveEdit)) return;
  const double below = cutoffValues[0], above = cutoffValues[1];
  viewer->renderOptions.CutoffBelowVal = below;
  viewer->renderOptions.CutoffAboveVal = above;
  window->renderViewer(viewer);
  // Without propSol only this viewer's cut-offs change.
  if (!viewer->propSol) return;
  viewer->updateContext();
  window->forOtherWindows([below, above](LumMeshViewerWidget *w) {
    if (!w->viewer) return;
    w->viewer->renderOptions.CutoffBelowVal = below;
    w->viewer->renderOptions.CutoffAboveVal = above;
    w->renderViewer(w->viewer);
  });
}

// --- The palette's levels ---

bool LumSolutionPanel::applyTypedLevels(const PaletteEdits &edits) {
  // A read refusal has already reset the refused edit. A decreasing set resets all five edits, and
  // palLevels too, to the levels in force, so text, palLevels and palette agree.
  if (!readPaletteEdits(edits)) return false;
  if (applyLevels()) return true;
  if (const LumDrawPalette *palette = viewer->solutionPalette) {
    for (int i = 0; i < 5; i++) showLevelInForce(edits, i);
    std::copy(palette->levels, palette->levels + 5, palLevels.begin());
  }
  return false;
}

bool LumSolutionPanel::applyLevels() {
  const float *p = palLevels.data();
  // For example, 0 1 3 2 4 is refused: every palette and its edits keep their levels.
  if (!increasing(p)) {
    lumRefuseTyped(viewer->terminal,
                   "  %% Warning: the palette levels %g %g %g %g %g decrease: the palette is kept\n", p[0],
                   p[1], p[2], p[3], p[4]);
    return false;
  }
  auto apply = [p](LumMeshViewer *v) {
    if (!v->solutionPalette) return;
    std::copy(p, p + 5, v->solutionPalette->levels);
    v->solutionPalette->levelsSet = true;
  };
  // The refusal memory is cleared, so a later Update Palette applies again.
  levelsShownAfterRefusal.forget();
  apply(viewer);
  window->renderViewer(viewer);
  if (viewer->propSol) {
    viewer->updateContext();
    window->forOtherWindows([&apply](LumMeshViewerWidget *w) {
      if (!w->viewer || !w->viewer->solutionPalette) return;
      apply(w->viewer);
      w->renderViewer(w->viewer);
    });
  }
  // Applied levels check Save Palette: this viewer's palette becomes userFixed, and linked windows
  // sharing fields get their box checked.
  setUsePalette(2);
  return true;
}

void LumSolutionPanel::updateTypedLevels(const PaletteEdits &edits) {
  // After a refusal, Update Palette applies only once one of the edits has been changed.
  if (!levelsShownAfterRefusal.untouched({edits.begin(), edits.end()})) applyTypedLevels(edits);
}

void LumSolutionPanel::setUpdatePal() {
  updateTypedLevels(palEdi);
}

void LumSolutionPanel::writePaletteEdits(const PaletteEdits &edits, const float levels[5]) {
  // The short form is what the following read-back applies, so the applied levels are the values
  // shown.
  for (int i = 0; i < 5; i++) edits[i]->setText(lumShortNumber(levels[i]));
}

void LumSolutionPanel::setInterpolatePal() {
  interpolateLevels(palEdi);
}

// Only the minimum and the maximum are read: the three levels between them are written over whatever the
// middle edits hold (empty ones included), then the five are applied.
void LumSolutionPanel::interpolateLevels(const PaletteEdits &edits) {
  float p[5];
  for (int i : {0, 4})
    if (!lumReadTypedFloat(viewer->terminal, i == 0 ? "Pal Min" : "Pal Max", edits[i]->text(), &p[i])) {
      showLevelInForce(edits, i);
      return;
    }
  // Min 0 and max 8 give 4 in the middle, then 2 and 6.
  p[2] = (p[0] + p[4]) / 2;
  p[1] = (p[0] + p[2]) / 2;
  p[3] = (p[4] + p[2]) / 2;
  // The edits are written and then read back by applyTypedLevels, so the levels applied are the
  // ones the edits show.
  writePaletteEdits(edits, p);
  applyTypedLevels(edits);
}

void LumSolutionPanel::setlogPal() {
  logLevels(palEdi);
}

void LumSolutionPanel::logLevels(const PaletteEdits &edits) {
  // The five levels are first applied as typed. The result is not checked, and the log levels
  // below are built from palLevels either way.
  if (!readPaletteEdits(edits)) return;
  applyLevels();
  float p[5];
  std::copy(palLevels.begin(), palLevels.end(), p);
  // A maximum at or below 1e-15 stops here, leaving the levels applied above.
  if (static_cast<double>(p[4]) <= 1e-15) {
    lumRefuseTyped(
        viewer->terminal,
        "  %%%% WARNING: negative values found in the max of the palette. Palette not set as log to "
        "avoid disaster\n");
    return;
  }
  // A minimum at or below 1e-15 is clamped so the square roots stay positive.
  if (static_cast<double>(p[0]) <= 1e-15) {
    lum_Printf("  %%%% WARNING: negative values for log. To avoid disaster, minimal set to 1.e-15\n");
    p[0] = 1e-15f;
  }
  // Geometric means: min 1 and max 10000 give 100, then 10 and 1000.
  p[2] = std::sqrt(p[0] * p[4]);
  p[1] = std::sqrt(p[0] * p[2]);
  p[3] = std::sqrt(p[2] * p[4]);
  writePaletteEdits(edits, p);
  applyTypedLevels(edits);
}

void LumSolutionPanel::setUsePalette(int state) {
  // An unknown state leaves userFixed as it was, but still renders and mirrors as unchecked.
  if (state == 0 || state == 2) {
    if (viewer->solutionPalette) viewer->solutionPalette->userFixed = state == 2;
  } else {
    lum_Printf(kUnknownState, state);
  }
  window->renderViewer(viewer);
  // Only windows sharing fields mirror the box.
  window->forOtherWindows(LumShare::Fields, [state](LumMeshViewerWidget *w) {
    if (w->solutionPanel && w->solutionPanel->UsePalBox)
      w->solutionPanel->UsePalBox->setCheckState(checkState(state == 2));
  });
}

void LumSolutionPanel::resetPal() {
  // userFixed is cleared, then updateSolution runs with step 0, which is the current field again.
  auto reset = [](LumMeshViewer *v) {
    if (v->solutionPalette) v->solutionPalette->userFixed = false;
    v->updateSolution(0);
  };
  reset(viewer);
  window->renderViewer(viewer);
  if (!viewer->propSol) return;
  viewer->updateContext();
  window->forOtherWindows([&reset](LumMeshViewerWidget *w) {
    if (!w->viewer) return;
    reset(w->viewer);
    w->renderViewer(w->viewer);
  });
}

// --- Colour map ---

void LumSolutionPanel::applycolormap(int index) {
  viewer->updateContext();
  // Item 0 is the placeholder. It maps to 0, and so does any id past the last colour map.
  int id = index >= 1 ? index - 1 : 0;
  if (id >= LUM_NBR_COLORMAPS) id = 0;
  auto apply = [id](LumMeshViewer *v) {
    v->colormap = id;
    if (v->solutionPalette) v->solutionPalette->colormap = id;
  };
  apply(viewer);
  // Without a mesh vertex the bar is not reattached, and linked windows are left unchanged.
  if (!hasVertices(viewer)) return;
  reattachPalette(viewer);
  viewer->updateColmaps();
  // Only with propKeys do linked windows follow. Nothing is rendered here; setcolormap does that.
  if (!viewer->propKeys) return;
  // Each linked window keeps its own colour-bar corners.
  window->forOtherWindows([&apply](LumMeshViewerWidget *w) {
    if (!w->viewer) return;
    w->viewer->updateContext();
    apply(w->viewer);
    if (!hasVertices(w->viewer)) return;
    reattachPalette(w->viewer);
    w->viewer->updateColmaps();
  });
}

void LumSolutionPanel::setcolormap(int index) {
  applycolormap(index);
  // applycolormap renders nothing, so the render happens here. Windows sharing keys refresh their
  // context and render.
  window->renderViewer(viewer);
  window->forOtherWindows(LumShare::Keys, [](LumMeshViewerWidget *w) {
    if (!w->viewer) return;
    w->viewer->updateContext();
    w->renderViewer(w->viewer);
  });
}
