// Quality and Jacobian display in a real window: what is computed when, the extrema, the colours on the
// faces, the dimension warning and the resets.
#include "viewer/mesh_viewer.h"

#include "gl_test_harness.h"
#include "lummsh/core/core.h"
#include "lummsh/io/mesh_io.h"
#include "lummsh/object/mesh_object.h"
#include "render/draw_types.h"
#include "viewer_fixtures.h"
#include "volume_fixtures.h"

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace volumefixtures;

// The six tetrahedra of the cube, the first of them turned inside out (two vertices swapped).
LumObject *cubeWithOneInvertedTet() {
  LumObject *object = makeObject(kCube);
  std::vector<std::vector<int>> tets = kCubeTets;
  std::swap(tets[0][0], tets[0][1]);
  addElements(object, LUM_TYP_TET, tets);
  return object;
}

bool contains(const std::string &text, const char *part) {
  return text.find(part) != std::string::npos;
}

// Saturated pixels: a colour bar or coloured faces show them, grey faces do not.
int colouredPixels(const QImage &image) {
  int n = 0;
  for (int y = 0; y < image.height(); y++)
    for (int x = 0; x < image.width(); x++)
      if (image.pixelColor(x, y).hsvSaturation() > 100) n++;
  return n;
}

// A mesh file of the test data, read into a new object.
LumObject *readMesh(const char *path) {
  LumObject *object = nullptr;
  lum_NewInterface(&object);
  LumStatus status{};
  EXPECT_EQ(lum_OpenMesh(object, path, &status), LUM_SUCCESS) << path << ": " << status.message;
  return object;
}

// A flat plate of 13 curved (P2) triangles written by gmsh: "Dimension 3" and no volume element.
LumObject *gmshPlate() {
  return readMesh(LUM_TEST_DATA "/viewer/plate_p2.mesh");
}

class ViewerValidity : public ViewerWindow<256> {
protected:
  void show(LumObject *object) {
    capturedOutput([&] { viewer->lum_displayObject(object, false); });
  }
  // Sends the key `c` as Qt delivers it and returns what it printed.
  std::string press(char c) {
    QKeyEvent event(QEvent::KeyPress, QChar(c).toUpper().unicode(), Qt::NoModifier, QString(QChar(c)));
    return capturedOutput([&] { QCoreApplication::sendEvent(viewer.get(), &event); });
  }
  // In the frame (saved under `name`) below the colour bar: the pixels of the mesh (not the white
  // background) and those of them in a colour of the colour map (the mesh itself is drawn in grey).
  struct Pixels {
    int drawn = 0, coloured = 0;
  };
  Pixels framePixels(const char *name) {
    const QImage frame = lumtest::grabFrame(*viewer);
    lumtest::saveFrame(frame, name);
    Pixels p;
    for (int y = frame.height() / 5; y < frame.height(); y++)
      for (int x = 0; x < frame.width(); x++) {
        const QColor c = frame.pixelColor(x, y);
        p.drawn += c.value() < 240 || c.hsvSaturation() > 30;
        p.coloured += c.hsvSaturation() > 100;
      }
    return p;
  }
};

