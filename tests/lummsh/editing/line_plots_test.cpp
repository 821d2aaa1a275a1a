// Plot over line along segments that meet mesh vertices, edges and faces: whatever the segment meets, the
// samples form one polyline ordered along it, each point once, covering the whole stretch inside the mesh
// between the first and the last crossing, with the values of the linear field u = x + 2 y + 3 z.
#include "lummsh/editing/editing.h"
#include "lummsh/io/mesh_io.h"

#include "edits_fixtures.h"
#include "file_fixtures.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Point = std::array<double, 3>;

double field(const Point &p) {
  return p[0] + 2 * p[1] + 3 * p[2];
}

// Gives the object the vertex field u = x + 2 y + 3 z.
void addField(LumObject *object) {
  std::vector<double> u(static_cast<size_t>(object->Ver.nbr) + 1, 0.0);
  for (int v = 1; v <= object->Ver.nbr; v++)
    u[v] = field({object->crdVer[3 * v], object->crdVer[3 * v + 1], object->crdVer[3 * v + 2]});
  object->Ver.sol = fixtures::field(object->dim, LUM_SCALAR, object->Ver.nbr, 1, u);
}

// The unit cube (or a cube of another size, from another corner) cut in n^3 cubes of six tetrahedra around
// the diagonal of each cube (from its corner nearest to the first corner), so that the cube's diagonal, the
// diagonals of the faces z = const and the grid lines run along mesh edges.
struct BoxOfTetrahedra : edits::Mesh {
  explicit BoxOfTetrahedra(int n, double size = 1, const Point &corner = {0, 0, 0}) : Mesh(3) {
    auto id = [n](int i, int j, int k) { return 1 + i + (n + 1) * (j + (n + 1) * k); };
    std::vector<double> xyz;
    for (int k = 0; k <= n; k++)
      for (int j = 0; j <= n; j++)
        for (int i = 0; i <= n; i++)
          xyz.insert(xyz.end(),
                     {corner[0] + size * i / n, corner[1] + size * j / n, corner[2] + size * k / n});
    points(xyz);
    static const int split[6][4] = {{0, 1, 2, 6}, {0, 2, 3, 6}, {0, 3, 7, 6},
                                    {0, 7, 4, 6}, {0, 4, 5, 6}, {0, 5, 1, 6}};
    std::vector<int> nodes;
    for (int k = 0; k < n; k++)
      for (int j = 0; j < n; j++)
        for (int i = 0; i < n; i++) {
          const int corner[8] = {
              id(i, j, k),     id(i + 1, j, k),     id(i + 1, j + 1, k),     id(i, j + 1, k),
              id(i, j, k + 1), id(i + 1, j, k + 1), id(i + 1, j + 1, k + 1), id(i, j + 1, k + 1)};
          for (const auto &s : split)
            for (int c : s) nodes.push_back(corner[c]);
        }
    elements(LUM_TYP_TET, nodes, std::vector<int>(nodes.size() / 4, 1));
    addField(object);
  }
};

// The unit square cut in m^2 squares, each two triangles split along its diagonal from its corner nearest to
// the origin, or one quadrilateral; in the plane (Dimension 2), or stored with three coordinates at a height.
struct PlanarSquare : edits::Mesh {
  PlanarSquare(int m, bool quadrilaterals, const double *height = nullptr) : Mesh(height ? 3 : 2) {
    auto id = [m](int i, int j) { return 1 + i + (m + 1) * j; };
    std::vector<double> xyz;
    for (int j = 0; j <= m; j++)
      for (int i = 0; i <= m; i++)
        xyz.insert(xyz.end(), {double(i) / m, double(j) / m, height ? *height : 0});
    points(xyz);
    std::vector<int> nodes;
    for (int j = 0; j < m; j++)
      for (int i = 0; i < m; i++) {
        const int a = id(i, j), b = id(i + 1, j), c = id(i + 1, j + 1), d = id(i, j + 1);
        if (quadrilaterals)
          nodes.insert(nodes.end(), {a, b, c, d});
        else
          nodes.insert(nodes.end(), {a, b, c, a, c, d});
      }
    const int per = quadrilaterals ? 4 : 3;
    elements(quadrilaterals ? LUM_TYP_QUA : LUM_TYP_TRI, nodes, std::vector<int>(nodes.size() / per, 1));
    addField(object);
  }
};

