// Plot over line, plane extraction and normals at edge vertices, run through their runners.
#include "app/tools/tools_two.h"
#include "file_fixtures.h"
#include "tool_fixtures.h"

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

namespace {

// The rows of a table: each row its blank-separated words, the "#" header left out.
std::vector<std::vector<std::string>> tableRows(const std::string &text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    rows.emplace_back();
    for (std::string w; words >> w;) rows.back().push_back(w);
  }
  return rows;
}

bool isNaNRow(const std::vector<std::string> &row) {
  for (const std::string &w : row)
    if (w != "NaN") return false;
  return true;
}

// A planar mesh: vertices (x, y), triangles and edges with their references, and optionally the scalar
// u = x at the vertices in name.sol.
void writePlanarMesh(const std::string &name, const std::vector<std::array<double, 2>> &vertices,
                     const std::vector<std::array<int, 4>> &tris,
                     const std::vector<std::array<int, 3>> &edges, bool withSolution) {
  std::ofstream out(name + ".mesh");
  out.precision(17);
  out << "MeshVersionFormatted 2\nDimension 2\nVertices\n" << vertices.size() << "\n";
  for (const auto &v : vertices) out << v[0] << " " << v[1] << " 0\n";
  if (!tris.empty()) {
    out << "Triangles\n" << tris.size() << "\n";
    for (const auto &t : tris) out << t[0] << " " << t[1] << " " << t[2] << " " << t[3] << "\n";
  }
  if (!edges.empty()) {
    out << "Edges\n" << edges.size() << "\n";
    for (const auto &e : edges) out << e[0] << " " << e[1] << " " << e[2] << "\n";
  }
  out << "End\n";
  if (!withSolution) return;
  std::ofstream sol(name + ".sol");
  sol.precision(17);
  sol << "MeshVersionFormatted 2\nDimension 2\nSolAtVertices\n" << vertices.size() << "\n1 1\n";
  for (const auto &v : vertices) sol << v[0] << "\n";
  sol << "End\n";
}

// The unit square cut in 2 x 2 cells of two triangles each; u = x.
void writeSquare(const std::string &name) {
  std::vector<std::array<double, 2>> v;
  for (int j = 0; j < 3; j++)
    for (int i = 0; i < 3; i++) v.push_back({0.5 * i, 0.5 * j});
  std::vector<std::array<int, 4>> tris;
  for (int j = 0; j < 2; j++)
    for (int i = 0; i < 2; i++) {
      int a = 3 * j + i + 1;
      tris.push_back({a, a + 1, a + 4, 1});
      tris.push_back({a, a + 4, a + 3, 1});
    }
  writePlanarMesh(name, v, tris, {}, true);
}

} // namespace

namespace {

// The unit square of n x n cells, two triangles each, stored with three coordinates at height z, and the
// field x + y + z at its vertices.
void writeSquareAtHeight(const std::string &base, int n, double z) {
  std::vector<Point> v;
  for (int j = 0; j <= n; j++)
    for (int i = 0; i <= n; i++) v.push_back({double(i) / n, double(j) / n, z});
  std::vector<Tri> tris;
  for (int j = 0; j < n; j++)
    for (int i = 0; i < n; i++) {
      const int a = (n + 1) * j + i + 1;
      tris.push_back({a, a + 1, a + n + 2, 1});
      tris.push_back({a, a + n + 2, a + n + 1, 1});
    }
  writeMeshText(base + ".mesh", v, {}, tris);
  writeSolText(base + ".sol", v, false);
}

// The side faces of the unit cube as triangles of reference 7, the top as reference 3.
void writeCubeSides(const std::string &name) {
  std::vector<Tri> tris;
  const int sides[4][4] = {{1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}};
  for (const auto &s : sides) {
    tris.push_back({s[0], s[1], s[2], 7});
    tris.push_back({s[0], s[2], s[3], 7});
  }
  tris.push_back({5, 6, 7, 3});
  tris.push_back({5, 7, 8, 3});
  writeMeshText(name + ".mesh", cubeVertices(), {}, tris);
  writeSolText(name + ".sol", cubeVertices(), false);
}

} // namespace

using LineTools = ToolTest;

TEST_F(LineTools, PlotAlongEdgesOfASquareGivesTheVerticesWithTheirValues) {
  writeSquare("sq");
  ToolResult r =
      runTool(runPlotLine, {"-plotline", "-in", "sq.mesh", "-p1", "0", ".5", "0", "-p2", "1", ".5", "0"});
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("  Thank you for using the plot over line mode of Lumoq 4\n"), std::string::npos);
  const std::string table = readText(path("sq.dat"));
  EXPECT_EQ(table.rfind("# Length-P1 X Y Z Sol\n", 0), 0u) << table;
  auto rows = tableRows(table);
  ASSERT_EQ(rows.size(), 3u) << table;
  for (size_t k = 0; k < rows.size(); k++) {
    ASSERT_EQ(rows[k].size(), 5u);
    const double length = std::stod(rows[k][0]), x = std::stod(rows[k][1]), u = std::stod(rows[k][4]);
    EXPECT_NEAR(length, 0.5 * k, 1e-12);
    EXPECT_NEAR(length, x, 1e-12);
    EXPECT_NEAR(u, x, 1e-12);
  }
  LumObjectPtr edges = readMesh(path("edges.mesh"));
  EXPECT_EQ(edges->dim, 2);
  EXPECT_EQ(edges->Ver.nbr, 3);
  EXPECT_EQ(edges->Edg.nbr, 2);
  EXPECT_EQ(edges->Cor.nbr, 2);
}

