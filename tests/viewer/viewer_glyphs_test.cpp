// Glyphs of the viewer: the arrow length and colour rules as a table, then in a real window the vector
// arrows of a 2-D field, metric ellipses and ellipsoids, normal arrows of a picked hexahedron, the axis
// triad, the picked point, fields and metrics that cannot be drawn, and GL names over many toggles.
#include "viewer/glyph_rules.h"
#include "viewer/mesh_viewer.h"

#include "gl_test_harness.h"
#include "lummsh/core/core.h"
#include "lummsh/object/mesh_object.h"
#include "render/colormaps.h"
#include "render/draw_types.h"
#include "render/gl_handles.h"
#include "viewer_fixtures.h"
#include "volume_fixtures.h"

#include <QImage>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace volumefixtures;

// --- The rules, without a window ---

struct ArrowCase {
  const char *what;
  LumArrowSet set;
  int mode;
  std::vector<double> v;
  int slider;
  double upper, length, sceneScale;
  std::vector<double> expected;
  bool known;
};

TEST(GlyphRules, ArrowDirectionsFollowTheModeOfEachSet) {
  const double tiny = 1e-13;
  const ArrowCase cases[] = {
      {"vector 0: fixed length slider/10000",
       LumArrowSet::VectorField,
       0,
       {3, 4, 0},
       50,
       0,
       0,
       1,
       {0.003, 0.004, 0},
       true},
      {"vector 0: degenerate kept raw",
       LumArrowSet::VectorField,
       0,
       {tiny, 0, 0},
       50,
       0,
       0,
       1,
       {tiny, 0, 0},
       true},
      {"vector 1: slider/1000 at the upper value",
       LumArrowSet::VectorField,
       1,
       {3, 4, 0},
       50,
       10,
       0,
       1,
       {0.015, 0.02, 0},
       true},
      {"vector 1: no upper value, kept raw",
       LumArrowSet::VectorField,
       1,
       {3, 4, 0},
       50,
       0,
       0,
       1,
       {3, 4, 0},
       true},
      {"vector 2: unit x edge x scene scale",
       LumArrowSet::VectorField,
       2,
       {3, 4, 0},
       50,
       0,
       2,
       0.5,
       {0.6, 0.8, 0},
       true},
      {"vector 2: degenerate not normalised",
       LumArrowSet::VectorField,
       2,
       {1e-9, 0, 0},
       50,
       0,
       2,
       0.5,
       {1e-9, 0, 0},
       true},
      {"vector 2: off the surface, zero",
       LumArrowSet::VectorField,
       2,
       {3, 4, 0},
       50,
       0,
       0,
       0.5,
       {0, 0, 0},
       true},
      {"vector 3: unknown", LumArrowSet::VectorField, 3, {3, 4, 0}, 50, 10, 2, 1, {3, 4, 0}, false},
      {"element 0: length slider/100",
       LumArrowSet::ElementNormal,
       0,
       {0, 0, 2},
       50,
       0,
       0,
       1,
       {0, 0, 0.5},
       true},
      {"element 0: degenerate kept raw",
       LumArrowSet::ElementNormal,
       0,
       {0, 0, 1e-15},
       50,
       0,
       0,
       1,
       {0, 0, 1e-15},
       true},
      {"element 1: unit x first edge x scale",
       LumArrowSet::ElementNormal,
       1,
       {0, 0, 2},
       50,
       0,
       3,
       0.1,
       {0, 0, 0.3},
       true},
      {"element 1: degenerate not normalised",
       LumArrowSet::ElementNormal,
       1,
       {0, 0, tiny},
       50,
       0,
       3,
       0.1,
       {0, 0, 0.3 * tiny},
       true},
      {"element 2: unknown", LumArrowSet::ElementNormal, 2, {0, 0, 2}, 50, 0, 3, 0.1, {0, 0, 2}, false},
      {"vertex 0: slider/1000", LumArrowSet::VertexNormal, 0, {1, 0, 0}, 50, 0, 0, 1, {0.05, 0, 0}, true},
      {"vertex 1: unit x edge x scale",
       LumArrowSet::VertexNormal,
       1,
       {0, 2, 0},
       50,
       0,
       4,
       0.25,
       {0, 1, 0},
       true},
      {"vertex 1: degenerate not normalised",
       LumArrowSet::VertexNormal,
       1,
       {0, 1e-9, 0},
       50,
       0,
       4,
       0.25,
       {0, 1e-9, 0},
       true},
      {"vertex -1: unknown", LumArrowSet::VertexNormal, -1, {0, 2, 0}, 50, 0, 4, 0.25, {0, 2, 0}, false},
  };
  for (const ArrowCase &c : cases) {
    LumArrowScale scale;
    scale.slider = c.slider;
    scale.upper = c.upper;
    scale.length = c.length;
    scale.sceneScale = c.sceneScale;
    double d[3];
    EXPECT_EQ(lumArrowDirection(c.set, c.mode, c.v.data(), scale, d), c.known) << c.what;
    for (int k = 0; k < 3; k++)
      EXPECT_NEAR(d[k], c.expected[k], 1e-9 * std::fabs(c.expected[k]) + 1e-20) << c.what;
  }
}

