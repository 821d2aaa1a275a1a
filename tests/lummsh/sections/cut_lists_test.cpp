#include "lummsh/rmf/rmf.h"
#include "lummsh/sections/cut_lists.h"
#include "section_fixtures.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using lumtest::TestMesh;

std::vector<int> toVector(int n, const int *list) {
  return list ? std::vector<int>(list, list + n) : std::vector<int>();
}

// Runs one plane search and returns its list (freed here).
std::vector<int> planeCut(LumObject *object, const double plane[4], EntTyp typ, bool parallel = true,
                          bool *nullList = nullptr) {
  LumStatus status;
  int n = -1;
  int *list = nullptr;
  int rc = parallel ? lum_GetCutEntitiesPar(object, plane, typ, &n, &list, &status)
                    : lum_GetCutEntities(object, plane, typ, &n, &list, &status);
  EXPECT_EQ(rc, LUM_SUCCESS);
  if (nullList) *nullList = list == nullptr;
  std::vector<int> result = toVector(n, list);
  free(list);
  return result;
}

// Tetrahedra on vertices at x = 0..3 (vertex i at x = i - 1), one element per case.
TEST(CutLists, VertexOnThePlaneCountsAsNegative) {
  TestMesh mesh;
  mesh.setVertices({-1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 0});
  // Plane x = 0: vertex 1 negative, 2, 4, 5 on the plane, 3 and 6 positive.
  mesh.setElements(LUM_TYP_TET, {
                                    2, 3, 6, 3, // one on the plane, the rest positive: cut
                                    2, 4, 5, 5, // all on the plane: not cut
                                    1, 2, 4, 5, // on the plane and negative: not cut
                                    1, 3, 4, 5, // both sides: cut
                                });
  const double plane[4] = {1, 0, 0, 0};
  EXPECT_EQ(planeCut(mesh.object, plane, LUM_TYP_TET), (std::vector<int>{1, 4}));
  const double zero[4] = {0, 0, 0, 0};
  bool nullList = false;
  EXPECT_TRUE(planeCut(mesh.object, zero, LUM_TYP_TET, true, &nullList).empty());
  EXPECT_TRUE(nullList);
}

