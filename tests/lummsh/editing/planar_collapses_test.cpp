/*
 * Tests edge collapse, vertex moves and relocation, triangle and vertex removal, and ball and
 * barycentre queries on small planar meshes. Each test builds its own mesh, mostly the hexagon
 * Fan. It runs one editing call inside printed so the console text can be compared exactly, then
 * reads back counts, nodes, references, coordinates or field values. Refusals are checked against
 * a state() snapshot, so they must leave triangles, edges, references and coordinates untouched.
 */
#include "lummsh/editing/editing.h"

#include "planar_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using edits::Fan;
using edits::Mesh;
using edits::printed;

TEST(Collapse, InteriorEdgeOfTheFan) {
  Fan fan;
  std::string out = printed([&] { EXPECT_EQ(lum_CollapseEdge(fan.object, 7, 2, 50), 1); });
  EXPECT_EQ(out, "\n  With percentage 50.000000 %, edge 7-2 has been successfully collapsed.\n");
  // The collapse point is appended as vertex 8; neither 7 nor 2 is removed from the vertex list.
  EXPECT_EQ(fan.object->Ver.nbr, 8);
  // Triangles 1 and 2, the two on edge 7-2, are gone; triangles 3 to 6 keep their order and
  // references, with 8 in place of 7.
  EXPECT_EQ(fan.triangles(), (std::vector<int>{8, 3, 4, 8, 4, 5, 8, 5, 6, 8, 6, 1}));
  EXPECT_EQ(fan.refs(fan.object->Tri), (std::vector<int>{1, 2, 2, 2}));
}

TEST(Collapse, FoldingTriangleRefusesSilently) {
  Fan fan;
  auto before = fan.state();
  // M beyond the far side of the hexagon folds triangle 5 over while triangle 3 stays positive.
  EXPECT_EQ(printed([&] { EXPECT_EQ(lum_CollapseEdge(fan.object, 7, 2, -300), 0); }), "");
  EXPECT_EQ(fan.state(), before);
  // A refusal appends no vertex either.
  EXPECT_EQ(fan.object->Ver.nbr, 7);
}

TEST(Collapse, DegenerateTriangleRefuses) {
  Fan fan;
  auto before = fan.state();
  // Collapsing 7-1 onto vertex 4's side: M at (-1, 0) makes triangle 3 (7, 3, 4) flat.
  EXPECT_EQ(lum_CollapseEdge(fan.object, 1, 7, 200), 0);
  EXPECT_EQ(fan.state(), before);
}

TEST(MoveAndRelocate, MessagesAndResults) {
  Fan fan(0.3, 0.2);
  EXPECT_EQ(printed([&] { EXPECT_EQ(lum_MoveVertex(fan.object, 9, 0, 0, 0), 0); }),
            "\nThe vertex you picked does not exist in the mesh.");
  EXPECT_EQ(printed([&] { EXPECT_EQ(lum_MoveVertex(fan.object, 1, 0, 0, 0), 0); }),
            "\nThe vertex you picked is a corner. Change the coordinates.");
  EXPECT_EQ(printed([&] { EXPECT_EQ(lum_MoveVertex(fan.object, 3, 0, 0, 0), 1); }),
            "\n  The vertex 3 has been successfully moved to (0.000000, 0.000000, 0.000000).\n \n");
  EXPECT_EQ(printed([&] { EXPECT_EQ(lum_RelocateVertexToBallBarycentre(fan.object, 1), 0); }),
            "\nThe vertex you picked is a corner. Change the coordinates. \n");
  EXPECT_EQ(printed([&] { EXPECT_EQ(lum_RelocateVertexToBallBarycentre(fan.object, 0), 0); }),
            "\nThe vertex you picked does not exist. Change the coordinates. \n");
  // Vertex 8 belongs to no triangle, so its ball is empty and relocation is refused.
  lum_AddVertex(fan.object, 8, 5, 5, 0, 0);
  EXPECT_EQ(printed([&] { EXPECT_EQ(lum_RelocateVertexToBallBarycentre(fan.object, 8), 0); }),
            "\nThe ball of the vertex contains 0 triangles.");
}

TEST(MoveAndRelocate, BarycentreOfTheBallOrMiddleOfTheFeatureLine) {
  Fan free(0.3, 0.2);
  // With no feature edges, vertex 7 goes to the ball barycentre, which is the origin here whatever
  // its start at (0.3, 0.2).
  free.object->Edg.nbr = 0;
  std::string out = printed([&] { EXPECT_EQ(lum_RelocateVertexToBallBarycentre(free.object, 7), 1); });
  // Only the opening is compared; the printed barycentre coordinates are checked through crdVer
  // below.
  EXPECT_EQ(
      out.rfind("\n  There are 6 triangles in the ball of vertex 7.\n  Coordinates of the barycentre are : ",
                0),
      0u);
  const std::string last =
      "\n  Vertex 7 has been successfully relocated to the barycentre of the ball. \n \n";
  EXPECT_EQ(out.substr(out.size() - last.size()), last);
  EXPECT_NEAR(free.object->crdVer[21], 0, 1e-15);
  EXPECT_NEAR(free.object->crdVer[22], 0, 1e-15);

  // On the feature line 1-7-3, the vertex goes halfway between 1 and 3, not to the barycentre.
  Fan line(0.3, 0.2);
  // Edge 2, stored at nodes 4 and 5, becomes 7-3; halfway between (1, 0) and (-0.5, √3 / 2) is
  // (0.25, √3 / 4).
  line.object->Edg.nod[4] = 7, line.object->Edg.nod[5] = 3;
  out = printed([&] { EXPECT_EQ(lum_RelocateVertexToBallBarycentre(line.object, 7), 1); });
  EXPECT_EQ(out, "\n  Vertex 7 has been successfully relocated between vertices 1 and 3. \n \n");
  EXPECT_NEAR(line.object->crdVer[21], 0.25, 1e-15);
  EXPECT_NEAR(line.object->crdVer[22], std::sqrt(3.0) / 4, 1e-15);
}

