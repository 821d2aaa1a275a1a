// The view of a scene window: matrices from the camera and the trackball, the scene box and its derived
// values, the rotation centre, the view and cut-plane resets, and the wheel zoom.
#include "scene/scene_window.h"

#include "lummsh/core/core.h"
#include "scene/field_of_view.h"

#include <QWheelEvent>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>

namespace {
// The centre of a scene box and the scale that maps its largest side to 1 (1 for a box of no size).
void sceneFrame(const double box[6], double centre[3], double *extent, double *scale) {
  *extent = 0;
  // The centre is the midpoint of each axis and the extent is the largest side. For example, the
  // box (0, 2, 0, 1, 0, 4) gives centre (1, 0.5, 2), extent 4 and scale 0.25.
  for (int i = 0; i < 3; i++) {
    centre[i] = (box[2 * i] + box[2 * i + 1]) / 2;
    *extent = std::max(*extent, std::fabs(box[2 * i + 1] - box[2 * i]));
  }
  // A box of a single point would divide by zero, so its extent is taken as 1 and its scale as 1.
  if (*extent <= 0) *extent = 1;
  *scale = 1 / *extent;
}

// The projection and model-view matrices of a view; the rotation centre and the pan in normalised units.
void viewMatrices(const LumCamera &camera, double fovy, double aspect, double zNear, double zFar,
                  const QVector3D &pan, const QQuaternion &rotation, const QVector3D &centre,
                  QMatrix4x4 &projection, QMatrix4x4 &modelView) {
  // The matrix is rebuilt from identity on each call. The translate after the perspective shifts
  // points 1 unit along -z before they are projected.
  projection.setToIdentity();
  projection.perspective(static_cast<float>(fovy), static_cast<float>(aspect), static_cast<float>(zNear),
                         static_cast<float>(zFar));
  projection.translate(0, 0, -1);
  modelView.setToIdentity();
  // Later factors act on points first. Points are moved so that the rotation centre sits at the
  // origin, then rotated about it, then panned in x and y, then seen by the camera.
  modelView.lookAt(camera.eye, camera.center, camera.up);
  modelView.translate(pan.x(), pan.y(), 0);
  modelView.rotate(rotation);
  modelView.translate(-centre);
}

// A matrix whose entries are finite, with room to sum four products of them with the scene's points.
bool matrixBounded(const QMatrix4x4 &m) {
  // The test is written as !(x <= bound), so a NaN entry fails as well as an infinite or oversized
  // one.
  for (int i = 0; i < 16; i++)
    if (!(std::fabs(m.constData()[i]) <= FLT_MAX / 16)) return false;
  return true;
}
} // namespace

void LumSceneWindow::updateMatrices() {
  const QRect g = geometry();
  // The height is kept at least 1, so the aspect never divides by zero.
  const int w = g.width(), h = std::max(g.height(), 1);
  LumRenderOption &o = renderOptions;
  viewMatrices(camera, fovy, static_cast<double>(w) / h, zNear, zFar, trackball.translation(),
               trackball.rotation(), trackball.center(), o.ProjectionMatrix, o.ModelViewMatrix);
  o.ViewportMatrix.setToIdentity();
  // The halves use integer division: a width of 801 scales by 400.
  o.ViewportMatrix.scale(static_cast<float>(w / 2), static_cast<float>(h / 2), 1.0f);
  // The plane centre is the trackball's plane translation plus the stored planeCenter.
  trackball.setPlaneCenter(trackball.planeTranslation() + QVector3D(static_cast<float>(planeCenter[0]),
                                                                    static_cast<float>(planeCenter[1]),
                                                                    static_cast<float>(planeCenter[2])));
  // The plane's pending rotation and centre are baked into its equation only when a cut plane is
  // used and the trackball is in mode 2 or clipping is off.
  if (useCutPlane && (trackball.mode == 2 || !clipOn)) {
    QMatrix4x4 K;
    K.rotate(trackball.planeRotation());
    K.translate(trackball.planeCenter());
    o.CutPlaneMatrix = K;
    // A plane's coefficients transform with the transpose of the point matrix. The offset is then
    // recomputed so that the plane passes through K's translation column.
    const QVector4D turned = K.transposed() * trackball.planeEquation();
    const QVector3D n = turned.toVector3D();
    const QVector3D T = K.column(3).toVector3D();
    trackball.setPlaneEquation(QVector4D(n, -QVector3D::dotProduct(n, T)));
    const QVector3D c = trackball.planeCenter();
    const double centre[3] = {c.x(), c.y(), c.z()};
    moveCutPlaneMarker(centre, nullptr);
    // Once its rotation is folded into the equation, the plane rotation is reset to identity, so
    // the next update does not apply it a second time.
    trackball.setPlaneRotation(QQuaternion());
  }
}

