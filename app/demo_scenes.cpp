/*
 * Builds the demo scenes on a viewer the scene owns: curved edges, triangles and quadrilaterals
 * from a table, flat elements carrying the demo_nodes field, or the three-triangle pentagon. Each
 * launcher first widens one bounding box over every point, then installs the palette and adds the
 * marker and the elements, and ends with finish. LumDemoScene owns every drawable passed through
 * own and the pointer lists handed to draw objects, and removes them from the viewer when
 * destroyed.
 */
#include "app/demo_scenes.h"

#include "app/demo_nodes.h"
#include "lummsh/core/core.h"
#include "render/draw_object.h"
#include "render/draw_object_types.h"
#include "render/draw_types.h"
#include "render/palette.h"
#include "viewer/mesh_viewer.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace {

struct Point {
  double x, y, z;
};

// A curved element of the demo: its draw type, its shape (2 edge, 3 triangle, 4 quadrilateral),
// degree and corners, the nodes the scene places itself (node number in the default order, position), and
// the bend of the other nodes away from the straight element: z + a f + b g with, on a triangle,
// f = 4 (l1 l2 + l2 l3 + l3 l1) and g = 27 l1 l2 l3, on a quadrilateral f = sin(pi u) + sin(pi v) and
// g = sin(pi u) sin(pi v). Both vanish at the corners, so the bend curves edges and faces alike.
struct CurvedElement {
  int drawType;
  int shape;
  int degree;
  std::vector<Point> corners;
  std::vector<std::pair<int, Point>> placed;
  double a, b;
};

// clang-format off
const std::vector<CurvedElement> &curvedElements() {
  // Built once, on the first call. launchDemo indexes it by position, so curved[i] holds the nodes
  // of element i.
  static const std::vector<CurvedElement> table = {
    {LUM_DRAW_TRIANGLE, 3, 1, {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}, {}, 0, 0},
    {LUM_DRAW_QUAD, 4, 1, {{2, 0, 1}, {1, 0, 1}, {1, 1, 1}, {2, 1, 1}}, {}, 0, 0},
    {LUM_DRAW_QUAD_Q2, 4, 2, {{2, 1, 0.1}, {1, 1, 0.1}, {1, 2, 0.1}, {2, 2, 0.1}},
     {{4, {1.5, 1, 0.7}}, {5, {1, 1.5, 0.3}}, {6, {1.5, 2, 0.7}}, {7, {2, 1.5, 0.3}}, {8, {1.5, 1.5, 0.5}}}, 0, 0},
    {LUM_DRAW_QUAD_Q3, 4, 3, {{1, 2, -0.4}, {1, 3, -0.4}, {2, 3, -0.4}, {2, 2, -0.4}}, {}, 0.25, 0},
    {LUM_DRAW_QUAD_Q4, 4, 4, {{1, 3, -1.4}, {1, 4, -1.4}, {2, 4, -1.4}, {2, 3, -1.4}},
     {{24, {1.5, 3.5, -1.5}}}, 0.3, -0.7},
    {LUM_DRAW_TRIANGLE_P2, 3, 2, {{0, 1, 0.1}, {1, 1, 0.1}, {0, 2, 0.1}},
     {{3, {0.3, 1, 0.3}}, {4, {0.3, 1.7, 0.2}}, {5, {0, 1.5, 0.4}}}, 0, 0},
    {LUM_DRAW_TRIANGLE_P3, 3, 3, {{0, 2, -0.4}, {1, 2, -0.4}, {0, 3, -0.4}}, {{9, {0.333333, 2.333333, -0.5}}}, 0.15, -0.3},
    {LUM_DRAW_TRIANGLE_P4, 3, 4, {{0, 3, -1.4}, {1, 3, -1.4}, {0, 4, -1.4}}, {}, 0.2, 0},
    {LUM_DRAW_EDGE, 2, 1, {{-1, 0.5, 1}, {-0.5, 0.5, 1}}, {}, 0, 0},
    {LUM_DRAW_EDGE_P2, 2, 2, {{-1, 1.5, 0.1}, {-0.5, 1.5, 0.1}}, {{2, {-0.75, 1.5, 0.5}}}, 0, 0},
    {LUM_DRAW_EDGE_P3, 2, 3, {{-1, 2.5, -0.4}, {-0.5, 2.5, -0.4}},
     {{2, {-0.833333, 2.5, 0}}, {3, {-0.666667, 2.5, -0.8}}}, 0, 0},
    {LUM_DRAW_EDGE_P4, 2, 4, {{-1, 3.5, -1.8}, {-0.5, 3.5, -1.8}},
     {{2, {-0.875, 3.5, -1.0}}, {3, {-0.75, 3.5, -1.8}}, {4, {-0.625, 3.5, -1.2}}}, 0, 0},
  };
  return table;
}