// What one plot wrote in its folder: the table's rows (a separator row is all NaN) and edges.mesh.
struct Plot {
  int result = -1;
  std::string printed;
  std::vector<std::vector<double>> rows;
  bool meshWritten = false;
  std::vector<Point> vertices; // edges.mesh, in file order
  std::vector<std::array<int, 2>> edges;
  std::vector<int> corners;
};

Plot plotInFolder(const std::string &folder, LumObject *object, const Point &P1, const Point &P2) {
  Plot plot;
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  std::filesystem::remove("plot.dat");
  std::filesystem::remove("edges.mesh");
  plot.printed =
      edits::printed([&] { plot.result = PlotOverLine(object, P1.data(), P2.data(), "plot.dat"); });
  std::ifstream table("plot.dat");
  for (std::string line; std::getline(table, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    plot.rows.emplace_back();
    for (std::string w; words >> w;) plot.rows.back().push_back(w == "NaN" ? NAN : std::stod(w));
  }
  plot.meshWritten = std::filesystem::exists("edges.mesh");
  if (plot.meshWritten) {
    fixtures::Object edges = fixtures::newObject();
    LumStatus status{};
    edits::printed([&] { EXPECT_EQ(lum_OpenMesh(edges.get(), "edges.mesh", &status), LUM_SUCCESS); });
    for (int v = 1; v <= edges->Ver.nbr; v++)
      plot.vertices.push_back({edges->crdVer[3 * v], edges->crdVer[3 * v + 1], edges->crdVer[3 * v + 2]});
    for (int e = 1; e <= edges->Edg.nbr; e++)
      plot.edges.push_back({edges->Edg.nod[2 * e], edges->Edg.nod[2 * e + 1]});
    for (int c = 1; c <= edges->Cor.nbr; c++) plot.corners.push_back(edges->Cor.nod[c]);
  }
  std::filesystem::current_path(previous);
  return plot;
}

double distance(const Point &a, const Point &b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                   (a[2] - b[2]) * (a[2] - b[2]));
}

// The part [t0, t1] of the segment inside the box [0, size]^3 (a planar mesh: only x and y count).
std::array<double, 2> insideBox(const Point &P1, const Point &P2, int dims, double size = 1) {
  double t0 = 0, t1 = 1;
  for (int i = 0; i < dims; i++) {
    const double d = P2[i] - P1[i];
    if (d == 0) continue;
    double a = (0 - P1[i]) / d, b = (size - P1[i]) / d;
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a), t1 = std::min(t1, b);
  }
  return {t0, t1};
}

// The plot is one polyline ordered along the segment from the point at t0 to the point at t1, every point
// once, with u interpolated exactly; `scale` is the mesh size.
void expectOnePolyline(const Plot &plot, const Point &P1, const Point &P2, std::array<double, 2> t,
                       double scale = 1) {
  ASSERT_EQ(plot.result, 0) << plot.printed;
  ASSERT_GE(plot.rows.size(), 2u) << plot.printed;
  const double L = distance(P1, P2), tol = 1e-9 * scale;
  double previous = -1;
  for (const auto &row : plot.rows) {
    ASSERT_EQ(row.size(), 5u);
    ASSERT_FALSE(std::isnan(row[0])) << "a separator inside the covered stretch";
    EXPECT_GT(row[0], previous + tol) << "rows out of order, or one point twice";
    previous = row[0];
    const Point X = {row[1], row[2], row[3]};
    EXPECT_NEAR(row[0], distance(X, P1), tol);
    EXPECT_NEAR(row[4], field(X), 10 * tol);
    // On the segment.
    const double s = row[0] / L;
    for (int i = 0; i < 3; i++) EXPECT_NEAR(X[i], P1[i] + s * (P2[i] - P1[i]), tol);
  }
  EXPECT_NEAR(plot.rows.front()[0], t[0] * L, tol) << "the first crossing";
  EXPECT_NEAR(plot.rows.back()[0], t[1] * L, tol) << "the last crossing";

  // edges.mesh: the same points, numbered along the line, each joined to the next, ends as corners.
  ASSERT_TRUE(plot.meshWritten);
  const size_t n = plot.rows.size();
  ASSERT_EQ(plot.vertices.size(), n);
  for (size_t k = 0; k < n; k++)
    for (int i = 0; i < 3; i++) EXPECT_NEAR(plot.vertices[k][i], plot.rows[k][1 + i], tol);
  std::vector<std::array<int, 2>> edges = plot.edges;
  for (auto &e : edges)
    if (e[0] > e[1]) std::swap(e[0], e[1]);
  std::sort(edges.begin(), edges.end());
  std::vector<std::array<int, 2>> path;
  for (int k = 1; k < static_cast<int>(n); k++) path.push_back({k, k + 1});
  EXPECT_EQ(edges, path) << "one connected polyline, each piece once";
  std::vector<int> corners = plot.corners;
  std::sort(corners.begin(), corners.end());
  EXPECT_EQ(corners, (std::vector<int>{1, static_cast<int>(n)}));
}

