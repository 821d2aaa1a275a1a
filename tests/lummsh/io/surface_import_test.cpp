/*
 * Tests the numbering-quality report and the surface import routines. setElements builds element
 * node lists, and the tests then rewrite them to control how many node references repeat a recent
 * one. The quality tests check the printed percentage and the renumbering hint below 50 %. The
 * import tests load vertex, triangle and normal ranges from a written file and check renumbering
 * and range errors. The last test sets surface arrays directly and covers small helpers for type
 * lists, counter records and mesher parameters.
 */
#include "file_fixtures.h"
#include "lummsh/io/mesh_io.h"
#include "lummsh/io/surface_import.h"
#include "lummsh/rmf/rmf.h"
#include "mesh_fixtures.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using fixtures::newObject;
using fixtures::Object;

// Elements of k nodes whose node numbers give exactly `hits` cache hits: element e repeats one number of the
// element before it for the first `shared` elements.
void setElements(LumEntityArrays &arrays, int count, int k, int shared) {
  arrays.nbr = count;
  // Slot 0 is allocated but unused, so element e's nodes sit at e*k..e*k+k-1.
  arrays.nod = static_cast<int *>(calloc(static_cast<size_t>((count + 1) * k), sizeof(int)));
  int next = 1;
  for (int e = 1; e <= count; e++)
    for (int j = 0; j < k; j++)
      arrays.nod[e * k + j] = (j == 0 && e > 1 && e <= shared + 1) ? arrays.nod[(e - 1) * k] : next++;
}

TEST(NumberingQuality, PrintsTheKindsOfTheDimensionAndHintsBelowFifty) {
  Object mesh = newObject();
  mesh->dim = 2;
  // 10 quadrilaterals: 40 references, 20 hits = 50 % exactly: no hint.
  setElements(mesh->Qua, 10, 4, 0);
  // Each quadrilateral reads a,b,a,b, so its last two references repeat: 2 hits out of 4.
  for (int e = 1; e <= 10; e++)
    mesh->Qua.nod[4 * e + 2] = mesh->Qua.nod[4 * e], mesh->Qua.nod[4 * e + 3] = mesh->Qua.nod[4 * e + 1];
  LumStatus status;
  testing::internal::CaptureStdout();
  // The quadrilaterals are the one kind filled, and the only line printed.
  EXPECT_EQ(lum_PrintNumberingQuality(mesh.get(), &status), LUM_SUCCESS);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "  Quality of numbering of Quadrilaterals : 50.000000 \n");
  // 1000 tetrahedra, 4000 references, 1996 hits: 49.9 % gives the hint.
  Object volume = newObject();
  volume->dim = 3;
  setElements(volume->Tet, 1000, 4, 0);
  // 998 tetrahedra give 2 hits each, 1996 of 4000 or 49.9 %, and the printed 49.900002 shows
  // single-precision rounding.
  for (int e = 1; e <= 998; e++)
    volume->Tet.nod[4 * e + 2] = volume->Tet.nod[4 * e],
                            volume->Tet.nod[4 * e + 3] = volume->Tet.nod[4 * e + 1];
  testing::internal::CaptureStdout();
  lum_PrintNumberingQuality(volume.get(), &status);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "  Quality of numbering of Tetrahedra     : 49.900002 \n"
                                                    "    A renumbering (ex. Hilbert) could be useful! \n");
  // With the tetrahedra gone, three triangles in this 3-D object print nothing.
  setElements(volume->Tri, 3, 3, 0);
  free(volume->Tet.nod);
  volume->Tet.nod = nullptr;
  volume->Tet.nbr = 0;
  testing::internal::CaptureStdout();
  lum_PrintNumberingQuality(volume.get(), &status);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // A null object fails.
  EXPECT_EQ(lum_PrintNumberingQuality(nullptr, &status), LUM_FAILURE);
}