// The pentagon of "-poly": three triangles, each edge flag at the position of the opposite vertex (1 on the
// outline, 0 for an inner diagonal).
const double kPolygonNodes[9][3] = {{0, 0, 0},   {1, 0, 0},      {0.15, 1, 0},
                                    {1, 0, 0},   {1.5, 1.3, 0},  {0.15, 1, 0},
                                    {1, 0, 0},   {1.8, 0.4, 0},  {1.5, 1.3, 0}};
// For the first triangle (0,0), (1,0), (0.15,1), the flag at vertex 0 is 0: the edge opposite it,
// from (1,0) to (0.15,1), is the diagonal shared with the second triangle.
const int kPolygonEdgeFlags[9] = {0, 1, 1, 1, 0, 0, 1, 0, 1};
// clang-format on

// The nodes of a curved element in its default node order.
std::vector<double> curvedNodes(const CurvedElement &e) {
  const int nbrCorners = static_cast<int>(e.corners.size());
  const int shape = e.shape == 2 ? LUM_EDGE : e.shape == 3 ? LUM_TRI : LUM_QUA;
  // Edge d+1, triangle (d+1)(d+2)/2, quadrilateral (d+1)^2 nodes: for degree 4 that is 5, 15 and
  // 25, so placed node 24 of the Q4 is its last.
  const int n = e.shape == 2   ? e.degree + 1
                : e.shape == 3 ? (e.degree + 1) * (e.degree + 2) / 2
                               : (e.degree + 1) * (e.degree + 1);
  const int *lattice = DefaultNodeOrdering(shape, e.degree);
  const int dim = lum_LatticeDim(shape);
  std::vector<double> corners;
  for (const Point &c : e.corners) corners.insert(corners.end(), {c.x, c.y, c.z});
  std::vector<double> xyz(3 * n);
  for (int i = 0; i < n; i++) {
    double *p = &xyz[3 * i];
    const int *l = lattice + i * dim;
    if (e.shape == 2) {
      // Edge nodes lie on the straight segment between the two corners and are never bent.
      const double t = static_cast<double>(l[0]) / e.degree;
      for (int k = 0; k < 3; k++) p[k] = (1 - t) * corners[k] + t * corners[3 + k];
    } else {
      // Triangles and quadrilaterals start from the flat point of demo_nodes and are bent only in
      // z, by a f + b g.
      demoNodePosition(corners.data(), nbrCorners, e.degree, i, p);
      double f, g;
      if (e.shape == 3) {
        const double l1 = static_cast<double>(l[0]) / e.degree, l2 = static_cast<double>(l[1]) / e.degree,
                     l3 = static_cast<double>(l[2]) / e.degree;
        // At the triangle's centroid, l1 = l2 = l3 = 1/3, giving f = 4/3 and g = 1; at a corner
        // both are 0.
        f = 4 * (l1 * l2 + l2 * l3 + l3 * l1);
        g = 27 * l1 * l2 * l3;
      } else {
        // On a quadrilateral, at an edge midpoint (u = 1/2, v = 0) f = 1 and g = 0; at the centre
        // f = 2 and g = 1.
        const double su = std::sin(M_PI * l[0] / e.degree), sv = std::sin(M_PI * l[1] / e.degree);
        f = su + sv;
        g = su * sv;
      }
      p[2] += e.a * f + e.b * g;
    }
  }
  // Placed nodes overwrite the computed ones after the bend, so their coordinates are absolute,
  // not offsets.
  for (const auto &[node, point] : e.placed) {
    xyz[3 * node] = point.x;
    xyz[3 * node + 1] = point.y;
    xyz[3 * node + 2] = point.z;
  }
  return xyz;
}