// The rows of a plot over a planar mesh lie on the segment at their own heights, P1 + t (P2 - P1) in all
// three coordinates, also where the segment crosses the mesh at a vertex (whose x and y are the line's), so
// that Length-P1, the distance from P1, grows along the table, even where its squares would overflow.
void expectRowsOnTheLineAtTheirHeights(const Plot &plot, const Point &P1, const Point &P2) {
  ASSERT_EQ(plot.result, 0) << plot.printed;
  const double dx = P2[0] - P1[0], dy = P2[1] - P1[1];
  const double heights = std::max({1.0, std::fabs(P1[2]), std::fabs(P2[2])});
  double previous = 0;
  for (size_t r = 0; r < plot.rows.size(); r++) {
    const std::vector<double> &row = plot.rows[r];
    if (std::isnan(row[0])) continue;
    const double t = ((row[1] - P1[0]) * dx + (row[2] - P1[1]) * dy) / (dx * dx + dy * dy);
    EXPECT_NEAR(row[3], P1[2] + t * (P2[2] - P1[2]), 1e-9 * heights) << "row " << r << " off the line";
    const double length = std::hypot(std::hypot(row[1] - P1[0], row[2] - P1[1]), row[3] - P1[2]);
    EXPECT_NEAR(row[0], length, 1e-14 * length) << "row " << r;
    EXPECT_GE(row[0], previous) << "row " << r << " nearer to P1 than the row before";
    previous = row[0];
  }
}

struct Segment {
  const char *name;
  Point P1, P2;
};

class LinePlotChords : public testing::Test {
protected:
  ScratchDir folder;
  std::string dir() const { return folder / ""; }
};

TEST_F(LinePlotChords, SegmentsThroughVerticesEdgesAndFacesOfABoxGiveOnePolyline) {
  BoxOfTetrahedra box(6); // 1,296 tetrahedra
  const double h = 1.0 / 6;
  const Segment segments[] = {
      {"diagonal along mesh edges", {0, 0, 0}, {1, 1, 1}},
      {"grid line", {0, 0.5, 0.5}, {1, 0.5, 0.5}},
      {"grid line from outside", {-0.5, 0.5, 0.5}, {1.5, 0.5, 0.5}},
      {"face diagonals inside", {0, 0, 0.5}, {1, 1, 0.5}},
      {"edge of the box", {0, 0, 0}, {1, 0, 0}},
      {"diagonal of a boundary face", {1, 0, 0}, {0, 1, 0}},
      {"across a boundary face", {0, 0.1, 0}, {1, 0.7, 0}},
      {"vertex to vertex, through vertices between", {0, 0, 0}, {1, 0.5, 1}},
      {"vertex to vertex inside", {h, 2 * h, 3 * h}, {5 * h, h, 4 * h}},
      {"generic", {-0.1, 0.13, 0.27}, {1.2, 0.77, 0.61}},
      {"generic, ending inside at a vertex", {-0.3, 0.2, 0.9}, {3 * h, 3 * h, 3 * h}},
  };
  for (const Segment &s : segments) {
    SCOPED_TRACE(s.name);
    expectOnePolyline(plotInFolder(dir(), box.object, s.P1, s.P2), s.P1, s.P2, insideBox(s.P1, s.P2, 3));
  }
}

