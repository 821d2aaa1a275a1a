/*
 * Tests lum_AddBoundaryEdges, which, when it finds sides lying on a single element, replaces the
 * mesh's edges with them. The new edges are grouped into chains numbered 1, 2 and so on, and the
 * mesh is written out when a name is given. Then tests the corner functions: lum_AddCorners adds
 * listed vertices, and lum_DetectCorners rebuilds corners from where references meet.
 */
#include "lummsh/editing/editing.h"

#include "edits_fixtures.h"
#include "file_fixtures.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using edits::Mesh;
using edits::printed;

// Consecutive edges of one chain share a vertex, and every edge of a chain has the chain's reference.
void expectChained(const Mesh &mesh) {
  // Edges are 1-based, with edge k at nod[2k] and nod[2k+1]. A change of reference between
  // neighbouring edges marks the start of another chain, so only pairs inside one chain must share
  // a vertex.
  const LumEntityArrays &e = mesh.object->Edg;
  for (int k = 2; k <= e.nbr; k++) {
    if (e.ref[k] != e.ref[k - 1]) continue;
    std::set<int> previous{e.nod[2 * k - 2], e.nod[2 * k - 1]};
    EXPECT_TRUE(previous.count(e.nod[2 * k]) || previous.count(e.nod[2 * k + 1])) << "edge " << k;
  }
}

TEST(BoundaryEdges, SingleTriangleGivesOneChainOfThreeEdges) {
  Mesh mesh;
  mesh.points({0, 0, 0, 1, 0, 0, 0, 1, 0});
  // The triangle's reference 7 is not carried over; the single chain gets reference 1.
  mesh.elements(LUM_TYP_TRI, {1, 2, 3}, {7});
  std::string out = printed([&] { EXPECT_EQ(lum_AddBoundaryEdges(mesh.object, nullptr), LUM_SUCCESS); });
  EXPECT_EQ(out, " 3 new edges will be added [1 refs]\n \n");
  EXPECT_EQ(mesh.object->Edg.nbr, 3);
  EXPECT_EQ(mesh.refs(mesh.object->Edg), (std::vector<int>{1, 1, 1}));
  expectChained(mesh);
  std::set<std::set<int>> edges;
  for (int k = 1; k <= 3; k++) edges.insert({mesh.object->Edg.nod[2 * k], mesh.object->Edg.nod[2 * k + 1]});
  EXPECT_EQ(edges, (std::set<std::set<int>>{{1, 2}, {2, 3}, {1, 3}}));
}

TEST(BoundaryEdges, SquareOfTwoTrianglesLeavesOutTheDiagonal) {
  Mesh mesh;
  mesh.points({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});
  // The diagonal 1-3 is shared by both triangles, so the existing edge on it is removed and only
  // the four outer sides are added.
  mesh.elements(LUM_TYP_TRI, {1, 2, 3, 1, 3, 4}, {1, 1});
  mesh.elements(LUM_TYP_EDG, {1, 3}, {9});
  std::string out = printed([&] { lum_AddBoundaryEdges(mesh.object, nullptr); });
  EXPECT_EQ(out, " 1 existing edges will be removed \n 4 new edges will be added [1 refs]\n \n");
  ASSERT_EQ(mesh.object->Edg.nbr, 4);
  for (int k = 1; k <= 4; k++) {
    std::set<int> e{mesh.object->Edg.nod[2 * k], mesh.object->Edg.nod[2 * k + 1]};
    EXPECT_NE(e, (std::set<int>{1, 3}));
  }
  expectChained(mesh);
}