TEST(GlyphRules, ColourParameterAndInterpolationOnTheMap) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double t[][4] = {{0.5, 1, 3, 0}, {1, 1, 3, 0}, {2, 1, 3, 0.5},
                         {3, 1, 3, 1},   {5, 1, 3, 1}, {nan, 1, 3, 0}};
  for (const auto &r : t) EXPECT_DOUBLE_EQ(lumArrowColourParameter(r[0], r[1], r[2]), r[3]) << r[0];

  const float rgb[] = {0, 0, 0, 1, 0, 0, 1, 1, 1};
  const LumColormap map{"test", 3, rgb};
  const double cases[][4] = {{0, 0, 0, 0}, {0.25, 0.5, 0, 0}, {0.5, 1, 0, 0}, {0.75, 1, 0.5, 0.5},
                             {1, 1, 1, 1}, {nan, 0, 0, 0},    {7, 1, 1, 1}};
  for (const auto &c : cases) {
    double out[3];
    lumColourOnMap(map, c[0], out);
    for (int k = 0; k < 3; k++) EXPECT_DOUBLE_EQ(out[k], c[1 + k]) << "t " << c[0];
  }
  // The real maps end on their last colour.
  const LumColormap &real = LumColormapTable()[0];
  double out[3];
  lumColourOnMap(real, 1, out);
  for (int k = 0; k < 3; k++) EXPECT_FLOAT_EQ(static_cast<float>(out[k]), real.rgb[3 * (real.count - 1) + k]);
}

