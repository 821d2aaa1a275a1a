#include "mesh_fixtures.h"
#include "topology_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

using fixtures::join;
using fixtures::Mesh;

namespace {

struct FreeDeleter {
  void operator()(double *p) const { free(p); }
};
using Values = std::unique_ptr<double[], FreeDeleter>;

std::string joinValues(const double *values, int n) {
  std::string out;
  for (int i = 0; i < n; i++) {
    char text[32];
    snprintf(text, sizeof text, "%g", values[i]);
    out += (i ? " " : "") + std::string(text);
  }
  return out;
}

// A curved element whose nodes sit at their lattice points: a unit simplex or cube, node j at vertex j + 1.
// Each node carries the value x + 10 y + 100 z of its position.
struct LatticeElement {
  Mesh mesh;
  EntTyp typ;
  int degree, shape, nodes;
  std::vector<std::array<double, 3>> xyz;
  std::vector<double> values; // element 1's block, after element 0's

  static double field(const std::array<double, 3> &p) { return p[0] + 10 * p[1] + 100 * p[2]; }

  LatticeElement(EntTyp t) : typ(t), degree(lum_Typ2Degree(t)), shape(lum_Typ2Shape(t)) {
    nodes = lum_ShapeNodeCount(shape, degree);
    const int dim = lum_LatticeDim(shape);
    const int *rows = DefaultNodeOrdering(shape, degree);
    static const double simplex[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int j = 0; j < nodes; j++) {
      std::array<double, 3> p = {0, 0, 0};
      const int *row = rows + dim * j;
      if (shape == LUM_HEX) {
        for (int c = 0; c < 3; c++) p[c] = double(row[c]) / degree;
      } else { // tetrahedron: barycentric weights of the vertices, each vertex found by its row
        for (int q = 0; q < 4; q++) {
          const int *vertexRow = rows + dim * q;
          int at = int(std::find(vertexRow, vertexRow + 4, degree) - vertexRow);
          for (int c = 0; c < 3; c++) p[c] += double(row[at]) / degree * simplex[q][c];
        }
      }
      xyz.push_back(p);
    }
    std::vector<double> flat;
    std::vector<int> list;
    for (int j = 0; j < nodes; j++) {
      flat.insert(flat.end(), xyz[j].begin(), xyz[j].end());
      list.push_back(j + 1);
    }
    mesh.vertices(flat, std::vector<int>(nodes, 0));
    mesh.elements(typ, list, {1});
    values.assign(nodes, 0.0);
    for (int j = 0; j < nodes; j++) values.push_back(field(xyz[j]));
  }