// The box is laid out as xmin, xmax, ymin, ymax, zmin, zmax. With first set it is overwritten by
// the point, so the first call seeds the box whatever it held.
void extendBox(double box[6], const double *p, bool first) {
  for (int k = 0; k < 3; k++) {
    box[2 * k] = first ? p[k] : std::min(box[2 * k], p[k]);
    box[2 * k + 1] = first ? p[k] : std::max(box[2 * k + 1], p[k]);
  }
}

// One-based node numbers 1 to n, for a single element that uses every node once.
std::vector<int> oneElement(int n) {
  std::vector<int> nodes(n);
  for (int i = 0; i < n; i++) nodes[i] = i + 1;
  return nodes;
}

// A flat element carrying a field of degree d: corners and the demo values of its lattice.
struct SolutionElement {
  std::vector<double> corners;
  int degree;
};

// There is always one degree-1 triangle and one degree-1 quadrilateral at z = 1. Full adds one of
// each for degrees 2 to 10, one unit higher in y and lower in z each time: degree 2 spans y 1 to 2
// at z 0.5, degree 10 spans y 9 to 10 at z -3.5.
std::vector<SolutionElement> solutionElements(bool full) {
  std::vector<SolutionElement> elements = {{{3, 0, 1, 4, 0, 1, 3, 1, 1}, 1},
                                           {{5, 0, 1, 4, 0, 1, 4, 1, 1, 5, 1, 1}, 1}};
  if (!full) return elements;
  for (int d = 2; d <= 10; d++) {
    const double z = 1.5 - 0.5 * d;
    elements.push_back({{3, d - 1.0, z, 4, d - 1.0, z, 3, static_cast<double>(d), z}, d});
  }
  for (int d = 2; d <= 10; d++) {
    const double z = 1.5 - 0.5 * d;
    elements.push_back(
        {{5, d - 1.0, z, 4, d - 1.0, z, 4, static_cast<double>(d), z, 5, static_cast<double>(d), z}, d});
  }
  return elements;
}

} // namespace

LumDemoScene::LumDemoScene(const QSurfaceFormat &format)
    : viewer_(std::make_unique<LumMeshViewer>(format, false)) {}

LumDemoScene::~LumDemoScene() {
  // The scene forgets the drawables (and releases their buffers) before they go.
  for (auto &obj : drawables_) viewer_->removeObject(obj.get());
  // The palette is never passed through own, so it is removed separately; it is null if
  // installPalette never ran.
  if (palette_) viewer_->removeObject(palette_.get());
}

// A null object is returned as is, neither stored nor added to the viewer.
LumDrawObject *LumDemoScene::own(LumDrawObject *obj) {
  if (!obj) return nullptr;
  drawables_.emplace_back(obj);
  viewer_->addObject(obj);
  return obj;
}

int LumDemoScene::countOfType(int drawType) const {
  auto type = viewer_->objects.constFind(drawType);
  return type == viewer_->objects.constEnd() ? 0 : type.value().size();
}

void LumDemoScene::installPalette() {
  const float levels[5] = {-1, -0.5f, 0, 0.5f, 1};
  // Five levels from -1 to 1, the range of cos(pi r) that the solutions carry.
  palette_ = std::make_unique<LumDrawPalette>(levels, 0, 9, true);
  viewer_->setSolutionPalette(palette_.get());
  float corners[12];
  for (int i = 0; i < 4; i++)
    for (int c = 0; c < 3; c++) corners[3 * i + c] = viewer_->paletteCorners[i][c];
  viewer_->attachData(palette_.get(), 4, corners, 1, viewer_->paletteCornerOrder, nullptr, nullptr);
}