TEST_F(LinePlotChords, SegmentsThroughVerticesAndEdgesOfASquareGiveOnePolyline) {
  const double h = 1.0 / 6;
  const Segment segments[] = {
      {"diagonal along mesh edges", {0, 0, 0}, {1, 1, 0}},
      {"other diagonal, through vertices", {0, 1, 0}, {1, 0, 0}},
      {"grid line", {0, 0.5, 0}, {1, 0.5, 0}},
      {"edge of the square", {0, 0, 0}, {1, 0, 0}},
      {"vertex to vertex, through vertices between", {h, 0, 0}, {4 * h, 1, 0}},
      {"generic from outside", {-0.1, 0.13, 0}, {1.2, 0.77, 0}},
  };
  for (bool quadrilaterals : {false, true}) {
    PlanarSquare square(6, quadrilaterals);
    for (const Segment &s : segments) {
      SCOPED_TRACE(std::string(s.name) + (quadrilaterals ? ", quadrilaterals" : ", triangles"));
      expectOnePolyline(plotInFolder(dir(), square.object, s.P1, s.P2), s.P1, s.P2, insideBox(s.P1, s.P2, 2));
    }
  }
}

// Segments from a mesh vertex to another, drawn at random: on the structured box and on meshes made by Gmsh
// (a box of tetrahedra, and a disc of triangles stored with three coordinates at z = 0), all convex, so that
// each segment lies inside the mesh from end to end.
TEST_F(LinePlotChords, RandomVertexToVertexSegmentsGiveOnePolyline) {
  BoxOfTetrahedra structured(6);
  fixtures::Object box = fixtures::newObject(), disc = fixtures::newObject();
  LumStatus status{};
  edits::printed([&] {
    ASSERT_EQ(lum_OpenMesh(box.get(), LUM_TEST_DATA "/gmsh/box_p1.mesh", &status), LUM_SUCCESS);
    ASSERT_EQ(lum_OpenMesh(disc.get(), LUM_TEST_DATA "/gmsh/disc_p1.mesh", &status), LUM_SUCCESS);
  });
  addField(box.get());
  addField(disc.get());
  unsigned seed = 2024;
  auto random = [&seed](int n) {
    seed = seed * 1103515245u + 12345u;
    return 1 + static_cast<int>((seed >> 8) % static_cast<unsigned>(n));
  };
  for (LumObject *mesh : {structured.object, box.get(), disc.get()})
    for (int k = 0; k < 25; k++) {
      const int a = random(mesh->Ver.nbr), b = random(mesh->Ver.nbr);
      if (a == b) continue;
      const Point P1 = {mesh->crdVer[3 * a], mesh->crdVer[3 * a + 1], mesh->crdVer[3 * a + 2]};
      const Point P2 = {mesh->crdVer[3 * b], mesh->crdVer[3 * b + 1], mesh->crdVer[3 * b + 2]};
      SCOPED_TRACE("vertices " + std::to_string(a) + " and " + std::to_string(b) + " of a mesh of " +
                   std::to_string(mesh->Ver.nbr));
      expectOnePolyline(plotInFolder(dir(), mesh, P1, P2), P1, P2, {0, 1});
    }
}

