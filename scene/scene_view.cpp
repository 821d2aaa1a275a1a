// The view of a scene window: matrices from the camera and the trackball, the scene box and its derived
// values, the rotation centre, the view and cut-plane resets, and the wheel zoom.
#include "scene/scene_window.h"

#include "lummsh/core/core.h"
#include "scene/field_of_view.h"

#include <QWheelEvent>
#include <algorithm>
#include <cfloat>
#include <cmath>

void LumSceneWindow::updateMatrices() {
  const QRect g = geometry();
  const int w = g.width(), h = std::max(g.height(), 1);
  LumRenderOption &o = renderOptions;
  o.ProjectionMatrix.setToIdentity();
  o.ProjectionMatrix.perspective(static_cast<float>(fovy), static_cast<float>(static_cast<double>(w) / h),
                                 static_cast<float>(zNear), static_cast<float>(zFar));
  o.ProjectionMatrix.translate(0, 0, -1);
  o.ModelViewMatrix.setToIdentity();
  o.ModelViewMatrix.lookAt(camera.eye, camera.center, camera.up);
  const QVector3D t = trackball.translation();
  o.ModelViewMatrix.translate(t.x(), t.y(), 0);
  o.ModelViewMatrix.rotate(trackball.rotation());
  o.ModelViewMatrix.translate(-trackball.center());
  o.ViewportMatrix.setToIdentity();
  o.ViewportMatrix.scale(static_cast<float>(w / 2), static_cast<float>(h / 2), 1.0f);
  trackball.setPlaneCenter(trackball.planeTranslation() + QVector3D(static_cast<float>(planeCenter[0]),
                                                                    static_cast<float>(planeCenter[1]),
                                                                    static_cast<float>(planeCenter[2])));
  if (useCutPlane && (trackball.mode == 2 || !clipOn)) {
    QMatrix4x4 K;
    K.rotate(trackball.planeRotation());
    K.translate(trackball.planeCenter());
    o.CutPlaneMatrix = K;
    const QVector4D turned = K.transposed() * trackball.planeEquation();
    const QVector3D n = turned.toVector3D();
    const QVector3D T = K.column(3).toVector3D();
    trackball.setPlaneEquation(QVector4D(n, -QVector3D::dotProduct(n, T)));
    const QVector3D c = trackball.planeCenter();
    const double centre[3] = {c.x(), c.y(), c.z()};
    moveCutPlaneMarker(centre, nullptr);
    trackball.setPlaneRotation(QQuaternion());
  }
}

void LumSceneWindow::setBoundingBox(const double box[6]) {
  if (box != boundingBox) std::copy(box, box + 6, boundingBox);
  if (boundingBox[0] > boundingBox[1] || boundingBox[2] > boundingBox[3] || boundingBox[4] > boundingBox[5])
    return;
  extent = 0;
  for (int i = 0; i < 3; i++) {
    boxCenter[i] = (boundingBox[2 * i] + boundingBox[2 * i + 1]) / 2;
    extent = std::max(extent, std::fabs(boundingBox[2 * i + 1] - boundingBox[2 * i]));
  }
  if (extent <= 0) {
    extent = 1;
    scale = 1;
  } else {
    scale = 1 / extent;
  }
  const double c[3] = {rotationCenter[0], rotationCenter[1], rotationCenter[2]};
  setRotationCenter(c);
}

void LumSceneWindow::computeBoundingBox(bool enable) {
  if (!enable) return;
  bool first = true;
  for (auto it = buffers.constBegin(); it != buffers.constEnd(); ++it) {
    LumDrawObject *obj = it.key();
    if (!it.value() || obj->drawType == LUM_DRAW_SCENE_CENTER || !obj->isVisible()) continue;
    const double *b = it.value()->box;
    for (int i = 0; i < 6; i += 2) {
      boundingBox[i] = first ? b[i] : std::min(boundingBox[i], b[i]);
      boundingBox[i + 1] = first ? b[i + 1] : std::max(boundingBox[i + 1], b[i + 1]);
    }
    first = false;
  }
  if (!first) setBoundingBox(boundingBox);
}

void LumSceneWindow::initBoundingBox(const double box[6]) {
  std::copy(box, box + 6, boundingBox);
  trackball.setPlaneEquation(QVector4D(1, 0, 0, static_cast<float>(-(box[0] + box[1]) / 2)));
}

void LumSceneWindow::setRotationCenter(const double c[3]) {
  QVector3D normalised;
  for (int i = 0; i < 3; i++) {
    rotationCenter[i] = c[i];
    normalised[i] = static_cast<float>((c[i] - boxCenter[i]) * scale);
  }
  trackball.setCenter(normalised);
}

bool LumSceneWindow::setSceneRotation(const QQuaternion &q) {
  const float c[4] = {q.scalar(), q.x(), q.y(), q.z()};
  if (c[0] == 0 && c[1] == 0 && c[2] == 0 && c[3] == 0) {
    lum_Printf("  %%%% Warning the rotation 0 0 0 0 is no rotation, the view keeps its rotation \n");
    return false;
  }
  // The rotation matrix takes twice the products of the components (not normalised): they must stay
  // finite in single precision, as must the components themselves.
  double squares = 0;
  for (float x : c) squares += static_cast<double>(x) * x;
  if (!std::isfinite(c[0]) || !std::isfinite(c[1]) || !std::isfinite(c[2]) || !std::isfinite(c[3]) ||
      !(2 * squares <= FLT_MAX)) {
    lum_Printf("  %%%% Warning the rotation %g %g %g %g is no rotation, the view keeps its rotation \n", c[0],
               c[1], c[2], c[3]);
    return false;
  }
  trackball.setRotation(q);
  return true;
}

void LumSceneWindow::storePlaneCenter(const double p[3]) {
  std::copy(p, p + 3, planeCenter);
}

void LumSceneWindow::resetView() {
  trackball.setRotation(navigationDimension == 3 ? QQuaternion::fromEulerAngles(-60, 0, -120)
                                                 : QQuaternion());
  trackball.setTranslation(QVector3D());
  camera = LumCamera();
  const double c[3] = {boxCenter[0], boxCenter[1], boxCenter[2]};
  setRotationCenter(c);
  fovy = 30;
}

void LumSceneWindow::resetCutPlane() {
  trackball.setPlaneEquation(QVector4D(1, 0, 0, 0));
  trackball.setPlaneTranslation(QVector3D());
  trackball.setPlaneRotation(QQuaternion());
  trackball.setPlaneVelocity(0);
  trackball.setVelocity(0);
  trackball.setPlaneCenter(QVector3D());
}

void LumSceneWindow::getCutPlaneEquation(double out[4]) const {
  const QVector4D e = trackball.planeEquation();
  for (int i = 0; i < 4; i++) out[i] = e[i];
}

void LumSceneWindow::wheelEvent(QWheelEvent *event) {
  event->accept();
  // X11 wheels report only an angle; touchpads report pixels. Either one zooms.
  QPoint delta = event->pixelDelta();
  if (delta.isNull()) delta = event->angleDelta();
  if (!scrollingOn || delta.isNull()) return;
  fovy = lumZoomedFovy(fovy, delta.y() > 0);
  announceChange(Change::View);
}