TEST_F(ViewerValidity, VolumeJacobiansAreComputedOnceAndShowTheInvertedElement) {
  show(cubeWithOneInvertedTet());
  viewer->renderOptions.JacOn = true;
  const std::string first = capturedOutput([&] { viewer->performJacobianComputation(); });
  EXPECT_TRUE(contains(first, "  Computation Jacobian of the elements. This may take a while in 3D ....\n"))
      << first;
  EXPECT_TRUE(contains(first, "  Computation Jacobian done in ")) << first;
  EXPECT_TRUE(contains(first, "  Jacobian minimal computed on Tetrahedron : 1 \n")) << first;
  EXPECT_EQ(viewer->jacobianState, 3);
  EXPECT_LT(viewer->jacMin, 0);
  EXPECT_GT(viewer->jacMax, 0);
  // The faces of the reconstructed surface carry the values.
  int coloured = 0;
  for (LumDrawObject *all : viewer->srfTriangleObjects)
    if (viewer->jacobianObjects.value(all, nullptr)) coloured++;
  EXPECT_GT(coloured, 0);

  const double min = viewer->jacMin, max = viewer->jacMax;
  const std::string second = capturedOutput([&] { viewer->performJacobianComputation(); });
  EXPECT_FALSE(contains(second, "Computation Jacobian")) << second;
  EXPECT_EQ(viewer->jacMin, min);
  EXPECT_EQ(viewer->jacMax, max);

  // Without surface elements a 2-D view keeps the volume Jacobians: nothing is computed again, and no
  // key is advised ('k' changes the navigation, not the view dimension).
  viewer->resetDimension();
  viewer->setDimension(2);
  const std::string flat = capturedOutput([&] { viewer->performJacobianComputation(); });
  EXPECT_FALSE(contains(flat, "pressing 'k'")) << flat;
  EXPECT_FALSE(contains(flat, "Computation Jacobian")) << flat;
  EXPECT_EQ(viewer->jacobianState, 3);

  viewer->resetDimension();
  viewer->setDimension(3);
  const std::string reset = capturedOutput([&] { viewer->resetJacobianValues(viewer->mesh); });
  EXPECT_EQ(reset, "  Reset jacobian values \n");
  EXPECT_EQ(viewer->jacobianState, -1);
  EXPECT_TRUE(std::isinf(viewer->jacMin));
  const std::string again = capturedOutput([&] { viewer->performJacobianComputation(); });
  EXPECT_TRUE(contains(again, "  Computation Jacobian of the elements.")) << again;
}

TEST_F(ViewerValidity, JacobianColoursTheFaces) {
  show(cubeWithOneInvertedTet());
  viewer->renderOptions.JacOn = true;
  const int before = colouredPixels(lumtest::grabFrame(*viewer));
  capturedOutput([&] { viewer->performJacobianComputation(); });
  const QImage frame = lumtest::grabFrame(*viewer);
  lumtest::saveFrame(frame, "validity_jacobian.png");
  EXPECT_GT(colouredPixels(frame), before + 500);
}

// A curved P2 mesh made by an outside mesher, one edge node moved far: the elements around it are inverted
// and show at the low end of the colour map, the others at the high end.
TEST_F(ViewerValidity, InvertedCurvedElementsStandOutInTheNormalisedJacobian) {
  show(readMesh(LUM_TEST_DATA "/gui/curved_tets.mesh"));
  viewer->resetView();
  viewer->renderOptions.JacOn = true;
  capturedOutput([&] { viewer->performJacobianComputation(); });
  EXPECT_LT(viewer->jacMin, 0);
  EXPECT_GT(viewer->jacMax, 0);
  const QImage frame = lumtest::grabFrame(*viewer);
  lumtest::saveFrame(frame, "validity_curved_jacobian.png");
  // Blue (inverted, low end) and red (valid, high end) faces below the colour bar.
  int blue = 0, red = 0;
  for (int y = frame.height() / 5; y < frame.height(); y++)
    for (int x = 0; x < frame.width(); x++) {
      const QColor c = frame.pixelColor(x, y);
      blue += c.blue() > 150 && c.red() < 80;
      red += c.red() > 150 && c.blue() < 80;
    }
  EXPECT_GT(blue, 30);
  EXPECT_GT(red, 30);
}