void LumDemoScene::addMarker(const double point[3]) {
  LumDrawObject *marker = own(new LumDrawPoint(0));
  viewer_->addToDrawList(marker);
  viewer_->attachData(marker, point, box);
}

LumDrawObject *LumDemoScene::addElement(int drawType, int nbrElements) {
  // An outer object (created with -1) draws through a one-entry list holding an inner object
  // (created with 0) that covers nbrElements elements from element 0.
  LumDrawObject *outer = own(LumCreateDrawObject(drawType, -1));
  LumDrawObject *inner = own(LumCreateDrawObject(drawType, 0));
  // If either creation failed, the one that was made stays owned and registered but is never put
  // in the draw list.
  if (!outer || !inner) return nullptr;
  inner->firstElement = 0;
  inner->nbrElements = nbrElements;
  inner->visible = true;
  // The one-entry array handed to setObjectsList is owned by lists_, so it lives as long as the
  // scene.
  lists_.push_back(std::make_unique<LumDrawObject *[]>(1));
  lists_.back()[0] = inner;
  outer->setObjectsList(1, lists_.back().get());
  outer->visible = true;
  viewer_->addToDrawList(outer);
  return outer;
}

void LumDemoScene::attachSolution(LumDrawObject *element, const std::vector<double> &values) {
  auto *solution = static_cast<LumDrawSolution *>(own(new LumDrawSolution(0)));
  // One value per node, in the default node order, mapped through palette_; installPalette must
  // have run first.
  viewer_->attachData(solution, element, palette_.get(), values.data(), 1, static_cast<int>(values.size()),
                      true);
}

void LumDemoScene::finish() {
  LumMeshViewer &v = *viewer_;
  // The box is computed before resetView and the cut-plane reset. Its midpoint then becomes the
  // scene and plane centre before the box and plane objects are added.
  v.computeBoundingBox(true);
  v.resetView();
  v.resetCutPlane();
  const double center[3] = {(v.boundingBox[0] + v.boundingBox[1]) * 0.5,
                            (v.boundingBox[2] + v.boundingBox[3]) * 0.5,
                            (v.boundingBox[4] + v.boundingBox[5]) * 0.5};
  v.createCenterMarkers();
  v.setSceneAndPlaneCenter(center);
  v.addBoxAndPlaneObjects();
  v.requestFrame();
}

