// Pictures of cuts: a clipped unit cube and the capped curved ball, rendered and kept under the test
// artifacts; the checks look at what a user would see (cut faces drawn where the mesh is).
#include "viewer/mesh_viewer.h"

#include "gl_test_harness.h"
#include "lummsh/core/core.h"
#include "lummsh/object/mesh_object.h"
#include "lummsh/topology/topology.h"
#include "viewer_fixtures.h"
#include "volume_fixtures.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuaternion>
#include <QVector4D>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

namespace {

LumObject *tetObject(const std::vector<std::vector<double>> &vertices, EntTyp kind,
                     const std::vector<std::vector<int>> &tets) {
  LumObject *object = volumefixtures::makeObject(vertices);
  volumefixtures::addElements(object, kind, tets);
  return object;
}

// The unit ball as eight curved tetrahedra of degree 2 (one per octant, around the centre): mid-edge nodes
// of the boundary edges lie on the sphere.
LumObject *curvedBall() {
  std::vector<std::vector<double>> v = {{0, 0, 0},  {1, 0, 0}, {-1, 0, 0}, {0, 1, 0},
                                        {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  std::vector<std::vector<int>> tets;
  const LumLocalLists &edges = lumElementEdgeTables[LUM_TET][2];
  for (int sx : {0, 1})
    for (int sy : {0, 1})
      for (int sz : {0, 1}) {
        std::vector<int> row = {1, 2 + sx, 4 + sy, 6 + sz};
        // Positive orientation: flip two vertices when an odd number of axes are negative.
        if ((sx + sy + sz) % 2) std::swap(row[2], row[3]);
        row.resize(10);
        for (int j = 0; j < 6; j++) {
          const int *local = edges.nodes + edges.first[j];
          const auto &a = v[row[local[0]] - 1], &b = v[row[local[1]] - 1];
          std::vector<double> m = {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
          const double r = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
          if (row[local[0]] != 1 && row[local[1]] != 1)
            for (double &c : m) c /= r;
          v.push_back(m);
          row[local[2]] = static_cast<int>(v.size());
        }
        row.push_back(1 + sx);
        tets.push_back(row);
      }
  return tetObject(v, 15, tets);
}

// The viewer with its scene-box set-up and camera reset open to the test.
struct BoxViewer : LumMeshViewer {
  using LumMeshViewer::applySceneBox;
  using LumMeshViewer::LumMeshViewer;
  using LumMeshViewer::resetCamera;
};

class CutImages : public InTempDir {
protected:
  void SetUp() override {
    InTempDir::SetUp();
    viewer = std::make_unique<BoxViewer>(lumtest::surfaceFormat(0), true);
    // A landscape window, as users' windows are.
    ASSERT_TRUE(lumtest::openWindow(*viewer, 480, 400, 0));
  }
  void TearDown() override {
    viewer.reset();
    InTempDir::TearDown();
  }
  // Shows `object` in the view a window opens on it (camera reset, scene and plane centred in the box),
  // turns the view, cuts it with the plane and returns the frame, kept as `name`.
  QImage cut(LumObject *object, const double box[6], const QVector4D &plane, bool capping, const char *name,
             const QQuaternion &view) {
    capturedOutput([&] {
      viewer->clearScene();
      viewer->lum_displayObject(object, false);
      viewer->applySceneBox(box);
      viewer->resetCamera();
      const double centre[3] = {(box[0] + box[1]) / 2, (box[2] + box[3]) / 2, (box[4] + box[5]) / 2};
      viewer->setSceneAndPlaneCenter(centre);
      viewer->trackball.setRotation(view);
      viewer->trackball.setPlaneEquation(plane);
      viewer->useCutPlane = true;
      viewer->trackball.mode = 1;
      viewer->capping = capping;
      capping ? viewer->updateCapping() : viewer->updateClipping();
      // Without the plane's equation in the corner, every drawn pixel belongs to the mesh.
      viewer->renderOptions.TextOn = false;
    });
    QImage frame = lumtest::grabFrame(*viewer);
    frame.save(QString::fromStdString(lumtest::artifactPath(name)));
    return frame;
  }
  // The share of pixels that differ from the corner's background colour.
  static double covered(const QImage &frame) {
    const QRgb background = frame.pixel(0, 0);
    long n = 0;
    for (int y = 0; y < frame.height(); y++)
      for (int x = 0; x < frame.width(); x++) n += frame.pixel(x, y) != background;
    return static_cast<double>(n) / (frame.width() * frame.height());
  }

  // True when no pixel of the frame's outer rows and columns differs from the background: the picture holds
  // the whole of what is drawn.
  static bool insideFrame(const QImage &frame) {
    const QRgb background = frame.pixel(0, 0);
    const int w = frame.width(), h = frame.height();
    for (int x = 0; x < w; x++)
      if (frame.pixel(x, 0) != background || frame.pixel(x, h - 1) != background) return false;
    for (int y = 0; y < h; y++)
      if (frame.pixel(0, y) != background || frame.pixel(w - 1, y) != background) return false;
    return true;
  }
  // Distance in pixels from (cx, cy) along the unit direction (dx, dy) to the first background pixel.
  static int reach(const QImage &frame, int cx, int cy, double dx, double dy) {
    const QRgb background = frame.pixel(0, 0);
    int r = 0;
    for (;; r++) {
      const int x = cx + static_cast<int>(std::lround(r * dx)),
                y = cy + static_cast<int>(std::lround(r * dy));
      if (x < 0 || y < 0 || x >= frame.width() || y >= frame.height() || frame.pixel(x, y) == background)
        return r;
    }
  }

  std::unique_ptr<BoxViewer> viewer;
};

TEST_F(CutImages, ClippedCubeAndCappedCurvedBall) {
  LumObject *cube = tetObject(volumefixtures::kCube, 8, volumefixtures::kCubeTets);
  const double cubeBox[6] = {0, 1, 0, 1, 0, 1}, ballBox[6] = {-1, 1, -1, 1, -1, 1};
  const QImage clipped = cut(cube, cubeBox, QVector4D(1, 0, 0, -0.5), false, "clipped_cube.png",
                             QQuaternion::fromEulerAngles(15, -35, 0));
  // The view a window opens with: the whole cube, well inside the picture.
  EXPECT_GT(covered(clipped), 0.25);
  EXPECT_TRUE(insideFrame(clipped));
  // Seen along the plane's normal, the cap is a disc around the picture's centre whose rim follows the
  // curved sphere: on the diagonals it reaches as far as on the axes, where straight chords between the
  // axis points would stop at 1 / sqrt(2) of that.
  const QImage capped = cut(curvedBall(), ballBox, QVector4D(1, 0, 0, -0.2), true, "capped_curved_ball.png",
                            QQuaternion::fromEulerAngles(0, 90, 0));
  EXPECT_TRUE(insideFrame(capped));
  EXPECT_FALSE(viewer->cutTriangleObjects.isEmpty() && viewer->cutQuadObjects.isEmpty());
  const int cx = capped.width() / 2, cy = capped.height() / 2;
  const double s = std::sqrt(0.5);
  const int axes[4] = {reach(capped, cx, cy, 1, 0), reach(capped, cx, cy, -1, 0), reach(capped, cx, cy, 0, 1),
                       reach(capped, cx, cy, 0, -1)};
  const int radius = *std::min_element(axes, axes + 4);
  EXPECT_GT(radius, capped.width() / 5);
  for (int axis : axes) EXPECT_NEAR(axis, radius, 0.05 * radius);
  for (double dx : {-s, s})
    for (double dy : {-s, s}) EXPECT_GT(reach(capped, cx, cy, dx, dy), 0.9 * radius) << dx << " " << dy;
}

} // namespace

namespace {

// Pixels within `radius` of the frame's centre that are clearly coloured (not grey): reddish and bluish ones.
struct Colours {
  long red = 0, blue = 0;
};
Colours colours(const QImage &frame, int radius) {
  Colours c;
  const int cx = frame.width() / 2, cy = frame.height() / 2;
  for (int y = cy - radius; y <= cy + radius; y++)
    for (int x = cx - radius; x <= cx + radius; x++) {
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > radius * radius) continue;
      const QColor p = frame.pixelColor(x, y);
      c.red += p.red() > p.blue() + 100;
      c.blue += p.blue() > p.red() + 100;
    }
  return c;
}

// The cap of curved tetrahedra shows the field: with a field that runs across the cap, both ends of the
// colour map appear on it. Seen from the side the cap keeps, in front of the half of the skin left behind it.
TEST_F(CutImages, CapOfCurvedTetrahedraIsColouredByTheField) {
  LumObject *ball = curvedBall();
  std::vector<double> field(static_cast<size_t>(ball->Ver.nbr) + 1, 0.0);
  for (int v = 1; v <= ball->Ver.nbr; v++) field[v] = ball->crdVer[3 * v + 1] + ball->crdVer[3 * v + 2];
  volumefixtures::addScalarField(ball->Ver, 1, 1, field);
  const double box[6] = {-1, 1, -1, 1, -1, 1};
  viewer->renderOptions.SolOn = 1;
  viewer->renderOptions.PalOn = false; // only the cap is coloured in the picture
  const QImage capped = cut(ball, box, QVector4D(1, 0, 0, -0.2), true, "capped_curved_ball_field.png",
                            QQuaternion::fromEulerAngles(0, -90, 0));
  // Well inside the cap (its radius is about a quarter of the width), away from the ball's rim.
  const int radius = capped.width() / 6;
  const Colours c = colours(capped, radius);
  EXPECT_GT(c.red, radius * radius / 4);
  EXPECT_GT(c.blue, radius * radius / 4);
}

} // namespace

namespace {

// The six tetrahedra of the cube, the first one turned inside out (two vertices swapped): its Jacobian is -1,
// that of the others 1.
LumObject *cubeWithOneInvertedTet() {
  std::vector<std::vector<int>> tets = volumefixtures::kCubeTets;
  std::swap(tets[0][0], tets[0][1]);
  return tetObject(volumefixtures::kCube, 8, tets);
}

// The same with a field at the vertices (x), not shown: the cap reads the Jacobian of its elements.
LumObject *cubeWithOneInvertedTetAndAField() {
  LumObject *object = cubeWithOneInvertedTet();
  std::vector<double> x(static_cast<size_t>(object->Ver.nbr) + 1, 0.0);
  for (int v = 1; v <= object->Ver.nbr; v++) x[v] = object->crdVer[3 * v];
  volumefixtures::addScalarField(object->Ver, 1, 1, x);
  return object;
}

// The share of the pixels within `radius` of the frame's centre in a colour of the colour map (the mesh
// itself is grey).
double colouredShare(const QImage &frame, int radius) {
  const int cx = frame.width() / 2, cy = frame.height() / 2;
  long n = 0, coloured = 0;
  for (int y = cy - radius; y <= cy + radius; y++)
    for (int x = cx - radius; x <= cx + radius; x++) {
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > radius * radius) continue;
      n++;
      coloured += frame.pixelColor(x, y).hsvSaturation() > 100;
    }
  return static_cast<double>(coloured) / n;
}

// The Jacobian keys with the cap on, in either order with the key that caps (C): the cap takes the Jacobian
// of the elements it cuts, as the faces around it do, and nothing is said of entity counts. Seen from the
// side the cap keeps, the cap fills the picture's centre.
TEST_F(CutImages, CapShowsTheJacobianOfTheElementsItCuts) {
  const double cubeBox[6] = {0, 1, 0, 1, 0, 1}, ballBox[6] = {-1, 1, -1, 1, -1, 1};
  const struct {
    const char *name;
    LumObject *(*mesh)();
    const double *box;
    float d; // the plane x + d = 0
    bool keyFirst;
    char key;
    // The cap shows the high end of the colour map (valid elements) and, on the section of the inverted
    // element, one eighth of it around its centre, the low end.
    bool bothEnds;
  } rows[] = {
      {"straight tetrahedra, cap then J", cubeWithOneInvertedTet, cubeBox, -0.5f, false, 'J', true},
      {"straight tetrahedra, J then cap", cubeWithOneInvertedTet, cubeBox, -0.5f, true, 'J', true},
      {"straight tetrahedra, cap then j", cubeWithOneInvertedTet, cubeBox, -0.5f, false, 'j', true},
      {"straight tetrahedra with a vertex field, cap then J", cubeWithOneInvertedTetAndAField, cubeBox, -0.5f,
       false, 'J', true},
      {"curved tetrahedra, cap then J", curvedBall, ballBox, -0.2f, false, 'J', false},
      {"curved tetrahedra, J then cap", curvedBall, ballBox, -0.2f, true, 'J', false},
      {"curved tetrahedra, cap then j", curvedBall, ballBox, -0.2f, false, 'j', false},
  };
  auto press = [this](char c) {
    QKeyEvent event(QEvent::KeyPress, QChar(c).toUpper().unicode(),
                    std::isupper(static_cast<unsigned char>(c)) ? Qt::ShiftModifier : Qt::NoModifier,
                    QString(QChar(c)));
    return capturedOutput([&] { QCoreApplication::sendEvent(viewer.get(), &event); });
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.name);
    capturedOutput([&] { viewer->resetJacobianValues(viewer->mesh); });
    viewer->renderOptions.JacOn = false;
    viewer->renderOptions.PalOn = false; // only the mesh in the picture
    cut(row.mesh(), row.box, QVector4D(1, 0, 0, row.d), false, "cap_jacobian_clipped.png",
        QQuaternion::fromEulerAngles(0, -90, 0));
    std::string out;
    if (row.keyFirst) out += press(row.key);
    out += press('C');
    ASSERT_TRUE(viewer->capping);
    if (!row.keyFirst) out += press(row.key);
    ASSERT_TRUE(viewer->renderOptions.JacOn);
    EXPECT_EQ(out.find("Invalid number of entities"), std::string::npos) << out;
    const QImage frame = lumtest::grabFrame(*viewer);
    lumtest::saveFrame(frame, std::string("cap_jacobian_") +
                                  (row.mesh == curvedBall ? "curved" : "straight") +
                                  (row.mesh == cubeWithOneInvertedTetAndAField ? "_field" : "") +
                                  (row.keyFirst ? "_key_first" : "_cap_first") + "_" +
                                  (row.key == 'J' ? "full" : "minimal") + ".png");
    const int radius = frame.width() / 10;
    EXPECT_GT(colouredShare(frame, radius), 0.9);
    if (row.bothEnds) {
      const Colours c = colours(frame, radius);
      EXPECT_GT(c.red, radius * radius / 8);
      EXPECT_GT(c.blue, radius * radius / 8);
      EXPECT_GT(c.red, 4 * c.blue);
    }
  }
}

} // namespace