// Keys J and j on a surface mesh stored in three dimensions: the Jacobians of its surface elements are
// computed and coloured, in the 3-D view the file gives, with no advice to change the view.
TEST_F(ViewerValidity, KeysJandjColourASurfaceMeshStoredIn3D) {
  show(gmshPlate());
  ASSERT_EQ(viewer->getDimension(), 3);
  viewer->resetView();
  const Pixels grey = framePixels("validity_plate_grey.png");
  ASSERT_GT(grey.drawn, 2000);
  EXPECT_EQ(grey.coloured, 0);

  std::string out = press('J');
  EXPECT_TRUE(viewer->renderOptions.JacOn);
  EXPECT_EQ(viewer->jacobianState, 2);
  EXPECT_EQ(viewer->jacobianKind, 1);
  EXPECT_FALSE(contains(out, "This may take a while in 3D")) << out;
  EXPECT_FALSE(contains(out, "WARNING")) << out;
  EXPECT_TRUE(contains(out, "  Jacobian extrema: [")) << out;
  EXPECT_TRUE(contains(out, "  Jacobian minimal computed on TriangleP2 : ")) << out;
  // A valid mesh: positive, finite extrema around the normalised value 1.
  EXPECT_GT(viewer->jacMin, 0);
  EXPECT_LT(viewer->jacMax, 2);
  EXPECT_LE(viewer->jacMin, viewer->jacMax);
  // The plate, not the background, takes the Jacobian's colours.
  const Pixels full = framePixels("validity_plate_jacobian.png");
  EXPECT_GT(full.coloured, grey.drawn * 8 / 10);
  EXPECT_LT(full.coloured, grey.drawn * 12 / 10);
  // A picked element reports its Jacobian range.
  LumDrawObject *triangles = viewer->findObject(LUM_DRAW_TRIANGLE_P2, 1);
  ASSERT_NE(triangles, nullptr);
  triangles->pickedElement = 0;
  const std::string picked = capturedOutput([&] { viewer->reportPicking(triangles); });
  EXPECT_TRUE(contains(picked, " Jacobian (Elt 1) [")) << picked;

  // J again hides it; j shows the minimal Jacobian of the same surface elements.
  press('J');
  EXPECT_FALSE(viewer->renderOptions.JacOn);
  out = press('j');
  EXPECT_TRUE(viewer->renderOptions.JacOn);
  EXPECT_EQ(viewer->jacobianState, 2);
  EXPECT_EQ(viewer->jacobianKind, 2);
  EXPECT_FALSE(contains(out, "WARNING")) << out;
  EXPECT_GT(framePixels("validity_plate_minimal_jacobian.png").coloured, grey.drawn * 8 / 10);
}

// The values of the colour bar's labels, lowest first.
std::vector<double> paletteLabels(const LumMeshViewer &viewer) {
  std::vector<double> labels;
  for (const LumOverlayText &t : viewer.overlayTexts()) {
    char *end = nullptr;
    const double v = std::strtod(t.text.c_str(), &end);
    if (end != t.text.c_str() && *end == '\0') labels.push_back(v);
  }
  std::sort(labels.begin(), labels.end());
  return labels;
}

// A surface that is not flat in z: each element is measured in the plane of its corners, so that the plate
// with one vertex lifted stays valid, with no warning.
TEST_F(ViewerValidity, SurfaceJacobiansOfASurfaceNotFlatInZAreMeasuredInTheElementsPlanes) {
  LumObject *bent = gmshPlate();
  bent->crdVer[3 * bent->Ver.nbr + 2] = 0.25;
  show(bent);
  const std::string out = press('J');
  EXPECT_EQ(viewer->jacobianState, 2);
  EXPECT_FALSE(contains(out, "WARNING")) << out;
  EXPECT_GT(viewer->jacMin, 0);
  EXPECT_LT(viewer->jacMax, 2);
  // The faces are the elements: the colour bar spans the extrema computed.
  const std::vector<double> labels = paletteLabels(*viewer);
  ASSERT_EQ(labels.size(), 5u);
  EXPECT_NEAR(labels.front(), viewer->jacMin, 1e-4);
  EXPECT_NEAR(labels.back(), viewer->jacMax, 1e-4);
}

// A block of 2 x 2 x 2 Q2 hexahedra bent by a smooth map: every element curved, all valid.
LumObject *curvedHexBlock() {
  LumObject *object = hexBlock(2, 2);
  for (int v = 1; v <= object->Ver.nbr; v++) {
    double *p = object->crdVer + 3 * v;
    const double x = p[0], y = p[1], z = p[2];
    p[0] = x + 0.15 * std::sin(1.3 * y);
    p[1] = y + 0.15 * std::sin(1.1 * z);
    p[2] = z + 0.15 * std::sin(0.9 * x);
  }
  return object;
}

