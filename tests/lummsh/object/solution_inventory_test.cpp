/*
 * Tests the inventory queries on a mesh object's solution lists: largest degree, counts of vertex,
 * element and boundary fields, name copies, per-kind counts, sizes and lookups, resizing a kind's
 * list, and the printed summary. Fields are appended to per-kind lists of a fixtures::Mesh, then
 * results and captured stdout are compared. Unsupported kinds print a warning with no trailing
 * newline, so successive warnings run together on one line.
 */
#include "mesh_fixtures.h"

#include <gtest/gtest.h>

using fixtures::append;
using fixtures::field;

namespace {

// Allocates slots + 1 zero-filled fixed-width name slots. Names are written from slot 1, and each
// slot reads back as a terminated string.
std::vector<char> nameBuffer(int slots) {
  return std::vector<char>((slots + 1) * LUM_SOLUTION_NAME_SIZE, '\0');
}
// Reads the name starting at slot k.
std::string slot(const std::vector<char> &names, int k) {
  return names.data() + k * LUM_SOLUTION_NAME_SIZE;
}

} // namespace

TEST(SolutionInventory, EmptyObject) {
  fixtures::Mesh mesh;
  EXPECT_EQ(lum_GetMaxSolutionDegree(mesh.object), 0);
  EXPECT_EQ(lum_GetMaxNumberOfElementSolutions(mesh.object), 0);
  EXPECT_EQ(lum_GetNumberOfVertexSolutions(mesh.object), 0);
  LumStatus status{};
  testing::internal::CaptureStdout();
  EXPECT_EQ(lum_PrintSolutionInfo(mesh.object, &status), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // A null object fails and says so in the status, and a null status also fails.
  EXPECT_EQ(lum_PrintSolutionInfo(nullptr, &status), LUM_FAILURE);
  EXPECT_STREQ(status.message, "NULL (LumObject) parameter on input\n");
  EXPECT_EQ(lum_PrintSolutionInfo(mesh.object, nullptr), LUM_FAILURE);
}

TEST(SolutionInventory, CountsNamesAndDegrees) {
  fixtures::Mesh mesh;
  mesh->dim = 3;
  append(mesh->Tri.sol, field(3, LUM_SCALAR, 1, 1, {0, 0}, "a"));
  append(mesh->Tri.sol, field(3, LUM_SCALAR, 1, 1, {0, 0}, "b"));
  append(mesh->Tet.sol, field(3, LUM_VECTOR, 1, 1, std::vector<double>(6), "c"));
  append(mesh->Tet.sol, field(3, LUM_METRIC, 1, 1, std::vector<double>(12), "d"));
  append(mesh->Tet.sol, field(3, LUM_SCALAR, 1, 1, {0, 0}, "e"));
  append(mesh->HexQ2.sol, field(3, LUM_SCALAR, 1, 27, std::vector<double>(54), "h", 2));
  append(mesh->EdgP3.sol, field(3, LUM_SCALAR, 1, 4, std::vector<double>(8), "", 3));
  append(mesh->Ver.sol, field(3, LUM_SCALAR, 1, 1, {0, 0}, "p"));
  append(mesh->Ver.sol, field(3, LUM_SCALAR, 1, 1, {0, 0}, "q"));

  // The degree-3 EdgP3 field sets the maximum. The largest element list, Tet with 3 records, sets
  // the element count.
  EXPECT_EQ(lum_GetMaxSolutionDegree(mesh.object), 3);
  EXPECT_EQ(lum_GetNumberOfVertexSolutions(mesh.object), 2);
  EXPECT_EQ(lum_GetMaxNumberOfElementSolutions(mesh.object), 3);
  EXPECT_EQ(lum_GetMaxNumberOfBoundarySolutions(mesh.object, 2), 1);
  EXPECT_EQ(lum_GetMaxNumberOfBoundarySolutions(mesh.object, 3), 2);
  EXPECT_EQ(lum_GetMaxNumberOfBoundarySolutions(mesh.object, 4), 0);

  auto names = nameBuffer(3);
  // The slots come back as a, b and e; the names of the vector and metric Tet fields c and d do
  // not appear.
  lum_GetElementSolutionNames(mesh.object, names.data());
  EXPECT_EQ(slot(names, 1), "a");
  EXPECT_EQ(slot(names, 2), "b");
  EXPECT_EQ(slot(names, 3), "e");
  auto vertexNames = nameBuffer(2);
  lum_GetVertexSolutionNames(mesh.object, vertexNames.data());
  EXPECT_EQ(slot(vertexNames, 1), "p");
  EXPECT_EQ(slot(vertexNames, 2), "q");
  lum_GetVertexSolutionNames(mesh.object, nullptr);

  EXPECT_EQ(lum_GetNumberOfFields(mesh.object, 105), 3);
  // Kind 105 is Tet here: its vector, metric and scalar fields take 3, 6 and 1 reals per node in
  // 3-D.
  EXPECT_EQ(lum_GetTotalSizeOfFields(mesh.object, 105), 3 + 6 + 1);
  // Kind 115 returns the head of HexQ2's list itself. Kind 101 returns null without a warning,
  // since capture starts after it.
  EXPECT_EQ(lum_GetSolutionByTyp(mesh.object, 115), mesh->HexQ2.sol);
  EXPECT_EQ(lum_GetSolutionByTyp(mesh.object, 101), nullptr);

  testing::internal::CaptureStdout();
  EXPECT_EQ(lum_GetNumberOfFields(mesh.object, 100), 0);
  EXPECT_EQ(lum_GetTotalSizeOfFields(mesh.object, 135), 0);
  EXPECT_EQ(lum_GetSolutionByTyp(mesh.object, 130), nullptr);
  // An unsupported kind warns and returns before the null component array is read.
  lum_reallocSolutionByTyp(mesh.object, 100, 1, 3, 1, nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Warning: lum_GetNumberOfFields: case not considered"
                                                    "Warning: lum_GetTotalSizeOfFields: case not considered"
                                                    "Warning: lum_GetSolutionByTyp: case not considered"
                                                    "Warning: lum_reallocSolutionByTyp: case not considered");

  mesh->time = 1.5;
  mesh->iteration = 12;
  LumStatus status{};
  testing::internal::CaptureStdout();
  // Degree lines come in a fixed kind order (edges, triangles, tetrahedra, hexahedra) rather than
  // the order fields were appended. Vertex fields show as one isoparametric line.
  EXPECT_EQ(lum_PrintSolutionInfo(mesh.object, &status), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "  Time:               1.5\n"
                                                    "  Iteration:           12\n"
                                                    "  Isoparametric SolAtVertices\n"
                                                    "  Degree of SolAtEdgesP3                     3 \n"
                                                    "  Degree of SolAtTrianglesP1                 1 \n"
                                                    "  Degree of SolAtTetrahedraP1                1 \n"
                                                    "  Degree of SolAtHexahedraQ2                 2 \n"
                                                    "\n");
}

TEST(SolutionInventory, SummaryOfVertexFieldsAndOfTimeAlone) {
  fixtures::Mesh mesh;
  LumStatus status{};
  mesh->time = 2;
  testing::internal::CaptureStdout();
  lum_PrintSolutionInfo(mesh.object, &status);
  // A nonzero time alone prints only the time line, with no blank line after it.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "  Time:                 2\n");
  mesh->time = 0;
  append(mesh->Ver.sol, field(3, LUM_SCALAR, 1, 1, {0, 0}));
  testing::internal::CaptureStdout();
  lum_PrintSolutionInfo(mesh.object, &status);
  // With time 0 the time line is dropped, and vertex fields add their line plus a closing blank
  // line.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "  Isoparametric SolAtVertices\n\n");
}

TEST(SolutionInventory, ResizeKeepsLeadingValues) {
  fixtures::Mesh mesh;
  mesh->dim = 2;
  append(mesh->Qua.sol, field(2, LUM_VECTOR, 3, 1, {0, 0, 1, 2, 3, 4, 5, 6}));
  append(mesh->Qua.sol, field(2, LUM_SCALAR, 3, 1, {0, 1, 2, 3}));
  append(mesh->Qua.sol, field(2, LUM_SCALAR, 3, 1, {0, 7, 8, 9}));
  const int components[] = {2, 1};
  // Kind 104 is Qua. Two records are shrunk to one entity, with 2 and 1 reals each, and keep their
  // leading values; the vector record keeps (0, 0, 1, 2).
  EXPECT_EQ(lum_reallocSolutionByTyp(mesh.object, 104, 2, 1, 1, components), 0);
  LumSolution *first = mesh->Qua.sol, *second = first->next, *third = second->next;
  EXPECT_EQ(first->nbrEnt, 1);
  EXPECT_EQ(std::vector<double>(first->values, first->values + 4), (std::vector<double>{0, 0, 1, 2}));
  EXPECT_EQ(second->nbrEnt, 1);
  EXPECT_EQ(second->values[1], 1);
  EXPECT_EQ(third->nbrEnt, 3); // beyond n
  // Growing gives zeros past the former values; asking for more records than the list holds stops early.
  const int grow[] = {2, 1, 1, 1};
  // Four records are requested but only three exist. The first grows to 2 entities, giving 6 reals
  // with two new zeros, and the third shrinks from 3 entities to 2, keeping (0, 7, 8).
  EXPECT_EQ(lum_reallocSolutionByTyp(mesh.object, 104, 4, 2, 1, grow), 0);
  EXPECT_EQ(std::vector<double>(first->values, first->values + 6), (std::vector<double>{0, 0, 1, 2, 0, 0}));
  EXPECT_EQ(third->nbrEnt, 2);
  EXPECT_EQ(std::vector<double>(third->values, third->values + 3), (std::vector<double>{0, 7, 8}));
}
