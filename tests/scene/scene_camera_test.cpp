// The camera and trackball: drags, spin, Euler conversions, the view and plane resets, the box and the
// wheel zoom.
#include "gl_test_harness.h"
#include "scene/scene_window.h"

#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <gtest/gtest.h>

namespace {
// A trackball over a 200 x 200 window whose last accepted event lies `ms` milliseconds back.
LumTrackball pressedBall(int ms) {
  LumTrackball ball;
  ball.setWindowSize(200, 200);
  ball.push(QPointF(100, 100), false);
  ball.lastTime = QTime::currentTime().addMSecs(-ms);
  return ball;
}

// The absolute dot product of two unit quaternions is 1 only when they are equal up to sign. The
// check allows a gap of 1e-5 from 1.
bool sameRotation(const QQuaternion &a, const QQuaternion &b, float tol = 1e-5f) {
  // q and -q are the same rotation.
  const float d = std::fabs(QQuaternion::dotProduct(a.normalized(), b.normalized()));
  return std::fabs(d - 1.0f) < tol;
}

TEST(SceneCamera, SpherePointsInsideAndOnTheRim) {
  LumTrackball ball;
  // The window is not square, so x and y are each scaled by their own half-size. The centre (100,
  // 50) lies on the sphere's axis, and the corner lands outside the unit disc, so it is pushed
  // onto the rim.
  ball.setWindowSize(200, 100);
  const QVector3D centre = ball.spherePoint(QPointF(100, 50));
  EXPECT_FLOAT_EQ(centre.z(), 1.0f);
  const QVector3D corner = ball.spherePoint(QPointF(0, 0)); // (-1, 1, 0) before normalising
  EXPECT_FLOAT_EQ(corner.length(), 1.0f);
  EXPECT_FLOAT_EQ(corner.z(), 0.0f);
  EXPECT_LT(corner.x(), 0.0f);
  EXPECT_GT(corner.y(), 0.0f);
}

TEST(SceneCamera, MovesWithinTenMillisecondsAreIgnored) {
  struct Case {
    int ms;
    int buttons;
    int dim;
    bool rotates, pans;
  };
  // Each row reads as follows. At 5 ms nothing moves. The left button rotates only in dimension 3,
  // and the middle button pans in both dimensions. Left plus middle rotates without panning, and
  // the right button does nothing.
  const Case cases[] = {
      {5, Qt::LeftButton, 3, false, false},   {30, Qt::LeftButton, 3, true, false},
      {30, Qt::MiddleButton, 3, false, true}, {30, Qt::LeftButton, 2, false, false},
      {30, Qt::MiddleButton, 2, false, true}, {30, Qt::LeftButton | Qt::MiddleButton, 3, true, false},
      {30, Qt::RightButton, 3, false, false},
  };
  for (const Case &c : cases) {
    LumTrackball ball = pressedBall(c.ms);
    // The flag starts true, so a row that expects no change passes only if move writes false into
    // it.
    bool changed = true;
    ball.move(QPointF(140, 90), c.buttons, 30, c.dim, &changed);
    EXPECT_EQ(changed, c.rotates || c.pans) << c.ms << " " << c.buttons << " " << c.dim;
    EXPECT_EQ(!ball.rotation_.isIdentity(), c.rotates) << c.buttons << " " << c.dim;
    EXPECT_EQ(!ball.translation().isNull(), c.pans) << c.buttons << " " << c.dim;
  }
}

TEST(SceneCamera, LeftDragTurnsAboutTheCrossProduct) {
  // The press is dated 50 ms back, so this move clears the ten-millisecond gate.
  LumTrackball ball = pressedBall(50);
  const QVector3D from = ball.lastPos, to = ball.spherePoint(QPointF(150, 100));
  bool changed = false;
  ball.move(QPointF(150, 100), Qt::LeftButton, 30, 3, &changed);
  // The press is at the window centre and the target lies to its right at the same height. For
  // example, cross((0, 0, 1), (0.5, 0, z)) = (0, 0.5, 0), which is an axis along +y.
  const QVector3D axis = QVector3D::crossProduct(from, to);
  // The test holds move to an angle of 5 * speed * |from x to|, in the degrees that
  // fromAxisAndAngle expects.
  const float angle = static_cast<float>(5 * ball.speed * axis.length());
  EXPECT_TRUE(sameRotation(ball.rotation_, QQuaternion::fromAxisAndAngle(axis.normalized(), angle)));
  EXPECT_GT(ball.velocity, 0);
  // A drag to the right turns about +y.
  EXPECT_NEAR(ball.axis.y(), 1.0f, 1e-5);
  // stop(false) must zero the velocity and release the press.
  ball.stop(false);
  EXPECT_EQ(ball.velocity, 0);
  EXPECT_FALSE(ball.isPressed());
}

TEST(SceneCamera, FirstSpinStepIsOneHundredthOfARadian) {
  LumTrackball ball;
  ball.spin(0);
  // A spin with argument 0 steps 0.01 rad about y, which is 0.01 * 180 / pi = 0.5729578 degrees.
  // An argument of 60 steps 1/60 rad.
  EXPECT_TRUE(sameRotation(ball.rotation_, QQuaternion::fromAxisAndAngle(0, 1, 0, 0.5729578f)));
  LumTrackball measured;
  measured.spin(60);
  EXPECT_TRUE(sameRotation(measured.rotation_, QQuaternion::fromAxisAndAngle(0, 1, 0, 57.29578f / 60)));
}

TEST(SceneCamera, EulerRoundTripsInBothOrders) {
  const double angles[][3] = {{0.3, -0.4, 1.2}, {-2.0, 0.1, 0.7}, {0, 0, 0}, {1.0, 1.5, -3.0}};
  for (const auto &a : angles) {
    // (z, y, x) in, (x, y, z) out.
    const std::array<double, 4> q = quaternionFromEuler(a[2], a[1], a[0]);
    const std::array<double, 3> e = quaternionToEuler(q.data());
    for (int i = 0; i < 3; i++) EXPECT_NEAR(e[i], a[i], 1e-12) << i;
    // back is compared component by component, not up to sign, so the round trip must reproduce
    // the same quaternion.
    const std::array<double, 4> back = quaternionFromEuler(e[2], e[1], e[0]);
    for (int i = 0; i < 4; i++) EXPECT_NEAR(back[i], q[i], 1e-12) << i;
  }
  // The conversions agree with Qt's for a rotation about z, then y, then x.
  const std::array<double, 4> q = quaternionFromEuler(0.5, 0.2, -0.3);
  const QQuaternion qt = QQuaternion::fromAxisAndAngle(0, 0, 1, static_cast<float>(0.5 * 180 / M_PI)) *
                         QQuaternion::fromAxisAndAngle(0, 1, 0, static_cast<float>(0.2 * 180 / M_PI)) *
                         QQuaternion::fromAxisAndAngle(1, 0, 0, static_cast<float>(-0.3 * 180 / M_PI));
  EXPECT_TRUE(sameRotation(QQuaternion(float(q[0]), float(q[1]), float(q[2]), float(q[3])), qt));
  // Gimbal lock: the middle angle is exactly +-pi/2.
  const double lock[4] = {std::sqrt(0.5), 0, std::sqrt(0.5), 0};
  // EXPECT_EQ is exact, so the middle angle must come out as exactly pi/2 at the lock, not merely
  // close to it.
  EXPECT_EQ(quaternionToEuler(lock)[1], M_PI / 2);
  // This quaternion is not of unit length. The test expects the middle angle to stop at -pi/2
  // rather than fail.
  const double over[4] = {0.8, 0, -0.8, 0};
  EXPECT_EQ(quaternionToEuler(over)[1], -M_PI / 2);
  // At the lock the angles still give the rotation back (turn about x taken as 0).
  const double locked[][3] = {
      {0, M_PI / 2, M_PI / 2}, {0, -M_PI / 2, -M_PI / 2}, {0.4, M_PI / 2, 1.0}, {-0.3, -M_PI / 2, 2.0}};
  // At +-pi/2 the turns about x and z act about the same axis, so only their combination can be
  // recovered. The conversion puts all of it into the z angle.
  for (const auto &a : locked) {
    const std::array<double, 4> q = quaternionFromEuler(a[2], a[1], a[0]);
    const std::array<double, 3> e = quaternionToEuler(q.data());
    EXPECT_EQ(e[0], 0);
    const std::array<double, 4> back = quaternionFromEuler(e[2], e[1], e[0]);
    // The dot product is compared in absolute value because the rebuilt quaternion may differ from
    // q in sign.
    const double dot = back[0] * q[0] + back[1] * q[1] + back[2] * q[2] + back[3] * q[3];
    EXPECT_NEAR(std::fabs(dot), 1, 1e-12) << a[0] << " " << a[2];
  }
}

TEST(SceneCamera, ResetViewAndCutPlane) {
  LumSceneWindow scene;
  scene.fovy = 12;
  scene.trackball.setTranslation(QVector3D(1, 2, 3));
  scene.camera.eye = QVector3D(5, 5, 5);
  const double box[6] = {0, 10, 0, 2, 0, 2};
  // The box is 10 x 2 x 2, so its centre is (5, 1, 1).
  scene.setBoundingBox(box);
  // In 3D, resetView restores the Euler rotation (-60, 0, -120), a fovy of 30, a zero translation
  // and the eye at (0, 0, 2).
  scene.resetView();
  EXPECT_TRUE(sameRotation(scene.trackball.rotation(), QQuaternion::fromEulerAngles(-60, 0, -120)));
  EXPECT_EQ(scene.fovy, 30);
  EXPECT_TRUE(scene.trackball.translation().isNull());
  EXPECT_EQ(scene.camera.eye, QVector3D(0, 0, 2));
  EXPECT_TRUE(scene.trackball.center().isNull()); // the rotation centre is the box centre
  scene.navigationDimension = 2;
  scene.resetView();
  // In 2D navigation the reset leaves no rotation at all.
  EXPECT_TRUE(scene.trackball.rotation().isIdentity());

  scene.initBoundingBox(box);
  // The plane x - 5 = 0 passes through the box centre, at x = 5.
  EXPECT_EQ(scene.trackball.planeEquation(), QVector4D(1, 0, 0, -5));
  scene.trackball.setPlaneTranslation(QVector3D(1, 1, 1));
  scene.trackball.setPlaneVelocity(3);
  // The reset zeroes the plane's offset, its translation and its velocity, and keeps the normal
  // (1, 0, 0).
  scene.resetCutPlane();
  EXPECT_EQ(scene.trackball.planeEquation(), QVector4D(1, 0, 0, 0));
  EXPECT_TRUE(scene.trackball.planeTranslation().isNull());
  EXPECT_EQ(scene.trackball.planeVelocity, 0);
}

TEST(SceneCamera, BoundingBoxDerivedValues) {
  struct Case {
    double box[6];
    double extent, centre[3];
  };
  // The extent is the longest side of the box. The rows have sides (4, 2, 0) giving 4, and (2, 6,
  // 1) giving 6. A single point falls back to an extent of 1, so the scale stays finite.
  const Case cases[] = {
      {{0, 4, -1, 1, 2, 2}, 4, {2, 0, 2}}, // flat in z: the larger of the other sides
      {{1, 1, 2, 2, 3, 3}, 1, {1, 2, 3}},  // a single point
      {{-1, 1, -3, 3, 0, 1}, 6, {0, 0, 0.5}},
  };
  for (const Case &c : cases) {
    LumSceneWindow scene;
    const double rc[3] = {c.box[1], c.box[3], c.box[5]};
    // The rotation centre is set before the box, so setBoundingBox must derive the trackball
    // centre from the stored point.
    scene.setRotationCenter(rc);
    scene.setBoundingBox(c.box);
    EXPECT_EQ(scene.extent, c.extent);
    EXPECT_EQ(scene.scale, 1 / c.extent);
    for (int i = 0; i < 3; i++) {
      EXPECT_EQ(scene.boxCenter[i], c.centre[i]);
      // The trackball centre is (rc - boxCenter) / extent. In the first row, ((4, 1, 2) - (2, 0,
      // 2)) / 4 = (0.5, 0.25, 0).
      EXPECT_FLOAT_EQ(scene.trackball.center()[i], float((rc[i] - c.centre[i]) / c.extent));
    }
  }
  // The empty box of a new window leaves the derived values alone.
  LumSceneWindow empty;
  empty.scale = 0.5;
  // The window's own new box is passed back into it.
  empty.setBoundingBox(empty.boundingBox);
  EXPECT_EQ(empty.scale, 0.5);
  EXPECT_EQ(empty.boxCenter[0], 0);
}

TEST(SceneCamera, PlaneDragThenFrameTurnsTheNormal) {
  LumSceneWindow scene;
  scene.resize(200, 200);
  scene.useCutPlane = true;
  // The trackball is put into mode 2 and pressed with true, so that movePlane acts on the cut
  // plane.
  scene.trackball.mode = 2;
  scene.trackball.setWindowSize(200, 200);
  scene.trackball.push(QPointF(100, 100), true);
  scene.trackball.lastTime = QTime::currentTime().addMSecs(-50);
  QVector3D shift;
  bool changed = false;
  scene.trackball.movePlane(QPointF(140, 100), Qt::LeftButton, 30, 3, 1, &shift, &changed);
  EXPECT_TRUE(changed);
  EXPECT_FALSE(scene.trackball.planeRotation_.isIdentity());
  // updateMatrices folds the pending plane rotation into the plane equation and resets that
  // rotation to identity.
  scene.updateMatrices();
  EXPECT_TRUE(scene.trackball.planeRotation_.isIdentity());
  const QVector4D e = scene.trackball.planeEquation();
  // The normal must still be of unit length after being turned.
  EXPECT_NEAR(e.toVector3D().length(), 1.0f, 1e-5);
  EXPECT_LT(e.x(), 0.99f); // turned away from (1, 0, 0)

  // A middle drag moves the plane along its normal and reports the move in normalised units.
  scene.trackball.lastTime = QTime::currentTime().addMSecs(-50);
  const QVector4D before = scene.trackball.planeEquation();
  scene.trackball.movePlane(QPointF(100, 60), Qt::MiddleButton, 30, 3, 4, &shift, &changed);
  EXPECT_TRUE(changed);
  const QVector3D moved = scene.trackball.planeTranslation();
  // The stored translation is parallel to the plane's normal from before the drag.
  EXPECT_NEAR(QVector3D::crossProduct(moved, before.toVector3D()).length(), 0, 1e-5);
  // The last numeric argument, here 4, is the factor between the reported shift and the stored
  // translation. For example, a translation of length 0.2 is reported as 0.05.
  EXPECT_NEAR((shift * 4 - moved).length(), 0, 1e-5);
}

// The projection follows fovy and the window's aspect; the viewport matrix halves the window size.
TEST(SceneCamera, MatricesFollowCameraAndWindow) {
  LumSceneWindow scene;
  scene.resize(300, 200);
  scene.updateMatrices();
  QMatrix4x4 projection;
  // A 300 x 200 window gives an aspect ratio of 1.5. The default fovy is 30 and the depth range
  // runs from 1 to 5.
  projection.perspective(30, 1.5f, 1, 5);
  projection.translate(0, 0, -1);
  EXPECT_EQ(scene.renderOptions.ProjectionMatrix, projection);
  // NDC (1, 1) lands at half the window, (150, 100), and the depth value passes through unchanged.
  EXPECT_EQ(scene.renderOptions.ViewportMatrix.map(QVector3D(1, 1, 0.5f)), QVector3D(150, 100, 0.5f));
  const QVector3D origin = scene.renderOptions.ModelViewMatrix.map(QVector3D(0, 0, 0));
  // The default model view places the scene origin two units along -z.
  EXPECT_EQ(origin, QVector3D(0, 0, -2));
}

TEST(SceneCamera, WheelZoomsWithPixelOrAngleDeltas) {
  LumSceneWindow scene;
  scene.scrollingOn = true;
  auto wheel = [&](QPoint pixel, QPoint angle) {
    QWheelEvent event(QPointF(10, 10), QPointF(10, 10), pixel, angle, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&scene, &event);
    EXPECT_TRUE(event.isAccepted());
  };
  // Zooming in multiplies fovy by 0.9, so the default of 30 becomes 27. Zooming out multiplies by
  // 1.1, so 27 becomes 29.7.
  wheel(QPoint(0, 5), QPoint());
  EXPECT_DOUBLE_EQ(scene.fovy, 27);
  wheel(QPoint(0, -5), QPoint());
  EXPECT_DOUBLE_EQ(scene.fovy, 27 * 1.1);
  wheel(QPoint(4, 0), QPoint()); // horizontal only: out
  EXPECT_DOUBLE_EQ(scene.fovy, 27 * 1.1 * 1.1);
  scene.fovy = 30;
  wheel(QPoint(), QPoint(0, 120)); // an X11 wheel: angles only
  EXPECT_DOUBLE_EQ(scene.fovy, 27);
  // With no pixel delta and no angle delta, fovy is left alone.
  wheel(QPoint(), QPoint());
  EXPECT_DOUBLE_EQ(scene.fovy, 27);
  scene.fovy = 1e-9;
  // At a fovy of 1e-9, zooming in leaves the value exactly as it was.
  wheel(QPoint(0, 1), QPoint());
  EXPECT_EQ(scene.fovy, 1e-9);
  scene.fovy = 170;
  wheel(QPoint(0, -1), QPoint());
  // 170 * 1.1 = 187, which the zoom caps at 179.
  EXPECT_EQ(scene.fovy, 179);
  scene.scrollingOn = false;
  wheel(QPoint(0, 1), QPoint(0, 120));
  // With scrolling off, fovy does not change, although the event is still accepted.
  EXPECT_EQ(scene.fovy, 179);
}

// Real mouse drags through the window: a left drag turns the scene, a release stops it.
TEST(SceneCamera, MouseDragTurnsTheScene) {
  LumSceneWindow scene(false);
  ASSERT_TRUE(lumtest::openWindow(scene, 200, 200, 0));
  QTest::mousePress(&scene, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
  EXPECT_TRUE(scene.trackball.isPressed());
  // Waiting 20 ms puts the move outside the ten-millisecond window after the press. Without the
  // wait, the trackball would drop the move.
  QTest::qWait(20);
  // The move event carries Left in its buttons, which is what selects rotation.
  QMouseEvent move(QEvent::MouseMove, QPointF(150, 100), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&scene, &move);
  // The window records the cursor's x position from each move it handles.
  EXPECT_EQ(scene.mouseX, 150);
  EXPECT_FALSE(scene.trackball.rotation_.isIdentity());
  QTest::mouseRelease(&scene, Qt::LeftButton, Qt::NoModifier, QPoint(150, 100));
  EXPECT_FALSE(scene.trackball.isPressed());
  EXPECT_EQ(scene.trackball.velocity, 0);
}
} // namespace