// A segment whose ends lie far beyond the mesh (their rounding larger than the elements) samples the same
// crossings as the part of it near the mesh: the same points and values, its lengths measured from P1. The
// ends are exact points of the line (a far end's rounding would move the line itself).
TEST_F(LinePlotChords, FarEndsSampleTheSameCrossingsAsTheSegmentNearTheMesh) {
  BoxOfTetrahedra box(6);
  PlanarSquare square(6, false);
  const double k45 = std::ldexp(1.0, 45), k44 = std::ldexp(1.0, 44); // 3.5e13 and 1.8e13
  struct Far {
    const char *name;
    LumObject *mesh;
    Point C, u;       // the line C + s u
    double before[2]; // s at the near and at the given P1
    double after[2];  // s at the near and at the given P2
  };
  const Far cases[] = {
      {"along x, ends at 1e13", box.object, {0.5, 0.3, 0.4}, {1, 0, 0}, {-1, -1e13}, {1, 1e13}},
      {"along y, ends at 1e20", box.object, {0.3, 0.5, 0.4}, {0, 1, 0}, {-1, -1e20}, {1, 1e20}},
      {"oblique, ends at 1.4e14", box.object, {0.5, 0.375, 0.25}, {4, 1, 2}, {-0.25, -k45}, {0.25, k45}},
      {"oblique, P1 far, P2 inside", box.object, {0.5, 0.375, 0.25}, {4, 1, 2}, {-0.25, -k45}, {0, 0}},
      {"oblique, P1 outside, P2 far",
       box.object,
       {0.5, 0.375, 0.25},
       {-1, 2, 4},
       {-0.25, -0.25},
       {0.25, k45}},
      {"a square, ends at 9e13", square.object, {0.5, 0.375, 0}, {4, 3, 0}, {-0.25, -k44}, {0.25, k44}},
  };
  for (const Far &c : cases) {
    SCOPED_TRACE(c.name);
    auto at = [&](double s) { return Point{c.C[0] + s * c.u[0], c.C[1] + s * c.u[1], c.C[2] + s * c.u[2]}; };
    const Point farP1 = at(c.before[1]);
    const Plot nearPlot = plotInFolder(dir(), c.mesh, at(c.before[0]), at(c.after[0]));
    const Plot farPlot = plotInFolder(dir(), c.mesh, farP1, at(c.after[1]));
    ASSERT_EQ(nearPlot.result, 0) << nearPlot.printed;
    ASSERT_EQ(farPlot.result, 0) << farPlot.printed;
    ASSERT_EQ(farPlot.rows.size(), nearPlot.rows.size()) << farPlot.printed;
    for (size_t r = 0; r < farPlot.rows.size(); r++) {
      for (int k = 1; k <= 4; k++) EXPECT_NEAR(farPlot.rows[r][k], nearPlot.rows[r][k], 1e-9) << "row " << r;
      const Point X = {farPlot.rows[r][1], farPlot.rows[r][2], farPlot.rows[r][3]};
      const double length = distance(X, farP1);
      EXPECT_NEAR(farPlot.rows[r][0], length, 1e-14 * length) << "row " << r;
    }
  }
}

// The distance from X to the line through P1 and P2 in the first `dims` coordinates, computed exactly (in
// rationals) and then rounded.
double distanceToLine(const Point &X, const Point &P1, const Point &P2, int dims = 3) {
  mpq_class u[3], D[3];
  for (int d = 0; d < dims; d++) u[d] = mpq_class(X[d]) - P1[d], D[d] = mpq_class(P2[d]) - P1[d];
  mpq_class cross2 = 0, length2 = 0;
  for (int d = 0; d < 3; d++) {
    const int i = (d + 1) % 3, j = (d + 2) % 3;
    const mpq_class c = u[i] * D[j] - u[j] * D[i];
    cross2 += c * c;
    length2 += D[d] * D[d];
  }
  return std::sqrt(mpq_class(cross2 / length2).get_d());
}