void LumSceneWindow::setBoundingBox(const double box[6]) {
  // computeBoundingBox passes boundingBox itself, and the copy is skipped for that aliased call.
  if (box != boundingBox) std::copy(box, box + 6, boundingBox);
  // An empty box, such as the initial one of infinities, is still stored, but the centre, extent
  // and scale keep their earlier values.
  if (boundingBox[0] > boundingBox[1] || boundingBox[2] > boundingBox[3] || boundingBox[4] > boundingBox[5])
    return;
  sceneFrame(boundingBox, boxCenter, &extent, &scale);
  const double c[3] = {rotationCenter[0], rotationCenter[1], rotationCenter[2]};
  // The rotation centre is set again in mesh coordinates so that its normalised position follows
  // the new centre and scale.
  setRotationCenter(c);
}

void LumSceneWindow::computeBoundingBox(bool enable) {
  if (!enable) return;
  bool first = true;
  for (auto it = buffers.constBegin(); it != buffers.constEnd(); ++it) {
    LumDrawObject *obj = it.key();
    // Objects without a buffer, the scene-centre marker and hidden objects add nothing to the box.
    if (!it.value() || obj->drawType == LUM_DRAW_SCENE_CENTER || !obj->isVisible()) continue;
    const double *b = it.value()->box;
    for (int i = 0; i < 6; i += 2) {
      // The first counted object seeds the box; later ones only widen it.
      boundingBox[i] = first ? b[i] : std::min(boundingBox[i], b[i]);
      boundingBox[i + 1] = first ? b[i + 1] : std::max(boundingBox[i + 1], b[i + 1]);
    }
    first = false;
  }
  // When no object counted, the box and its derived values stay as they were.
  if (!first) setBoundingBox(boundingBox);
}

void LumSceneWindow::initBoundingBox(const double box[6]) {
  std::copy(box, box + 6, boundingBox);
  // The box is copied without deriving centre or scale. The cut plane becomes x equal to the
  // middle of the x range: for x from 2 to 6 the plane is x = 4.
  trackball.setPlaneEquation(QVector4D(1, 0, 0, static_cast<float>(-(box[0] + box[1]) / 2)));
}

void LumSceneWindow::setRotationCenter(const double c[3]) {
  QVector3D normalised;
  for (int i = 0; i < 3; i++) {
    rotationCenter[i] = c[i];
    // A centre at the box centre maps to the origin; one a full extent away maps to 1.
    normalised[i] = static_cast<float>((c[i] - boxCenter[i]) * scale);
  }
  trackball.setCenter(normalised);
}

bool LumSceneWindow::viewDrawable(double fovyDegrees, double aspect, const double centre[3],
                                  const double pan[3], const double rotation[4], const double box[6]) const {
  // The view is built from the given box, angles and pan together with the camera and depth range;
  // it does not depend on the window's current box or trackball.
  double frameCentre[3], frameExtent = 1, frameScale = 1;
  sceneFrame(box, frameCentre, &frameExtent, &frameScale);
  QVector3D normalised;
  for (int i = 0; i < 3; i++) normalised[i] = static_cast<float>((centre[i] - frameCentre[i]) * frameScale);
  const QQuaternion q(static_cast<float>(rotation[0]), static_cast<float>(rotation[1]),
                      static_cast<float>(rotation[2]), static_cast<float>(rotation[3]));
  QMatrix4x4 projection, modelView;
  viewMatrices(camera, fovyDegrees, aspect, zNear, zFar,
               QVector3D(static_cast<float>(pan[0]), static_cast<float>(pan[1]), static_cast<float>(pan[2])),
               q, normalised, projection, modelView);
  // Both the model view and the full projection times model view must pass.
  return matrixBounded(modelView) && matrixBounded(projection * modelView);
}