// The smallest and largest value of the Jacobian field of a kind.
std::pair<double, double> jacobianFieldRange(LumObject *mesh, EntTyp kind) {
  LumStatus status{};
  int count = 0, fieldTyp = 0, iteration = 0, degree = 0, nbrNod = 0;
  double time = 0;
  const double *jac =
      lum_GetJacobiansArray(mesh, kind, 1, &count, &fieldTyp, &iteration, &time, &degree, &nbrNod, &status);
  if (!jac) return {0, 0};
  const auto range = std::minmax_element(jac + nbrNod, jac + static_cast<size_t>(nbrNod) * (count + 1));
  return {*range.first, *range.second};
}

// Keys j J J j j on a curved hexahedron block: the minimal, the exact and again the minimal Jacobian, each
// with its own extrema (those of the field it computed) and the element of its smallest value named. The
// colour bar's labels stay within the extrema computed; those of the minimal Jacobian, whose elements all
// show their value on a face, are the extrema.
TEST_F(ViewerValidity, EachJacobianComputationShowsItsOwnExtrema) {
  show(curvedHexBlock());
  viewer->resetView();
  const EntTyp hexQ2 = lum_ShapeDeg2Typ(LUM_HEX, 2);
  const std::string named =
      std::string("  Jacobian minimal computed on ") + LumDrawTyp2Name(LumMsh2DrawType(hexQ2)) + ": ";
  const struct {
    char key;
    int kind; // the Jacobian computed by the key; 0: the key hides it
  } steps[] = {{'j', 2}, {'J', 0}, {'J', 1}, {'j', 0}, {'j', 2}};
  std::vector<std::pair<double, double>> computed;
  for (const auto &step : steps) {
    const std::string out = press(step.key);
    if (step.kind == 0) continue;
    SCOPED_TRACE(std::string("after ") + step.key);
    EXPECT_EQ(viewer->jacobianKind, step.kind);
    const auto range = jacobianFieldRange(viewer->mesh, hexQ2);
    EXPECT_EQ(viewer->jacMin, range.first);
    EXPECT_EQ(viewer->jacMax, range.second);
    EXPECT_GT(viewer->jacMin, 0);
    EXPECT_TRUE(contains(out, named.c_str())) << out;
    EXPECT_FALSE(contains(out, "Unknown")) << out;
    const std::vector<double> labels = paletteLabels(*viewer);
    ASSERT_EQ(labels.size(), 5u);
    // Five significant digits of the single-precision levels.
    const double digits = 1e-4 * viewer->jacMax;
    EXPECT_GE(labels.front(), viewer->jacMin - digits);
    EXPECT_LE(labels.back(), viewer->jacMax + digits);
    if (step.kind == 2) {
      EXPECT_NEAR(labels.front(), viewer->jacMin, digits);
      EXPECT_NEAR(labels.back(), viewer->jacMax, digits);
    }
    computed.push_back({viewer->jacMin, viewer->jacMax});
  }
  ASSERT_EQ(computed.size(), 3u);
  // The exact Jacobian's samples hold the elements' minima, and more.
  EXPECT_EQ(computed[1].first, computed[0].first);
  EXPECT_GT(computed[1].second, computed[0].second);
  EXPECT_EQ(computed[2], computed[0]);
  lumtest::saveFrame(lumtest::grabFrame(*viewer), "validity_hex_block_minimal_again.png");
}

