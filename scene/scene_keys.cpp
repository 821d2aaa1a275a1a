// Keyboard commands: function keys, arrows and a few others by key code, printable keys by the text the
// event carries (case matters). The key is then offered to the linked windows, which act on it as far as
// their propagation switches allow.
#include "scene/scene_window.h"

#include "lummsh/core/core.h"
#include "render/draw_types.h"
#include "scene/field_of_view.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <algorithm>

namespace {
// Where a printable command runs besides the window that received the key.
enum class KeyScope {
  Shared,    // linked windows too, while propKeys is set
  Local,     // only the window that received the key
  Selection, // linked windows too, while propPick is set
};

// TessLevel is an int8_t, so it is kept in 1..125, below 127.
const int kMinTessLevel = 1, kMaxTessLevel = 125;

// "m" and "o": the next of the three modes of field colouring or isolines, with the solution shown.
bool cycleFieldMode(LumSceneWindow &w, int &mode) {
  // Shows the solution and steps mode 0→1→2→0. It always reports a change.
  w.showSolution();
  mode = (mode + 1) % 3;
  w.syncSolutionWidgets();
  return true;
}
} // namespace

// This window acts as primary first; linked windows then get the same event.
void LumSceneWindow::keyPressEvent(QKeyEvent *event) {
  processKey(event, true);
  processKeyLinked(event);
}

void LumSceneWindow::processKeyLinked(QKeyEvent *event) {
  // The copy is taken after this window has handled the key.
  const LumRenderOption copy = renderOptions;
  forEachOther([event](LumSceneWindow *w) { w->processKey(event, false); });
  // Windows sharing keys then get this window's whole option set, replacing their own. Shrunken
  // faces are rebuilt only if ShrinkSiz or ShrinkMod differed.
  forEachOther(LumShare::Keys, [&copy](LumSceneWindow *w) {
    const LumRenderOption &own = w->renderOptions;
    const bool reshrink = own.ShrinkSiz != copy.ShrinkSiz || own.ShrinkMod != copy.ShrinkMod;
    w->renderOptions = copy;
    if (reshrink) {
      w->updateContext();
      w->updateShrink();
    }
    w->announceChange();
  });
}

