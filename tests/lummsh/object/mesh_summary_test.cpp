/*
 * Tests bounding boxes over all vertices or only surface and edge vertices, the integer formatting
 * used by the mesh summary, the printed summary itself, vertex-field ranges, and building a mesh
 * from patches and polylines. Meshes come from fixtures::Mesh. Printed output is captured from
 * stdout and compared as exact text, so spacing matters.
 */
#include "mesh_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

using fixtures::field;

namespace {

// Starts every entry at -99 so that a call which writes nothing shows up; the six values are xmin
// xmax ymin ymax zmin zmax, as the expected vectors show.
std::vector<double> box(LumObject *object, bool surface, int fromParameterFile = 0) {
  std::vector<double> b(6, -99);
  LumStatus status{};
  int rc = surface ? lum_GetSurfaceBoundingBox(object, b.data(), fromParameterFile, &status)
                   : lum_GetBoundingBox(object, b.data(), &status);
  EXPECT_EQ(rc, 0);
  return b;
}

// Runs a print function between capturing stdout and reading it back, and returns the captured
// text.
std::string printed(void (*print)(int), int n) {
  testing::internal::CaptureStdout();
  print(n);
  return testing::internal::GetCapturedStdout();
}

} // namespace

TEST(BoundingBox, AllVertices) {
  fixtures::Mesh mesh;
  // An object with no vertices gives a box of zeros.
  EXPECT_EQ(box(mesh.object, false), std::vector<double>(6, 0.0));
  mesh.vertices({1, 2, 3}, {0});
  EXPECT_EQ(box(mesh.object, false), (std::vector<double>{1, 1, 2, 2, 3, 3}));
  // NaN coordinates are skipped per axis: x from 1, -1, 2 gives [-1, 2], y from 5, 1 gives [1, 5],
  // and z from 3, 0 gives [0, 3].
  mesh.vertices({1, NAN, 3, -1, 5, 0, 2, 1, NAN}, {0, 0, 0});
  EXPECT_EQ(box(mesh.object, false), (std::vector<double>{-1, 2, 1, 5, 0, 3}));
  // Single-precision coordinates only.
  free(mesh->crdVer);
  // With crdVer null the float coordinates are read; the first triple is slot 0 and is ignored, so
  // the box is x [-1, 4], y [0, 5], z [1, 6].
  mesh->crdVer = nullptr;
  mesh->crdVerFlt = fixtures::heapCopy<float>({0, 0, 0, 1, 2, 3, 4, 5, 6, -1, 0, 1});
  EXPECT_EQ(box(mesh.object, false), (std::vector<double>{-1, 4, 0, 5, 1, 6}));

  LumStatus status{};
  EXPECT_EQ(lum_GetBoundingBox(mesh.object, nullptr, &status), LUM_FAILURE);
  EXPECT_STREQ(status.message, "NULL (bbox)   parameter on input\n");
  EXPECT_EQ(lum_GetSurfaceBoundingBox(nullptr, nullptr, 0, &status), LUM_FAILURE);
  EXPECT_STREQ(status.message, "NULL (LumObject) parameter on input\n");
}

TEST(BoundingBox, SurfaceAndEdgeVertices) {
  fixtures::Mesh mesh;
  mesh.vertices({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 5, 5}, {0, 0, 0, 0, 0});
  mesh.elements(LUM_TYP_TET, {1, 2, 3, 4, 2, 3, 4, 5}, {1, 1});
  // Tetrahedra only: every vertex.
  EXPECT_EQ(box(mesh.object, true), (std::vector<double>{0, 5, 0, 5, 0, 5}));
  // A boundary triangle on three of them, and one with a node 0 that is skipped.
  mesh.elements(LUM_TYP_TRI, {1, 2, 3, 0, 5, 4}, {1, 2});
  // Only vertices 1, 2 and 3 count, spanning [0, 1] in x and y with z at 0: the triangle holding
  // node 0 is dropped whole, so vertices 4 and 5 add nothing.
  EXPECT_EQ(box(mesh.object, true), (std::vector<double>{0, 1, 0, 1, 0, 0}));
  // The code 12 element adds vertices 4 at (0,0,1) and 5 at (5,5,5), widening the box back to [0,
  // 5] on every axis.
  mesh.elements(12, {4, 5, 2}, {3}); // a P2 edge: all its nodes count
  EXPECT_EQ(box(mesh.object, true), (std::vector<double>{0, 5, 0, 5, 0, 5}));

  testing::internal::CaptureStdout();
  // With the parameter-file flag set, the box stays at -99 and only a message is printed.
  EXPECT_EQ(box(mesh.object, true, 1), std::vector<double>(6, -99));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "  Use bounding box given in default.lumoq file \n");
}