TEST(CutLists, HighOrderElementCutOnlyAtAnEdgeNodeIsListed) {
  TestMesh mesh;
  // A P2 tetrahedron whose corners lie at x <= 0 and whose edge node 5 (on edge 0-1) bulges to x = 0.5.
  mesh.setVertices({0,    0,   0, -1, 0,   0, 0, 1, 0,   0,    0, 1,   0.5, 0,   0,
                    -0.5, 0.5, 0, 0,  0.5, 0, 0, 0, 0.5, -0.5, 0, 0.5, 0,   0.5, 0.5});
  mesh.setElements(15, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  const double plane[4] = {1, 0, 0, -0.1};
  EXPECT_EQ(planeCut(mesh.object, plane, 15), (std::vector<int>{1}));
  EXPECT_TRUE(planeCut(mesh.object, plane, LUM_TYP_TET).empty()); // no degree-1 tetrahedra at all
}

TEST(CutLists, NullArgumentsAreReportedInOrder) {
  TestMesh mesh;
  const double plane[4] = {1, 0, 0, 0};
  LumStatus status;
  int n = 5;
  int *list = nullptr;
  EXPECT_EQ(lum_GetCutEntitiesPar(nullptr, plane, 8, &n, &list, &status), LUM_FAILURE);
  EXPECT_STREQ(status.message, "NULL (LumObject)    parameter on input\n");
  EXPECT_EQ(lum_GetCutEntitiesPar(mesh.object, plane, 8, nullptr, &list, &status), LUM_FAILURE);
  EXPECT_STREQ(status.message, "NULL (nbrCutEnt)    parameter on input\n");
  EXPECT_EQ(lum_GetCutEntitiesPar(mesh.object, plane, 8, &n, nullptr, &status), LUM_FAILURE);
  EXPECT_STREQ(status.message, "NULL (lstCutEnt)    parameter on input\n");
  EXPECT_EQ(n, 5); // outputs untouched
  EXPECT_EQ(lum_GetCutEntitiesPar(mesh.object, plane, 8, &n, &list, nullptr), LUM_FAILURE);
  EXPECT_EQ(lum_GetCutEntitiesPar(mesh.object, plane, 8, &n, &list, &status), LUM_SUCCESS);
  EXPECT_EQ(n, 0); // no vertices, no elements
  EXPECT_EQ(list, nullptr);
}

// Tetrahedra on a row of vertices at x = 1..2000, so that a plane x = const cuts a known share of them.
// Element 500000 and the last one have an invalid node.
void fillLargeMesh(TestMesh &mesh, int nbrTet) {
  std::vector<double> xyz;
  for (int i = 1; i <= 2000; i++) xyz.insert(xyz.end(), {double(i), double(i % 3), double(i % 5)});
  mesh.setVertices(xyz);
  std::vector<int> nodes(4 * static_cast<size_t>(nbrTet));
  for (int e = 1; e <= nbrTet; e++) {
    int a = (e * 7) % 1990 + 1;
    int *t = &nodes[4 * static_cast<size_t>(e - 1)];
    t[0] = a, t[1] = a + 3, t[2] = a + 1, t[3] = a + 9;
  }
  nodes[4 * (500000 - 1) + 2] = 0;
  nodes[4 * static_cast<size_t>(nbrTet - 1) + 1] = 2001;
  mesh.setElements(LUM_TYP_TET, nodes);
}

TEST(CutLists, SequentialAndParallelPathsGiveTheSameList) {
  TestMesh mesh;
  fillLargeMesh(mesh, LUM_CUT_PARALLEL_THRESHOLD);
  // Elements 500000 and 1000000 span the plane but have an invalid node.
  const double plane[4] = {1, 0, 0, -999.5};
  std::vector<int> sequential = planeCut(mesh.object, plane, LUM_TYP_TET, false);
  ASSERT_FALSE(sequential.empty());
  EXPECT_TRUE(std::is_sorted(sequential.begin(), sequential.end()));
  EXPECT_EQ(std::count(sequential.begin(), sequential.end(), 500000), 0);
  EXPECT_NE(sequential.back(), LUM_CUT_PARALLEL_THRESHOLD);
  EXPECT_EQ(planeCut(mesh.object, plane, LUM_TYP_TET), sequential); // 1,000,000: parallel

  mesh.object->Tet.nbr = LUM_CUT_PARALLEL_THRESHOLD - 1; // 999,999: sequential
  std::vector<int> shorter = planeCut(mesh.object, plane, LUM_TYP_TET);
  EXPECT_EQ(shorter, sequential);

  // Nothing cut: a null list on the sequential path, an empty block on the parallel one.
  const double away[4] = {1, 0, 0, 1e6};
  bool nullList = false;
  EXPECT_TRUE(planeCut(mesh.object, away, LUM_TYP_TET, true, &nullList).empty());
  EXPECT_TRUE(nullList);
  mesh.object->Tet.nbr = LUM_CUT_PARALLEL_THRESHOLD;
  EXPECT_TRUE(planeCut(mesh.object, away, LUM_TYP_TET, true, &nullList).empty());
  EXPECT_FALSE(nullList);
}

// In a child that may start no thread, the parallel search reports the launch and falls back to the
// sequential passes.
void searchWithoutThreads() {
  TestMesh mesh;
  fillLargeMesh(mesh, LUM_CUT_PARALLEL_THRESHOLD);
  const double plane[4] = {1, 0, 0, -999.5};
  std::vector<int> sequential = planeCut(mesh.object, plane, LUM_TYP_TET, false);
  if (getuid() == 0 && setuid(65534) != 0) _exit(3);
  struct rlimit none = {0, 0};
  if (setrlimit(RLIMIT_NPROC, &none) != 0) _exit(4);
  testing::internal::CaptureStdout();
  std::vector<int> fallback = planeCut(mesh.object, plane, LUM_TYP_TET);
  std::string out = testing::internal::GetCapturedStdout();
  fprintf(stderr, "%s|%s", fallback == sequential ? "same list" : "different list", out.c_str());
  _exit(0);
}

TEST(CutListsDeathTest, FailedParallelLaunchFallsBackToTheSequentialPath) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(searchWithoutThreads(), testing::ExitedWithCode(0),
              "same list\\|  ## ParInit: no worker thread could be started\n"
              "Error while launching the parallel loop to count number of cut entities. \n");
}