// A field shown takes precedence over the Jacobian: a key that shows the Jacobian says, on the console and
// in the terminal pane, that it shows once the field is off; with the field off nothing is said.
TEST_F(ViewerValidity, AJacobianUnderAFieldShownSaysWhenItShows) {
  LumObject *object = curvedHexBlock();
  std::vector<double> x(static_cast<size_t>(object->Ver.nbr) + 1, 0.0);
  for (int v = 1; v <= object->Ver.nbr; v++) x[v] = object->crdVer[3 * v];
  addScalarField(object->Ver, 1, 1, x);
  show(object);
  const char note[] = "  The field is shown over the Jacobian: the Jacobian shows once the field is off "
                      "(keys m and o)\n";
  viewer->renderOptions.SolOn = 1;
  std::string out = press('j');
  EXPECT_EQ(viewer->jacobianState, 3);
  EXPECT_TRUE(contains(out, note)) << out;
  EXPECT_TRUE(contains(terminal.text, note)) << terminal.text;
  press('j');
  viewer->renderOptions.SolOn = 0;
  terminal.text.clear();
  out = press('j');
  EXPECT_TRUE(viewer->renderOptions.JacOn);
  EXPECT_FALSE(contains(out, "The field is shown")) << out;
  EXPECT_EQ(terminal.text, "");
}

// The computations started by a key show the busy cursor over the window while they run (seen when they
// announce their result); the arrow comes back after them.
TEST_F(ViewerValidity, ComputationsShowTheBusyCursorWhileTheyRun) {
  show(cubeWithOneInvertedTet());
  bool busySeen = false;
  const QMetaObject::Connection seen = QObject::connect(viewer.get(), &LumMeshViewer::stateChanged, [&] {
    busySeen = busySeen || viewer->cursor().shape() == Qt::WaitCursor;
  });
  EXPECT_EQ(viewer->cursor().shape(), Qt::ArrowCursor);
  press('J');
  EXPECT_EQ(viewer->jacobianState, 3);
  EXPECT_TRUE(busySeen);
  EXPECT_EQ(viewer->cursor().shape(), Qt::ArrowCursor);
  busySeen = false;
  capturedOutput([&] { viewer->performQuality(); });
  EXPECT_TRUE(busySeen);
  EXPECT_EQ(viewer->cursor().shape(), Qt::ArrowCursor);
  QObject::disconnect(seen);
}

// Surface and volume elements: the volume Jacobians in the 3-D view, carried to the faces; the surface
// ones in a 2-D view. A Jacobian left from another mesh or view is replaced, never a reason to advise a key.
TEST_F(ViewerValidity, MixedMeshesShowVolumeJacobiansIn3DAndReplaceAFormerJacobian) {
  show(gmshPlate());
  press('J');
  ASSERT_EQ(viewer->jacobianState, 2);

  LumObject *mixed = cubeWithOneInvertedTet();
  addElements(mixed, LUM_TYP_TRI, {{1, 2, 3, 1}});
  show(mixed);
  ASSERT_EQ(viewer->getDimension(), 3);
  std::string out = capturedOutput([&] { viewer->performJacobianComputation(); });
  EXPECT_TRUE(contains(out, "  Reset jacobian values \n")) << out;
  EXPECT_TRUE(contains(out, "  Computation Jacobian done in ")) << out;
  EXPECT_TRUE(contains(out, "  Jacobian minimal computed on Tetrahedron : 1 \n")) << out;
  EXPECT_FALSE(contains(out, "WARNING")) << out;
  EXPECT_EQ(viewer->jacobianState, 3);
  EXPECT_LT(viewer->jacMin, 0);

  viewer->resetDimension();
  viewer->setDimension(2);
  out = capturedOutput([&] { viewer->performJacobianMinMax(); });
  EXPECT_EQ(viewer->jacobianState, 2);
  EXPECT_EQ(viewer->jacobianKind, 2);
  EXPECT_TRUE(contains(out, "  Jacobian minimal computed on Triangle : 1 \n")) << out;
  EXPECT_FALSE(contains(out, "WARNING")) << out;

  // Only edges: nothing to compute, and nothing left of the former mesh's Jacobian.
  LumObject *edges = makeObject({{0, 0, 0}, {1, 0, 0}});
  addElements(edges, LUM_TYP_EDG, {{1, 2, 1}});
  show(edges);
  out = capturedOutput([&] { viewer->performJacobianComputation(); });
  EXPECT_EQ(out, "  Reset jacobian values \n  No surface or volume element: no Jacobian to show\n");
  EXPECT_EQ(viewer->jacobianState, -1);
}

