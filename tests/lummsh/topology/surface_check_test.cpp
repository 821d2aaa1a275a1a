#include "mesh_fixtures.h"
#include "topology_fixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <unistd.h>

using fixtures::join;
using fixtures::Mesh;

namespace {

// A hexahedron and the pyramid on its top face (reference 1), and a tetrahedron on a side of the pyramid
// (reference 2); all positively oriented.
void hybrid(Mesh &mesh) {
  mesh.vertices(
      {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1, 0.5, 0.5, 2, 0.5, -1, 1.5},
      std::vector<int>(10, 0));
  mesh.elements(LUM_TYP_HEX, {1, 2, 3, 4, 5, 6, 7, 8}, {1});
  mesh.elements(LUM_TYP_PYR, {5, 6, 7, 8, 9}, {1});
  mesh.elements(LUM_TYP_TET, {5, 6, 9, 10}, {2});
  mesh->dim = 3;
}

// Directed edges of the degree-1 triangles and quadrilaterals of each reference: on a closed, consistently
// oriented surface every edge is met once in each direction. Returns the references that are not closed.
std::string openReferences(Mesh &mesh) {
  std::map<int, std::map<std::pair<int, int>, int>> edges;
  for (EntTyp typ : {LUM_TYP_TRI, LUM_TYP_QUA}) {
    const LumKind *kind = lum_KindOfTyp(typ);
    const LumEntityArrays &a = lum_Arrays(mesh.object, *kind);
    for (int e = 1; e <= a.nbr; e++)
      for (int j = 0; j < kind->nodes; j++)
        edges[a.ref[e]][{a.nod[kind->nodes * e + j], a.nod[kind->nodes * e + (j + 1) % kind->nodes]}]++;
  }
  std::string open;
  for (auto &[ref, directed] : edges) {
    bool closed = true;
    for (auto &[edge, count] : directed) {
      auto reverse = directed.find({edge.second, edge.first});
      closed = closed && count == 1 && reverse != directed.end() && reverse->second == 1;
    }
    if (!closed) open += std::to_string(ref) + " ";
  }
  return open;
}

std::string check(Mesh &mesh, const char *meshName = nullptr, const char *solName = nullptr, int write = 0,
                  int verbose = 0) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(checksurfMesh(mesh.object, meshName, solName, write, verbose), LUM_SUCCESS);
  return testing::internal::GetCapturedStdout();
}

// A vertex field spread on the element's nodes: node value = 10 x its vertex number (+ c for component c).
LumSolution *nodalField(Mesh &mesh, EntTyp typ, FieldTyp fieldTyp) {
  const LumKind *kind = lum_KindOfTyp(typ);
  const LumEntityArrays &a = lum_Arrays(mesh.object, *kind);
  const int comps = lum_FieldComponents(3, fieldTyp);
  std::vector<double> values(static_cast<size_t>(kind->nodes) * comps, 0.0);
  for (int e = 1; e <= a.nbr; e++)
    for (int j = 0; j < kind->nodes; j++)
      for (int c = 0; c < comps; c++) values.push_back(10.0 * a.nod[kind->nodes * e + j] + c);
  return fixtures::field(3, fieldTyp, a.nbr, kind->nodes, values, "", kind->degree);
}

// True when node m of every surface element of the kind holds 10 x its vertex (+ c) in the record.
::testing::AssertionResult followsTheNodes(Mesh &mesh, EntTyp typ, const LumSolution *record) {
  const LumKind *kind = lum_KindOfTyp(typ);
  const LumEntityArrays &a = lum_Arrays(mesh.object, *kind);
  const int comps = lum_FieldComponents(3, record->fieldTyp);
  if (record->nbrEnt != a.nbr || record->nbrNod != kind->nodes)
    return ::testing::AssertionFailure() << "record of " << record->nbrEnt << " x " << record->nbrNod;
  for (int e = 1; e <= a.nbr; e++)
    for (int j = 0; j < kind->nodes; j++)
      for (int c = 0; c < comps; c++) {
        double value = record->values[(static_cast<size_t>(e) * kind->nodes + j) * comps + c];
        if (value != 10.0 * a.nod[kind->nodes * e + j] + c)
          return ::testing::AssertionFailure() << "element " << e << " node " << j << " holds " << value;
      }
  return ::testing::AssertionSuccess();
}

