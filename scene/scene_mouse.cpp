// Mouse input: a press starts a trackball drag or, with a modifier, picks; a move drives the trackball and
// carries the view or the cut plane along the linked windows; presses and double clicks are replayed on
// the linked windows while picking propagates. A pick is a change of state (announced); a trackball step
// asks for a frame and announces that the view or the cut plane moved; a press or a release that starts or
// ends a drag, and a move the trackball ignores, ask for nothing.
#include "scene/scene_window.h"

#include <QMouseEvent>

namespace {
QPoint pixelOf(const QMouseEvent *event) {
  return QPoint(qRound(event->localPos().x()), qRound(event->localPos().y()));
}
} // namespace

void LumSceneWindow::pressBody(QMouseEvent *event) {
  updateContext();
  const QPoint p = pixelOf(event);
  const int x = p.x(), y = p.y();
  const Qt::KeyboardModifiers mods = event->modifiers();
  const Qt::MouseButtons buttons = event->buttons();
  const bool left = buttons & Qt::LeftButton, middle = buttons & Qt::MiddleButton;
  int id = 0;
  // Element report (Shift or Alt with the middle button): no selection, only the signal.
  auto report = [&]() {
    pickMode = 1;
    performPicking(x, y, &id, 1);
    if (id == 0) return;
    if (LumDrawObject *o = pickElementInfo(x, y, id)) emit eltpickingDone(o);
    announceChange();
  };
  if (mods & Qt::ShiftModifier) {
    if (left) {
      if (pickMode != 1) pickedObjects.clear();
      pickMode = 1;
      performPicking(x, y, &id, 1);
      if (LumDrawObject *o = pickElementSingle(x, y, id)) emit pickingDone(o);
      announceChange();
    } else if (middle) {
      report();
    }
    return;
  }
  if (mods & Qt::AltModifier) {
    if (left) {
      pickMode = 3;
      performPicking(x, y, &id, 3);
      if (LumDrawObject *o = pickEdge(x, y, id)) {
        emit pickingDone(o);
        if (swapEdgeOn) swapPickedEdge();
        if (splitEdgeOn) splitPickedEdge();
        if (collapseEdgeOn) collapsePickedEdge();
      }
      announceChange();
    } else if (middle) {
      report();
    }
    return;
  }
  if (mods & Qt::MetaModifier) {
    showContextMenu();
    return;
  }
  if (mods & Qt::ControlModifier) {
    if (pickMode != 1) pickedObjects.clear();
    pickMode = 1;
    performPicking(x, y, &id, 1);
    if (LumDrawObject *o = pickElementToggle(x, y, id)) emit pickingDone(o);
    announceChange();
    return;
  }
  if (buttons & Qt::RightButton) showContextMenu();
  if (left) closeContextMenu();
  // The press only starts a drag: nothing shown changes until the mouse moves (a frame of a big curved mesh
  // takes seconds).
  trackball.push(event->localPos(), useCutPlane);
}

void LumSceneWindow::doubleClickBody(QMouseEvent *event) {
  updateContext();
  const QPoint p = pixelOf(event);
  int id = 0;
  pickMode = 1;
  performPicking(p.x(), p.y(), &id, 1);
  if (LumDrawObject *o = pickElementSingle(p.x(), p.y(), id)) emit pickingDone(o);
  announceChange();
}

// The press or double click in this window, then, while picking propagates, in every linked window.
static void pressHereAndLinked(LumSceneWindow *self, void (LumSceneWindow::*body)(QMouseEvent *),
                               QMouseEvent *event) {
  (self->*body)(event);
  self->forEachOther(LumShare::Pick, [body, event](LumSceneWindow *w) { (w->*body)(event); });
}

void LumSceneWindow::mousePressEvent(QMouseEvent *event) {
  pressHereAndLinked(this, &LumSceneWindow::pressBody, event);
}

void LumSceneWindow::mouseDoubleClickEvent(QMouseEvent *event) {
  pressHereAndLinked(this, &LumSceneWindow::doubleClickBody, event);
}

// The release ends the drag: the last move was drawn, and the stop changes nothing shown.
void LumSceneWindow::mouseReleaseEvent(QMouseEvent *) {
  trackball.stop(useCutPlane);
}

void LumSceneWindow::mouseMoveEvent(QMouseEvent *event) {
  const QPoint p = pixelOf(event);
  mouseX = p.x();
  mouseY = p.y();
  bool viewMoved = false, planeMoved = false;
  QVector3D shift;
  if (useCutPlane && trackball.mode == 2)
    trackball.movePlane(event->localPos(), event->buttons(), fovy, navigationDimension, extent, &shift,
                        &planeMoved);
  else
    trackball.move(event->localPos(), event->buttons(), fovy, navigationDimension, &viewMoved);
  if (viewMoved) {
    announceChange(Change::View);
    forEachOther(LumShare::Views, [this](LumSceneWindow *w) {
      w->trackball.setRotation(trackball.rotation());
      w->trackball.setTranslation(trackball.translation());
      w->announceChange(Change::View);
    });
  } else if (planeMoved) {
    // The plane takes its new equation now (the frame would), so that the panels show where it is.
    updateContext();
    updateMatrices();
    announceChange(Change::Clip);
    double e[4];
    getCutPlaneEquation(e);
    forEachOther(LumShare::Clip, [&shift, &e](LumSceneWindow *w) {
      const QVector3D move = shift * static_cast<float>(w->extent);
      w->trackball.setPlaneTranslation(w->trackball.planeTranslation() + move);
      w->trackball.setPlaneCenter(w->trackball.planeCenter() + move);
      w->setCutPlaneEquation(e[0], e[1], e[2], e[3]);
      w->announceChange(Change::Clip);
    });
  }
}
