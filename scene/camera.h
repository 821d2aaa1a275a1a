// The camera and the trackball of a scene window, and the Euler conversions of the view panel.
//
// `LumCamera` places the eye; `LumTrackball` turns mouse drags into a scene rotation, a pan, a cut-plane
// rotation or a cut-plane translation, and the automatic-rotation step into a turn about the vertical axis.
// Mouse points map onto a virtual sphere of radius 1 over the window (points outside the disc lie on its
// rim). Angles are in degrees, scaled by `speed` (degrees per radian); velocities in degrees per
// millisecond. The scene's rotation centre and pan are in normalised units (the scene box mapped to a cube
// of side 1 about the origin); the plane's centre, translation and equation in mesh coordinates.
//
// Where a stored value and the operation that reads it share a name (`rotation` is both the stored scene
// rotation and the current one, which adds the spin still running), the stored field carries a trailing
// underscore. Everything runs on the GUI thread.
#pragma once

#include <QPointF>
#include <QQuaternion>
#include <QTime>
#include <QVector3D>
#include <QVector4D>
#include <array>

struct LumCamera {
  QVector3D eye{0, 0, 2};
  QVector3D center{0, 0, 0};
  QVector3D up{0, 1, 0};
};

class LumTrackball {
public:
  LumTrackball();

  // Start of a drag: plane mode when `mode` is 2 and `plane` is set, else scene mode.
  void push(QPointF pos, bool plane);
  // Drag in scene mode: left button rotates (spatial navigation only), middle button pans.
  void move(QPointF pos, int buttons, double fovy, int dim, bool *changed);
  // Drag in plane mode: left button turns the plane (spatial navigation only), middle button moves it along
  // its normal; `shift` receives that move in normalised units.
  void movePlane(QPointF pos, int buttons, double fovy, int dim, double extent, QVector3D *shift,
                 bool *changed);
  // Release: stops the velocity of the mode in use.
  void stop(bool plane);
  // One automatic-rotation step at the measured frame rate `fps`.
  void spin(double fps);

  // The current rotations: the stored ones while a button is held, else with the running spin added.
  QQuaternion rotation() const;
  QQuaternion planeRotation() const;
  bool isPressed() const { return pressed; }
  void setWindowSize(int w, int h) {
    width = w;
    height = h;
  }

  QVector3D translation() const { return translation_; }
  void setTranslation(const QVector3D &t) { translation_ = t; }
  void setRotation(const QQuaternion &q) { rotation_ = q; }
  QVector3D center() const { return center_; }
  void setCenter(const QVector3D &c) { center_ = c; }
  void setVelocity(double v) { velocity = v; }
  QVector4D planeEquation() const { return planeEquation_; }
  void setPlaneEquation(const QVector4D &e) { planeEquation_ = e; }
  QVector3D planeTranslation() const { return planeTranslation_; }
  void setPlaneTranslation(const QVector3D &t) { planeTranslation_ = t; }
  QVector3D planeCenter() const { return planeCenter_; }
  void setPlaneCenter(const QVector3D &c) { planeCenter_ = c; }
  void setPlaneRotation(const QQuaternion &q) { planeRotation_ = q; }
  void setPlaneVelocity(double v) { planeVelocity = v; }

  // The virtual-sphere point of a window position in logical pixels.
  QVector3D spherePoint(QPointF pos) const;

  int mode = 1; // 1 the mouse moves the scene, 2 it moves the cut plane
  QQuaternion rotation_;
  QVector3D translation_;
  QVector3D axis;
  double velocity = 0;
  QVector3D lastPos;
  QVector3D center_;
  QQuaternion planeRotation_; // pending, consumed by the next frame
  QVector3D planeTranslation_;
  QVector3D planeAxis;
  double planeVelocity = 0;
  QVector3D planeLastPos;
  QVector3D planeCenter_;
  QVector4D planeEquation_{1, 0, 0, 0};
  QTime lastTime;
  bool pressed = false;
  double width = 0, height = 0;
  double speed = 57.29577951308232;

private:
  // Milliseconds since `lastTime`.
  int elapsed() const;
};

// Euler angles (radians) of a quaternion (w, x, y, z): rotations about x, y and z, in that order.
std::array<double, 3> quaternionToEuler(const double q[4]);
// The quaternion (w, x, y, z) of rotations about z (a1), then y (a2), then x (a3), in radians.
std::array<double, 4> quaternionFromEuler(double a1, double a2, double a3);