TEST(MeshSummary, FormatsIntegersInFifteenCharacters) {
  struct Case {
    int n;
    const char *text;
  };
  // Digits are grouped in threes with spaces and right-aligned in 15 characters, with the sign
  // kept before the first group; 2147483647 still fits with two spaces to spare.
  for (Case c :
       {Case{1234567, "      1 234 567"}, Case{999, "            999"}, Case{1000, "          1 000"},
        Case{1000000000, "  1 000 000 000"}, Case{-42, "            -42"}, Case{0, "              0"},
        Case{999999, "        999 999"}, Case{2147483647, "  2 147 483 647"}}) {
    // The text is allocated on the heap, and the caller releases it.
    char *text = lum_FormatInteger(c.n);
    EXPECT_STREQ(text, c.text);
    free(text);
  }
  // The print helpers use commas instead of spaces and add no padding.
  EXPECT_EQ(printed(lum_PrintGroupedInteger, 1234567), "1,234,567");
  EXPECT_EQ(printed(lum_PrintGroupedInteger, -1234), "-1,234");
  EXPECT_EQ(printed(lum_PrintGroupedInteger, 1000), "1,000");
  EXPECT_EQ(printed(lum_PrintGroupedDigits, 5), "5");
  EXPECT_EQ(printed(lum_PrintGroupedDigits, 12003004), "12,003,004");
}

TEST(MeshSummary, PrintsTheCountsOfEveryKind) {
  fixtures::Mesh mesh;
  LumStatus status{};
  testing::internal::CaptureStdout();
  // A dimension of 0 prints only the dimension line and fails.
  EXPECT_EQ(lum_PrintMeshInfo(mesh.object, &status), LUM_FAILURE);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "  Dimension 0  \n");

  mesh->dim = 3;
  mesh->Ver.nbr = 1234567;
  mesh->Tet.nbr = 10;
  mesh->HexQ2.nbr = 3;
  mesh->Pyr.nbr = 2;
  mesh->nbrNor = 5;
  mesh->polygons = static_cast<RmfPolygonTables *>(calloc(1, sizeof(RmfPolygonTables)));
  mesh->polygons->NmbBndHdr = 3;
  mesh->polygons->NmbVolHdr = 1200;
  testing::internal::CaptureStdout();
  EXPECT_EQ(lum_PrintMeshInfo(mesh.object, &status), 0);
  // Only kinds with a nonzero count get a line, so triangles and the other empty kinds print
  // nothing; counts use the same 15-character format.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "  Dimension 3  \n"
                                                    "  Number Of Vertices                 1 234 567 \n"
                                                    "  Number Of Normals                          5 \n"
                                                    "  Number Of Tetrahedra                      10 \n"
                                                    "  Number Of Q2-Hexahedra                     3 \n"
                                                    "  Number Of Pyramids                         2 \n"
                                                    "  Number Of Boundary-Polygons                3 \n"
                                                    "  Number Of Polyhedra                    1 200 \n"
                                                    "\n");
  mesh->Ver.nbr = mesh->Tet.nbr = mesh->HexQ2.nbr = mesh->Pyr.nbr = mesh->nbrNor = 0;
}

TEST(MeshSummary, CountsEntitiesOfTheCurvedPath) {
  fixtures::Mesh mesh;
  LumStatus status{};
  mesh->Tet.nbr = 10;
  mesh->Hex.nbr = 3;
  mesh->Tri.nbr = 4;
  mesh->Edg.nbr = 4;
  // The result counts kinds, not entities: 21 entities in four kinds give 3.
  EXPECT_EQ(lum_GetNumberOfHOEntities(mesh.object, &status), 3);
  mesh->EdgP2.nbr = 2;
  mesh->Qua.nbr = 1;
  mesh->PriP4.nbr = -5;
  // The negative PriP4 count is one of the three kinds added that take the result from 3 to 6.
  EXPECT_EQ(lum_GetNumberOfHOEntities(mesh.object, &status), 6);
  EXPECT_EQ(lum_GetNumberOfHOEntities(nullptr, &status), LUM_FAILURE);
  mesh->Tet.nbr = mesh->Hex.nbr = mesh->Tri.nbr = mesh->Edg.nbr = mesh->EdgP2.nbr = mesh->Qua.nbr = 0;
  mesh->PriP4.nbr = 0;
}