void LumSceneWindow::processKey(QKeyEvent *event, bool primary) {
  updateContext();
  LumRenderOption &o = renderOptions;
  // In mode 2 it switches to mode 1, building a capped or clipped cut, and only the primary window
  // stops the trackball. In any other mode it goes back to mode 2.
  auto toggleCutMode = [this, primary](bool cap) {
    if (trackball.mode == 2) {
      trackball.mode = 1;
      capping = cap;
      if (cap)
        updateCapping();
      else
        updateClipping();
      requestFrame();
      if (primary) trackball.setVelocity(0);
    } else {
      trackball.mode = 2;
    }
  };
  // Key codes; every command handled ends with a frame.
  bool handled = true;
  // Cut-plane keys act only in 3D navigation.
  const bool spatial = navigationDimension == 3;
  // The pan step follows the field of view: fovy 45 gives 0.045 per press.
  const float pan = static_cast<float>(0.001 * fovy);
  auto panBy = [this](float dx, float dy) {
    trackball.setTranslation(trackball.translation() + QVector3D(dx, dy, 0));
  };
  switch (event->key()) {
  case Qt::Key_F1:
    // F1 acts only in the primary window and only in 3D.
    if (!primary || !spatial) return;
    useCutPlane = !useCutPlane;
    if (useCutPlane)
      trackball.setVelocity(0);
    else if (trackball.mode == 2)
      trackball.setPlaneVelocity(0);
    // The first time, a clipping is built; after that, a stale cut is rebuilt with the same
    // capping choice.
    if (!clipOn) {
      updateClipping();
      clipOn = true;
    } else if (clipStale) {
      // The cut shown before goes again, built anew.
      if (capping)
        updateCapping();
      else
        updateClipping();
      clipStale = false;
    }
    break;
  case Qt::Key_F2:
  case Qt::Key_F4:
    // In linked windows, F2 to F4 act only while propClip is set.
    if (!primary && !propClip) return;
    if (!useCutPlane || !spatial) return;
    toggleCutMode(event->key() == Qt::Key_F4);
    break;
  case Qt::Key_F3:
    if (!primary && !propClip) return;
    if (spatial && useCutPlane) {
      // The plane becomes x = the centre of the box's x range: x from 0 to 10 gives (1, 0, 0, -5).
      // Plane motion, rotation and velocities are reset.
      trackball.setPlaneEquation(
          QVector4D(1, 0, 0, static_cast<float>(-(boundingBox[0] + boundingBox[1]) / 2)));
      trackball.setPlaneTranslation(QVector3D());
      trackball.setPlaneRotation(QQuaternion());
      trackball.setVelocity(0);
      trackball.setPlaneVelocity(0);
      trackball.setPlaneCenter(QVector3D());
      updateClipping();
    }
    break;
  case Qt::Key_F5:
  case Qt::Key_F6:
  case Qt::Key_F7: {
    if (!primary) return;
    const float was = o.ShrinkSiz;
    // F5 toggles between 1 and 0.95. F6 and F7 step by 0.05 within [0.1, 1]: 0.12 goes to 0.1, not
    // 0.07.
    if (event->key() == Qt::Key_F5) o.ShrinkSiz = was >= 1.0f ? 0.95f : 1.0f;
    if (event->key() == Qt::Key_F6) o.ShrinkSiz = std::max(was - 0.05f, 0.1f);
    if (event->key() == Qt::Key_F7) o.ShrinkSiz = std::min(was + 0.05f, 1.0f);
    // Faces take the factor when they are built: those built already are built again with it.
    if (o.ShrinkSiz != was) updateShrink();
    break;
  }
  // F8 to F12 have no primary check, so linked windows act on them too.
  case Qt::Key_F8:
    toggleSolPlayAll();
    break;
  case Qt::Key_F9:
    previousSolution();
    break;
  case Qt::Key_F10:
    nextSolution();
    break;
  case Qt::Key_F12:
    updateUserPlane();
    break;
  case Qt::Key_Left:
  case Qt::Key_Right:
  case Qt::Key_Up:
  case Qt::Key_Down:
    if (!primary && !propViews) return;
    if (event->key() == Qt::Key_Left) panBy(pan, 0);
    if (event->key() == Qt::Key_Right) panBy(-pan, 0);
    if (event->key() == Qt::Key_Up) panBy(0, -pan);
    if (event->key() == Qt::Key_Down) panBy(0, pan);
    break;
  case Qt::Key_Q:
  case Qt::Key_Escape:
    // Only the primary window quits; there is no frame after it.
    if (!primary) return;
    lum_Printf("\n  Thank you for using Lumoq 4\n");
    close();
    QCoreApplication::quit();
    return;
  case Qt::Key_Space:
    if (!primary) return;
    screenshotRequested = true;
    break;
  default:
    handled = false;
  }
  // Every handled key code ends here; unhandled ones go on to the text table.
  if (handled) {
    // A picture is taken at once; other changes are announced and ask for a frame.
    if (screenshotRequested)
      drawNow();
    else
      announceChange();
    return;
  }

  struct TextCommand {
    const char *text;
    KeyScope scope;
    // Runs the command; false when nothing changed (no frame follows).
    bool (*run)(LumSceneWindow &w);
    // Or, without `run`, the display option that the key switches on and off.
    bool LumRenderOption::*option = nullptr;
  };
  // The shared, local and selection tables, in that order.
  static const TextCommand kCommands[] = {
      {"+", KeyScope::Shared,
       [](LumSceneWindow &w) {
         // In layer mode the keys step layers. Otherwise wire and point sizes grow or shrink;
         // shrinking clamps at 0, so a WireSiz of 0.01 goes to 0.
         if (w.layerMode) {
           w.increaseLayer();
         } else {
           w.renderOptions.WireSiz += 0.025f;
           w.renderOptions.PointSize += 0.25f;
         }
         return true;
       }},
      {"-", KeyScope::Shared,
       [](LumSceneWindow &w) {
         if (w.layerMode) {
           w.decreaseLayer();
         } else {
           w.renderOptions.WireSiz = std::max(w.renderOptions.WireSiz - 0.025f, 0.0f);
           w.renderOptions.PointSize = std::max(w.renderOptions.PointSize - 0.25f, 0.0f);
         }
         return true;
       }},
      {">", KeyScope::Shared, [](LumSceneWindow &w) { return w.stepSolution(+1); }},
      {"<", KeyScope::Shared, [](LumSceneWindow &w) { return w.stepSolution(-1); }},
      {"a", KeyScope::Shared, nullptr, &LumRenderOption::AxisOn},
      {"A", KeyScope::Shared,
       [](LumSceneWindow &w) {
         // The 0 ms timer drives animate. UniqueConnection keeps a second connect from doubling
         // the calls.
         w.autoRotateOn = !w.autoRotateOn;
         if (w.autoRotateOn) {
           w.tickFrameTimer();
           connect(&w.rotationTimer, &QTimer::timeout, &w, &LumSceneWindow::animate, Qt::UniqueConnection);
           w.rotationTimer.start(0);
         } else {
           // Stopped as well as disconnected: an idle 0 ms timer would keep a core busy.
           disconnect(&w.rotationTimer, &QTimer::timeout, &w, &LumSceneWindow::animate);
           w.rotationTimer.stop();
           // lastFrameTime -1 marks that no frame time is held.
           w.lastFrameTime = -1.0;
         }
         return true;
       }},
      {"b", KeyScope::Shared,
       [](LumSceneWindow &w) {
         if (w.gl) w.setBackgroundColor();
         w.renderOptions.BlackBackground = !w.renderOptions.BlackBackground;
         w.refreshRefTextures();
         return true;
       }},
      {"c", KeyScope::Shared,
       [](LumSceneWindow &w) {
         emit w.showSceneCenter();
         // Returns false: the signal does the work and this window asks for no frame.
         return false;
       }},
      {"C", KeyScope::Shared,
       [](LumSceneWindow &w) {
         // Acts only in 3D, with the cut plane on and the trackball in mode 1.
         if (!w.useCutPlane || w.navigationDimension != 3 || w.trackball.mode != 1) return false;
         w.capping = !w.capping;
         if (w.capping)
           w.updateCapping();
         else
           w.updateClipping();
         w.trackball.setVelocity(0);
         return true;
       }},
      {"f", KeyScope::Shared,
       [](LumSceneWindow &w) {
         int &m = w.renderOptions.RenMod;
         // Keeps bit 0 and steps bits 1 to 2 through 0, 2, 4, 6 and back to 0; bit 3 is cleared.
         // For example m = 9 gives (8 + 2) & 6 = 2, so m becomes 3.
         m = (m & 1) | (((m & 14) + 2) & 6);
         w.refreshRefTextures();
         w.clearHighlights();
         return true;
       }},
      {"F", KeyScope::Shared,
       [](LumSceneWindow &w) {
         w.renderOptions.EdgeOn = true;
         int &m = w.renderOptions.RenEdgMod;
         // Also shows edges. Bits 1 to 2 cycle through 1, 2, 3 and never 0; bit 3 is cleared. For
         // example m = 6 has v = 3, which wraps to 0 and becomes 1, so m becomes 2.
         int v = ((m >> 1) + 1) & 3;
         if (v == 0) v = 1;
         m = (m & ~14) | (v << 1);
         w.refreshRefTextures();
         w.clearHighlights();
         return true;
       }},
      {"i", KeyScope::Shared,
       [](LumSceneWindow &w) {
         w.resetView();
         return true;
       }},
      {"j", KeyScope::Shared,
       [](LumSceneWindow &w) {
         w.renderOptions.JacOn = !w.renderOptions.JacOn;
         // "j" and "J" flip the same switch; only the signal sent on turning it on differs.
         if (w.renderOptions.JacOn) emit w.computeMeshJacobianMinimal();
         return true;
       }},
      {"J", KeyScope::Shared,
       [](LumSceneWindow &w) {
         w.renderOptions.JacOn = !w.renderOptions.JacOn;
         if (w.renderOptions.JacOn) emit w.computeMeshJacobian();
         return true;
       }},
      {"g", KeyScope::Shared, nullptr, &LumRenderOption::CornerOn},
      {"k", KeyScope::Shared,
       [](LumSceneWindow &w) {
         // Navigation switches between 2D and 3D.
         w.navigationDimension = w.navigationDimension == 2 ? 3 : 2;
         return true;
       }},
      {"n", KeyScope::Shared,
       [](LumSceneWindow &w) {
         // Switches between vertex (1) and element (2) fields, but only when the other kind
         // exists. Otherwise nothing changes and no frame follows.
         if (w.curSol == 1 && w.nbrElementFields >= 1)
           w.curSol = 2;
         else if (w.curSol == 2 && w.nbrVertexFields >= 1)
           w.curSol = 1;
         else
           return false;
         w.updateSolution(0);
         return true;
       }},
      {"B", KeyScope::Local,
       [](LumSceneWindow &w) {
         w.BboxOn = !w.BboxOn;
         return true;
       }},
      {"D", KeyScope::Local,
       [](LumSceneWindow &w) {
         w.DisPntOn = !w.DisPntOn;
         return true;
       }},
      {"e", KeyScope::Local,
       [](LumSceneWindow &w) {
         // The depth rule follows the new setting: applied before the toggle, turning transparency off
         // would leave the depth test off and back faces drawn over front ones.
         w.renderOptions.TransOn = !w.renderOptions.TransOn;
         w.refreshRefTextures();
         return true;
       }},
      {"E", KeyScope::Local,
       [](LumSceneWindow &w) {
         w.renderOptions.EdgeOn = !w.renderOptions.EdgeOn;
         w.updateEdgeVisibility();
         return true;
       }},
      {"l", KeyScope::Local,
       [](LumSceneWindow &w) {
         // Refused while tessellation is on.
         if (w.renderOptions.TessOn) return false;
         w.renderOptions.LineOn = !w.renderOptions.LineOn;
         return true;
       }},
      {"L", KeyScope::Local, nullptr, &LumRenderOption::TessOn},
      {"m", KeyScope::Local, [](LumSceneWindow &w) { return cycleFieldMode(w, w.renderOptions.SolOn); }},
      {"M", KeyScope::Local,
       [](LumSceneWindow &w) {
         // Does nothing without a solution shown. Metric glyphs are rebuilt on the next frame with
         // vertices.
         if (!w.showSolution()) return false;
         w.renderOptions.MetOn = !w.renderOptions.MetOn;
         w.metricGlyphsBuilt = false;
         return true;
       }},
      {"N", KeyScope::Local, nullptr, &LumRenderOption::CheckInOut},
      {"o", KeyScope::Local, [](LumSceneWindow &w) { return cycleFieldMode(w, w.renderOptions.IsoOn); }},
      {"p", KeyScope::Local,
       [](LumSceneWindow &w) {
         if (!w.showSolution()) return false;
         // The palette flips only when colouring or isolines are on, but a frame follows either
         // way.
         if (w.renderOptions.IsoOn || w.renderOptions.SolOn) w.renderOptions.PalOn = !w.renderOptions.PalOn;
         return true;
       }},
      {"P", KeyScope::Local,
       [](LumSceneWindow &w) {
         w.SrfNumPntOn = !w.SrfNumPntOn;
         emit w.clickNumPnt();
         return true;
       }},
      {"r", KeyScope::Local,
       [](LumSceneWindow &w) {
         // Shading mode cycles through 0 to 3.
         w.renderOptions.ShaMod = static_cast<int8_t>((w.renderOptions.ShaMod + 1) % 4);
         return true;
       }},
      {"t", KeyScope::Local,
       [](LumSceneWindow &w) {
         w.renderOptions.TessLevel =
             static_cast<int8_t>(std::min(w.renderOptions.TessLevel + 1, kMaxTessLevel));
         return true;
       }},
      {"T", KeyScope::Local,
       [](LumSceneWindow &w) {
         w.renderOptions.TessLevel =
             static_cast<int8_t>(std::max(w.renderOptions.TessLevel - 1, kMinTessLevel));
         return true;
       }},
      {"u", KeyScope::Local, nullptr, &LumRenderOption::TextOn},
      {"U", KeyScope::Local, nullptr, &LumRenderOption::ShowCut},
      {"v", KeyScope::Local, nullptr, &LumRenderOption::HideVolOn},
      {"V", KeyScope::Local,
       [](LumSceneWindow &w) {
         // Uses the last picked object. This window recentres through a signal; windows sharing
         // centres are moved directly to its picked point.
         if (w.pickedObjects.isEmpty() || !w.pickedObjects.last()) return false;
         LumDrawObject *obj = w.pickedObjects.last();
         emit w.doCenterScene(obj);
         w.forEachOther(LumShare::Centres, [obj](LumSceneWindow *other) {
           other->setSceneCenter(obj->pickedPoint, nullptr);
           other->announceChange();
         });
         return true;
       }},
      {"Y", KeyScope::Local, nullptr, &LumRenderOption::LineSurfOn},
      {"w", KeyScope::Local,
       [](LumSceneWindow &w) {
         // Writes lumoq.state under the process's current directory.
         w.saveState("lumoq.state", true);
         return true;
       }},
      {"s", KeyScope::Selection, [](LumSceneWindow &w) { return w.hideLastPicked(); }},
      {"S", KeyScope::Selection, [](LumSceneWindow &w) { return w.showLastHidden(); }},
      {"z", KeyScope::Local,
       [](LumSceneWindow &w) {
         w.fovy = lumZoomedFovy(w.fovy, true);
         return true;
       }},
      {"Z", KeyScope::Local,
       [](LumSceneWindow &w) {
         w.fovy = lumZoomedFovy(w.fovy, false);
         return true;
       }},
  };
  // Commands match by exact event text, so "a" and "A" differ; the first matching entry wins. Text
  // with no entry does nothing.
  const QString text = event->text();
  for (const TextCommand &c : kCommands) {
    if (text != QLatin1String(c.text)) continue;
    // In linked windows: local commands never run, shared ones need propKeys and selection ones
    // need propPick.
    if (!primary && (c.scope == KeyScope::Local || (c.scope == KeyScope::Shared && !propKeys) ||
                     (c.scope == KeyScope::Selection && !propPick)))
      return;
    // An option entry has no run, so its toggle always asks for a frame; a run returning false
    // asks for none.
    if (c.option) renderOptions.*c.option = !(renderOptions.*c.option);
    if (!c.run || c.run(*this)) announceChange();
    return;
  }
}