  // A surface element on face f whose vertices are the face's, started at `start` and reversed when asked;
  // its high-order nodes are found by position among the face's nodes. Also returns each node's position.
  std::vector<int> surfaceOn(int f, int start, bool reversed, std::vector<std::array<double, 3>> &positions) {
    LumStatus status;
    int n = 0, face[LUM_FACE_SLOT];
    lum_GetIthEntityFace(mesh.object, 1, typ, f, &n, face, &status);
    const int srfShape = n == lum_ShapeNodeCount(LUM_TRI, degree) ? LUM_TRI : LUM_QUA;
    const int nv = srfShape == LUM_TRI ? 3 : 4;
    std::vector<std::array<double, 3>> corner;
    for (int q = 0; q < nv; q++) corner.push_back(xyz[face[(start + (reversed ? nv - q : q)) % nv] - 1]);
    const int dim = lum_LatticeDim(srfShape);
    const int *rows = DefaultNodeOrdering(srfShape, degree);
    std::vector<int> srf;
    positions.clear();
    for (int m = 0; m < n; m++) {
      const int *a = rows + dim * m;
      std::array<double, 3> p = {0, 0, 0};
      for (int c = 0; c < 3; c++)
        p[c] = srfShape == LUM_TRI
                   ? (a[0] * corner[0][c] + a[1] * corner[1][c] + a[2] * corner[2][c]) / degree
                   : corner[0][c] + double(a[0]) / degree * (corner[1][c] - corner[0][c]) +
                         double(a[1]) / degree * (corner[3][c] - corner[0][c]);
      positions.push_back(p);
      for (int k = 0; k < n; k++) {
        const auto &x = xyz[face[k] - 1];
        if (std::abs(x[0] - p[0]) + std::abs(x[1] - p[1]) + std::abs(x[2] - p[2]) < 1e-12)
          srf.push_back(face[k]);
      }
    }
    EXPECT_EQ(static_cast<int>(srf.size()), n);
    return srf;
  }
};

TEST(SurfaceSolutions, ExistingSurfaceElementsTakeTheValuesAtTheirOwnNodes) {
  // Every face of curved tetrahedra and hexahedra, every start and both senses.
  for (EntTyp typ : {lum_TypTetP2(), lum_TypTetP3(), lum_TypHexQ2(), lum_TypHexQ3()}) {
    LatticeElement element(typ);
    const int nbrFac = element.shape == LUM_HEX ? 6 : 4, nv = element.shape == LUM_HEX ? 4 : 3;
    const int srfShape = element.shape == LUM_HEX ? LUM_QUA : LUM_TRI;
    const EntTyp srfTyp = lum_ShapeDeg2Typ(srfShape, element.degree);
    std::vector<int> nodes;
    std::vector<double> expected;
    std::vector<std::array<double, 3>> positions;
    int count = 0;
    for (int f = 0; f < nbrFac; f++)
      for (int start = 0; start < nv; start++)
        for (bool reversed : {false, true}) {
          std::vector<int> srf = element.surfaceOn(f, start, reversed, positions);
          nodes.insert(nodes.end(), srf.begin(), srf.end());
          for (const auto &p : positions) expected.push_back(LatticeElement::field(p));
          count++;
        }
    element.mesh.elements(srfTyp, nodes, std::vector<int>(count, 1));
    std::vector<int> rows(LUM_SRF2VOL_INTS * (count + 1), 0);
    LumStatus status;
    int *tri = srfShape == LUM_TRI ? rows.data() : nullptr,
        *qua = srfShape == LUM_QUA ? rows.data() : nullptr;
    ASSERT_EQ(lum_SetSurface2VolumeByTypAndRef(element.mesh.object, typ, tri, qua, &status), LUM_SUCCESS);
    const SolTyp solTyp = lum_ShapeDeg2SolTyp(element.shape, 1);
    const double *values[] = {element.values.data()};
    Values out(lum_GetSurfaceSolutionFromVolumeSolution(element.degree, &solTyp, values, &typ, 1, srfTyp,
                                                        count, rows.data(), &status));
    ASSERT_TRUE(out) << lum_Typ2Name(typ);
    const size_t nNod = expected.size() / count;
    for (size_t v = 0; v < expected.size(); v++)
      EXPECT_DOUBLE_EQ(out[nNod + v], expected[v])
          << lum_Typ2Name(typ) << " element " << v / nNod + 1 << " node " << v % nNod;
  }
}

TEST(SurfaceSolutions, AlignmentOfThePrintedCases) {
  // Triangle of degree 2, codes (1, 2, 0): node 3, (1 1 0), comes from face coordinates (1 0 1): face node 5.
  const int tri[6] = {0, 0, 0, 1, 2, 0};
  EXPECT_EQ(lum_AlignedFaceNode(LUM_TRI, 2, 3, tri), 5);
  // Quadrilateral of degree 2, codes (0, 1, 1): vertex 0 from face vertex 1, the centre from the centre.
  const int qua[6] = {0, 0, 0, 0, 1, 1};
  EXPECT_EQ(lum_AlignedFaceNode(LUM_QUA, 2, 0, qua), 1);
  EXPECT_EQ(lum_AlignedFaceNode(LUM_QUA, 2, 8, qua), 8);
  // No alignment: both direction codes set, a triangle code beyond 2.
  const int bad[6] = {0, 0, 0, 1, 1, 0}, badTri[6] = {0, 0, 0, 3, 1, 0};
  EXPECT_EQ(lum_AlignedFaceNode(LUM_QUA, 2, 0, bad), -1);
  EXPECT_EQ(lum_AlignedFaceNode(LUM_TRI, 2, 0, badTri), -1);
}

TEST(SurfaceSolutions, DegreeOutsideTheTablesGivesNoResult) {
  const int links[3] = {8, 1, 0}, rows[12] = {0};
  const double v[8] = {0};
  const double *values[] = {v};
  const SolTyp sol = 105;
  const EntTyp vol = 8;
  const int degrees[] = {1};
  LumStatus status;
  testing::internal::CaptureStderr();
  EXPECT_EQ(lum_GetCreatedSurfaceSolutionFromVolumeSolution(11, 105, v, 5, 1, links, &status), nullptr);
  EXPECT_EQ(lum_GetCreatedSurfaceSolutionFromVolumeSolutionFields(-1, 105, 3, v, 5, 1, links, &status),
            nullptr);
  EXPECT_EQ(lum_GetSurfaceSolutionFromVolumeSolution(11, &sol, values, &vol, 1, 5, 1, rows, &status),
            nullptr);
  EXPECT_EQ(lum_GetSurfaceSolutionFromVolumeSolutionFields(11, &sol, 1, values, &vol, 1, 7, 1, rows, &status),
            nullptr);
  EXPECT_EQ(lum_GetSurfaceSolutionFromVolumeSolutionDegMax(degrees, 11, 1, &sol, values, &vol, 1, 5, 1, rows,
                                                           &status),
            nullptr);
  std::string expected;
  for (int i = 0; i < 5; i++) expected += "wrong degree in input\n";
  EXPECT_EQ(testing::internal::GetCapturedStderr(), expected);
}

TEST(SurfaceSolutions, CreatedFacesTakeTheElementFaceNodes) {
  // Face links of a P2 tetrahedron: the face's values are the volume values at its local nodes, in order.
  LatticeElement element(lum_TypTetP2());
  const int links[6] = {15, 1, 2, 15, 1, 0};
  LumStatus status;
  Values out(
      lum_GetCreatedSurfaceSolutionFromVolumeSolution(2, 112, element.values.data(), 13, 2, links, &status));
  ASSERT_TRUE(out);
  for (int i = 1; i <= 2; i++) {
    int nbrLoc = 0, loc[9];
    lum_GetIthEntityTypLocalId(15, links[3 * (i - 1) + 2], &nbrLoc, loc, &status);
    for (int k = 0; k < 6; k++) EXPECT_EQ(out[6 * i + k], element.values[10 + loc[k]]) << i << " " << k;
  }
  // The same through a draw code of the rendering side (92: surface triangles of degree 1 with d = 2 nodes).
  Values drawn(
      lum_GetCreatedSurfaceSolutionFromVolumeSolution(2, 112, element.values.data(), 92, 2, links, &status));
  ASSERT_TRUE(drawn);
  EXPECT_EQ(joinValues(drawn.get() + 6, 12), joinValues(out.get() + 6, 12));
  // Three components per node.
  std::vector<double> vec;
  for (double x : element.values) vec.insert(vec.end(), {x, -x, 2 * x});
  Values fields(
      lum_GetCreatedSurfaceSolutionFromVolumeSolutionFields(2, 112, 3, vec.data(), 13, 2, links, &status));
  ASSERT_TRUE(fields);
  for (int k = 0; k < 12; k++) {
    EXPECT_EQ(fields[3 * (6 + k)], out[6 + k]);
    EXPECT_EQ(fields[3 * (6 + k) + 2], 2 * out[6 + k]);
  }
}

TEST(SurfaceSolutions, ElementSolutionGivesEachFaceItsElementValue) {
  const int links[6] = {8, 2, 1, 8, 1, 3};
  const double v[3] = {0, 10, 20};
  LumStatus status;
  Values out(lum_GetCreatedSurfaceSolutionFromVolumeSolution(0, 105, v, 5, 2, links, &status));
  ASSERT_TRUE(out);
  EXPECT_EQ(joinValues(out.get() + 1, 2), "20 10");
}

TEST(SurfaceSolutions, FaceOfAnotherSizeIsIncompatible) {
  // Quadrilateral faces of a hexahedron asked as triangles.
  const int links[3] = {11, 1, 0};
  const double v[16] = {0};
  LumStatus status;
  testing::internal::CaptureStderr();
  EXPECT_EQ(lum_GetCreatedSurfaceSolutionFromVolumeSolution(1, 108, v, 5, 1, links, &status), nullptr);
  EXPECT_EQ(lum_GetCreatedSurfaceSolutionFromVolumeSolutionFields(1, 108, 1, v, 5, 1, links, &status),
            nullptr);
  EXPECT_EQ(
      testing::internal::GetCapturedStderr(),
      "lum_GetCreatedSurfaceSolutionFromVolumeSolution : incompatibility between surface (sizFac = 4) and "
      "volume entities (nbrNod = 3)\nincompatibility between surface and volume entities\n");
}

TEST(SurfaceSolutions, SurfacesWithoutVolumeAreZeroAndCounted) {
  // Rows 1 and 3 name no kind given, row 2 names a kind without values; row 4 is linked.
  const int rows[30] = {0, 0, 0, 0, 0, 0, 9, 1, 0, 0, 1, 2, 10, 1, 0,
                        0, 1, 2, 0, 0, 0, 0, 0, 0, 8, 1, 0, 0,  1, 2};
  const double tet[8] = {0, 0, 0, 0, 5, 6, 7, 8};
  const double *values[] = {tet, nullptr};
  const SolTyp sols[] = {105, 106};
  const EntTyp vols[] = {8, 10};
  LumStatus status;
  testing::internal::CaptureStdout();
  Values out(lum_GetSurfaceSolutionFromVolumeSolution(1, sols, values, vols, 2, 5, 4, rows, &status));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\n%% Warning: For 3 surfaces, no volume found, values set to zero \n \n");
  ASSERT_TRUE(out);
  // Face 0 of a tetrahedron is (1 2 3) in local nodes.
  EXPECT_EQ(joinValues(out.get() + 3, 12), "0 0 0 0 0 0 0 0 0 6 7 8");
}

TEST(SurfaceSolutions, RaisedDegreeEqualsDegreeElevation) {
  // A degree-1 kind of tetrahedra and a degree-2 kind, both shown at degree 2.
  LatticeElement p2(lum_TypTetP2());
  const double p1[8] = {0, 0, 0, 0, 1, 3, 7, 20};
  const int rows[18] = {0, 0, 0, 0, 0, 0, 8, 1, 2, 2, 0, 1, 15, 1, 0, 0, 1, 2};
  const double *values[] = {p1, p2.values.data()};
  const SolTyp sols[] = {105, 112};
  const EntTyp vols[] = {8, 15};
  const int degrees[] = {1, 2};
  LumStatus status;
  Values out(lum_GetSurfaceSolutionFromVolumeSolutionDegMax(degrees, 2, 2, sols, values, vols, 2, 13, 2, rows,
                                                            &status));
  ASSERT_TRUE(out);
  // Face 2 of the degree-1 tetrahedron is (3 0 1): values 20 1 3, placed by the codes (2 0 1) at 1 3 20.
  std::vector<double> elevated = {1, 3, 20, 0, 0, 0};
  lum_ElevateDegree(13, 1, 2, elevated.data());
  EXPECT_EQ(joinValues(out.get() + 6, 6), joinValues(elevated.data(), 6));
  EXPECT_EQ(joinValues(out.get() + 6, 6), "1 3 20 2 11.5 10.5");
  // The degree-2 kind is copied as the plain form gives it.
  const double *p2Values[] = {p2.values.data()};
  testing::internal::CaptureStdout(); // row 1 names no kind here
  Values plain(
      lum_GetSurfaceSolutionFromVolumeSolution(2, &sols[1], p2Values, &vols[1], 1, 13, 2, rows, &status));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\n%% Warning: For 1 surfaces, no volume found, values set to zero \n \n");
  EXPECT_EQ(joinValues(out.get() + 12, 6), joinValues(plain.get() + 12, 6));
}

} // namespace