int recordCount(const LumSolution *list) {
  int n = 0;
  for (; list; list = list->next) n++;
  return n;
}

TEST(SurfaceCheck, VolumeOnlyMeshComesOutWithEveryReferenceClosed) {
  Mesh mesh;
  hybrid(mesh);
  EXPECT_EQ(check(mesh), "");
  // Reference 1: five sides of the hexahedron and four of the pyramid; the face between them is inside.
  // Reference 2: the tetrahedron's four faces, one of them also a face of reference 1, in the other sense.
  EXPECT_EQ(mesh->Qua.nbr, 5);
  EXPECT_EQ(mesh->Tri.nbr, 8);
  EXPECT_EQ(openReferences(mesh), "");
  EXPECT_EQ(join(mesh->Tri.ref + 1, 8), "2 2 2 2 1 1 1 1"); // volume kinds in order: tetrahedra first
}

TEST(SurfaceCheck, TwoReferencesSharingAFaceEachGetIt) {
  Mesh mesh;
  topology::twoTetrahedra(mesh, {1, 2});
  check(mesh);
  EXPECT_EQ(mesh->Tri.nbr, 8);
  EXPECT_EQ(openReferences(mesh), "");
  EXPECT_EQ(join(mesh->Tri.nod + 3, 3), "2 3 4");
  EXPECT_EQ(join(mesh->Tri.nod + 3 * 8, 3), "3 2 4");
}

TEST(SurfaceCheck, SurfaceSolutionsFollowTheVolumeValuesAndKeepTheExistingOnes) {
  Mesh mesh;
  hybrid(mesh);
  // One existing triangle on the tetrahedron, given from another vertex, with a field of its own.
  mesh.elements(LUM_TYP_TRI, {9, 10, 6}, {2});
  mesh->Tri.sol = fixtures::field(3, LUM_SCALAR, 1, 3, {0, 0, 0, 7, 8, 9}, "own");
  // Tetrahedra: a scalar and a vector field; hexahedra: a scalar only; pyramids: none.
  mesh->Tet.sol = nodalField(mesh, LUM_TYP_TET, LUM_SCALAR);
  mesh->Tet.sol->next = nodalField(mesh, LUM_TYP_TET, LUM_VECTOR);
  mesh->Hex.sol = nodalField(mesh, LUM_TYP_HEX, LUM_SCALAR);
  std::string out = check(mesh);
  EXPECT_EQ(out, "  8 missing Solutions at Triangles from volumes are added \n"
                 "  8 missing Solutions at Triangles from volumes are added \n"
                 "  5 missing Solutions at Quadrilaterals from volumes are added \n"
                 "  5 missing Solutions at Quadrilaterals from volumes are added \n");
  ASSERT_EQ(mesh->Tri.nbr, 8);
  ASSERT_EQ(recordCount(mesh->Tri.sol), 3);
  // The existing field first, zero on the new triangles.
  EXPECT_STREQ(mesh->Tri.sol->name, "own");
  EXPECT_EQ(mesh->Tri.sol->nbrEnt, 8);
  EXPECT_EQ(mesh->Tri.sol->values[3], 7);
  EXPECT_EQ(mesh->Tri.sol->values[3 * 8], 0);
  // New records: the tetrahedron's values on its four triangles, zeros on the pyramid's (no field there).
  const LumSolution *scalar = mesh->Tri.sol->next, *vector = scalar->next;
  EXPECT_EQ(vector->fieldTyp, LUM_VECTOR);
  EXPECT_EQ(vector->dim, 3);
  for (const LumSolution *record : {scalar, vector}) {
    const int comps = lum_FieldComponents(3, record->fieldTyp);
    for (int t = 1; t <= 8; t++) {
      bool onTet = mesh->Tri.ref[t] == 2;
      for (int j = 0; j < 3; j++) {
        double value = record->values[(3 * t + j) * comps];
        EXPECT_EQ(value, onTet ? 10.0 * mesh->Tri.nod[3 * t + j] : 0.0) << "triangle " << t << " node " << j;
      }
    }
  }
  // Quadrilaterals: the hexahedron's scalar on every one; the second record (a vector, as the field of that
  // index found last) has no source anywhere.
  ASSERT_EQ(recordCount(mesh->Qua.sol), 2);
  EXPECT_TRUE(followsTheNodes(mesh, LUM_TYP_QUA, mesh->Qua.sol));
  EXPECT_EQ(mesh->Qua.sol->next->fieldTyp, LUM_VECTOR);
  for (int v = 0; v < 3 * 4 * 6; v++) EXPECT_EQ(mesh->Qua.sol->next->values[v], 0);
}