TEST(CutLists, VolumesOfOneDegreeComeByTypeThenIndex) {
  TestMesh mesh;
  std::vector<double> xyz;
  for (int i = 0; i < 30; i++) xyz.insert(xyz.end(), {double(i % 2), double(i), 0});
  mesh.setVertices(xyz); // odd vertex numbers at x = 0, even ones at x = 1
  std::vector<int> tets(20, 1), pyr(14, 3), hex(27, 5);
  tets[10 + 4] = 2; // the second P2 tetrahedron has one edge node across
  pyr[13] = 4;      // the P2 pyramid too
  mesh.setElements(15, tets);
  mesh.setElements(17, pyr);
  mesh.setElements(16, hex);
  const double plane[4] = {1, 0, 0, -0.5};
  LumStatus status;
  int n = 0, *list = nullptr, *typ = nullptr;
  ASSERT_EQ(lum_GetCutVolumesOfDegree(mesh.object, plane, 2, &n, &list, &typ, &status), LUM_SUCCESS);
  EXPECT_EQ(toVector(n, list), (std::vector<int>{2, 1}));
  EXPECT_EQ(toVector(n, typ), (std::vector<int>{15, 17}));
  free(list);
  free(typ);
  // Nothing cut at degree 1: both arrays exist all the same.
  ASSERT_EQ(lum_GetCutVolumesOfDegree(mesh.object, plane, 1, &n, &list, &typ, &status), LUM_SUCCESS);
  EXPECT_EQ(n, 0);
  free(list);
  free(typ);
  n = 7;
  list = typ = nullptr;
  EXPECT_EQ(lum_GetCutVolumesOfDegree(mesh.object, plane, 5, &n, &list, &typ, &status), LUM_SUCCESS);
  EXPECT_EQ(n, 7); // untouched
  EXPECT_EQ(lum_GetCutVolumesOfDegree(mesh.object, plane, 2, &n, &list, nullptr, &status), LUM_FAILURE);
  EXPECT_STREQ(status.message, "NULL (lstCutTyp)    parameter on input\n");
}

// Polygon tables built in memory: inner polygons given as vertex lists, polyhedra as face lists.
RmfPolygonTables *newTables(const std::vector<std::vector<int>> &polygons,
                            const std::vector<std::vector<int>> &polyhedra, int nbrVer) {
  auto *t = static_cast<RmfPolygonTables *>(calloc(1, sizeof(RmfPolygonTables)));
  auto fill = [](const std::vector<std::vector<int>> &items, int &nbrHdr, int *&hdr, int &nbrEnt, int *&ent) {
    nbrHdr = static_cast<int>(items.size());
    hdr = static_cast<int *>(calloc(2 * nbrHdr + 2, sizeof(int)));
    nbrEnt = 0;
    for (const auto &item : items) nbrEnt += static_cast<int>(item.size());
    ent = static_cast<int *>(calloc(nbrEnt + 1, sizeof(int)));
    int e = 1;
    for (int i = 1; i <= nbrHdr; i++) {
      hdr[2 * i] = e;
      for (int v : items[i - 1]) ent[e++] = v;
    }
  };
  fill(polygons, t->NmbInrHdr, t->InrHdr, t->NmbInrVer, t->InrVer);
  fill(polyhedra, t->NmbVolHdr, t->VolHdr, t->NmbVolFac, t->VolFac);
  t->NmbVer = nbrVer;
  return t;
}

TEST(CutLists, PolyhedraAreCutByTheVerticesOfTheirFaces) {
  TestMesh mesh;
  // Vertices 1-3 at x = -1, 4-6 at x = +1, 7 at x = -2.
  mesh.setVertices({-1, 0, 0, -1, 1, 0, -1, 0, 1, 1, 0, 0, 1, 1, 0, 1, 0, 1, -2, 0, 0});
  mesh.object->polygons = newTables({{1, 2, 4}, {1, 2, 3}, {4, 5, 6}, {1, 3, 7}, {2, 3, 99}},
                                    {
                                        {1, 2},  // first face mixed
                                        {-2, 3}, // one face per side
                                        {2, 4},  // negative only
                                        {2, 7},  // a face that names no polygon
                                        {3, 5},  // a vertex outside the mesh
                                    },
                                    7);
  const double plane[4] = {1, 0, 0, 0};
  LumStatus status;
  int n = 0, *list = nullptr;
  testing::internal::CaptureStdout();
  ASSERT_EQ(lum_GetCutPolyhedraPar(mesh.object, plane, &n, &list, &status), LUM_SUCCESS);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "  %% Warning: polyhedron 4 has face 7 outside 1..5, skipped\n");
  EXPECT_EQ(toVector(n, list), (std::vector<int>{1, 2}));
  free(list);
  RmfFreePolygonTables(mesh.object->polygons);
  mesh.object->polygons = nullptr;
  list = nullptr;
  ASSERT_EQ(lum_GetCutPolyhedraPar(mesh.object, plane, &n, &list, &status), LUM_SUCCESS);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(list, nullptr);
}

} // namespace