TEST(BoundaryEdges, TwoSeparateTrianglesAndAQuadAnnulusGiveTwoChains) {
  Mesh two;
  two.points({0, 0, 0, 1, 0, 0, 0, 1, 0, 5, 0, 0, 6, 0, 0, 5, 1, 0});
  two.elements(LUM_TYP_TRI, {1, 2, 3, 4, 5, 6}, {1, 1});
  printed([&] { lum_AddBoundaryEdges(two.object, nullptr); });
  std::vector<int> refs = two.refs(two.object->Edg);
  // The two disjoint triangles form two chains, with references 1 and 2.
  EXPECT_EQ(std::set<int>(refs.begin(), refs.end()), (std::set<int>{1, 2}));
  expectChained(two);

  // A square ring of 8 quadrilaterals between the squares [0,3]^2 and [1,2]^2.
  Mesh ring;
  std::vector<double> xyz;
  // Outer ring vertices 1..12 and inner ring 13..16, walking counter-clockwise.
  const double o[12][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2},
                           {3, 3}, {2, 3}, {1, 3}, {0, 3}, {0, 2}, {0, 1}};
  const double in[4][2] = {{1, 1}, {2, 1}, {2, 2}, {1, 2}};
  for (auto &p : o) xyz.insert(xyz.end(), {p[0], p[1], 0});
  for (auto &p : in) xyz.insert(xyz.end(), {p[0], p[1], 0});
  ring.points(xyz);
  // Each group of four is one quadrilateral of the ring. Every side joining an outer vertex to an
  // inner one is shared by two quadrilaterals, which leaves 12 outer and 4 inner boundary edges.
  ring.elements(LUM_TYP_QUA, {1,  2, 13, 12, 2,  3,  14, 13, 3,  4,  5, 14, 14, 5,  6,  15,
                              15, 6, 7,  8,  16, 15, 8,  9,  11, 16, 9, 10, 12, 13, 16, 11},
                {1, 1, 1, 1, 1, 1, 1, 1});
  std::string out = printed([&] { lum_AddBoundaryEdges(ring.object, nullptr); });
  EXPECT_EQ(out, " 16 new edges will be added [2 refs]\n \n");
  expectChained(ring);
  for (int k = 1; k <= 16; k++) {
    // No boundary edge joins the two rings, so both ends of each edge fall on the same side of
    // vertex 12.
    bool inner = ring.object->Edg.nod[2 * k] > 12;
    EXPECT_EQ(inner, ring.object->Edg.nod[2 * k + 1] > 12);
  }
}

TEST(BoundaryEdges, TrianglesTouchingAtAVertexAreAllWritten) {
  // Two triangles sharing vertex 1 only: four boundary edges meet there.
  Mesh mesh;
  mesh.points({0, 0, 0, 1, 0, 0, 0, 1, 0, -1, 0, 0, 0, -1, 0});
  mesh.elements(LUM_TYP_TRI, {1, 2, 3, 1, 4, 5}, {1, 1});
  mesh.elements(LUM_TYP_EDG, {2, 3}, {1});
  fixtures::append(mesh.object->Edg.sol, fixtures::field(2, LUM_SCALAR, 1, 1, {0, 1}, "", 1));
  // Where four boundary edges meet, the function warns but still succeeds. All six sides are
  // written once, the existing edge 2-3 is not kept twice, and the edge field is dropped.
  std::string out = printed([&] { EXPECT_EQ(lum_AddBoundaryEdges(mesh.object, nullptr), LUM_SUCCESS); });
  EXPECT_NE(out.find("WARNING: a vertex belongs to more than 2 edges !! \nContact Hotline \n"),
            std::string::npos);
  ASSERT_EQ(mesh.object->Edg.nbr, 6);
  std::set<std::set<int>> edges;
  for (int k = 1; k <= 6; k++) edges.insert({mesh.object->Edg.nod[2 * k], mesh.object->Edg.nod[2 * k + 1]});
  EXPECT_EQ(edges.size(), 6u);
  EXPECT_EQ(mesh.object->Edg.sol, nullptr);
}

TEST(BoundaryEdges, ClosedSurfaceKeepsItsEdges) {
  Mesh mesh(3);
  mesh.points({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1});
  mesh.elements(LUM_TYP_TRI, {1, 3, 2, 1, 2, 4, 2, 3, 4, 3, 1, 4}, {1, 1, 1, 1});
  mesh.elements(LUM_TYP_EDG, {1, 2}, {5});
  std::string out = printed([&] { EXPECT_EQ(lum_AddBoundaryEdges(mesh.object, nullptr), LUM_SUCCESS); });
  // The four triangles close a surface, so no side lies on the boundary. Nothing is printed, and
  // the existing edge with reference 5 stays.
  EXPECT_EQ(out, "");
  EXPECT_EQ(mesh.object->Edg.nbr, 1);
  EXPECT_EQ(mesh.object->Edg.ref[1], 5);
}

TEST(BoundaryEdges, VerticesOutOfRangeAreIgnored) {
  Mesh mesh;
  mesh.points({0, 0, 0, 1, 0, 0, 0, 1, 0});
  // Vertex 99 is past the three points, so sides touching it are skipped. That leaves 1-2 counted
  // twice, which makes it interior.
  mesh.elements(LUM_TYP_TRI, {1, 2, 3, 1, 2, 99}, {1, 1});
  printed([&] { EXPECT_EQ(lum_AddBoundaryEdges(mesh.object, nullptr), LUM_SUCCESS); });
  EXPECT_EQ(mesh.object->Edg.nbr, 2); // 2-3 and 3-1; 1-2 is shared
}