std::unique_ptr<LumDemoScene> launchDemo(const QSurfaceFormat &format, bool full) {
  auto scene = std::make_unique<LumDemoScene>(format);
  LumMeshViewer &v = scene->viewer();
  // Without an OpenGL context nothing is built: the scene is destroyed on return and the caller
  // gets null.
  if (!v.glInitialised) {
    lum_Printf("  ERROR: no OpenGL 4 context for the demo\n");
    return nullptr;
  }
  const double startSeconds = v.startTime.elapsed() / 1000.0;
  v.curSol = 2;
  v.setSolutionDegree(full ? 10 : 1);
  v.setDimension(3);
  v.renderOptions.TextOn = false;
  v.renderOptions.EdgeOn = true;
  v.updateEdgeVisibility();
  v.renderOptions.SolOn = 1;
  // The demo palette's nine isolines, drawn in black over the fields.
  v.renderOptions.IsoOn = 1;
  v.renderOptions.TessLevel = 125;
  lum_Printf(full ? "  Launching demo full version !" : "  Launching demo version !");
  lum_Printf("\n");

  // One frame for every drawable: the box of all the nodes the scene holds.
  const std::vector<SolutionElement> solutions = solutionElements(full);
  std::vector<std::vector<double>> curved;
  // The first node of the first curved element seeds the box; every later point, including the
  // solution corners and the marker, only widens it.
  bool first = true;
  for (const CurvedElement &e : curvedElements()) {
    curved.push_back(curvedNodes(e));
    for (size_t i = 0; i < curved.back().size(); i += 3) {
      extendBox(scene->box, &curved.back()[i], first);
      first = false;
    }
  }
  for (const SolutionElement &s : solutions)
    for (size_t i = 0; i < s.corners.size(); i += 3) extendBox(scene->box, &s.corners[i], false);
  const double marker[3] = {0.25, 0.25, -0.1};
  extendBox(scene->box, marker, false);

  scene->installPalette();
  scene->addMarker(marker);
  for (size_t i = 0; i < curved.size(); i++) {
    const CurvedElement &e = curvedElements()[i];
    LumDrawObject *obj = scene->addElement(e.drawType, 1);
    if (!obj) continue;
    const int n = static_cast<int>(curved[i].size() / 3);
    // The straight triangle gets its three nodes with no node list; every other element gets node
    // numbers 1 to n.
    if (e.shape == 3 && e.degree == 1) {
      v.attachData(obj, 3, curved[i].data(), nullptr, scene->box);
    } else {
      const std::vector<int> nodes = oneElement(n);
      v.attachData(obj, n, curved[i].data(), 1, nodes.data(), nullptr, scene->box);
    }
  }
  for (const SolutionElement &s : solutions) {
    const int nbrCorners = static_cast<int>(s.corners.size() / 3);
    LumDrawObject *obj = scene->addElement(nbrCorners == 3 ? LUM_DRAW_TRIANGLE : LUM_DRAW_QUAD, 1);
    if (!obj) continue;
    const std::vector<int> nodes = oneElement(nbrCorners);
    v.attachData(obj, nbrCorners, s.corners.data(), 1, nodes.data(), nullptr, scene->box);
    const std::vector<double> values = demoNodes(s.corners.data(), nbrCorners, s.degree);
    // Empty only for a corner count other than 3 or 4 or a degree outside 1 to 10; the element
    // stays drawn, without a field.
    if (values.empty()) {
      lum_Printf("  ERROR: no demo values for %d corners\n", nbrCorners);
      continue;
    }
    scene->attachSolution(obj, values);
  }
  scene->finish();
  lum_Printf("  Total time to launch the demo %5.2f s \n", v.startTime.elapsed() / 1000.0 - startSeconds);
  return scene;
}

// A 2D, degree-1 scene with one polygon of three triangles; unlike launchDemo it prints no timing.
std::unique_ptr<LumDemoScene> launchPolygonsDemo(const QSurfaceFormat &format) {
  auto scene = std::make_unique<LumDemoScene>(format);
  LumMeshViewer &v = scene->viewer();
  if (!v.glInitialised) {
    lum_Printf("  ERROR: no OpenGL 4 context for the demo\n");
    return nullptr;
  }
  v.curSol = 2;
  v.setSolutionDegree(1);
  v.setDimension(2);
  v.renderOptions.TextOn = false;
  lum_Printf("  Launching Polygons version !");
  lum_Printf("\n");

  const double marker[3] = {0.25, 0.25, 0};
  for (int i = 0; i < 9; i++) extendBox(scene->box, kPolygonNodes[i], i == 0);
  extendBox(scene->box, marker, false);
  scene->installPalette();
  scene->addMarker(marker);
  // One polygon (number 1, reference 0) facing +z.
  const int parents[6] = {1, 0, 1, 0, 1, 0};
  const float normals[9] = {0, 0, 1, 0, 0, 1, 0, 0, 1};
  if (LumDrawObject *polygon = scene->addElement(LUM_DRAW_POLYGON, 3))
    v.attachData(polygon, 9, &kPolygonNodes[0][0], kPolygonEdgeFlags, parents, normals, scene->box);
  v.setRotationCenter(marker);
  scene->finish();
  return scene;
}