TEST(GlyphRules, PolygonNormalAndMetricsThatCanBeDrawn) {
  const double p[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  const double *square[4] = {p[0], p[1], p[2], p[3]};
  double n[3];
  lumPolygonNormal(4, square, n);
  EXPECT_DOUBLE_EQ(n[2], 2.0);
  EXPECT_DOUBLE_EQ(n[0] * n[0] + n[1] * n[1], 0.0);

  double values[3], vectors[9];
  const double diag[3] = {16, 0, 4};
  ASSERT_TRUE(lumMetricEigen(2, diag, 4.0, values, vectors));
  EXPECT_DOUBLE_EQ(values[0], 1.0); // smaller first, divided by 4
  EXPECT_DOUBLE_EQ(values[1], 4.0);
  EXPECT_DOUBLE_EQ(values[2], 0.0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double refused2[][3] = {{1, 0, -1}, {0, 0, 0}, {nan, 0, 1}, {1, 2, 1}};
  for (const auto &m : refused2)
    EXPECT_FALSE(lumMetricEigen(2, m, 1.0, values, vectors)) << m[0] << m[1] << m[2];
  const double identity[6] = {1, 0, 0, 1, 0, 1}, negative[6] = {1, 0, 0, 1, 0, -2};
  EXPECT_TRUE(lumMetricEigen(3, identity, 1.0, values, vectors));
  EXPECT_FALSE(lumMetricEigen(3, negative, 1.0, values, vectors));
}

// --- In a window ---

// A vertex field of `fieldTyp` on every vertex of `object`: `perVertex` values per vertex, vertex v's at
// values + v * perVertex.
void addVertexField(LumObject *object, int fieldTyp, const std::vector<std::vector<double>> &values) {
  LumSolution *sol = lum_NewSolution();
  sol->ownsValues = 1;
  sol->dim = object->dim;
  sol->nbrEnt = static_cast<int>(values.size());
  sol->fieldTyp = fieldTyp;
  sol->degree = 0;
  sol->nbrNod = 1;
  const size_t k = values.empty() ? 1 : values[0].size();
  sol->values = lum_NewArray<double>((values.size() + 1) * k);
  for (size_t v = 0; v < values.size(); v++)
    for (size_t c = 0; c < k; c++) sol->values[(v + 1) * k + c] = values[v][c];
  sol->next = object->Ver.sol;
  object->Ver.sol = sol;
}

int pixelsNear(const QImage &image, int r, int g, int b, int tolerance = 40) {
  int n = 0;
  for (int y = 0; y < image.height(); y++)
    for (int x = 0; x < image.width(); x++) {
      const QColor c = image.pixelColor(x, y);
      n += std::abs(c.red() - r) <= tolerance && std::abs(c.green() - g) <= tolerance &&
           std::abs(c.blue() - b) <= tolerance;
    }
  return n;
}

// A 2-D grid of (n + 1) x (n + 1) vertices on the unit square, two triangles per cell.
LumObject *grid2D(int n) {
  std::vector<std::vector<double>> vertices;
  for (int j = 0; j <= n; j++)
    for (int i = 0; i <= n; i++) vertices.push_back({double(i) / n, double(j) / n, 0});
  LumObject *object = makeObject(vertices);
  object->dim = 2;
  std::vector<std::vector<int>> triangles;
  for (int j = 0; j < n; j++)
    for (int i = 0; i < n; i++) {
      const int a = j * (n + 1) + i + 1, b = a + 1, c = a + n + 1, d = c + 1;
      triangles.push_back({a, b, d, 1});
      triangles.push_back({a, d, c, 1});
    }
  addElements(object, LUM_TYP_TRI, triangles);
  return object;
}

class ViewerGlyphs : public ViewerWindow<256> {
protected:
  std::string show(LumObject *object) {
    // As the window does when it shows another mesh: the scene and the built sets go first.
    const std::string out = capturedOutput([&] {
      viewer->clearScene();
      viewer->lum_displayObject(object, false);
    });
    viewer->resetView();
    return out;
  }
  // A frame, with what it printed.
  QImage frame(std::string *printed = nullptr) {
    QImage image;
    const std::string out = capturedOutput([&] { image = lumtest::grabFrame(*viewer); });
    if (printed) *printed = out;
    return image;
  }
  int builtVertices(const LumGlBuffer &buffer) {
    QOpenGLFunctions_4_0_Core *gl = lumtest::functions(*viewer);
    GLint bytes = 0;
    gl->glBindBuffer(GL_ARRAY_BUFFER, buffer.get());
    gl->glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    return bytes / 12;
  }
  // The last pick: `entity` of draw type `type`, the object `obj` holding one highlighted element.
  void pick(int type, int entity, LumDrawObject *obj) {
    obj->highlighted = {0};
    viewer->pickedObjects = {obj};
    viewer->pickedEntityType = type;
    viewer->pickedEntity = entity;
  }
  LumDrawObject *firstSurfaceObject(int kind) {
    LumDrawObject *all = viewer->surfaceObjects.value(LumSceneWindow::allReferencesSurfaceKey(kind), nullptr);
    return all && all->getNbrObjects() > 0 ? all->getObjectsList()[0] : nullptr;
  }
};

TEST_F(ViewerGlyphs, VectorArrowsOfA2DFieldInTheThreeModes) {
  LumObject *object = grid2D(4);
  std::vector<std::vector<double>> field;
  for (int v = 0; v < 25; v++) {
    const double x = (v % 5) / 4.0, y = (v / 5) / 4.0;
    field.push_back({-(y - 0.5), x - 0.5}); // a rotation about the centre; zero at vertex 13
  }
  addVertexField(object, LUM_VECTOR, field);
  show(object);
  const int blankDark = pixelsNear(frame(), 0, 0, 0, 60);
  viewer->displayVectorArrows = true;
  // Sliders that make the arrows of modes 0 and 1 long enough to see.
  const int sliders[3] = {2000, 300, 50};
  for (int mode = 0; mode <= 2; mode++) {
    viewer->ModeVecArrow = mode;
    viewer->vecArrowSize = sliders[mode];
    viewer->resetVectorArrows();
    std::string printed;
    const QImage image = frame(&printed);
    lumtest::saveFrame(image, "vector_arrows_mode" + std::to_string(mode) + ".png");
    if (mode == 0) {
      EXPECT_NE(printed.find("  25 arrow vertices to display \n"), std::string::npos) << printed;
    }
    // 6 vertices per 2-D arrow; the zero vector at the centre is left out, never normalised.
    EXPECT_EQ(builtVertices(viewer->vectorArrowsBuffer->vbo), 6 * 24) << "mode " << mode;
    EXPECT_GT(pixelsNear(image, 0, 0, 0, 60), blankDark + 50) << "mode " << mode;
  }
  // Coloured by magnitude: no longer black.
  viewer->colorVectorArrows = true;
  EXPECT_LT(pixelsNear(frame(), 0, 0, 0, 60), blankDark + 50);
  // An unknown mode draws the raw vectors and says so once.
  viewer->colorVectorArrows = false;
  viewer->ModeVecArrow = 7;
  viewer->resetVectorArrows();
  std::string printed;
  frame(&printed);
  EXPECT_NE(printed.find("ModeVecArrow 7 not known \n"), std::string::npos) << printed;
}

// Arrows scaled by the norm of a rotation field, then the uniform-arrow hook: shown, every arrow of one
// length.
TEST_F(ViewerGlyphs, UniformArrowsHaveOneLength) {
  LumObject *object = grid2D(4);
  std::vector<std::vector<double>> field;
  for (int v = 0; v < 25; v++) field.push_back({-((v / 5) / 4.0 - 0.5), (v % 5) / 4.0 - 0.5});
  addVertexField(object, LUM_VECTOR, field);
  show(object);
  auto arrowLengths = [&] {
    const std::vector<float> xyz = lumtest::readBufferFloats(
        lumtest::functions(*viewer), viewer->vectorArrowsBuffer->vbo.get(), 3 * 6 * 24);
    std::vector<double> lengths;
    for (size_t a = 0; a + 18 <= xyz.size(); a += 18)
      lengths.push_back(std::hypot(xyz[a + 3] - xyz[a], xyz[a + 4] - xyz[a + 1]));
    return lengths;
  };
  viewer->displayVectorArrows = true;
  viewer->ModeVecArrow = 1;
  viewer->vecArrowSize = 300;
  frame();
  std::vector<double> lengths = arrowLengths();
  ASSERT_EQ(lengths.size(), 24u);
  EXPECT_GT(*std::max_element(lengths.begin(), lengths.end()),
            1.5 * *std::min_element(lengths.begin(), lengths.end()));

  viewer->displayVectorArrows = false;
  viewer->vecArrowSize = 2000; // long enough to see in mode 0
  viewer->showUniformVectorArrows();
  EXPECT_EQ(viewer->ModeVecArrow, 0);
  const QImage image = frame();
  lumtest::saveFrame(image, "uniform_arrows.png");
  lengths = arrowLengths();
  ASSERT_EQ(lengths.size(), 24u);
  for (double l : lengths) EXPECT_NEAR(l, lengths[0], 1e-5);
  EXPECT_GT(pixelsNear(image, 0, 0, 0, 60), 100);
}

TEST_F(ViewerGlyphs, MetricEllipsesInTwoDimensionsAndEllipsoidsInThree) {
  for (int dim : {2, 3}) {
    LumObject *object = grid2D(2);
    object->dim = dim;
    std::vector<std::vector<double>> metric;
    for (int v = 0; v < 9; v++)
      metric.push_back(dim == 2 ? std::vector<double>{400, 0, 100}
                                : std::vector<double>{400, 0, 0, 100, 0, 100});
    addVertexField(object, LUM_METRIC, metric);
    show(object);
    viewer->renderOptions.MetOn = true;
    for (bool ellipsoids : {true, false}) {
      viewer->renderOptions.EllipsMetOn = ellipsoids;
      viewer->resetMetricGlyphs();
      std::string printed;
      const QImage image = frame(&printed);
      const std::string name =
          std::string(ellipsoids ? "metric_ellipsoids" : "metric_axes") + "_" + std::to_string(dim) + "d.png";
      lumtest::saveFrame(image, name);
      EXPECT_GT(pixelsNear(image, 120, 40, 40, 30), 60) << name;
      if (ellipsoids) {
        EXPECT_NE(printed.find("  9 metrix vertices to display \n"), std::string::npos) << printed;
      }
    }
  }
}

// A metric that is not positive definite, or a field of another size, is reported and left undrawn.
TEST_F(ViewerGlyphs, MetricsThatCannotBeDrawnAreReportedAndSkipped) {
  LumObject *object = grid2D(2);
  std::vector<std::vector<double>> metric(9, std::vector<double>{400, 0, 100});
  metric[4] = {1, 0, -1};
  addVertexField(object, LUM_METRIC, metric);
  show(object);
  viewer->renderOptions.MetOn = true;
  viewer->renderOptions.EllipsMetOn = false;
  std::string printed;
  frame(&printed);
  EXPECT_NE(printed.find("  1 metrics not positive definite (first at vertex 5): not drawn \n"),
            std::string::npos)
      << printed;
  // Two axes of two vertices for each drawable metric.
  EXPECT_EQ(builtVertices(viewer->metricGlyphBuffer->vbo), 8 * 4);

  // A field of five vertices on a mesh of nine: reading it vertex by vertex would run past its end.
  LumObject *shorter = grid2D(2);
  addVertexField(shorter, LUM_METRIC, std::vector<std::vector<double>>(5, std::vector<double>{400, 0, 100}));
  show(shorter);
  viewer->renderOptions.MetOn = true;
  viewer->renderOptions.EllipsMetOn = true;
  const QImage image = frame(&printed);
  EXPECT_NE(printed.find("error invalid number of solution: 5 != 9 \n"), std::string::npos) << printed;
  EXPECT_EQ(pixelsNear(image, 120, 40, 40, 30), 0);
}

// Matrix crosses: at the picked triangle's three vertices with the glyph switch off, at every displayed
// vertex (built once, with the metric glyphs) with it on.
TEST_F(ViewerGlyphs, MatrixCrossesAtThePickedTriangleOrAtEveryVertex) {
  LumObject *object = grid2D(2);
  addVertexField(object, LUM_MATRIX,
                 std::vector<std::vector<double>>(9, std::vector<double>{0.1, 0, 0, 0.1}));
  show(object);
  EXPECT_EQ(pixelsNear(frame(), 120, 40, 40, 30), 0);
  LumDrawObject *triangle = firstSurfaceObject(LUM_TYP_TRI);
  ASSERT_NE(triangle, nullptr);
  pick(LumMsh2DrawType(LUM_TYP_TRI), 1, triangle);
  const QImage picked = frame();
  lumtest::saveFrame(picked, "matrix_crosses_picked.png");
  const int three = pixelsNear(picked, 120, 40, 40, 30);
  EXPECT_GT(three, 20);
  viewer->renderOptions.MetOn = true;
  std::string printed;
  const QImage all = frame(&printed);
  lumtest::saveFrame(all, "matrix_crosses_all.png");
  EXPECT_NE(printed.find("  9 matrices vertices to display \n"), std::string::npos) << printed;
  EXPECT_GT(pixelsNear(all, 120, 40, 40, 30), 2 * three);
  // Drawn again from the kept buffer: no second build.
  frame(&printed);
  EXPECT_EQ(printed.find("matrices vertices"), std::string::npos) << printed;
}

// The metric of a picked triangle's three vertices with the glyph switch off: ellipses in 2-D, ellipsoids
// (rings and meridians) in 3-D, shown once the metric picking preference is on.
TEST_F(ViewerGlyphs, PickedMetricInTwoAndThreeDimensions) {
  for (int dim : {2, 3}) {
    LumObject *object = grid2D(2);
    object->dim = dim;
    addVertexField(object, LUM_METRIC,
                   std::vector<std::vector<double>>(9, dim == 2
                                                           ? std::vector<double>{400, 0, 100}
                                                           : std::vector<double>{400, 0, 0, 100, 0, 100}));
    show(object);
    LumDrawObject *triangle = firstSurfaceObject(LUM_TYP_TRI);
    ASSERT_NE(triangle, nullptr);
    pick(LumMsh2DrawType(LUM_TYP_TRI), 1, triangle);
    viewer->prefPickMet = 0;
    viewer->renderOptions.SolOn = 0;
    EXPECT_EQ(pixelsNear(frame(), 120, 40, 40, 30), 0) << dim << "-D, preference off";
    viewer->prefPickMet = 1;
    const QImage image = frame();
    lumtest::saveFrame(image, "picked_metric_" + std::to_string(dim) + "d.png");
    EXPECT_GT(pixelsNear(image, 120, 40, 40, 30), 40) << dim << "-D";
    // Three glyphs: one ellipse each in 2-D; 29 rings and 30 meridians each in 3-D.
    EXPECT_EQ(viewer->pickedMetricBuffer->first.size(), dim == 2 ? 3u : 87u);
    EXPECT_EQ(viewer->pickedMetricBuffer->stripFirst.size(), dim == 2 ? 0u : 90u);
  }
}

// The picked entity's glyphs are built when the pick, or what they are made from, changes and drawn from
// their buffers in between: many frames of one pick build nothing and hold no new GL names.
TEST_F(ViewerGlyphs, AnUnchangedPickIsDrawnWithoutRebuilding) {
  struct Case {
    const char *what;
    int fieldTyp;
    std::vector<double> value;
  };
  const Case cases[] = {{"metric", LUM_METRIC, {400, 0, 0, 100, 0, 100}},
                        {"matrix", LUM_MATRIX, {0.1, 0, 0, 0, 0.1, 0, 0, 0, 0.1}}};
  for (const Case &c : cases) {
    LumObject *object = grid2D(2);
    object->dim = 3;
    addVertexField(object, c.fieldTyp, std::vector<std::vector<double>>(9, c.value));
    show(object);
    viewer->prefPickMet = 1;
    viewer->renderOptions.DrawPickedNormals = true;
    LumDrawObject *triangle = firstSurfaceObject(LUM_TYP_TRI);
    ASSERT_NE(triangle, nullptr);
    pick(LumMsh2DrawType(LUM_TYP_TRI), 1, triangle);
    const int first = pixelsNear(frame(), 120, 40, 40, 30);
    EXPECT_GT(first, 20) << c.what;
    const long builds = viewer->pickedGlyphBuilds, names = LumGlLiveNames();
    int last = 0;
    for (int i = 0; i < 60; i++) last = pixelsNear(frame(), 120, 40, 40, 30);
    EXPECT_EQ(viewer->pickedGlyphBuilds, builds) << c.what;
    EXPECT_EQ(LumGlLiveNames(), names) << c.what;
    EXPECT_EQ(last, first) << c.what;

    // Another triangle rebuilds the glyph and the face normal, a larger size factor the glyph, a reset of
    // the displayed vertices both; the picture follows.
    pick(LumMsh2DrawType(LUM_TYP_TRI), 2, triangle);
    frame();
    EXPECT_EQ(viewer->pickedGlyphBuilds, builds + 2) << c.what;
    viewer->glyphSizeFactor = 0.25f;
    EXPECT_NE(pixelsNear(frame(), 120, 40, 40, 30), first) << c.what;
    EXPECT_EQ(viewer->pickedGlyphBuilds, builds + 3) << c.what;
    viewer->glyphSizeFactor = 1.0f;
    viewer->resetDisplayedVertices();
    frame();
    EXPECT_EQ(viewer->pickedGlyphBuilds, builds + 5) << c.what;
    EXPECT_EQ(LumGlLiveNames(), names) << c.what;
  }
}

TEST_F(ViewerGlyphs, APickedHexahedronShowsSixFaceNormals) {
  LumObject *object = makeObject(kCube);
  addElements(object, LUM_TYP_HEX, {{1, 2, 4, 3, 5, 6, 8, 7, 1}});
  addElements(
      object, LUM_TYP_QUA,
      {{1, 3, 4, 2, 1}, {5, 6, 8, 7, 1}, {1, 2, 6, 5, 1}, {3, 7, 8, 4, 1}, {1, 5, 7, 3, 1}, {2, 4, 8, 6, 1}});
  show(object);
  const int blank = pixelsNear(frame(), 0, 128, 0, 30);
  viewer->renderOptions.DrawPickedNormals = true;
  LumDrawObject *face = firstSurfaceObject(LUM_TYP_QUA);
  ASSERT_NE(face, nullptr);
  pick(LumMsh2DrawType(LUM_TYP_HEX), 1, face);
  const QImage image = frame();
  lumtest::saveFrame(image, "picked_hexahedron_normals.png");
  EXPECT_GT(pixelsNear(image, 0, 128, 0, 30), blank + 30);
  // Six arrows of six vertices (base, shaft end, barb, tip, barb, shaft end), each from its face centre
  // 0.25 along the outward normal in the scene frame.
  ASSERT_EQ(builtVertices(viewer->pickedNormalsBuffer->vbo), 36);
  const std::vector<float> lines =
      lumtest::readBufferFloats(lumtest::functions(*viewer), viewer->pickedNormalsBuffer->vbo.get(), 108);
  int outward = 0;
  for (int a = 0; a < 6; a++) {
    const float *base = &lines[18 * a], *tip = &lines[18 * a + 9];
    double length = 0, radial = 0;
    for (int c = 0; c < 3; c++) {
      length += (tip[c] - base[c]) * (tip[c] - base[c]);
      radial += (tip[c] - base[c]) * base[c];
    }
    EXPECT_NEAR(std::sqrt(length), 0.25, 1e-5) << "arrow " << a;
    EXPECT_NEAR(std::fabs(base[0]) + std::fabs(base[1]) + std::fabs(base[2]), 0.5, 1e-5) << "arrow " << a;
    outward += radial > 0;
  }
  EXPECT_EQ(outward, 6);

  // A picked P2 triangle: only elements of degree 1 get face arrows.
  LumObject *p2 = makeObject({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.5, 0, 0}, {0.5, 0.5, 0}, {0, 0.5, 0}});
  addElements(p2, 13, {{1, 2, 3, 4, 5, 6, 1}});
  show(p2);
  LumDrawObject *triangle = firstSurfaceObject(13);
  ASSERT_NE(triangle, nullptr);
  pick(LUM_DRAW_TRIANGLE_P2, 1, triangle);
  EXPECT_EQ(pixelsNear(frame(), 0, 128, 0, 30), 0);
}

// One arrow per visible surface element; one per stored (vertex, normal) pair, a pair naming a normal
// beyond the stored ones skipped rather than read past the array.
TEST_F(ViewerGlyphs, ElementAndVertexNormalArrows) {
  LumObject *object = grid2D(2);
  object->dim = 3;
  object->nbrNor = object->maxNor = 2;
  object->crdNor = lum_NewArray<double>(9);
  object->crdNor[5] = 1;                     // normal 1: (0, 0, 1)
  object->crdNor[6] = object->crdNor[7] = 1; // normal 2: (1, 1, 0)
  object->nbrNorAtVer = 3;
  object->norAtVer = lum_NewArray<int>(8);
  const int pairs[6] = {1, 1, 5, 2, 9, 7};
  std::copy(pairs, pairs + 6, object->norAtVer + 2);
  show(object);
  viewer->renderOptions.DrawAllNormals = true;
  viewer->renderOptions.DrawVerNormals = true;
  const QImage image = frame();
  lumtest::saveFrame(image, "element_and_vertex_normals.png");
  EXPECT_EQ(viewer->allNormalsBuffer->first.size(), 8u);
  EXPECT_EQ(viewer->vertexNormalsBuffer->first.size(), 2u);
  EXPECT_GT(pixelsNear(image, 0, 128, 0, 30), 20);
}

TEST_F(ViewerGlyphs, AxesSitNearTheCornerBlackOnWhiteAndWhiteOnBlack) {
  show(grid2D(1));
  viewer->renderOptions.AxisOn = true;
  viewer->lengthAxis = 0.4f;
  for (bool black : {false, true}) {
    viewer->renderOptions.BlackBackground = black;
    const QImage image = frame();
    lumtest::saveFrame(image, black ? "axes_white_on_black.png" : "axes_black_on_white.png");
    // The triad's origin at NDC (0.9, -0.85); in this view the y shaft runs up and the x shaft right from
    // it, clear of the letters (the z letter sits on the origin, the others 0.28 away).
    const int x0 = static_cast<int>((0.9 + 1) / 2 * image.width());
    const int y0 = static_cast<int>((1 + 0.85) / 2 * image.height());
    auto line = [&](int x, int y) {
      for (int d = -1; d <= 1; d++) {
        const QColor c = image.pixelColor(x + (x == x0 ? d : 0), y + (y == y0 ? d : 0));
        if (black ? c.lightness() > 200 : c.lightness() < 50) return true;
      }
      return false;
    };
    int lines = 0;
    for (int y = y0 - 20; y <= y0 - 8; y++) lines += line(x0, y);
    for (int x = x0 + 7; x <= x0 + 12; x++) lines += line(x, y0);
    EXPECT_GE(lines, 17) << (black ? "white on black" : "black on white");
  }
}

TEST_F(ViewerGlyphs, APickedPointIsMarkedInItsColour) {
  LumObject *object = grid2D(2);
  show(object);
  viewer->renderOptions.PointSize = 12;
  LumDrawObject *triangle = firstSurfaceObject(LUM_TYP_TRI);
  ASSERT_NE(triangle, nullptr);
  pick(LumMsh2DrawType(LUM_TYP_VER), 5, triangle); // the centre vertex
  const QImage image = frame();
  lumtest::saveFrame(image, "picked_point.png");
  EXPECT_TRUE(lumtest::colorNear(lumtest::pixelAt(image, *viewer, 128, 128), 205 / 255.0, 55 / 255.0, 0, 3))
      << lumtest::pixelAt(image, *viewer, 128, 128).name().toStdString();
}

// Built once per change, drawn from the buffers: the GL names stay flat over many toggles.
TEST_F(ViewerGlyphs, GlNamesStayFlatOverManyToggles) {
  LumObject *object = grid2D(3);
  addVertexField(object, LUM_VECTOR, std::vector<std::vector<double>>(16, std::vector<double>{1, 0}));
  show(object);
  LumDrawObject *triangle = firstSurfaceObject(LUM_TYP_TRI);
  ASSERT_NE(triangle, nullptr);
  auto toggleAll = [&](int i) {
    const bool on = i % 2 == 0;
    viewer->renderOptions.AxisOn = on;
    viewer->displayVectorArrows = on;
    viewer->renderOptions.DrawAllNormals = on;
    viewer->renderOptions.DrawPickedNormals = on;
    viewer->resetVectorArrows();
    viewer->resetNormalArrows();
    pick(on ? LumMsh2DrawType(LUM_TYP_VER) : LumMsh2DrawType(LUM_TYP_TRI), on ? 5 : 1, triangle);
    frame();
  };
  for (int i = 0; i < 4; i++) toggleAll(i);
  const long before = LumGlLiveNames();
  for (int i = 0; i < 200; i++) toggleAll(i);
  EXPECT_EQ(LumGlLiveNames(), before);
}

} // namespace