bool LumSceneWindow::isDrawableRotation(const QQuaternion &q) {
  const float c[4] = {q.scalar(), q.x(), q.y(), q.z()};
  // The zero quaternion is turned down before its components are tested for finiteness.
  if (c[0] == 0 && c[1] == 0 && c[2] == 0 && c[3] == 0) return false;
  for (float v : c)
    if (!std::isfinite(v)) return false;
  QMatrix4x4 turn;
  turn.rotate(q);
  return matrixBounded(turn);
}

std::string LumSceneWindow::rotationRefusal(const QQuaternion &q) {
  const float c[4] = {q.scalar(), q.x(), q.y(), q.z()};
  // This literal and the formatted text below both begin with "  %%", since "%%%%" in the snprintf
  // format yields "%%".
  if (c[0] == 0 && c[1] == 0 && c[2] == 0 && c[3] == 0)
    return "  %% Warning the rotation 0 0 0 0 is no rotation, the view keeps its rotation \n";
  // An empty text means the rotation is accepted.
  if (isDrawableRotation(q)) return {};
  // snprintf truncates to 160 bytes, enough for four %g values in this line.
  char text[160];
  std::snprintf(text, sizeof text,
                "  %%%% Warning the rotation %g %g %g %g is no rotation, the view keeps its rotation \n",
                c[0], c[1], c[2], c[3]);
  return text;
}

bool LumSceneWindow::setSceneRotation(const QQuaternion &q) {
  const std::string refusal = rotationRefusal(q);
  if (!refusal.empty()) {
    // The text is passed as a %s argument, so its %% is printed as it stands and is not read as a
    // format.
    lum_Printf("%s", refusal.c_str());
    return false;
  }
  // The quaternion is stored as given, without normalising it.
  trackball.setRotation(q);
  return true;
}

void LumSceneWindow::storePlaneCenter(const double p[3]) {
  std::copy(p, p + 3, planeCenter);
}

void LumSceneWindow::resetView() {
  // Three-dimensional navigation starts from a tilted rotation; otherwise the view starts
  // unrotated.
  trackball.setRotation(navigationDimension == 3 ? QQuaternion::fromEulerAngles(-60, 0, -120)
                                                 : QQuaternion());
  trackball.setTranslation(QVector3D());
  camera = LumCamera();
  const double c[3] = {boxCenter[0], boxCenter[1], boxCenter[2]};
  // The rotation centre returns to the box centre, which is the normalised origin.
  setRotationCenter(c);
  fovy = 30;
}

void LumSceneWindow::resetCutPlane() {
  // The plane returns to x = 0 with no pending translation or rotation.
  trackball.setPlaneEquation(QVector4D(1, 0, 0, 0));
  trackball.setPlaneTranslation(QVector3D());
  trackball.setPlaneRotation(QQuaternion());
  // Both velocities are zeroed, so no trackball motion carries on after the reset.
  trackball.setPlaneVelocity(0);
  trackball.setVelocity(0);
  trackball.setPlaneCenter(QVector3D());
}

void LumSceneWindow::getCutPlaneEquation(double out[4]) const {
  const QVector4D e = trackball.planeEquation();
  for (int i = 0; i < 4; i++) out[i] = e[i];
}

void LumSceneWindow::wheelEvent(QWheelEvent *event) {
  // The event is accepted even when scrolling is off, so it never passes on to another widget.
  event->accept();
  // X11 wheels report only an angle; touchpads report pixels. Either one zooms.
  QPoint delta = event->pixelDelta();
  // Pixel deltas are used when present; otherwise the angle delta is used.
  if (delta.isNull()) delta = event->angleDelta();
  if (!scrollingOn || delta.isNull()) return;
  // Only the sign of the vertical delta counts: a positive y passes true to lumZoomedFovy,
  // anything else false.
  fovy = lumZoomedFovy(fovy, delta.y() > 0);
  announceChange(Change::View);
}