TEST_F(ViewerValidity, QualityOfTetrahedraGivesExtremaMeanAndFaceValues) {
  show(cubeWithOneInvertedTet());
  const std::string out = capturedOutput([&] { viewer->performQuality(); });
  EXPECT_TRUE(contains(out, "  Time to compute quality for tetrahedra")) << out;
  EXPECT_TRUE(contains(out, "  Quality extrema: [")) << out;
  EXPECT_EQ(viewer->qualityState, 3);
  ASSERT_EQ(viewer->tetQuality.size(), 7u);
  EXPECT_LE(viewer->qualMin, viewer->qualMean);
  EXPECT_LE(viewer->qualMean, viewer->qualMax);
  EXPECT_TRUE(viewer->renderOptions.ValOn);
  int valued = 0;
  for (LumDrawObject *all : viewer->srfTriangleObjects)
    if (viewer->valueObjects.value(all, nullptr)) valued++;
  EXPECT_GT(valued, 0);

  viewer->resetQualityValues(viewer->mesh);
  EXPECT_EQ(viewer->qualityState, -1);
  LumStatus status{};
  EXPECT_EQ(lum_GetValuesArrray(viewer->mesh, LUM_TYP_TET, &status), nullptr);
}

TEST_F(ViewerValidity, QualityWithoutTetrahedraLeavesTheStateAndAMeanThatIsNotANumber) {
  LumObject *object = makeObject({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  addElements(object, LUM_TYP_TRI, {{1, 2, 3, 1}});
  show(object);
  capturedOutput([&] { viewer->performQualityMinMax(); });
  EXPECT_EQ(viewer->qualityState, -1);
  EXPECT_TRUE(std::isnan(viewer->qualMean));
  EXPECT_TRUE(std::isinf(viewer->qualMin));
}

// A mesh without a field opened (as File > Open does) after one that showed a field, its Jacobians or its
// quality has no colour bar: nothing coloured above the mesh, in the top fifth of the window.
TEST_F(ViewerValidity, AMeshOpenedAfterAShownFieldHasNoColourBar) {
  writeFile("field.mesh", "MeshVersionFormatted 2\nDimension 2\nVertices\n3\n0 0 0\n1 0 0\n0 1 0\n"
                          "Triangles\n1\n1 2 3 1\nEnd\n");
  writeFile("field.sol", "MeshVersionFormatted 2\nDimension 2\nSolAtVertices\n3\n1 1\n0\n1\n2\nEnd\n");
  writeFile("plain.mesh", "MeshVersionFormatted 2\nDimension 2\nVertices\n4\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n"
                          "Quadrilaterals\n1\n1 2 3 4 1\nEnd\n");
  struct Row {
    const char *name;
    std::function<void()> showField;
  };
  const Row rows[] = {
      {"a solution",
       [&] {
         capturedOutput([&] { viewer->displayMesh("field.mesh", "field.sol", true); });
         viewer->renderOptions.SolOn = 1;
       }},
      {"the Jacobians (key J)",
       [&] {
         show(gmshPlate());
         press('J');
       }},
      {"the quality",
       [&] {
         show(cubeWithOneInvertedTet());
         capturedOutput([&] { viewer->performQuality(); });
       }},
  };
  auto barPixels = [&] {
    const QImage frame = lumtest::grabFrame(*viewer);
    return colouredPixels(frame.copy(0, 0, frame.width(), frame.height() / 5));
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    r.showField();
    ASSERT_GT(barPixels(), 100);
    capturedOutput([&] { viewer->displayMesh("plain.mesh", "plain.mesh", true); });
    EXPECT_EQ(barPixels(), 0);
  }
}

} // namespace