TEST_F(LineTools, PlotAcrossElementsInterpolatesAndASingleElementGivesItsTwoRows) {
  writeSquare("sq");
  struct Case {
    std::vector<std::string> p1, p2;
    size_t rows;
  };
  // Oblique across the square (crossing edges only), then a segment whose one crossed triangle has two
  // crossings (the triangle holding P2 has one and gives no row), then oblique with P2 at a height far above
  // the square (its crossings those of the same ends at z = 0).
  const Case cases[] = {{{"-0.1", "0.13", "0"}, {"1.1", "0.77", "0"}, 0},
                        {{"0.3", "-0.1", "0"}, {"0.6", "0.2", "0"}, 2},
                        {{"-1", "0.3", "0"}, {"2", "0.9", "1e13"}, 4}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.p2[2]);
    std::vector<std::string> args = {"-plotline", "-in", "sq", "-out", "cut.dat", "-p1"};
    args.insert(args.end(), c.p1.begin(), c.p1.end());
    args.push_back("-p2");
    args.insert(args.end(), c.p2.begin(), c.p2.end());
    ToolResult r = runTool(runPlotLine, args);
    EXPECT_EQ(r.code, 0) << r.output;
    auto rows = tableRows(readText(path("cut.dat")));
    if (c.rows) {
      EXPECT_EQ(rows.size(), c.rows);
    }
    ASSERT_GE(rows.size(), 2u);
    // Each row on the segment in x and y.
    const double x1 = std::stod(c.p1[0]), y1 = std::stod(c.p1[1]), dx = std::stod(c.p2[0]) - x1,
                 dy = std::stod(c.p2[1]) - y1;
    double previous = -1;
    for (const auto &row : rows) {
      ASSERT_FALSE(isNaNRow(row)) << "one chain has no separator";
      const double x = std::stod(row[1]), y = std::stod(row[2]);
      EXPECT_NEAR(((x - x1) * dy - (y - y1) * dx) / std::hypot(dx, dy), 0, 1e-12) << x << " " << y;
      EXPECT_NEAR(std::stod(row[4]), x, 1e-12);
      EXPECT_GT(std::stod(row[0]), previous);
      previous = std::stod(row[0]);
    }
  }
}

TEST_F(LineTools, PlotCrossesQuadrilaterals) {
  // Two unit squares side by side as quadrilaterals; u = x.
  std::ofstream(path("quads.mesh"))
      << "MeshVersionFormatted 2\nDimension 2\nVertices\n6\n0 0 0\n1 0 0\n2 0 0\n"
         "0 1 0\n1 1 0\n2 1 0\nQuadrilaterals\n2\n1 2 5 4 1\n2 3 6 5 1\nEnd\n";
  std::ofstream(path("quads.sol"))
      << "MeshVersionFormatted 2\nDimension 2\nSolAtVertices\n6\n1 1\n0\n1\n2\n0\n1\n2\nEnd\n";
  ToolResult r = runTool(
      runPlotLine, {"-plotline", "-in", "quads.mesh", "-p1", "-0.1", "0.2", "0", "-p2", "2.1", "0.7", "0"});
  EXPECT_EQ(r.code, 0) << r.output;
  auto rows = tableRows(readText(path("quads.dat")));
  ASSERT_EQ(rows.size(), 3u);
  for (size_t k = 0; k < rows.size(); k++) {
    EXPECT_NEAR(std::stod(rows[k][1]), double(k), 1e-12);
    EXPECT_NEAR(std::stod(rows[k][4]), double(k), 1e-12);
  }
}

TEST_F(LineTools, PlotThroughTetrahedraFollowsTheLinearFieldAndSeparatesTwoPieces) {
  // Two unit cubes of six tetrahedra, the second moved by 2 along x; u = x + y + z and a vector field.
  std::vector<Point> v = cubeVertices();
  std::vector<Tet> tets = cubeTets(v);
  for (int k = 0; k < 8; k++) v.push_back({v[k][0] + 2, v[k][1], v[k][2]});
  for (int k = 0; k < 6; k++)
    tets.push_back({tets[k][0] + 8, tets[k][1] + 8, tets[k][2] + 8, tets[k][3] + 8});
  writeMeshText(path("two.mesh"), v, tets);
  writeSolText(path("two.sol"), v);
  ToolResult r = runTool(runPlotLine, {"-plotline", "-in", "two.mesh", "-p1", "-0.5", "0.3", "0.4", "-p2",
                                       "3.5", "0.35", "0.45"});
  EXPECT_EQ(r.code, 0) << r.output;
  auto rows = tableRows(readText(path("two.dat")));
  int separators = 0;
  for (const auto &row : rows) {
    ASSERT_EQ(row.size(), 8u) << "4 + K numbers";
    if (isNaNRow(row)) {
      separators++;
      continue;
    }
    const double x = std::stod(row[1]), y = std::stod(row[2]), z = std::stod(row[3]);
    EXPECT_NEAR(std::stod(row[4]), x + y + z, 1e-6);
    EXPECT_NEAR(std::stod(row[5]), x, 1e-6);
  }
  EXPECT_EQ(separators, 1);
  EXPECT_GE(rows.size(), 5u);
  LumObjectPtr edges = readMesh(path("edges.mesh"));
  EXPECT_EQ(edges->Cor.nbr, 4);
}