TEST(SurfaceCheck, CurvedMeshGetsNodeForNodeValues) {
  // A P2 tetrahedron and a Q2 hexahedron, each carrying a metric field of degree 2; an existing Q2
  // quadrilateral given from its third vertex, reversed.
  Mesh mesh;
  const int nbrVer = 10 + 27;
  std::vector<double> xyz;
  for (int v = 1; v <= nbrVer; v++) xyz.insert(xyz.end(), {double(v), double(v * v % 11), double(v % 5)});
  mesh.vertices(xyz, std::vector<int>(nbrVer, 0));
  std::vector<int> tet, hex;
  for (int j = 1; j <= 10; j++) tet.push_back(j);
  for (int j = 11; j <= 37; j++) hex.push_back(j);
  mesh.elements(lum_TypTetP2(), tet, {4});
  mesh.elements(lum_TypHexQ2(), hex, {5});
  int n = 0, face[LUM_FACE_SLOT];
  LumStatus status;
  lum_GetIthEntityFace(mesh.object, 1, lum_TypHexQ2(), 2, &n, face, &status);
  // Face (v0 v1 v2 v3 m01 m12 m23 m30 c) turned to start at v2 in the other sense: v2 v1 v0 v3 m12 m01 m30
  // m23 c.
  mesh.elements(lum_TypQuaQ2(),
                {face[2], face[1], face[0], face[3], face[5], face[4], face[7], face[6], face[8]}, {5});
  mesh->TetP2.sol = nodalField(mesh, lum_TypTetP2(), LUM_METRIC);
  mesh->HexQ2.sol = nodalField(mesh, lum_TypHexQ2(), LUM_METRIC);
  std::string out = check(mesh, nullptr, nullptr, 0, 1);
  EXPECT_NE(out.find("  4 missing P2-triangles faces are added \n \n"), std::string::npos) << out;
  EXPECT_NE(out.find("  5 missing Q2-quadrilaterals faces are added \n \n"), std::string::npos) << out;
  EXPECT_NE(out.find("  6 missing Solutions at Q2-Quadrilaterals from volumes are added \n"),
            std::string::npos);
  ASSERT_EQ(mesh->TriP2.nbr, 4);
  ASSERT_EQ(mesh->QuaQ2.nbr, 6);
  ASSERT_EQ(recordCount(mesh->QuaQ2.sol), 1);
  EXPECT_EQ(mesh->QuaQ2.sol->nbrNod, 9);
  EXPECT_TRUE(followsTheNodes(mesh, lum_TypQuaQ2(), mesh->QuaQ2.sol));
  EXPECT_EQ(mesh->QuaQ2.sol->fieldTyp, LUM_METRIC);
  EXPECT_NE(out.find("  4 missing Solutions at P2-Triangles from volumes are added \n"), std::string::npos);
  ASSERT_EQ(recordCount(mesh->TriP2.sol), 1);
  EXPECT_TRUE(followsTheNodes(mesh, lum_TypTriP2(), mesh->TriP2.sol));
}