// Far ends on lines through a point C near the mesh, oblique or at one z, through a mesh vertex or not: with
// ends from 1 to 1e19 away, on both sides of the mesh or one, every row lies on the given line (within 1e-6
// of the mesh's extent) and the rows are the
// crossings of the segment through C along the same direction near the mesh, with their values.
TEST_F(LinePlotChords, FarEndsGiveTheCrossingsOfTheGivenLine) {
  BoxOfTetrahedra cube(3), shifted(3, 1, {-0.4, -0.4, -0.4}); // the origin inside, no vertex on the lines
  PlanarSquare square(4, false);
  struct Through {
    const char *name;
    LumObject *mesh;
    Point C, u; // C exact, its coordinates 0 along u, so that C - k u and 2 C - (C - k u) keep C on the line
  };
  const Through lines[] = {
      {"oblique, through a vertex", cube.object, {0, 0, 0}, {1, 0.3, 0.6}},
      {"oblique, through the inside", shifted.object, {0, 0, 0}, {1, 0.3, 0.6}},
      {"oblique at one z, through the inside", shifted.object, {0, 0, 0.125}, {-1, 0.7, 0}},
      {"a square, oblique through a vertex", square.object, {0, 0, 0}, {1, 0.7, 0}},
  };
  for (const Through &line : lines) {
    auto at = [&](double s) {
      Point X;
      for (int d = 0; d < 3; d++) X[d] = line.C[d] + s * line.u[d];
      return X;
    };
    const Plot nearPlot = plotInFolder(dir(), line.mesh, at(-2), at(2));
    ASSERT_EQ(nearPlot.result, 0) << line.name << nearPlot.printed;
    for (double k : {2.0, 1e3, 1e6, 1e9, 1e12, 1e15, 1e18, 1e19})
      for (bool bothFar : {true, false}) {
        const Point P1 = at(-k);
        Point P2 = at(2);
        if (bothFar)
          for (int d = 0; d < 3; d++) P2[d] = 2 * line.C[d] - P1[d];
        SCOPED_TRACE(std::string(line.name) + (bothFar ? ", both ends " : ", P1 ") + std::to_string(k) +
                     " away");
        const Plot plot = plotInFolder(dir(), line.mesh, P1, P2);
        ASSERT_EQ(plot.result, 0) << plot.printed;
        ASSERT_EQ(plot.rows.size(), nearPlot.rows.size()) << plot.printed;
        for (size_t r = 0; r < plot.rows.size(); r++) {
          const std::vector<double> &row = plot.rows[r];
          const Point X = {row[1], row[2], row[3]};
          EXPECT_LE(distanceToLine(X, P1, P2), 1e-6) << "row " << r << " off the line";
          // Within the rounding of a point placed from an end 1e6 away, the farthest sampled whole.
          for (int c = 1; c <= 4; c++) EXPECT_NEAR(row[c], nearPlot.rows[r][c], 1e-8) << "row " << r;
          EXPECT_NEAR(row[0], distance(X, P1), 1e-14 * row[0]) << "row " << r;
        }
      }
  }
}

// Ends so far beyond a mesh that their line cannot be placed on it within 1e-6 of its extent (here 1e27
// times its size, on a line through one of its vertices) are refused with that reason, and nothing is
// written.
TEST_F(LinePlotChords, EndsTooFarToPlaceTheLineOnTheMeshAreRefused) {
  BoxOfTetrahedra tiny(3, 1e-9);
  const double x = 1.2345678912345e18;
  const Point P1 = {-x, -0.3317 * x, -0.6123 * x};
  const Point P2 = {std::ldexp(x, -40), std::ldexp(0.3317 * x, -40), std::ldexp(0.6123 * x, -40)};
  const Plot plot = plotInFolder(dir(), tiny.object, P1, P2);
  EXPECT_EQ(plot.result, LUM_NOTHING_PLOTTED);
  EXPECT_NE(
      plot.printed.find("  ERROR: the ends of the line lie too far from the mesh to place the line on it: "
                        "nothing written \n"),
      std::string::npos)
      << plot.printed;
  EXPECT_TRUE(plot.rows.empty());
  EXPECT_FALSE(plot.meshWritten);
}