// When a solution is attached but not yet shown, programs are rebuilt to show it. Returns whether
// a solution is shown.
bool LumSceneWindow::showSolution() {
  if (solutionAttached && !solutionShown) {
    invalidatePrograms();
    solutionShown = true;
  }
  return solutionShown;
}

bool LumSceneWindow::stepSolution(int step) {
  showSolution();
  // Releasing the user lock lets attachField recompute the levels of this palette the next time a
  // field is attached with it.
  if (solutionPalette) solutionPalette->userFixed = false;
  updateSolution(step);
  return true;
}

// Outputs start at -1, so a lookup that leaves either one unset counts as failure. The local index
// is not used.
bool lumVolumeElementOf(LumDrawObject *obj, int element, int *type, int *index) {
  int local = 0;
  *type = *index = -1;
  obj->getIthSurface2Volume(element, type, index, &local);
  if (*type == -1 || *index == -1) {
    lum_Printf("error with a surface element deduced from volume\n");
    return false;
  }
  return true;
}

// Hides the last picked object. If it comes from a volume, each other volume-derived type in the
// pick table also hides the first of its elements that lies on the same volume element.
bool LumSceneWindow::hideLastPicked() {
  if (pickedObjects.isEmpty()) return false;
  LumDrawObject *obj = pickedObjects.takeLast();
  auto hide = [this](LumDrawObject *o) {
    o->visible = false;
    o->highlighted.clear();
    hiddenObjects.append(o);
  };
  hide(obj);
  if (LumDrawTypFromVolume(obj->drawType)) {
    int type = -1, index = -1;
    if (!lumVolumeElementOf(obj, obj->pickedElement, &type, &index)) return false;
    // The other faces of the same volume element hide with it.
    for (const LumPickEntry &e : pickTable) {
      LumDrawObject *other = e.obj;
      // Objects of the picked type are skipped, as are objects not derived from volumes.
      if (!other || other->drawType == obj->drawType || !LumDrawTypFromVolume(other->drawType)) continue;
      for (int i = 0; i < other->nbrElements; i++) {
        int t = -1, k = -1, l = 0;
        other->getIthSurface2Volume(i, &t, &k, &l);
        if (t != type || k != index) continue;
        // Recording the element lets showLastHidden find the same volume element again.
        other->pickedElement = i;
        hide(other);
        break;
      }
    }
  }
  refreshRefTextures();
  clearHighlights();
  resetDisplayedVertices();
  return true;
}

// A plain object is simply shown again. For a volume-derived one, every hidden volume-derived
// object on the same volume element is shown, scanning backwards so that removals never shift the
// entries still to visit.
bool LumSceneWindow::showLastHidden() {
  if (hiddenObjects.isEmpty()) return false;
  LumDrawObject *last = hiddenObjects.last();
  if (!LumDrawTypFromVolume(last->drawType)) {
    hiddenObjects.removeLast();
    last->visible = true;
  } else {
    int type = -1, index = -1;
    if (!lumVolumeElementOf(last, last->pickedElement, &type, &index)) return false;
    for (int i = hiddenObjects.size() - 1; i >= 0; i--) {
      LumDrawObject *o = hiddenObjects[i];
      if (!LumDrawTypFromVolume(o->drawType)) continue;
      int t = -1, k = -1, l = 0;
      o->getIthSurface2Volume(o->pickedElement, &t, &k, &l);
      if (t != type || k != index) continue;
      o->visible = true;
      hiddenObjects.remove(i);
    }
  }
  refreshRefTextures();
  clearHighlights();
  resetDisplayedVertices();
  return true;
}
