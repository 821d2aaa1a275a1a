// Trackball manipulations and the Euler conversions.
#include "scene/camera.h"

#include <QMatrix4x4>
#include <cmath>

namespace {
// Events closer together than this (milliseconds) are ignored by the drags.
const int kMinEventInterval = 10;

// tan of 0.9 times the half field of view: the pan per unit of sphere motion.
double panFactor(double fovy) {
  return std::tan(M_PI * 0.9 * fovy / 180.0);
}

// The inverse of a quaternion; zero for a quaternion of (almost) zero norm.
QQuaternion inverse(const QQuaternion &q) {
  const double n2 = q.lengthSquared();
  if (n2 <= 1e-12) return QQuaternion(0, 0, 0, 0);
  const QQuaternion c = q.conjugated();
  return QQuaternion(static_cast<float>(c.scalar() / n2), c.vector() / static_cast<float>(n2));
}
} // namespace

LumTrackball::LumTrackball() : lastTime(QTime::currentTime()) {}

int LumTrackball::elapsed() const {
  return lastTime.msecsTo(QTime::currentTime());
}

QVector3D LumTrackball::spherePoint(QPointF pos) const {
  const float u = static_cast<float>(2.0 * pos.x() / width - 1.0);
  const float v = static_cast<float>(1.0 - 2.0 * pos.y() / height);
  QVector3D p(u, v, 0);
  const float n2 = p.lengthSquared();
  if (n2 >= 1.0f)
    p.normalize();
  else
    p.setZ(std::sqrt(1.0f - n2));
  return p;
}

void LumTrackball::push(QPointF pos, bool plane) {
  if (mode == 2 && plane) {
    planeRotation_ = planeRotation();
    lastTime = QTime::currentTime();
    planeLastPos = spherePoint(pos);
    planeVelocity = 0;
  } else {
    rotation_ = rotation();
    lastTime = QTime::currentTime();
    lastPos = spherePoint(pos);
    velocity = 0;
  }
  pressed = true;
}

void LumTrackball::move(QPointF pos, int buttons, double fovy, int dim, bool *changed) {
  *changed = false;
  if (!pressed) return;
  const int ms = elapsed();
  if (ms <= kMinEventInterval) return;
  const QVector3D p = spherePoint(pos);
  if (dim == 3 && (buttons & Qt::LeftButton)) {
    axis = QVector3D::crossProduct(lastPos, p);
    const double angle = 5.0 * speed * axis.length();
    velocity = angle / ms;
    axis.normalize();
    rotation_ = QQuaternion::fromAxisAndAngle(axis, static_cast<float>(angle)) * rotation_;
    lastPos = p;
    *changed = true;
  } else if (buttons & Qt::MiddleButton) {
    const double t = panFactor(fovy);
    velocity = 0;
    translation_ += static_cast<float>(2.0 * t) * (p - lastPos);
    lastPos = p;
    *changed = true;
  }
  lastTime = QTime::currentTime();
}

void LumTrackball::movePlane(QPointF pos, int buttons, double fovy, int dim, double extent, QVector3D *shift,
                             bool *changed) {
  *changed = false;
  *shift = QVector3D();
  if (!pressed) return;
  const int ms = elapsed();
  if (ms <= kMinEventInterval) return;
  const QVector3D p = spherePoint(pos);
  if (dim == 3 && (buttons & Qt::LeftButton)) {
    planeAxis = QVector3D::crossProduct(p, planeLastPos);
    const double angle = 2.0 * speed * (p - planeLastPos).length();
    planeVelocity = angle / ms;
    planeAxis.normalize();
    planeAxis = inverse(rotation_).rotatedVector(planeAxis);
    planeRotation_ = QQuaternion::fromAxisAndAngle(planeAxis, static_cast<float>(angle));
    planeLastPos = p;
    *changed = true;
  } else if (buttons & Qt::MiddleButton) {
    const double t = panFactor(fovy);
    QMatrix4x4 R;
    R.rotate(rotation());
    const double k = extent * -5.0 * t;
    const QVector3D drag = p - planeLastPos;
    const double d[3] = {k * drag.x(), k * drag.y(), k * drag.z()};
    // The drag in scene axes (R transposed), projected on the plane normal.
    const QVector3D n = planeEquation_.toVector3D();
    double s = 0;
    for (int i = 0; i < 3; i++) {
      double back = 0;
      for (int j = 0; j < 3; j++) back += R(j, i) * d[j];
      s += n[i] * back;
    }
    const QVector3D e = static_cast<float>(s) * n;
    planeTranslation_ -= e;
    planeCenter_ -= e;
    *shift = -e / static_cast<float>(extent);
    planeRotation_ = QQuaternion();
    planeLastPos = p;
    planeVelocity = 0;
    *changed = true;
  }
  lastTime = QTime::currentTime();
}

void LumTrackball::stop(bool plane) {
  pressed = false;
  if (mode == 2 && plane)
    planeVelocity = 0;
  else
    velocity = 0;
}

void LumTrackball::spin(double fps) {
  const double angle = fps >= 1.0 ? speed / fps : speed * 0.01;
  rotation_ = QQuaternion::fromAxisAndAngle(QVector3D(0, 1, 0), static_cast<float>(angle)) * rotation_;
}

QQuaternion LumTrackball::rotation() const {
  if (pressed) return rotation_;
  return QQuaternion::fromAxisAndAngle(axis, static_cast<float>(velocity * elapsed())) * rotation_;
}

QQuaternion LumTrackball::planeRotation() const {
  if (pressed) return planeRotation_;
  return QQuaternion::fromAxisAndAngle(planeAxis, static_cast<float>(planeVelocity * elapsed())) *
         planeRotation_;
}

std::array<double, 3> quaternionToEuler(const double q[4]) {
  const double w = q[0], x = q[1], y = q[2], z = q[3];
  const double s = 2 * (w * y - z * x);
  // At (and within rounding of) the gimbal lock both atan2 below read rounding noise: only the difference
  // (pitch +pi/2) or the sum (pitch -pi/2) of the turns about z and x is defined. It is read from the
  // half-angle terms that stay well defined there, and the turn about x is taken as 0.
  const double kLock = 1 - 1e-12;
  if (s >= kLock) return {0.0, M_PI / 2, 2 * std::atan2(z - x, w + y)};
  if (s <= -kLock) return {0.0, -M_PI / 2, 2 * std::atan2(z + x, w - y)};
  const double aboutX = std::atan2(2 * (w * x + y * z), 1 - 2 * (x * x + y * y));
  const double aboutZ = std::atan2(2 * (w * z + x * y), 1 - 2 * (y * y + z * z));
  return {aboutX, std::asin(s), aboutZ};
}

std::array<double, 4> quaternionFromEuler(double a1, double a2, double a3) {
  const double c1 = std::cos(a1 / 2), s1 = std::sin(a1 / 2);
  const double c2 = std::cos(a2 / 2), s2 = std::sin(a2 / 2);
  const double c3 = std::cos(a3 / 2), s3 = std::sin(a3 / 2);
  return {c1 * c2 * c3 + s1 * s2 * s3, c1 * c2 * s3 - s1 * s2 * c3, c1 * s2 * c3 + s1 * c2 * s3,
          s1 * c2 * c3 - c1 * s2 * s3};
}