TEST(SurfaceCheck, CompleteSurfaceAddsNothingButStillGetsItsRecords) {
  Mesh mesh;
  mesh.vertices({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0, 0});
  mesh.elements(LUM_TYP_TET, {1, 2, 3, 4}, {3});
  mesh.elements(LUM_TYP_TRI, {2, 3, 4, 4, 3, 1, 4, 1, 2, 2, 1, 3}, {3, 3, 3, 3});
  mesh->Tet.sol = nodalField(mesh, LUM_TYP_TET, LUM_SCALAR);
  std::string out = check(mesh, nullptr, nullptr, 0, 1);
  EXPECT_EQ(out.find("missing triangles faces"), std::string::npos);
  EXPECT_NE(out.find("  4 missing Solutions at Triangles from volumes are added \n"), std::string::npos);
  EXPECT_EQ(mesh->Tri.nbr, 4);
  EXPECT_TRUE(followsTheNodes(mesh, LUM_TYP_TRI, mesh->Tri.sol));
}

TEST(SurfaceCheck, SurfaceElementOnNoVolumeFaceIsReportedAndZero) {
  Mesh mesh;
  topology::twoTetrahedra(mesh, {1, 1});
  mesh.elements(LUM_TYP_TRI, {1, 2, 5}, {1});
  mesh->Tet.sol = nodalField(mesh, LUM_TYP_TET, LUM_SCALAR);
  std::string out = check(mesh);
  EXPECT_EQ(out, "  7 missing Solutions at Triangles from volumes are added \n"
                 "WARNING: VOLUME NOT FOUND \nTri2Vol[1][0] 0 0\n");
  EXPECT_EQ(mesh->Tri.sol->values[3], 0);
  EXPECT_EQ(mesh->Tri.sol->values[6], 10 * mesh->Tri.nod[6]);
}

TEST(SurfaceCheck, InvalidElementsAreFilteredAndNoSolutionsGiveNoRecords) {
  Mesh mesh;
  topology::twoTetrahedra(mesh, {1, 1});
  mesh.elements(LUM_TYP_TET, {1, 2, 3, 4, 2, 3, 4, 9}, {1, 1});
  EXPECT_EQ(check(mesh), " 1 topologically invalid entities are filtered !\n");
  EXPECT_EQ(mesh->Tri.nbr, 4);
  EXPECT_EQ(mesh->Tri.sol, nullptr);
}

TEST(SurfaceCheck, WritesOnlyWhenAsked) {
  char dir[] = "/tmp/lum_checksurf_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string meshName = std::string(dir) + "/out.meshb", solName = std::string(dir) + "/out.solb";
  Mesh mesh;
  topology::twoTetrahedra(mesh, {1, 1});
  mesh->dim = 3;
  mesh->Tet.sol = nodalField(mesh, LUM_TYP_TET, LUM_SCALAR);
  check(mesh, meshName.c_str(), solName.c_str(), 0);
  EXPECT_NE(access(meshName.c_str(), F_OK), 0);

  Mesh again;
  topology::twoTetrahedra(again, {1, 1});
  again->dim = 3;
  again->Tet.sol = nodalField(again, LUM_TYP_TET, LUM_SCALAR);
  std::string out = check(again, meshName.c_str(), solName.c_str(), 1);
  EXPECT_NE(out.find("  %% Mesh written in " + meshName + "\n"), std::string::npos) << out;
  EXPECT_NE(out.find("  %% Solution written in " + solName + "\n"), std::string::npos) << out;
  Mesh read;
  LumStatus status;
  ASSERT_EQ(lum_OpenMesh(read.object, meshName.c_str(), &status), LUM_SUCCESS) << status.message;
  EXPECT_EQ(read->Tri.nbr, 6);
  // A directory that does not exist: the failure line, and the check still completes.
  Mesh third;
  topology::twoTetrahedra(third, {1, 1});
  third->dim = 3;
  out = check(third, (std::string(dir) + "/missing/out.meshb").c_str(), nullptr, 1);
  EXPECT_EQ(out.rfind(" lum_WriteMeshLibRmfio failed error   2 : ", 0), 0u) << out;
  EXPECT_EQ(third->Tri.nbr, 6);
  remove(meshName.c_str());
  remove(solName.c_str());
  rmdir(dir);
}

TEST(SurfaceCheck, EmptyAndNullObjects) {
  Mesh mesh;
  EXPECT_EQ(check(mesh), " checksurfMesh : Mesh with no vertices\n");
  EXPECT_EQ(checksurfMesh(nullptr, nullptr, nullptr, 0, 0), LUM_FAILURE);
}

} // namespace