TEST(MeshSummary, VertexSolutionRanges) {
  fixtures::Mesh mesh;
  LumStatus status{};
  mesh->dim = 2;
  mesh.vertices({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 0});
  testing::internal::CaptureStdout();
  // With no vertex fields nothing is printed.
  EXPECT_EQ(lum_PrintVertexSolutionRanges(mesh.object, 0, &status), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  fixtures::append(mesh->Ver.sol, field(2, LUM_SCALAR, 3, 1, {0, -1, 2.5, 0}, "pressure"));
  // The two-dimensional vectors (3,4), (0,1) and (6,8) have lengths 5, 1 and 10, matching the
  // printed range [1, 10].
  fixtures::append(mesh->Ver.sol, field(2, LUM_VECTOR, 3, 1, {0, 0, 3, 4, 0, 1, 6, 8}));
  fixtures::append(mesh->Ver.sol, field(2, LUM_METRIC, 2, 1, {0, 0, 0, 1, 0, 1, 2, 1, 3}, "m"));
  testing::internal::CaptureStdout();
  EXPECT_EQ(lum_PrintVertexSolutionRanges(mesh.object, 0, &status), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "error\n"
            "  Scalar  1: [               -1,               2.5]  pressure\n"
            "  Vector  2: [                1,                10]\n"
            "  Metric  3: [                1,                 5]  m\n");
  testing::internal::CaptureStdout();
  // Passing 2 in place of 0 changes the vector range to [1, 8].
  lum_PrintVertexSolutionRanges(mesh.object, 2, &status);
  EXPECT_NE(
      testing::internal::GetCapturedStdout().find("  Vector  2: [                1,                 8]"),
      std::string::npos);
}

TEST(MeshSummary, MeshFromPatchesAndPolylines) {
  fixtures::Mesh mesh;
  LumStatus status{};
  const double patch[] = {0, 0, 1, 1, 0, 1, 0, 1, 1};
  const float normals[] = {0, 0, 0, 0, 0, 1, 0, 0, 2, 0, 0, 3}; // 1-based: vertex j + 1
  const int triangles[] = {1, 2, 3};
  const double line[] = {0, 0, 1, 2, 0, 1, 3, 0, 1};
  const double *patchCrd[] = {patch}, *lineCrd[] = {line};
  const float *patchNor[] = {normals};
  const int *patchTri[] = {triangles};
  const int nbrPatchVer[] = {3}, nbrPatchTri[] = {1}, patchRef[] = {4}, nbrLineVer[] = {3}, lineRef[] = {8};
  int dim = 0;
  // One patch of three vertices and one triangle, and one polyline of three vertices.
  ASSERT_EQ(lum_SetMeshFromPatches(mesh.object, &dim, 1, 1, patchCrd, patchNor, nbrPatchVer, nbrPatchTri,
                                   patchTri, patchRef, nbrLineVer, lineCrd, lineRef, &status),
            0);
  EXPECT_EQ(dim, 2);
  EXPECT_EQ(mesh->dim, 2);
  // Patch vertices come first and polyline vertices follow as 4 to 6, with every vertex getting
  // reference 1; crdVer[15] is x of vertex 5, the line's second point.
  EXPECT_EQ(mesh->Ver.nbr, 6);
  EXPECT_EQ(fixtures::join(mesh->Ver.ref + 1, 6), "1 1 1 1 1 1");
  EXPECT_EQ(mesh->crdVer[3 * 5], 2);
  EXPECT_EQ(mesh->crdNorFlt[3 * 3 + 2], 3);
  EXPECT_EQ(mesh->Tri.nbr, 1);
  EXPECT_EQ(fixtures::join(mesh->Tri.nod + 3, 3), "1 2 3");
  EXPECT_EQ(mesh->Tri.ref[1], 4);
  // Three polyline points give two edges, (4 5) and (5 6), each with the line's reference 8.
  EXPECT_EQ(mesh->Edg.nbr, 2);
  EXPECT_EQ(fixtures::join(mesh->Edg.nod + 2, 4), "4 5 5 6");
  EXPECT_EQ(fixtures::join(mesh->Edg.ref + 1, 2), "8 8");
}
