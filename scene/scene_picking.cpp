// Picking: the frame drawn once more off screen with every element coloured by its identifier, the pixel
// under the mouse read back and decoded through the pick table, and the four ways of turning the element
// into a selection.
//
// Identifier coding: the shaders write an identifier as (bits 16-23, 8-15, 0-7, 24-31) / 255 in (r, g, b,
// a), so the read-back bytes R, G, B, A give A 2^24 + R 2^16 + G 2^8 + B; 0 is the background.
#include "scene/scene_window.h"

#include "lummsh/core/core.h"

#include <QOpenGLFunctions_4_0_Core>
#include <algorithm>
#include <cmath>

namespace {

// The element of `entry` that identifier `id` designates, or -1.
int localElement(const LumPickEntry &entry, int id) {
  if (!entry.obj || id < entry.base || id > entry.base + entry.obj->nbrElements - 1) return -1;
  return id - entry.base;
}

void recordPick(LumDrawObject *o, int x, int y, int local) {
  o->pickX = x;
  o->pickY = y;
  o->pickedElement = local;
  o->pickedElements.assign(1, local);
  o->hasPickedPoint = false;
}

void clearSelection(LumDrawObject *o) {
  o->highlighted.clear();
  o->highlightAll = false;
}

bool startsWith(const std::vector<int> &list, int local) {
  return !list.empty() && list.front() == local;
}

// A single selection of element `local` of `o`: the same element again drops it (and the last picked
// object), another one becomes the only selection. Returns `o` when it was selected.
LumDrawObject *selectSingle(LumDrawObject *o, int x, int y, int local, QVector<LumDrawObject *> &picked) {
  if (startsWith(o->highlighted, local)) {
    o->highlighted.clear();
    if (!picked.isEmpty()) picked.removeLast();
    return nullptr;
  }
  picked.clear();
  o->highlighted.assign(1, local);
  picked.append(o);
  recordPick(o, x, y, local);
  return o;
}

const char *statusText(GLenum status) {
  switch (status) {
  case GL_FRAMEBUFFER_UNDEFINED:
    return "GL_FRAMEBUFFER_UNDEFINED\n";
  case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT:
    return "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT\n";
  case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT:
    return "GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT\n";
  case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER:
    return "GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER\n";
  case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER:
    return "GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER\n";
  case GL_FRAMEBUFFER_UNSUPPORTED:
    return "GL_FRAMEBUFFER_UNSUPPORTED\n";
  case GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE:
    return "GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE\n";
  case GL_FRAMEBUFFER_INCOMPLETE_LAYER_TARGETS:
    return "GL_FRAMEBUFFER_INCOMPLETE_LAYER_TARGETS\n";
  default:
    return "unspecified error\n";
  }
}
} // namespace

unsigned lumDecodePickPixel(const unsigned char rgba[4]) {
  return (static_cast<unsigned>(rgba[3]) << 24) | (static_cast<unsigned>(rgba[0]) << 16) |
         (static_cast<unsigned>(rgba[1]) << 8) | rgba[2];
}

bool LumSceneWindow::createPickingFramebuffer() {
  const double r = devicePixelRatio();
  pickWidth = forcedPickSize.isValid() ? forcedPickSize.width() : static_cast<int>(geometry().width() * r);
  pickHeight = forcedPickSize.isValid() ? forcedPickSize.height() : static_cast<int>(geometry().height() * r);
  if (!gl || !context) return false;
  pickFramebuffer.create(gl);
  pickTexture.create(gl);
  pickDepthBuffer.create(gl);
  gl->glBindTexture(GL_TEXTURE_2D, pickTexture.get());
  gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, pickWidth, pickHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  gl->glBindFramebuffer(GL_FRAMEBUFFER, pickFramebuffer.get());
  gl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, pickTexture.get(), 0);
  gl->glBindRenderbuffer(GL_RENDERBUFFER, pickDepthBuffer.get());
  gl->glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT, pickWidth, pickHeight);
  gl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, pickDepthBuffer.get());
  const GLenum drawBuffers[1] = {GL_COLOR_ATTACHMENT0};
  gl->glDrawBuffers(1, drawBuffers);
  const GLenum status = gl->glCheckFramebufferStatus(GL_FRAMEBUFFER);
  // The window's own framebuffer is bound again in every case, or the window would stay blank.
  gl->glBindFramebuffer(GL_FRAMEBUFFER, context->defaultFramebufferObject());
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    lum_ErrPrintf("ERROR: incomplete framebuffer\n");
    lum_ErrPrintf("%s", statusText(status));
    return false;
  }
  return true;
}