TEST(SurfaceImport, LoadsRangesAndRenumbersTriangles) {
  ScratchDir dir;
  std::string name = dir / "s.meshb";
  int64_t h = RmfOpenFile(name.c_str(), RmfWrite, 2, 3);
  RmfBeginKeyword(h, RmfVertices, 200);
  // Vertex v sits at x = v, so the loaded coordinates show which file vertex came first.
  for (int v = 1; v <= 200; v++) RmfWriteLine(h, RmfVertices, double(v), 0.0, 0.5, v % 3);
  RmfBeginKeyword(h, RmfTriangles, 2);
  RmfWriteLine(h, RmfTriangles, 1, 2, 3, 4);
  // The second triangle uses vertices 101, 150 and 200, all inside the range loaded below.
  RmfWriteLine(h, RmfTriangles, 101, 150, 200, 5);
  RmfBeginKeyword(h, RmfNormals, 1);
  RmfWriteLine(h, RmfNormals, 0.0, 0.0, 1.0);
  RmfCloseFile(h);
  int version, dim;
  h = RmfOpenFile(name.c_str(), RmfRead, &version, &dim);
  Object mesh = newObject();
  LumStatus status;
  // Each pair is a 1-based first and last line of a section: vertices 101..200, triangle 2 only,
  // and normal 1.
  int vertices[2] = {101, 200}, triangles[2] = {2, 2}, normals[2] = {1, 1};
  ASSERT_EQ(lum_LoadSurfaceMesh(mesh.get(), h, vertices, triangles, normals, &status), LUM_SUCCESS)
      << status.message;
  EXPECT_EQ(mesh->Ver.nbr, 100);
  // Slot 0 takes three floats, so index 3 is the x of file vertex 101.
  EXPECT_EQ(mesh->crdVerFlt[3], 101.0f);
  // Triangle nodes are shifted by the range start, so 101, 150 and 200 become 1, 50 and 100.
  EXPECT_EQ(std::vector<int>(mesh->Tri.nod + 3, mesh->Tri.nod + 6), (std::vector<int>{1, 50, 100}));
  EXPECT_EQ(mesh->Tri.ref[1], 5);
  // Normal 1 sits at 3..5, so index 5 is its z component of 1.
  EXPECT_EQ(mesh->crdNorFlt[5], 1.0f);
  int first[2] = {1, 1};
  EXPECT_EQ(lum_LoadSurfaceMesh(mesh.get(), h, vertices, first, nullptr, &status), LUM_FAILURE);
  EXPECT_EQ(mesh->Ver.nbr, 0); // triangle 1 names vertices before the range
  int beyond[2] = {150, 201};
  // The range end of 201 exceeds the file's 200 vertices.
  EXPECT_EQ(lum_LoadSurfaceMesh(mesh.get(), h, beyond, triangles, nullptr, &status), LUM_FAILURE);
  EXPECT_STREQ(status.message, "Error while reading Vertices\n");
  RmfCloseFile(h);
}

TEST(SurfaceImport, ArraysAndSmallHelpers) {
  Object mesh = newObject();
  double crd[6] = {1, 2, 3, 4, 5, 6};
  int tri[3] = {1, 2, 2};
  float *normals = static_cast<float *>(calloc(6, sizeof(float)));
  LumStatus status;
  // Two vertices from six doubles, reference 7, and one triangle with nodes 1, 2, 2.
  ASSERT_EQ(lum_SetSurfaceArrays(mesh.get(), 7, crd, normals, 2, tri, 1, &status), LUM_SUCCESS);
  // The float coordinates gain an unused slot 0, so vertex 2's z lands at index 8.
  EXPECT_EQ(mesh->crdVerFlt[3 * 2 + 2], 6.0f);
  EXPECT_EQ(mesh->Ver.ref[2], 7);
  EXPECT_EQ(mesh->Tri.nod[5], 2);
  // The object keeps the passed normals pointer itself rather than a copy.
  EXPECT_EQ(mesh->crdNorFlt, normals);
  char *types = GetAvailableTypesList();
  // The type list is a 200-character heap string that the caller frees.
  EXPECT_EQ(strlen(types), 200u);
  EXPECT_EQ(std::string(types).substr(0, 26), "Ver, Cor, Edg, EdgP2, EdgP");
  free(types);
  LumCounterRecord record{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 11, 12};
  // Counters and flag are cleared, while kept stays 11.
  ResetCounterRecord(&record);
  EXPECT_EQ(record.counters[9], 0);
  EXPECT_EQ(record.kept, 11);
  EXPECT_EQ(record.flag, 0);
  LumSurfaceMesherParameters parameters{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0.5}};
  testing::internal::CaptureStdout();
  PrintSurfaceMesherParameters(&parameters);
  std::string printed = testing::internal::GetCapturedStdout();
  // The first parameter prints first, and the eleventh, 0.5, is the global scale factor.
  EXPECT_EQ(printed.substr(0, 43), "AFLR4    : Max Bounding Box Length     = 1\n");
  EXPECT_NE(printed.find("AFLR4    : Global Scale Factor         = 0.5\n"), std::string::npos);
  // A null parameter block must be accepted.
  PrintSurfaceMesherParameters(nullptr);
}

} // namespace
