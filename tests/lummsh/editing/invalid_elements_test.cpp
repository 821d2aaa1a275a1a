// Removal of elements with a node out of range or repeated.
#include "lummsh/editing/editing.h"

#include "mesh_fixtures.h"

#include <gtest/gtest.h>

#include <string>

using fixtures::Mesh;

namespace {

// Places vertices 1 to 10 at x = 0 to 9, so valid node numbers run from 1 to 10.
void tenVertices(Mesh &mesh) {
  std::vector<double> xyz(30, 0.0);
  for (int v = 0; v < 10; v++) xyz[3 * v] = v;
  mesh.vertices(xyz, std::vector<int>(10, 0));
  mesh->dim = 3;
}

// Each case holds one element of reference 5. removed is 1 when a node is 0, is above 10, or is
// repeated anywhere in the element. The entity count afterwards must be 1 - removed.
TEST(InvalidElements, CasesOfOneElement) {
  const struct {
    const char *name;
    EntTyp typ;
    std::vector<int> nodes;
    int removed;
  } cases[] = {
      {"valid triangle", LUM_TYP_TRI, {1, 2, 3}, 0},
      {"node 0", LUM_TYP_TRI, {0, 2, 3}, 1},
      {"node above the vertex count", LUM_TYP_TRI, {1, 11, 3}, 1},
      {"triangle (4, 4, 9)", LUM_TYP_TRI, {4, 4, 9}, 1},
      {"quadrilateral first equals last", LUM_TYP_QUA, {5, 6, 7, 5}, 1},
      {"valid quadrilateral", LUM_TYP_QUA, {5, 6, 7, 8}, 0},
      {"edge of one vertex", LUM_TYP_EDG, {3, 3}, 1},
      {"corner out of range", LUM_TYP_COR, {12}, 1},
      {"P2 triangle with a repeated mid node", 13, {1, 2, 3, 4, 5, 4}, 1},
      {"valid tetrahedron", LUM_TYP_TET, {1, 2, 3, 10}, 0},
  };
  for (const auto &c : cases) {
    Mesh mesh;
    tenVertices(mesh);
    mesh.elements(c.typ, c.nodes, {5});
    LumStatus status{};
    EXPECT_EQ(lum_RemoveInvalidElementsByTyp(mesh.object, c.typ, 0, &status), c.removed) << c.name;
    int count = -1;
    lum_GetNumberOfEntities(mesh.object, c.typ, &count, &status);
    EXPECT_EQ(count, 1 - c.removed) << c.name;
  }
}

TEST(InvalidElements, SurvivorsAreCompactedWithReferencesAndEveryField) {
  Mesh mesh;
  tenVertices(mesh);
  // Edges 1 and 3 are invalid.
  mesh.elements(LUM_TYP_EDG, {1, 1, 2, 3, 0, 4, 4, 5, 6, 7}, {10, 20, 30, 40, 50});
  // An edge field of two nodes per edge and a scalar per edge: each keeps its own node count.
  std::vector<double> twoNodes(6 * 2), oneNode(6);
  // Index 0 of each array is unused. Edge e carries 100 e and 100 e + 1 in the two-node field and
  // e in the other, so the surviving values show which edges stayed.
  for (int e = 0; e <= 5; e++) {
    twoNodes[2 * e] = 100 * e;
    twoNodes[2 * e + 1] = 100 * e + 1;
    oneNode[e] = e;
  }
  mesh->Edg.sol = fixtures::field(3, LUM_SCALAR, 5, 2, twoNodes);
  fixtures::append(mesh->Edg.sol, fixtures::field(3, LUM_SCALAR, 5, 1, oneNode));
  LumStatus status{};
  testing::internal::CaptureStdout();
  // Edge 1 (1, 1) repeats a node and edge 3 (0, 4) names node 0, so 2 edges are removed. With the
  // third argument 0, nothing is printed.
  EXPECT_EQ(lum_RemoveInvalidElementsByTyp(mesh.object, LUM_TYP_EDG, 0, &status), 2);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  ASSERT_EQ(mesh->Edg.nbr, 3);
  // Nodes and references are compacted in order: edges 2, 4 and 5 become 1, 2 and 3 and keep
  // references 20, 40 and 50.
  EXPECT_EQ(std::vector<int>(mesh->Edg.nod + 2, mesh->Edg.nod + 8), (std::vector<int>{2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(std::vector<int>(mesh->Edg.ref + 1, mesh->Edg.ref + 4), (std::vector<int>{20, 40, 50}));
  LumSolution *first = mesh->Edg.sol, *second = first->next;
  EXPECT_EQ(first->nbrEnt, 3);
  // Each field is compacted by its own node count: two values per edge in the first field, one in
  // the second.
  EXPECT_EQ(std::vector<double>(first->values + 2, first->values + 8),
            (std::vector<double>{200, 201, 400, 401, 500, 501}));
  EXPECT_EQ(second->nbrEnt, 3);
  EXPECT_EQ(std::vector<double>(second->values + 1, second->values + 4), (std::vector<double>{2, 4, 5}));
}

TEST(InvalidElements, VerboseListsTenThenDots) {
  Mesh mesh;
  tenVertices(mesh);
  std::vector<int> nodes, refs;
  // Twelve triangles (1, 1, 2), each with a repeated node, are followed by one valid triangle (1,
  // 2, 3).
  for (int t = 0; t < 12; t++) {
    nodes.insert(nodes.end(), {1, 1, 2});
    refs.push_back(0);
  }
  nodes.insert(nodes.end(), {1, 2, 3});
  refs.push_back(0);
  mesh.elements(LUM_TYP_TRI, nodes, refs);
  LumStatus status{};
  testing::internal::CaptureStdout();
  // With 1 as its second argument, the call prints each removal. It lists ten lines, then " ... "
  // for the remaining two, then a summary line.
  EXPECT_EQ(lum_RemoveInvalidElements(mesh.object, 1, &status), 12);
  std::string out = testing::internal::GetCapturedStdout();
  std::string line = std::string("  ") + lum_Typ2Name(LUM_TYP_TRI) + "         1 : [        1         1" +
                     "         2] is invalid and removed\n";
  EXPECT_EQ(out.find(line), 0u) << out;
  size_t dots = out.find(" ... \n");
  ASSERT_NE(dots, std::string::npos) << out;
  int lines = 0;
  // Ten newlines before the dots mean exactly ten elements were listed.
  for (size_t k = 0; k < dots; k++) lines += out[k] == '\n';
  EXPECT_EQ(lines, 10);
  // dots + 6 skips the six characters of " ... \n".
  EXPECT_EQ(out.substr(dots + 6),
            std::string("  For type ") + lum_Typ2Name(LUM_TYP_TRI) + " 12 invalid elements are removed \n");
  EXPECT_EQ(mesh->Tri.nbr, 1);
}

TEST(InvalidElements, NothingToRemovePrintsNothing) {
  Mesh mesh;
  tenVertices(mesh);
  mesh.elements(LUM_TYP_TRI, {1, 2, 3}, {4});
  LumStatus status{};
  testing::internal::CaptureStdout();
  // There is one valid triangle and no hexahedra, so both calls remove nothing and print nothing,
  // even with the printing flag set to 1.
  EXPECT_EQ(lum_RemoveInvalidElements(mesh.object, 1, &status), 0);
  EXPECT_EQ(lum_RemoveInvalidElementsByTyp(mesh.object, LUM_TYP_HEX, 1, &status), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(InvalidElements, NullObjectAndMissingReferences) {
  LumStatus status{};
  // A null object makes the typed call return 2 and fill in the status message, while the untyped
  // call returns 0.
  EXPECT_EQ(lum_RemoveInvalidElementsByTyp(nullptr, LUM_TYP_TRI, 0, &status), 2);
  EXPECT_STREQ(status.message, "NULL (LumObject) parameter on input\n");
  EXPECT_EQ(lum_RemoveInvalidElements(nullptr, 0, &status), 0);

  Mesh mesh;
  tenVertices(mesh);
  mesh.elements(LUM_TYP_TRI, {1, 2, 3, 3, 3, 4}, {1, 2});
  // Even without a reference array, the invalid triangle (3, 3, 4) is still removed, and a warning
  // is printed.
  free(mesh->Tri.ref);
  mesh->Tri.ref = nullptr;
  testing::internal::CaptureStdout();
  EXPECT_EQ(lum_RemoveInvalidElementsByTyp(mesh.object, LUM_TYP_TRI, 0, &status), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            std::string("%Warning: lum_RemoveInvalidElementsByTyp: no reference array for type ") +
                lum_Typ2Name(LUM_TYP_TRI) + " \n");
  EXPECT_EQ(mesh->Tri.nbr, 1);
}

} // namespace