TEST(Removal, TrianglesRemovedFromTheLastListed) {
  Mesh mesh;
  std::vector<double> xyz;
  std::vector<int> tri, refs;
  for (int t = 1; t <= 8; t++) {
    xyz.insert(xyz.end(), {double(t), 0, 0});
    tri.insert(tri.end(), {1, 2, 3});
    refs.push_back(t);
  }
  mesh.points(xyz);
  mesh.elements(LUM_TYP_TRI, tri, refs);
  // Slot k of the scalar field holds k, matching triangle k's reference, so the surviving values
  // name the surviving triangles.
  fixtures::append(mesh.object->Tri.sol,
                   fixtures::field(2, LUM_SCALAR, 8, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8}, "", 0));
  int list[3] = {3, 7, 5};
  SortIntArray(list, 3);
  EXPECT_EQ(std::vector<int>(list, list + 3), (std::vector<int>{3, 5, 7}));
  // Removal shifts later triangles down in order, so the sorted list is walked from its end:
  // removing 3 first would move old triangle 5 to index 4.
  for (int k = 2; k >= 0; k--) lum_RemoveTriangle(mesh.object, list[k]);
  EXPECT_EQ(mesh.refs(mesh.object->Tri), (std::vector<int>{1, 2, 4, 6, 8}));
  const LumSolution *sol = mesh.object->Tri.sol;
  EXPECT_EQ(sol->nbrEnt, 5);
  EXPECT_EQ(std::vector<double>(sol->values + 1, sol->values + 6), (std::vector<double>{1, 2, 4, 6, 8}));
  // Index 9 lies beyond the five triangles left and removes nothing.
  lum_RemoveTriangle(mesh.object, 9);
  EXPECT_EQ(mesh.object->Tri.nbr, 5);
  lum_RemoveVertex(mesh.object, 2);
  EXPECT_EQ(mesh.object->Ver.nbr, 7);
  // Later vertices shift down: slot 2 now holds old vertex 3, whose x is 3.
  EXPECT_EQ(mesh.object->crdVer[6], 3);
}

TEST(Removal, TrianglesRemovedInOnePass) {
  Mesh mesh;
  std::vector<double> xyz;
  std::vector<int> tri, refs;
  for (int t = 1; t <= 8; t++) {
    xyz.insert(xyz.end(), {double(t), 0, 0});
    // Each triangle's first node is its own number t, so the nodes show which old triangle sits at
    // each index.
    tri.insert(tri.end(), {t, 2, 3});
    refs.push_back(t);
  }
  mesh.points(xyz);
  mesh.elements(LUM_TYP_TRI, tri, refs);
  fixtures::append(mesh.object->Tri.sol,
                   fixtures::field(2, LUM_SCALAR, 8, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8}, "", 0));
  // Any order, a repeat and numbers outside 1..8 remove the same as the last-listed-first loop.
  const int list[] = {7, 3, 5, 7, 0, 9, -2};
  EXPECT_EQ(lum_RemoveTriangles(mesh.object, 7, list), 0);
  EXPECT_EQ(mesh.object->Tri.nbr, 5);
  EXPECT_EQ(mesh.refs(mesh.object->Tri), (std::vector<int>{1, 2, 4, 6, 8}));
  // Triangle k's nodes start at index 3 * k.
  EXPECT_EQ(mesh.object->Tri.nod[3 * 3], 4); // third kept triangle is the old fourth
  const LumSolution *sol = mesh.object->Tri.sol;
  EXPECT_EQ(sol->nbrEnt, 5);
  EXPECT_EQ(std::vector<double>(sol->values + 1, sol->values + 6), (std::vector<double>{1, 2, 4, 6, 8}));
}

TEST(Removal, SortIntArray) {
  int a[3] = {3, -1, 2};
  SortIntArray(a, 3);
  EXPECT_EQ(std::vector<int>(a, a + 3), (std::vector<int>{-1, 2, 3}));
  int one[1] = {5};
  SortIntArray(one, 1);
  EXPECT_EQ(one[0], 5);
}

TEST(Removal, VertexBallAndBarycentre) {
  Fan fan;
  int *ball = nullptr;
  // Vertex 2 lies in triangles 1 (7, 1, 2) and 2 (7, 2, 3); the call allocates the ball array and
  // the caller frees it.
  EXPECT_EQ(lum_GetVertexBall(fan.object, 2, &ball), 2);
  EXPECT_EQ(std::vector<int>(ball, ball + 2), (std::vector<int>{1, 2}));
  free(ball);
  const int list[2] = {1, 4};
  double out[3];
  // Vertices 1 and 4 sit at (1, 0) and (-1, 0), so the barycentre's x is 0.
  lum_GetVerticesBarycentre(fan.object, 2, list, out);
  EXPECT_NEAR(out[0], 0, 1e-15);
}

} // namespace