void LumSceneWindow::performPicking(int x, int y, int *id, int mode) {
  *id = 0;
  updateContext();
  if (!createPickingFramebuffer()) return;
  if (mode == 2) {
    lum_Printf("performpicking isoline\n");
    return;
  }
  if (mode != 1 && mode != 3) return;
  hidePickedEdgeMarkers();
  gl->glBindFramebuffer(GL_FRAMEBUFFER, pickFramebuffer.get());
  gl->glDisable(GL_BLEND);
  gl->glEnable(GL_DEPTH_TEST);
  gl->glDepthMask(GL_TRUE);
  picking = true;
  // The context is current: draw straight into the bound framebuffer.
  render();
  picking = false;
  // Row 0 of the framebuffer is the bottom of the window; both coordinates stay inside it.
  const double r = devicePixelRatio();
  const int px = std::clamp(static_cast<int>(x * r), 0, std::max(pickWidth - 1, 0));
  const int py = std::clamp(pickHeight - 1 - static_cast<int>(y * r), 0, std::max(pickHeight - 1, 0));
  unsigned char rgba[4] = {0, 0, 0, 0};
  gl->glReadPixels(px, py, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  gl->glBindFramebuffer(GL_FRAMEBUFFER, context->defaultFramebufferObject());
  gl->glEnable(GL_BLEND);
  gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  applyDepthTestRule();
  *id = static_cast<int>(lumDecodePickPixel(rgba));
}

void LumSceneWindow::hidePickedEdgeMarkers() {
  static const int kMarkerKeys[8] = {4, 8, 12, 16, -12, -8, -4, 0};
  for (int key : kMarkerKeys)
    if (LumDrawObject *o = customEdgeObjects.value(key, nullptr)) o->visible = false;
}

void LumSceneWindow::clearHighlights() {
  for (LumDrawObject *o : highlightedObjects) o->highlightRef = false;
  highlightedObjects.clear();
}

void LumSceneWindow::showHiddenObjects() {
  for (LumDrawObject *o : hiddenObjects) o->visible = true;
  hiddenObjects.clear();
}

LumDrawObject *LumSceneWindow::finishPick(LumDrawObject *result) {
  refreshRefTextures();
  clearHighlights();
  return result;
}

LumDrawObject *LumSceneWindow::pickElementSingle(int x, int y, int id) {
  LumDrawObject *result = nullptr;
  for (const LumPickEntry &e : pickTable) {
    LumDrawObject *o = e.obj;
    const int local = localElement(e, id);
    if (local < 0) {
      if (o) clearSelection(o);
    } else if (LumDrawObject *selected = selectSingle(o, x, y, local, pickedObjects)) {
      result = selected;
    }
  }
  return finishPick(result);
}

LumDrawObject *LumSceneWindow::pickElementToggle(int x, int y, int id) {
  LumDrawObject *result = nullptr;
  for (const LumPickEntry &e : pickTable) {
    LumDrawObject *o = e.obj;
    const int local = localElement(e, id);
    if (local < 0) continue;
    const size_t n = std::min(o->highlighted.size(), o->pickedElements.size());
    const auto end = o->pickedElements.begin() + static_cast<std::ptrdiff_t>(n);
    const auto found = std::find(o->pickedElements.begin(), end, local);
    if (found != end) {
      const auto k = found - o->pickedElements.begin();
      for (int i = 0; i < pickedObjects.size(); i++)
        if (pickedObjects[i]->drawType == o->drawType) {
          pickedObjects.remove(i);
          break;
        }
      o->pickedElements.erase(found);
      o->highlighted.erase(o->highlighted.begin() + k);
    } else {
      o->highlighted.push_back(local);
      pickedObjects.append(o);
      o->pickX = x;
      o->pickY = y;
      o->pickedElement = local;
      o->pickedElements.push_back(local);
      o->hasPickedPoint = false;
      result = o;
    }
  }
  return finishPick(result);
}

LumDrawObject *LumSceneWindow::pickElementInfo(int x, int y, int id) {
  LumDrawObject *result = nullptr;
  for (const LumPickEntry &e : pickTable) {
    LumDrawObject *o = e.obj;
    const int local = localElement(e, id);
    if (local < 0 || startsWith(o->highlighted, local)) continue;
    pickedObjects.clear();
    o->highlighted.clear();
    recordPick(o, x, y, local);
    result = o;
  }
  return finishPick(result);
}

LumDrawObject *LumSceneWindow::pickEdge(int x, int y, int id) {
  LumDrawObject *result = nullptr;
  bool hit = false;
  for (const LumPickEntry &e : pickTable) {
    LumDrawObject *o = e.obj;
    if (!o) continue;
    const int local = localElement(e, id);
    if (!lumDrawIsEdge(o->drawType) || local < 0) {
      clearSelection(o);
      continue;
    }
    hit = true;
    if (LumDrawObject *selected = selectSingle(o, x, y, local, pickedObjects)) result = selected;
  }
  if (!hit) {
    // No edge under the pixel: the face hit is handed to the viewer, which builds edge markers for it.
    for (const LumPickEntry &e : pickTable) {
      LumDrawObject *o = e.obj;
      const int local = localElement(e, id);
      if (local < 0) continue;
      if (startsWith(o->highlighted, local)) {
        clearSelection(o);
        if (!pickedObjects.isEmpty()) pickedObjects.removeLast();
        continue;
      }
      pickedObjects.clear();
      o->highlighted.clear();
      o->pickX = x;
      o->pickY = y;
      o->pickedElement = local;
      o->pickedElements.assign(1, local);
      // The viewer's slot may draw, which refills the pick table: the markers are looked up afresh and
      // the scan ends here.
      emit edgpickingDone(o);
      for (const LumPickEntry &m : pickTable) {
        LumDrawObject *marker = m.obj;
        if (!marker) continue;
        if (!lumDrawIsEdge(marker->drawType, LumDrawSource::Custom)) {
          clearSelection(marker);
          continue;
        }
        if (marker->highlighted.empty())
          marker->highlighted.push_back(0);
        else
          marker->highlighted[0] = 0;
        pickedObjects.append(marker);
        recordPick(marker, x, y, 0);
        marker->hasPickedPoint = true;
        result = marker;
      }
      break;
    }
  }
  return finishPick(result);
}