TEST_F(LineTools, PlotRefusesCoincidentPointsAndReportsMissingOptions) {
  writeSquare("sq");
  ToolResult r =
      runTool(runPlotLine, {"-plotline", "-in", "sq.mesh", "-p1", "0", "0", "0", "-p2", "0", "0", "0"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.output.find("  ERROR: P1 and P2 must be two different points \n"), std::string::npos)
      << r.output;
  EXPECT_EQ(r.output.find("Thank you"), std::string::npos) << r.output;
  EXPECT_FALSE(exists("sq.dat"));
  EXPECT_FALSE(exists("edges.mesh"));
  r = runTool(runPlotLine, {"-plotline", "-in", "sq.mesh", "-p1", "0", "0"});
  EXPECT_NE(r.output.find("Argument missing, please check your command \n"), std::string::npos) << r.output;
  r = runTool(runPlotLine, {"-plotline", "-in", "sq.mesh", "-p1", "0", "0", "0"});
  EXPECT_NE(r.output.find("  ERROR: -p2 is missing"), std::string::npos) << r.output;
}

TEST_F(LineTools, PlotReportsAnOutputThatCannotBeOpened) {
  writeSquare("sq");
  std::filesystem::create_directory(path("sq.dat"));
  ToolResult r =
      runTool(runPlotLine, {"-plotline", "-in", "sq.mesh", "-p1", "0", ".5", "0", "-p2", "1", ".5", "0"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.output.find("Error opening file! sq.dat: not a regular file\n"), std::string::npos) << r.output;
  // The table and the mesh of edges are written together or not at all.
  EXPECT_FALSE(exists("edges.mesh"));
  std::filesystem::remove(path("sq.dat"));
  std::filesystem::create_directory(path("edges.mesh"));
  r = runTool(runPlotLine, {"-plotline", "-in", "sq.mesh", "-p1", "0", ".5", "0", "-p2", "1", ".5", "0"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.output.find("Error opening file! edges.mesh: not a regular file\n"), std::string::npos)
      << r.output;
  EXPECT_FALSE(exists("sq.dat"));
}

// A segment that crosses no element from side to side (it misses the mesh, touches it at one corner, or lies
// inside one element) fails with the reason and writes nothing; a mesh of edges left by an earlier run stays
// as it was, and the message says that nothing was written.
TEST_F(LineTools, PlotWritesNothingWhenNoElementIsCrossed) {
  writeSquare("sq");
  const std::string earlier = "MeshVersionFormatted 2\nDimension 2\nVertices\n0\nEnd\n";
  std::ofstream(path("edges.mesh")) << earlier;
  struct Case {
    const char *what;
    std::vector<std::string> p1, p2;
  };
  const Case cases[] = {
      {"misses the mesh", {"2", "2", "0"}, {"3", "2.5", "0"}},
      {"touches one corner", {"-1", "1", "0"}, {"1", "-1", "0"}},
      {"inside one triangle", {"0.3", "0.1", "0"}, {"0.4", "0.15", "0"}},
      {"inside two triangles, crossing their side", {"0.3", "0.1", "0"}, {"0.1", "0.3", "0"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = {"-plotline", "-in", "sq.mesh", "-p1"};
    args.insert(args.end(), c.p1.begin(), c.p1.end());
    args.push_back("-p2");
    args.insert(args.end(), c.p2.begin(), c.p2.end());
    ToolResult r = runTool(runPlotLine, args);
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(
        r.output.find("  Number of intersected vertices 0 \n  ERROR: the segment crosses no element from "
                      "side to side between P1 and P2: nothing written \n"),
        std::string::npos)
        << r.output;
    EXPECT_EQ(r.output.find("Thank you"), std::string::npos) << r.output;
    EXPECT_FALSE(exists("sq.dat"));
    EXPECT_EQ(readText(path("edges.mesh")), earlier);
  }
}

// Points so far out that placing the mesh along the segment overflows single precision (1e30 once said that
// the segment crossed no element) fail with the option and its values as typed, the farther one named (both
// when they are as far), and write nothing; a far point short of that is sampled. A planar mesh is cut in x
// and y: the heights of its ends, however far apart, are sampled (their rows those of the same ends at z = 0
// in x, y and values, each at its height on the segment), unless their difference overflows a double.
TEST_F(LineTools, PlotRefusesPointsWhoseUseOverflowsSinglePrecision) {
  writeSquare("sq");
  writeCube();
  const std::string single = "the segment overflows single precision on the mesh box";
  const struct {
    const char *mesh;
    std::vector<std::string> p1, p2;
    std::string said;
  } cases[] = {
      {"sq", {"-0.5", ".25", "0"}, {"1e30", ".25", "0"}, "-p2 1e30 .25 0: " + single},
      {"sq", {"-1e300", ".25", "0"}, {"1", ".25", "0"}, "-p1 -1e300 .25 0: " + single},
      {"cube6", {"0.5", ".25", "-0.5"}, {"0.5", ".25", "1e30"}, "-p2 0.5 .25 1e30: " + single},
      {"sq", {"-1e20", ".25", "0"}, {"1e20", ".25", "0"}, "-p1 -1e20 .25 0 and -p2 1e20 .25 0: " + single},
      {"sq",
       {"-0.5", ".25", "-1e308"},
       {"1", ".25", "1e308"},
       "-p1 -0.5 .25 -1e308 and -p2 1 .25 1e308: the heights of P1 and P2 lie too far apart: their "
       "difference "
       "overflows a double"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.said);
    std::vector<std::string> args = {"-plotline", "-in", c.mesh, "-out", "out", "-p1"};
    args.insert(args.end(), c.p1.begin(), c.p1.end());
    args.push_back("-p2");
    args.insert(args.end(), c.p2.begin(), c.p2.end());
    const ToolResult r = runTool(runPlotLine, args);
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_FALSE(exists("out.dat")) << r.output;
    EXPECT_FALSE(exists("edges.mesh")) << r.output;
    EXPECT_NE(r.output.find("  ERROR: " + c.said + ": nothing written \n"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("crosses no element"), std::string::npos) << r.output;
  }
  const ToolResult far = runTool(
      runPlotLine, {"-plotline", "-in", "sq.mesh", "-p1", "-0.5", ".25", "0", "-p2", "1e10", ".25", "0"});
  EXPECT_EQ(far.code, 0) << far.output;
  EXPECT_TRUE(exists("sq.dat"));

  auto plot = [&](const std::string &z1, const std::string &z2) {
    const ToolResult r = runTool(
        runPlotLine, {"-plotline", "-in", "sq.mesh", "-p1", "-0.5", "-0.25", z1, "-p2", "1.5", "0.75", z2});
    EXPECT_EQ(r.code, 0) << r.output;
    return tableRows(readText(path("sq.dat")));
  };
  const auto flat = plot("0", "0");
  ASSERT_EQ(flat.size(), 3u); // (0, 0), (0.5, 0.25) and (1, 0.5)
  for (const auto &z :
       std::vector<std::array<double, 2>>{{0, 1e20}, {-1e30, 1e30}, {1e39, 1e39}, {0, 1.7e308}}) {
    SCOPED_TRACE(std::to_string(z[0]) + " " + std::to_string(z[1]));
    char z1[32], z2[32];
    snprintf(z1, sizeof z1, "%.17g", z[0]);
    snprintf(z2, sizeof z2, "%.17g", z[1]);
    const auto rows = plot(z1, z2);
    ASSERT_EQ(rows.size(), flat.size());
    double previous = 0;
    for (size_t k = 0; k < rows.size(); k++) {
      for (int c : {1, 2, 4}) EXPECT_EQ(rows[k][c], flat[k][c]) << "row " << k;
      const double x = std::stod(rows[k][1]), t = (x + 0.5) / 2, height = std::stod(rows[k][3]);
      EXPECT_NEAR(height, z[0] + t * (z[1] - z[0]), 1e-12 * std::max(std::fabs(z[0]), std::fabs(z[1])));
      const double length = std::stod(rows[k][0]);
      EXPECT_TRUE(std::isfinite(length) && length >= previous) << "row " << k << ": " << rows[k][0];
      previous = length;
    }
  }
}

// Ends far beyond the mesh on a line that is not parallel to an axis: the rows are the crossings of that line
// (here through the corner (0, 0, 0) and (1, 0.3, 0.6), once written as the crossings of the cube's edge
// along x). Where ends lie so far out that the line cannot be placed on the mesh (1e27 times its size), the
// run says so, writes nothing and fails.
TEST_F(LineTools, PlotWithFarEndsSamplesTheGivenLineOrSaysItCannot) {
  writeCube();
  ToolResult r = runTool(runPlotLine, {"-plotline", "-in", "cube6.mesh", "-p1", "-1e18", "-3e17", "-6e17",
                                       "-p2", "1e18", "3e17", "6e17"});
  ASSERT_EQ(r.code, 0) << r.output;
  const auto rows = tableRows(readText(path("cube6.dat")));
  ASSERT_GE(rows.size(), 2u) << r.output;
  for (const auto &row : rows) {
    const double x = std::stod(row[1]), y = std::stod(row[2]), z = std::stod(row[3]);
    EXPECT_NEAR(y, 0.3 * x, 1e-12);
    EXPECT_NEAR(z, 0.6 * x, 1e-12);
    EXPECT_NEAR(std::stod(row[4]), x + y + z, 1e-12);
  }
  EXPECT_NEAR(std::stod(rows.front()[1]), 0, 1e-12);
  EXPECT_NEAR(std::stod(rows.back()[1]), 1, 1e-12);
  const std::string edges = readText(path("edges.mesh"));

  std::vector<Point> tiny = cubeVertices();
  for (Point &p : tiny)
    for (double &x : p) x *= 1e-9;
  writeMeshText(path("tiny.mesh"), tiny, cubeTets(cubeVertices()));
  writeSolText(path("tiny.sol"), tiny, false);
  const double x = 1.2345678912345e18, P1[3] = {-x, -0.3317 * x, -0.6123 * x};
  std::vector<std::string> args = {"-plotline", "-in", "tiny.mesh", "-p1"};
  for (const char *option : {"", "-p2"}) {
    if (*option) args.push_back(option);
    for (double c : P1) {
      char typed[32];
      snprintf(typed, sizeof typed, "%.17g", *option ? std::ldexp(-c, -40) : c);
      args.push_back(typed);
    }
  }
  r = runTool(runPlotLine, args);
  EXPECT_EQ(r.code, 1) << r.output;
  EXPECT_NE(r.output.find("  ERROR: the ends of the line lie too far from the mesh to place the line on it: "
                          "nothing written \n"),
            std::string::npos)
      << r.output;
  EXPECT_FALSE(exists("tiny.dat"));
  EXPECT_EQ(readText(path("edges.mesh")), edges);
}

// A segment lying in a boundary face of a volume mesh is sampled along the face, from where it enters the
// face to where it leaves it: the tetrahedra of the face give chords along it, merged into one polyline.
TEST_F(LineTools, PlotAlongABoundaryFaceFollowsIt) {
  writeCube();
  // The face z = 0 is cut along its diagonal y = x; the line y = 0.25 + 0.3 x crosses it at x = 5 / 14.
  const std::vector<std::string> segments[] = {{"-0.5", "0.1", "0", "1.5", "0.7", "0"},
                                               {"0", "0.25", "0", "1", "0.55", "0"}};
  for (const auto &s : segments) {
    SCOPED_TRACE(s[0]);
    ToolResult r = runTool(
        runPlotLine, {"-plotline", "-in", "cube6.mesh", "-p1", s[0], s[1], s[2], "-p2", s[3], s[4], s[5]});
    EXPECT_EQ(r.code, 0) << r.output;
    auto rows = tableRows(readText(path("cube6.dat")));
    ASSERT_EQ(rows.size(), 3u) << r.output;
    const double xs[3] = {0, 5.0 / 14, 1};
    for (int k = 0; k < 3; k++) {
      const auto &row = rows[k];
      const double x = std::stod(row[1]), y = std::stod(row[2]), z = std::stod(row[3]);
      EXPECT_NEAR(x, xs[k], 1e-12);
      EXPECT_NEAR(y, 0.25 + 0.3 * x, 1e-12);
      EXPECT_EQ(z, 0);
      EXPECT_NEAR(std::stod(row[4]), x + y + z, 1e-12);
    }
    LumObjectPtr edges = readMesh(path("edges.mesh"));
    EXPECT_EQ(edges->Ver.nbr, 3);
    EXPECT_EQ(edges->Edg.nbr, 2);
  }
}

// A mesh of triangles stored with three coordinates, as Gmsh writes every mesh, is plotted as planar when
// its vertices share one z; otherwise the refusal says what the tool needs.
TEST_F(LineTools, FlatTrianglesStoredWithThreeCoordinatesArePlottedAsPlanar) {
  writeSquareAtHeight(path("flat"), 2, 0.25);
  ToolResult r = runTool(runPlotLine, {"-plotline", "-in", "flat.mesh", "-p1", "-0.1", "0.13", "0.25", "-p2",
                                       "1.1", "0.77", "0.25"});
  EXPECT_EQ(r.code, 0) << r.output;
  auto rows = tableRows(readText(path("flat.dat")));
  ASSERT_GE(rows.size(), 5u) << r.output;
  for (const auto &row : rows) {
    ASSERT_EQ(row.size(), 5u);
    EXPECT_NEAR(std::stod(row[4]), std::stod(row[1]) + std::stod(row[2]) + 0.25, 1e-12);
  }
  LumObjectPtr edges = readMesh(path("edges.mesh"));
  EXPECT_EQ(edges->dim, 3);
  EXPECT_EQ(edges->crdVer[3 * 1 + 2], 0.25);

  // The sides of the unit cube are triangles at several z.
  writeCubeSides(path("box"));
  r = runTool(runPlotLine, {"-plotline", "-in", "box.mesh", "-p1", "0", "0", "0", "-p2", "1", "1", "0"});
  EXPECT_EQ(r.code, 1) << r.output;
  EXPECT_NE(
      r.output.find("  ERROR: nothing to do: this tool handles only (degree 1) Tetrahedra, or Triangles "
                    "Quadrilaterals whose vertices share one z \n  The mesh has Triangles, with z from 0 "
                    "to 1 \n"),
      std::string::npos)
      << r.output;
  EXPECT_FALSE(exists("box.dat"));
}

// A planar mesh stored with three coordinates at z = 7, the segment's ends at other heights: each row lies on
// the segment at its height, and Length-P1, its distance from P1, grows along the table. A row where the
// segment crosses the mesh at a vertex once took the vertex's height (Length-P1 7.011, 0.659, 0.791, 0.922,
// 7.100, 1.449 on the first segment); the vertices of a mesh edge that the segment runs along keep their own.
TEST_F(LineTools, PlotOverAPlanarMeshAtAnotherHeightKeepsItsRowsOnTheSegment) {
  writeSquareAtHeight(path("sq3z"), 4, 7);
  struct Case {
    const char *what;
    Point P1, P2;
    std::vector<double> along; // where the rows lie on the segment, from 0 at P1 to 1 at P2
    bool ownHeight;            // the rows are the vertices of mesh edges that the segment runs along
  };
  const Case cases[] = {
      {"through two vertices, ends at z = 0",
       {0.375, -0.375, 0},
       {1, 1.5, 0},
       {0.2, 1.0 / 3, 0.4, 7.0 / 15, 0.6, 11.0 / 15},
       false},
      {"through two vertices, ends at z = 0 and 3",
       {0.375, -0.375, 0},
       {1, 1.5, 3},
       {0.2, 1.0 / 3, 0.4, 7.0 / 15, 0.6, 11.0 / 15},
       false},
      {"along mesh edges, ends at z = 0 and 2",
       {-0.5, 0.5, 0},
       {1.5, 0.5, 2},
       {0.25, 0.375, 0.5, 0.625, 0.75},
       true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = {"-plotline", "-in", "sq3z.mesh", "-p1"};
    for (const Point *P : {&c.P1, &c.P2}) {
      if (P == &c.P2) args.push_back("-p2");
      for (double x : *P) args.push_back(std::to_string(x));
    }
    const ToolResult r = runTool(runPlotLine, args);
    ASSERT_EQ(r.code, 0) << r.output;
    const auto rows = tableRows(readText(path("sq3z.dat")));
    ASSERT_EQ(rows.size(), c.along.size()) << r.output;
    for (size_t k = 0; k < rows.size(); k++) {
      Point X;
      for (int d = 0; d < 3; d++) X[d] = c.P1[d] + c.along[k] * (c.P2[d] - c.P1[d]);
      if (c.ownHeight) X[2] = 7;
      for (int d = 0; d < 3; d++) EXPECT_NEAR(std::stod(rows[k][1 + d]), X[d], 1e-12) << "row " << k;
      const double length = std::hypot(std::hypot(X[0] - c.P1[0], X[1] - c.P1[1]), X[2] - c.P1[2]);
      EXPECT_NEAR(std::stod(rows[k][0]), length, 1e-12) << "row " << k;
      EXPECT_NEAR(std::stod(rows[k][4]), X[0] + X[1] + 7, 1e-12) << "row " << k;
    }
  }
}

// The meshes of edges carry their coordinates at full precision, as the table does: on a mesh of size 1e-7
// no two vertices collapse, and each one reads back as the table's point.
TEST_F(LineTools, LineMeshesKeepFullPrecision) {
  const double size = 1e-7;
  std::vector<Point> v = cubeVertices();
  for (Point &p : v)
    for (double &x : p) x *= size;
  writeMeshText(path("tiny.mesh"), v, cubeTets(cubeVertices()));
  writeSolText(path("tiny.sol"), v, false);
  ToolResult r = runTool(runPlotLine, {"-plotline", "-in", "tiny.mesh", "-p1", "-1e-8", "1.3e-8", "2.7e-8",
                                       "-p2", "1.2e-7", "7.7e-8", "6.1e-8"});
  ASSERT_EQ(r.code, 0) << r.output;
  auto rows = tableRows(readText(path("tiny.dat")));
  LumObjectPtr edges = readMesh(path("edges.mesh"));
  ASSERT_EQ(edges->Ver.nbr, static_cast<int>(rows.size()));
  for (int k = 0; k < edges->Ver.nbr; k++)
    for (int i = 0; i < 3; i++) EXPECT_EQ(edges->crdVer[3 * (k + 1) + i], std::stod(rows[k][1 + i]));

  // The plane sections of -extr: eight points at z = 0.5e-7, all apart.
  std::vector<Tri> sides;
  const int faces[4][4] = {{1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}};
  for (const auto &f : faces) {
    sides.push_back({f[0], f[1], f[2], 7});
    sides.push_back({f[0], f[2], f[3], 7});
  }
  writeMeshText(path("skin.mesh"), v, {}, sides);
  std::ofstream(path("planes.dat")) << "cutplaneequation 1 0 0 1 -0.5e-7\nreference 1 1 7\n";
  r = runTool(runExtr, {"-extr", "-in", "skin.mesh", "-dat", "planes.dat"});
  ASSERT_EQ(r.code, 0) << r.output;
  edges = readMesh(path("edges.mesh"));
  ASSERT_EQ(edges->Ver.nbr, 8);
  std::set<std::array<double, 2>> apart;
  for (int k = 1; k <= 8; k++) {
    EXPECT_NEAR(edges->crdVer[3 * k + 2], 0.5e-7, 1e-13);
    apart.insert({edges->crdVer[3 * k], edges->crdVer[3 * k + 1]});
  }
  EXPECT_EQ(apart.size(), 8u);
}

TEST_F(LineTools, ExtrWritesAClosedSectionWithItsFirstRowRepeated) {
  writeCubeSides(path("box"));
  std::ofstream(path("planes.dat")) << "# one plane\ncutplaneequation 1 0 0 1 -0.5 reference 1 1 7\n";
  ToolResult r = runTool(runExtr, {"-extr", "-in", "box.mesh", "-dat", "planes.dat"});
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("  Eq 0: 0 0 1 -0.5 \n"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find(" For Plane 0, number of surface entities cut = 8 \n"), std::string::npos);
  auto rows = tableRows(readText(path("sol_0.dat")));
  ASSERT_EQ(rows.size(), 9u);
  EXPECT_EQ(rows.front(), rows.back());
  for (const auto &row : rows) {
    ASSERT_EQ(row.size(), 4u);
    EXPECT_NEAR(std::stod(row[2]), 0.5, 1e-6);
    EXPECT_NEAR(std::stod(row[3]), std::stod(row[0]) + std::stod(row[1]) + 0.5, 1e-5);
  }
  LumObjectPtr edges = readMesh(path("edges.mesh"));
  EXPECT_EQ(edges->Ver.nbr, 8);
  EXPECT_EQ(edges->Edg.nbr, 8);
  EXPECT_EQ(edges->Cor.nbr, 0);
}

TEST_F(LineTools, ExtrScalesDFromInchesAndSeparatesTwoCurves) {
  writeCubeSides(path("box"));
  // x = 0.5 cuts the sides y = 0 and y = 1 (two open curves) and, with reference 3, the top.
  std::ofstream(path("p.dat")) << "reference 1 1 7\nCutPlaneEquation 1 1 0 0 -0.5\nfrominch\n";
  ToolResult r = runTool(runExtr, {"-extr", "-in", "box.mesh", "-dat", "p.dat", "-out", "res.dat"});
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("  Values for cut plane are given in inches \n"), std::string::npos);
  EXPECT_NE(r.output.find("  Eq 0: 1 0 0 -0.0127 \n"), std::string::npos) << r.output;
  auto rows = tableRows(readText(path("res.dat_0.dat")));
  int separators = 0;
  for (const auto &row : rows) separators += isNaNRow(row);
  EXPECT_EQ(separators, 1);
  EXPECT_EQ(rows.size(), 7u); // two curves of three points
}

TEST_F(LineTools, ExtrWithoutFieldsWritesOnlyTheEdgesAndReadsKeywordsAfterALoneHash) {
  writeCubeSides(path("box"));
  std::filesystem::remove(path("box.sol"));
  std::ofstream(path("p.dat")) << "CUTPLANEEQUATION 1 0 0 1 -0.5\n# reference 1 1 7\n";
  ToolResult r = runTool(runExtr, {"-extr", "-in", "box.mesh", "-dat", "p.dat"});
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find(" For Plane 0, number of surface entities cut = 8 \n"), std::string::npos)
      << r.output;
  EXPECT_FALSE(exists("sol_0.dat"));
  LumObjectPtr edges = readMesh(path("edges.mesh"));
  EXPECT_EQ(edges->Edg.nbr, 8);
  EXPECT_EQ(edges->Edg.ref[1], 7);
}

// A plane file that cannot be read, or gives no plane to cut with, fails the run.
TEST_F(LineTools, ExtrReportsAMissingFileAndMismatchedCounts) {
  writeCubeSides(path("box"));
  ToolResult r = runTool(runExtr, {"-extr", "-in", "box.mesh", "-dat", "none.dat"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.output.find("\n  Please provide a parameters file with -dat \n \n"), std::string::npos)
      << r.output;
  std::ofstream(path("p.dat")) << "cutplaneequation 2 0 0 1 -0.5 0 0 1 -0.2\nreference 1 1 7\n";
  r = runTool(runExtr, {"-extr", "-in", "box.mesh", "-dat", "p.dat"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(
      r.output.find("ERROR: the number of cut plane is different in the definition in the references \n"),
      std::string::npos)
      << r.output;
  std::ofstream(path("q.dat")) << "cutplaneequation 1 0 0 x -0.5\nreference 1 1 7\n";
  r = runTool(runExtr, {"-extr", "-in", "box.mesh", "-dat", "q.dat"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.output.find("## ERROR: Lumoq: cutplaneequation: ERROR WHILE READING DOUBLE VALUE (x)\n"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("Plane 0 is skipped"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("  ERROR: no cut plane could be read from q.dat: nothing written \n"),
            std::string::npos)
      << r.output;
  EXPECT_FALSE(exists("sol_0.dat"));
  EXPECT_FALSE(exists("edges.mesh"));
}

TEST_F(LineTools, NormalsOnACirclePointOutwardsWithUnitLength) {
  const int K = 12;
  std::vector<std::array<double, 2>> v;
  std::vector<std::array<int, 3>> edges;
  for (int k = 0; k < K; k++) {
    const double a = 2 * M_PI * k / K;
    v.push_back({2 + std::cos(a), 3 + std::sin(a)});
    edges.push_back({k + 1, (k + 1) % K + 1, 4});
  }
  writePlanarMesh(path("circle"), v, {}, edges, false);
  Runner normals = [](int argc, char **argv, int *) { return runNormalsVerEdg(argc, argv, nullptr); };
  ToolResult r = runTool(normals, {"-normalsveredg", "-in", "circle.mesh", "-ref", "1-4", "-dist", "0.5"});
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("Number of edges found 12 \n"), std::string::npos) << r.output;
  auto rows = tableRows(readText(path("normals_vertices_edges.dat")));
  ASSERT_EQ(rows.size(), static_cast<size_t>(K));
  for (const auto &row : rows) {
    ASSERT_EQ(row.size(), 6u);
    const double x = std::stod(row[0]) - 2, y = std::stod(row[1]) - 3;
    const double nx = std::stod(row[2]), ny = std::stod(row[3]);
    EXPECT_NEAR(std::hypot(nx, ny), 1, 1e-12);
    EXPECT_NEAR(nx, x, 1e-12);
    EXPECT_NEAR(ny, y, 1e-12);
    EXPECT_NEAR(std::stod(row[4]), x + 2 + 0.5 * nx, 1e-12);
  }
  LumObjectPtr mesh = readMesh(path("normals.mesh"));
  EXPECT_EQ(mesh->Ver.nbr, 2 * K);
  EXPECT_EQ(mesh->Edg.nbr, K);
}

TEST_F(LineTools, NormalsRefuseAVertexWhoseEdgeNormalsCancel) {
  // A hairpin: the edges 1-2 and 2-3 lie on one line in opposite directions around vertex 2.
  writePlanarMesh(path("pin"), {{0, 0}, {1, 0}, {0, 0}}, {}, {{{1, 2, 1}}, {{2, 3, 1}}}, false);
  Runner normals = [](int argc, char **argv, int *) { return runNormalsVerEdg(argc, argv, nullptr); };
  ToolResult r = runTool(normals, {"-normalsveredg", "-in", "pin.mesh", "-ref", "1"});
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("normals at vertex 2 cancel"), std::string::npos) << r.output;
  for (const auto &row : tableRows(readText(path("normals_vertices_edges.dat"))))
    for (const std::string &w : row) EXPECT_TRUE(std::isfinite(std::stod(w))) << w;
}

// Every tool that writes a line mesh (plot over line in 3-D and 2-D, plane extraction, edge normals) writes
// it in version 2, which Gmsh and meshio read (a version 3 ASCII file is refused by both).
TEST_F(LineTools, LineMeshesAreWrittenInVersion2AndReadByGmshAndMeshio) {
  std::vector<Point> v = cubeVertices();
  writeMeshText(path("cube.mesh"), v, cubeTets(v));
  writeSolText(path("cube.sol"), v);
  writeSquare("sq");
  writeCubeSides(path("box"));
  std::ofstream(path("planes.dat")) << "cutplaneequation 1 0 0 1 -0.5\nreference 1 1 7\n";
  std::vector<std::array<double, 2>> circle;
  std::vector<std::array<int, 3>> arcs;
  for (int k = 0; k < 6; k++) {
    circle.push_back({std::cos(k * M_PI / 3), std::sin(k * M_PI / 3)});
    arcs.push_back({k + 1, (k + 1) % 6 + 1, 4});
  }
  writePlanarMesh(path("circle"), circle, {}, arcs, false);
  Runner normals = [](int argc, char **argv, int *) { return runNormalsVerEdg(argc, argv, nullptr); };
  struct Case {
    const char *what;
    Runner runner;
    std::vector<std::string> args;
    const char *written;
    const char *meshio; // meshio's summary: vertex count and cells
  };
  const Case cases[] = {
      {"plot over line through tetrahedra",
       runPlotLine,
       {"-plotline", "-in", "cube.mesh", "-p1", "-0.5", "0.3", "0.4", "-p2", "1.5", "0.35", "0.45"},
       "edges.mesh",
       "4 [('line', 3)]\n"},
      {"plot over line across triangles",
       runPlotLine,
       {"-plotline", "-in", "sq.mesh", "-p1", "0", ".5", "0", "-p2", "1", ".5", "0"},
       "edges.mesh",
       "3 [('line', 2)]\n"},
      {"plane extraction",
       runExtr,
       {"-extr", "-in", "box.mesh", "-dat", "planes.dat"},
       "edges.mesh",
       "8 [('line', 8)]\n"},
      {"edge normals",
       normals,
       {"-normalsveredg", "-in", "circle.mesh", "-ref", "4"},
       "normals.mesh",
       "12 [('line', 6)]\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(path(c.written));
    ToolResult r = runTool(c.runner, c.args);
    ASSERT_EQ(r.code, 0) << r.output;
    const std::string name = path(c.written);
    EXPECT_EQ(readText(name).rfind("MeshVersionFormatted 2\n", 0), 0u) << readText(name);
    if (const PeerRead gmsh = gmshCheck(name); gmsh.ran) {
      EXPECT_EQ(gmsh.code, 0) << gmsh.out;
      EXPECT_EQ(gmsh.out.find("Error"), std::string::npos) << gmsh.out;
    }
    if (const PeerRead meshio = meshioRead(name); meshio.ran) {
      EXPECT_EQ(meshio.code, 0) << meshio.out;
      EXPECT_EQ(meshio.out, c.meshio);
    }
  }
}