namespace {

std::vector<int> isoCut(LumObject *object, double iso, int field, int *rc = nullptr) {
  LumStatus status;
  int n = -1, *list = nullptr;
  int code = lum_GetIsoCutEntitiesPar(object, iso, field, LUM_TYP_TET, &n, &list, &status);
  if (rc) *rc = code;
  std::vector<int> result = toVector(n, list);
  free(list);
  return result;
}

// Two tetrahedra sharing vertices 2, 3, 4; the fields below are read at vertices 1..5.
struct IsoMesh : TestMesh {
  IsoMesh() {
    setVertices({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1});
    setElements(LUM_TYP_TET, {1, 2, 3, 4, 2, 3, 4, 5});
  }
};

TEST(IsoCutLists, FieldsAreCutByValueLengthOrDeterminant) {
  IsoMesh mesh;
  mesh.addVertexField(LUM_SCALAR, {0, 1, 1, 1, 2});
  // Vector lengths 0, 5, 5, 5, 9: vertex 2 carries (3, 4, 0).
  mesh.addVertexField(LUM_VECTOR, {0, 0, 0, 3, 4, 0, 0, 3, 4, 4, 0, 3, 9, 0, 0});
  // Metric determinants 1, 8, 8, 8, 27 (diagonal metrics a11 a12 a13 a22 a23 a33).
  mesh.addVertexField(
      LUM_METRIC, {1, 0, 0, 1, 0, 1, 2, 0, 0, 2, 0, 2, 2, 0, 0, 2, 0, 2, 2, 0, 0, 2, 0, 2, 3, 0, 0, 3, 0, 3});
  EXPECT_EQ(isoCut(mesh.object, 0.5, 1), (std::vector<int>{1}));
  EXPECT_EQ(isoCut(mesh.object, 1.0, 1), (std::vector<int>{2})); // value equal to iso is negative
  EXPECT_TRUE(isoCut(mesh.object, 5.0, 1).empty());              // above every value
  EXPECT_EQ(isoCut(mesh.object, 4.9, 2), (std::vector<int>{1}));
  EXPECT_EQ(isoCut(mesh.object, 5.0, 2), (std::vector<int>{2}));
  EXPECT_EQ(isoCut(mesh.object, 10.0, 3), (std::vector<int>{2}));
  int rc = 0;
  isoCut(mesh.object, 0.5, 4, &rc); // no fourth field
  EXPECT_EQ(rc, LUM_FAILURE);
}

TEST(IsoCutLists, FieldOfAnotherSizeIsRefusedBeforeItsValuesAreRead) {
  IsoMesh mesh;
  mesh.addVertexField(LUM_SCALAR, {0, 1, 1}, 3);
  testing::internal::CaptureStdout();
  int rc = 0;
  EXPECT_TRUE(isoCut(mesh.object, 0.5, 1, &rc).empty());
  EXPECT_EQ(rc, LUM_FAILURE);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "error invalid number of solution: 3 != 5 \n");
}

TEST(CutLists, PerReferenceListsFollowAscendingReferences) {
  TestMesh mesh;
  mesh.setVertices({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2});
  mesh.setElements(LUM_TYP_TET, {1, 2, 3, 4, 2, 3, 4, 5, 3, 4, 5, 6, 2, 3, 4, 0}, {7, 3, 7, 3});
  const double plane[4] = {1, 0, 0, -0.5};
  LumStatus status;
  int nbrRef = 0, *refs = nullptr, *counts = nullptr, **lists = nullptr;
  ASSERT_EQ(lum_GetCutEntitiesByReference(mesh.object, plane, LUM_TYP_TET, &nbrRef, &refs, &counts, &lists,
                                          &status),
            LUM_SUCCESS);
  ASSERT_EQ(nbrRef, 2);
  EXPECT_EQ(toVector(2, refs), (std::vector<int>{3, 7}));
  EXPECT_EQ(toVector(counts[0], lists[0]), (std::vector<int>{2})); // element 4 has an invalid node
  EXPECT_EQ(toVector(counts[1], lists[1]), (std::vector<int>{1, 3}));
  for (int r = 0; r < nbrRef; r++) free(lists[r]);
  free(lists);
  free(counts);
  free(refs);
}

} // namespace