TEST(BoundaryEdges, WritesTheMeshWhenNamed) {
  ScratchDir dir;
  Mesh mesh;
  mesh.points({0, 0, 0, 1, 0, 0, 0, 1, 0});
  mesh.elements(LUM_TYP_TRI, {1, 2, 3}, {1});
  std::string name = dir / "out.mesh";
  std::string out = printed([&] { lum_AddBoundaryEdges(mesh.object, name.c_str()); });
  EXPECT_NE(out.find("  %% Mesh written in " + name + "\n"), std::string::npos) << out;
  Mesh back;
  LumStatus status{};
  ASSERT_EQ(lum_OpenMesh(back.object, name.c_str(), &status), LUM_SUCCESS);
  EXPECT_EQ(back.object->Edg.nbr, 3);
}

// BoundaryEdgeBuckets must give the same bucket count as NewHashTable for the same size, from 1 up
// to a large odd size.
TEST(BoundaryEdges, BucketCountFollowsTheHashTable) {
  for (int n : {1, 2, 3, 7, 8, 1000, 123457}) {
    HashTable *table = NewHashTable(n, 1);
    EXPECT_EQ(BoundaryEdgeBuckets(n), table->nbrBuckets) << n;
    FreeHashTable(table);
  }
}

TEST(Corners, AddCornersSkipsExistingRepeatedAndUnknownVertices) {
  Mesh mesh;
  mesh.points({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0});
  mesh.elements(LUM_TYP_COR, {2}, {4});
  // A count of 0 returns -1 without printing, while a negative count returns 0 and still prints
  // the summary.
  EXPECT_EQ(printed([&] { EXPECT_EQ(lum_AddCorners(mesh.object, 0, nullptr), -1); }), "");
  const int none[1] = {1};
  EXPECT_EQ(printed([&] { EXPECT_EQ(lum_AddCorners(mesh.object, -1, none), 0); }),
            "0 corners have been added. \n");
  // Vertex 3 is added and then reported as already present, 9 is past the four vertices, and 1 is
  // added, so two corners are added. New corners are appended with reference 0, and the existing
  // one keeps reference 4.
  const int list[5] = {2, 3, 3, 9, 1};
  std::string out = printed([&] { EXPECT_EQ(lum_AddCorners(mesh.object, 5, list), 2); });
  EXPECT_EQ(out, " Vertex 2 is already in the list of corners. \n"
                 " Vertex 3 is already in the list of corners. \n"
                 "Vertex 9 does not exist so it cannot be added as corner. \n"
                 "2 corners have been added. \n");
  EXPECT_EQ(mesh.nodes(mesh.object->Cor, 1), (std::vector<int>{2, 3, 1}));
  EXPECT_EQ(mesh.refs(mesh.object->Cor), (std::vector<int>{4, 0, 0}));
}

TEST(Corners, TwoDimensionalCornersAreWhereEdgeReferencesMeet) {
  Mesh mesh;
  mesh.points({0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0});
  // 1-2 and 2-3 reference 1 (2 is no corner), 3-4 reference 2 (3 is a corner).
  mesh.elements(LUM_TYP_EDG, {1, 2, 2, 3, 3, 4}, {1, 1, 2});
  mesh.elements(LUM_TYP_COR, {1}, {0});
  // The old corner at vertex 1 is removed. Vertices 1 and 4 end the chain and do not become
  // corners; only 3 does.
  std::string out = printed([&] { EXPECT_EQ(lum_DetectCorners(mesh.object, nullptr), LUM_SUCCESS); });
  EXPECT_EQ(out.rfind("  1 existing corners are removed \n  1 corners added \n", 0), 0u) << out;
  EXPECT_EQ(mesh.nodes(mesh.object->Cor, 1), (std::vector<int>{3}));
}

TEST(Corners, ThreeDimensionalCornersNeedThreeReferences) {
  Mesh mesh(3);
  // Three patches around vertex 1 (references 1, 2, 3); vertex 2 is shared by patches 1 and 2 only.
  mesh.points({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1});
  mesh.elements(LUM_TYP_TRI, {1, 2, 3, 1, 2, 4, 1, 3, 4}, {1, 2, 3});
  // Only vertex 1 lies in three references; vertices 3 and 4 each lie in two.
  printed([&] { EXPECT_EQ(lum_DetectCorners(mesh.object, nullptr), LUM_SUCCESS); });
  EXPECT_EQ(mesh.nodes(mesh.object->Cor, 1), (std::vector<int>{1}));
  Mesh flat(1);
  // A mesh built as Mesh(1) is refused with LUM_FAILURE.
  EXPECT_EQ(lum_DetectCorners(flat.object, nullptr), LUM_FAILURE);
}

} // namespace