// A planar mesh is sampled in x and y: ends at heights far apart, near the mesh or far beyond it (their z
// known only to a rounding far larger than the mesh, which neither places nor sizes its elements), give the
// rows of the same ends at z = 0, the same points in x and y and the same values, each on the given line in x
// and y (measured exactly): the crossings of the segment near the mesh along the same line.
TEST_F(LinePlotChords, FarEndsAtOtherHeightsStillCrossAPlanarMesh) {
  PlanarSquare square(4, false); // 32 triangles
  struct Row {
    const char *what;
    Point C, u;    // the line C + s u in x and y
    double s1, s2; // where P1 and P2 lie on it
    double z1, z2; // the heights of P1 and P2
  };
  const Row rows[] = {
      {"along x, P2 high, far ends", {0, 0.3, 0}, {1, 0, 0}, -1e12, 1e12, 0, 1e11},
      {"along x, both ends high, far ends", {0, 0.3, 0}, {1, 0, 0}, -1e12, 1e12, 2e11, 4e11},
      {"oblique, P2 high, far ends", {0, 0, 0}, {1, 0.7, 0}, -1e12, 1e12, 0, 1e11},
      {"oblique, P2 at 1e13", {-1, 0.3, 0}, {3, 0.6, 0}, 0, 1, 0, 1e13},
      {"oblique, P2 at 1e15", {-1, 0.3, 0}, {3, 0.6, 0}, 0, 1, 0, 1e15},
      {"along x, ends at -1e12 and 1e12", {0, 0.51, 0}, {1, 0, 0}, -1, 2, -1e12, 1e12},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    auto at = [&](double s, double z) { return Point{row.C[0] + s * row.u[0], row.C[1] + s * row.u[1], z}; };
    const Point P1 = at(row.s1, row.z1), P2 = at(row.s2, row.z2);
    const Plot nearPlot = plotInFolder(dir(), square.object, at(-2, 0), at(2, 0));
    const Plot flatPlot = plotInFolder(dir(), square.object, at(row.s1, 0), at(row.s2, 0));
    const Plot plot = plotInFolder(dir(), square.object, P1, P2);
    ASSERT_EQ(nearPlot.result, 0) << nearPlot.printed;
    ASSERT_EQ(flatPlot.result, 0) << flatPlot.printed;
    ASSERT_EQ(plot.result, 0) << plot.printed;
    ASSERT_EQ(flatPlot.rows.size(), nearPlot.rows.size()) << flatPlot.printed;
    ASSERT_EQ(plot.rows.size(), flatPlot.rows.size()) << plot.printed;
    for (size_t r = 0; r < plot.rows.size(); r++) {
      const std::vector<double> &written = plot.rows[r];
      const Point X = {written[1], written[2], written[3]};
      EXPECT_LE(distanceToLine(X, P1, P2, 2), 1e-6) << "row " << r << " off the line";
      for (int c : {1, 2, 4}) {
        EXPECT_EQ(written[c], flatPlot.rows[r][c]) << "row " << r;
        EXPECT_NEAR(written[c], nearPlot.rows[r][c], 1e-8) << "row " << r;
      }
    }
    expectRowsOnTheLineAtTheirHeights(plot, P1, P2);
  }
}

// Segments across a small planar mesh whose ends lie at other heights than the mesh, or than each other (up
// to 1e200 apart, where the squares of the heights overflow): obliquely through mesh vertices and between
// them, in directions that run along no mesh edge, over triangles and quadrilaterals, in the plane and
// stored with three coordinates at z = 7. Every table's rows lie on the segment at their heights, and its
// Length-P1 column never goes back (a row at a vertex once took the vertex's height).
TEST_F(LinePlotChords, LengthsGrowAlongAPlanarMeshWhoseEndsLieAtOtherHeights) {
  const double seven = 7;
  PlanarSquare flat(4, false), high(4, false, &seven), quadrilaterals(4, true, &seven);
  const double heights[][2] = {{0, 0}, {0, 3}, {-2, 5}, {1e3, -1e3}, {0, 1e200}};
  const Point centres[] = {{0.5, 0.5, 0}, {0.3, 0.45, 0}}; // a mesh vertex, and none
  const double directions[][2] = {{1, 3}, {3, 1}, {-1, 2}, {2, -1}, {3, -2}, {1, 2}};
  for (LumObject *mesh : {flat.object, high.object, quadrilaterals.object})
    for (const auto &z : heights)
      for (const Point &C : centres)
        for (const auto &u : directions) {
          const Point P1 = {C[0] - 0.3 * u[0], C[1] - 0.3 * u[1], z[0]};
          const Point P2 = {C[0] + 0.35 * u[0], C[1] + 0.35 * u[1], z[1]};
          SCOPED_TRACE(testing::Message() << "mesh of " << mesh->Ver.nbr << " vertices at z = "
                                          << mesh->crdVer[5] << ", P1 " << P1[0] << " " << P1[1] << " "
                                          << P1[2] << ", P2 " << P2[0] << " " << P2[1] << " " << P2[2]);
          const Plot plot = plotInFolder(dir(), mesh, P1, P2);
          ASSERT_GE(plot.rows.size(), 2u) << plot.printed;
          expectRowsOnTheLineAtTheirHeights(plot, P1, P2);
        }
}

} // namespace
