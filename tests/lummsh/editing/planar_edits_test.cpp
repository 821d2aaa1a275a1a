/*
 * Tests the geometric queries, edge swap and edge split on planar meshes built by the Fan and Mesh
 * fixtures. A triangle counts as valid when it turns counter-clockwise about the mesh normal and
 * is not flat. Swap and split return 0 on success and 1 on refusal. Each refusal is checked for
 * its exact printed reason and for an unchanged mesh. Each split is followed through appended
 * vertices, rewritten and appended triangles, feature edges, and vertex and triangle fields.
 */
#include "lummsh/editing/editing.h"

#include "planar_fixtures.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>

namespace {

using edits::Fan;
using edits::Mesh;
using edits::printed;

TEST(PlanarQueries, EdgesCornersAndTriangles) {
  Fan fan;
  EXPECT_EQ(lum_IsCorner(fan.object, 4), 1);
  EXPECT_EQ(lum_IsCorner(fan.object, 7), 0);
  // Edge 1-7 is one of the two feature edges; 7-2 is not.
  EXPECT_EQ(lum_CountEdges(fan.object, 7, 1), 1);
  EXPECT_EQ(lum_CountEdges(fan.object, 7, 2), 0);
  int count = 0, tris[2] = {-1, -1};
  lum_FindEdgeTriangles(fan.object, 1, 7, &count, tris);
  // Triangles 1 (7, 1, 2) and 6 (7, 6, 1) share edge 1-7 and come back in that order.
  EXPECT_EQ(count, 2);
  EXPECT_EQ(tris[0], 1);
  EXPECT_EQ(tris[1], 6);
  count = 0;
  lum_FindEdgeTriangles(fan.object, 1, 2, &count, tris);
  EXPECT_EQ(count, 1);
  // Only triangle 1 holds boundary edge 1-2, and the unused second slot is set to 0, overwriting
  // the 6 left from the previous lookup.
  EXPECT_EQ(tris[1], 0);
  EXPECT_EQ(lum_IsTriangleValid(fan.object, 7, 1, 2), 1);
  // Reversed vertex order turns clockwise, which fails validity but not the orientation-free
  // degeneracy test.
  EXPECT_EQ(lum_IsTriangleValid(fan.object, 7, 2, 1), 0);
  EXPECT_EQ(lum_IsTriangleNonDegenerate(fan.object, 7, 2, 1), 1);
  // Read as vertex 3 in triangle 2 (7, 2, 3): triangle 3 is (7, 3, 4) and has no vertex 2.
  EXPECT_EQ(lum_IsTriangleVertex(fan.object, 3, 2), 1);
  EXPECT_EQ(lum_IsTriangleVertex(fan.object, 3, 99), 0);
  const int a[3] = {4, 5, 6};
  EXPECT_EQ(IsIntInArray(5, 3, a), 1);
  EXPECT_EQ(IsIntInArray(5, 0, a), 0);
  double u[3] = {1, 0, 0}, w[3] = {0, 1, 0}, out[3];
  CrossProduct(u, w, out);
  EXPECT_EQ(std::vector<double>(out, out + 3), (std::vector<double>{0, 0, 1}));
  // The edge vector runs from the first vertex to the second: (1, 0, 0) - (0, 0, 0).
  lum_GetEdgeVector(fan.object, 7, 1, out);
  EXPECT_EQ(std::vector<double>(out, out + 3), (std::vector<double>{1, 0, 0}));
}

TEST(PlanarQueries, CollinearTrianglesAreInvalidWhateverTheirOrder) {
  Mesh mesh;
  mesh.points({0, 0, 0, 1, 0, 0, 2, 0, 0});
  EXPECT_EQ(lum_IsTriangleValid(mesh.object, 1, 2, 3), 0);
  EXPECT_EQ(lum_IsTriangleValid(mesh.object, 3, 2, 1), 0);
  EXPECT_EQ(lum_IsTriangleNonDegenerate(mesh.object, 1, 2, 3), 0);
  // The tolerance is relative: a tiny well-shaped triangle is valid.
  Mesh tiny;
  tiny.points({0, 0, 0, 1e-6, 0, 0, 0, 1e-6, 0});
  EXPECT_EQ(lum_IsTriangleValid(tiny.object, 1, 2, 3), 1);
}

TEST(PlanarQueries, FlatMeshOutsideTheZPlaneUsesItsNormal) {
  // Two triangles in the plane x = 1, turning counter-clockwise seen from +x.
  Mesh mesh(3);
  mesh.points({1, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1});
  mesh.elements(LUM_TYP_TRI, {1, 2, 3, 1, 3, 4}, {1, 1});
  // The edges from vertex 1, (0, 1, 0) and (0, 1, 1), have cross product (1, 0, 0); its z part is
  // 0, so only the plane normal can tell the two orders apart.
  EXPECT_EQ(lum_IsTriangleValid(mesh.object, 1, 2, 3), 1);
  EXPECT_EQ(lum_IsTriangleValid(mesh.object, 1, 3, 2), 0);
}

TEST(Swap, ConvexQuadrilateralExchangesItsDiagonal) {
  Fan fan;
  // Triangles 1 and 2 are the two on edge 7-2; the swap prints nothing and replaces diagonal 7-2
  // of quad 7 1 2 3 with 1-3.
  EXPECT_EQ(printed([&] { EXPECT_EQ(lum_SwapEdge(fan.object, 7, 2, 1, 2), 0); }), "");
  std::vector<int> tri = fan.triangles();
  EXPECT_EQ(std::vector<int>(tri.begin(), tri.begin() + 6), (std::vector<int>{7, 1, 3, 1, 2, 3}));
  EXPECT_EQ(lum_IsTriangleValid(fan.object, 7, 1, 3), 1);
  EXPECT_EQ(lum_IsTriangleValid(fan.object, 1, 2, 3), 1);
}

// One refused swap: its points, its triangles, the edge a-b to swap and the exact text printed.
struct Refusal {
  const char *name;
  std::vector<double> xyz;
  std::vector<int> tri;
  int a, b;
  std::string message;
};

// Parameters print as their names.
void PrintTo(const Refusal &c, std::ostream *os) {
  *os << c.name;
}

class SwapRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(SwapRefusal, PrintsWhyAndChangesNothing) {
  const Refusal &r = GetParam();
  Mesh mesh;
  mesh.points(r.xyz);
  mesh.elements(LUM_TYP_TRI, r.tri, std::vector<int>(r.tri.size() / 3, 1));
  std::vector<int> before = mesh.nodes(mesh.object->Tri, 3);
  // In each case the triangles passed, 1 and 2, are the two on edge a-b.
  EXPECT_EQ(printed([&] { EXPECT_EQ(lum_SwapEdge(mesh.object, r.a, r.b, 1, 2), 1); }), r.message);
  EXPECT_EQ(mesh.nodes(mesh.object->Tri, 3), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SwapRefusal,
    testing::Values(
        // A dart: vertex 4 lies inside the triangle 1 2 3.
        Refusal{"Dart",
                {0, 0, 0, 2, 1, 0, 0, 2, 0, 0.5, 1, 0},
                {1, 2, 4, 2, 3, 4},
                2,
                4,
                "\nThe initial quad is not convex. \nSo there is no swap for edge 2-4.\n \n"},
        // The fan with its centre pushed towards vertex 1: swapping 7-1 would fold triangle 6.
        Refusal{"PushedCentre",
                {1, 0,    0,          0.5, 0.8660254, 0,          -0.5, 0.8660254, 0, -1, 0,
                 0, -0.5, -0.8660254, 0,   0.5,       -0.8660254, 0,    0.6,       0, 0},
                {7, 1, 2, 7, 6, 1},
                7,
                1,
                "\nThe initial quad is not convex. \nSo there is no swap for edge 7-1.\n \n"},
        // Four collinear points: the new triangle 1 would be a line.
        Refusal{"Flat",
                {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0},
                {1, 2, 3, 3, 2, 4},
                2,
                3,
                "\nTriangle 1 would become a line after a swap. \nSo there is no swap for edge 2-3.\n \n"}),
    [](const testing::TestParamInfo<Refusal> &info) { return std::string(info.param.name); });

TEST(Split, InteriorEdgeAddsAVertexAndTwoTriangles) {
  Fan fan;
  std::vector<double> values = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // The vector field holds two values per vertex, at 2 * v and 2 * v + 1: vertex 7 holds (4, 10)
  // and vertex 2 holds (2, 20).
  values[2 * 7] = 4, values[2 * 7 + 1] = 10, values[2 * 2] = 2, values[2 * 2 + 1] = 20;
  fixtures::append(fan.object->Ver.sol, fixtures::field(2, LUM_VECTOR, 7, 1, values, "", 0));
  int count = 0, tris[2];
  lum_FindEdgeTriangles(fan.object, 7, 2, &count, tris);
  std::string out = printed([&] { EXPECT_EQ(lum_SplitEdge(fan.object, 7, 2, count, tris, 50), 0); });
  EXPECT_EQ(out, "\n  Edge 7-2 has been successfully split into edge 7-8 and edge 8-2.\n");
  EXPECT_EQ(fan.object->Ver.nbr, 8);
  // Halfway between vertex 7 at (0, 0) and vertex 2 at (0.5, √3 / 2).
  EXPECT_NEAR(fan.object->crdVer[24], 0.25, 1e-15);
  EXPECT_NEAR(fan.object->crdVer[25], std::sqrt(3.0) / 4, 1e-15);
  ASSERT_EQ(fan.object->Tri.nbr, 8);
  std::vector<int> tri = fan.triangles();
  // Triangles 1 and 2 are rewritten to end at 8. Their other halves, (8, 1, 2) and (8, 2, 3), are
  // appended as triangles 7 and 8 with the references copied.
  EXPECT_EQ(std::vector<int>(tri.begin(), tri.begin() + 6), (std::vector<int>{7, 1, 8, 7, 8, 3}));
  EXPECT_EQ(std::vector<int>(tri.begin() + 18, tri.end()), (std::vector<int>{8, 1, 2, 8, 2, 3}));
  EXPECT_EQ(fan.refs(fan.object->Tri), (std::vector<int>{1, 1, 1, 2, 2, 2, 1, 1}));
  for (int t = 1; t <= 8; t++)
    EXPECT_EQ(lum_IsTriangleValid(fan.object, tri[3 * t - 3], tri[3 * t - 2], tri[3 * t - 1]), 1);
  const LumSolution *sol = fan.object->Ver.sol;
  EXPECT_EQ(sol->nbrEnt, 8);
  // Vertex 8 gets the average of (4, 10) and (2, 20), which is (3, 15) at 50 %.
  EXPECT_EQ(sol->values[16], 3);
  EXPECT_EQ(sol->values[17], 15);
  // Edge 7-2 is not a feature edge, so the edge list is untouched.
  EXPECT_EQ(fan.object->Edg.nbr, 2);
}

TEST(Split, FeatureEdgeAndBoundaryEdge) {
  Fan fan;
  fixtures::append(fan.object->Tri.sol, fixtures::field(2, LUM_SCALAR, 6, 1, {0, 1, 2, 3, 4, 5, 6}, "", 0));
  int count = 0, tris[2];
  lum_FindEdgeTriangles(fan.object, 1, 7, &count, tris);
  printed([&] { EXPECT_EQ(lum_SplitEdge(fan.object, 1, 7, count, tris, 50), 0); });
  // Feature edge 1 is cut to 1-8, and its other half 8-7 is appended with the same reference 5.
  EXPECT_EQ(fan.nodes(fan.object->Edg, 2), (std::vector<int>{1, 8, 7, 4, 8, 7}));
  EXPECT_EQ(fan.refs(fan.object->Edg), (std::vector<int>{5, 5, 5}));
  // The new triangles carry the field values of the triangles they come from.
  const LumSolution *sol = fan.object->Tri.sol;
  EXPECT_EQ(sol->nbrEnt, 8);
  // Appended triangles 7 and 8 take the values of triangles 1 and 6, the pair on edge 1-7.
  EXPECT_EQ(std::vector<double>(sol->values + 7, sol->values + 9), (std::vector<double>{1, 6}));

  count = 0;
  lum_FindEdgeTriangles(fan.object, 3, 4, &count, tris);
  printed([&] { EXPECT_EQ(lum_SplitEdge(fan.object, 3, 4, count, tris, 25), 0); });
  EXPECT_EQ(fan.object->Ver.nbr, 9);
  // Boundary edge 3-4 lies only in triangle 3, so one vertex and one triangle are added.
  EXPECT_EQ(fan.object->Tri.nbr, 9);
  std::vector<int> tri = fan.triangles();
  EXPECT_EQ(std::vector<int>(tri.begin() + 6, tri.begin() + 9), (std::vector<int>{7, 3, 9}));
  EXPECT_EQ(std::vector<int>(tri.begin() + 24, tri.end()), (std::vector<int>{7, 9, 4}));
}

TEST(Split, AddVertexAppendsOnly) {
  Fan fan;
  // Number 3 is already taken and is refused; 8, one past the last vertex, is appended.
  EXPECT_EQ(lum_AddVertex(fan.object, 3, 9, 9, 9, 1), LUM_FAILURE);
  EXPECT_EQ(fan.object->Ver.nbr, 7);
  EXPECT_EQ(lum_AddVertex(fan.object, 8, 9, 8, 7, 4), LUM_SUCCESS);
  EXPECT_EQ(std::vector<double>(fan.object->crdVer + 24, fan.object->crdVer + 27),
            (std::vector<double>{9, 8, 7}));
  EXPECT_EQ(fan.object->Ver.ref[8], 4);
}

TEST(Split, RefusalsChangeNothing) {
  Fan fan;
  auto before = fan.state();
  int tris[2] = {0, 0};
  EXPECT_EQ(printed([&] { EXPECT_EQ(lum_SplitEdge(fan.object, 1, 3, 0, tris, 50), 1); }),
            "No split can be made as the edge does not belong to any triangle.");
  // A third triangle on edge 7-1.
  Fan three;
  // Appending (1, 7, 3) as a seventh triangle gives edge 7-1 three triangles, 1, 6 and 7, which
  // the split refuses.
  three.elements(LUM_TYP_TRI, {7, 1, 2, 7, 2, 3, 7, 3, 4, 7, 4, 5, 7, 5, 6, 7, 6, 1, 1, 7, 3},
                 {1, 1, 1, 2, 2, 2, 3});
  int count = 0;
  lum_FindEdgeTriangles(three.object, 7, 1, &count, tris);
  EXPECT_EQ(count, 3);
  auto threeBefore = three.state();
  EXPECT_EQ(printed([&] { EXPECT_EQ(lum_SplitEdge(three.object, 7, 1, count, tris, 50), 1); }),
            "\nThe edge 7-1 belongs to 3 triangles. So there is no split.\n");
  EXPECT_EQ(three.state(), threeBefore);
  EXPECT_EQ(fan.state(), before);
}

} // namespace
