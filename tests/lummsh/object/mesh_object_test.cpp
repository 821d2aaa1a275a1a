/*
 * Tests the C-style mesh object: creating and releasing it, the status buffer that failing calls
 * fill, and the getters that read entities by kind code. Most tests build SmallMesh, whose arrays
 * are 1-based with slot 0 as padding, so the expected numbers below index from 1. Failure cases
 * check both the LUM_FAILURE return and the exact text left in status.message, so changing a
 * message breaks these tests.
 */
#include "lummsh/lummsh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

namespace {

// Copies the list into a malloc block of exactly values.size() elements, the same C allocation
// used for the calloc'd solution values.
template <typename T> T *heapCopy(std::initializer_list<T> values) {
  T *array = static_cast<T *>(malloc(values.size() * sizeof(T)));
  std::copy(values.begin(), values.end(), array);
  return array;
}

// A small 3-D mesh: 4 vertices, 2 triangles, 1 tetrahedron, 1 P4 edge, 1 vertex field.
struct SmallMesh {
  LumObject *object = nullptr;
  SmallMesh() {
    EXPECT_EQ(lum_NewInterface(&object), 0);
    object->dim = 3;
    object->Ver.nbr = 4;
    // There are five triples because slot 0 is padding: vertex i sits at (i, 0, 0), so crdVer[3 *
    // 3] is 3.0 in ArraysByCode.
    object->crdVer = heapCopy<double>({0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0});
    object->Ver.ref = heapCopy<int>({0, 1, 1, 2, 2});
    // Triangle nodes start after three padding zeros: triangle 1 is (1 2 3) with reference 7, and
    // triangle 2 is (2 3 4) with reference 3.
    fill(object->Tri, 2, heapCopy<int>({0, 0, 0, 1, 2, 3, 2, 3, 4}), heapCopy<int>({0, 7, 3}));
    fill(object->Tet, 1, heapCopy<int>({0, 0, 0, 0, 1, 2, 3, 4}), heapCopy<int>({0, 5}));
    // The P4 edge has five nodes, 1 2 3 4 1, after five padding entries, and reference 9, the
    // largest reference in the mesh.
    fill(object->EdgP4, 1, heapCopy<int>({0, 0, 0, 0, 0, 1, 2, 3, 4, 1}), heapCopy<int>({0, 9}));
    LumSolution *sol = lum_NewSolution();
    sol->ownsValues = 1;
    sol->dim = 3;
    sol->nbrEnt = 4;
    sol->nbrNod = 1;
    sol->fieldTyp = LUM_SCALAR;
    // One scalar per vertex plus the padding slot gives five doubles.
    sol->values = static_cast<double *>(calloc(5, sizeof(double)));
    object->Ver.sol = sol;
  }
  static void fill(LumEntityArrays &arrays, int n, int *nodes, int *refs) {
    arrays.nbr = arrays.max = n;
    arrays.nod = nodes;
    arrays.ref = refs;
  }
  ~SmallMesh() { lum_FreeInterface(&object); }
};

TEST(Status, LongMessagesAreCutToTheirHalf) {
  LumStatus status;
  // Filling with 'z' makes visible any byte a call leaves alone, and strlen then shows where a
  // terminator was written.
  memset(&status, 'z', sizeof status);
  std::string text(600, 'a');
  lum_SetStatus(&status, "%s", text.c_str());
  EXPECT_EQ(strlen(status.message), 511u);
  EXPECT_EQ(status.detail[0], 'z'); // the detail half is untouched
  lum_SetStatusDetail(&status, "%d ignored", text.c_str());
  EXPECT_EQ(strlen(status.detail), 511u);
  // Null status pointers are passed to show the setters accept them.
  lum_SetStatus(nullptr, "nothing");
  lum_SetStatusDetail(nullptr, "%s", "nothing");
  EXPECT_EQ(lum_ReportNullStatus(), LUM_FAILURE);
}

TEST(Status, IndexChecks) {
  // Valid indices lie in [1, max], so 0 and 11 both fail with max 10, while a count of 0 checks
  // nothing and returns 1.
  const int bad[] = {0, 11};
  EXPECT_EQ(lum_CheckIndices(0, 10, bad), 1);
  EXPECT_EQ(lum_CheckIndices(1, 10, bad), -1);
  EXPECT_EQ(lum_CheckIndices(1, 10, bad + 1), -1);
  const int twice[] = {3, 5, 3}, distinct[] = {3, 5, 1};
  EXPECT_EQ(lum_CheckDistinctIndices(3, 5, twice), -1);
  EXPECT_EQ(lum_CheckDistinctIndices(3, 5, distinct), 1);
}

TEST(MeshObject, CreationAndRelease) {
  LumObject *object = nullptr;
  ASSERT_EQ(lum_NewInterface(&object), 0);
  EXPECT_EQ(object->dim, 0);
  EXPECT_EQ(object->crdVer, nullptr);
  EXPECT_EQ(lum_FreeInterface(&object), 0);
  EXPECT_EQ(object, nullptr);
  // After release the pointer is null, so a second release reports LUM_FAILURE.
  EXPECT_EQ(lum_FreeInterface(&object), LUM_FAILURE);
  EXPECT_EQ(lum_FreeInterface(nullptr), LUM_FAILURE);
  // The array and solution releases return 1, not LUM_FAILURE, for a null object.
  EXPECT_EQ(lum_FreeObjectArrays(nullptr), 1);
  EXPECT_EQ(lum_FreeAllSolutions(nullptr), 1);
}

TEST(MeshObject, ReleasingArraysEmptiesEveryKind) {
  SmallMesh mesh;
  LumObject *object = mesh.object;
  // Adds a Jacobian, a value array and a reference table on top of SmallMesh, so the release is
  // checked against each extra kind of storage.
  object->Tet.jac = lum_NewSolution();
  object->Tet.val = static_cast<double *>(calloc(2, sizeof(double)));
  object->refLists = NewHashTable(8, 8);
  EXPECT_EQ(lum_FreeObjectArrays(object), 0);
  EXPECT_EQ(object->dim, 0);
  EXPECT_EQ(object->crdVer, nullptr);
  EXPECT_EQ(object->Ver.sol, nullptr);
  EXPECT_EQ(object->refLists, nullptr);
  // lum_Arrays maps each kind to its entity arrays, so this loop checks every kind without naming
  // each field.
  for (const LumKind &kind : lumAllKinds()) {
    const LumEntityArrays &arrays = lum_Arrays(object, kind);
    EXPECT_EQ(arrays.nod, nullptr) << kind.plural;
    EXPECT_EQ(arrays.jac, nullptr) << kind.plural;
    EXPECT_EQ(arrays.val, nullptr) << kind.plural;
    EXPECT_EQ(arrays.nbr, 0) << kind.plural; // counts go with their arrays
  }
  EXPECT_EQ(lum_FreeObjectArrays(object), 0); // twice is harmless
}

TEST(MeshObject, FreeingSolutionsKeepsJacobians) {
  SmallMesh mesh;
  mesh.object->Tet.jac = lum_NewSolution();
  mesh.object->Tri.sol = lum_NewSolution();
  EXPECT_EQ(lum_FreeAllSolutions(mesh.object), 0);
  EXPECT_EQ(mesh.object->Ver.sol, nullptr);
  EXPECT_EQ(mesh.object->Tri.sol, nullptr);
  EXPECT_NE(mesh.object->Tet.jac, nullptr);
  EXPECT_NE(mesh.object->crdVer, nullptr);
}

TEST(EntityAccess, CountsByCode) {
  SmallMesh mesh;
  LumStatus status{};
  int n = -1;
  // Code 0 reports 0 here even though the mesh has four vertices, while code 5 counts the
  // triangles.
  EXPECT_EQ(lum_GetNumberOfEntities(mesh.object, 0, &n, &status), 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(lum_GetNumberOfEntities(mesh.object, 5, &n, &status), 0);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(lum_GetNumberOfTriangles(mesh.object, &n, &status), 0);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(lum_GetNumberOfVertices(mesh.object, &n, &status), 0);
  EXPECT_EQ(n, 4);
  // Codes 6 and 40 are rejected, and the message carries the code.
  for (EntTyp typ : {6, 40}) {
    EXPECT_EQ(lum_GetNumberOfEntities(mesh.object, typ, &n, &status), LUM_FAILURE);
    EXPECT_EQ(std::string(status.message),
              "lum_GetNumberOfEntities is undefined for Typ " + std::to_string(typ) + " !\n");
  }
  EXPECT_EQ(lum_GetNumberOfTriangles(nullptr, &n, &status), LUM_FAILURE);
  EXPECT_STREQ(status.message, "NULL (LumObject) parameter on input\n");
  EXPECT_EQ(lum_GetNumberOfTriangles(mesh.object, nullptr, &status), LUM_FAILURE);
  EXPECT_STREQ(status.message, "NULL (nbrEnt)   parameter on input\n");
  // Without a status the call still fails, since there is no buffer for the message.
  EXPECT_EQ(lum_GetNumberOfTriangles(mesh.object, &n, nullptr), LUM_FAILURE);
  // Code 5 selects triangles here too, so Tri.nbr drops from 2 to 1.
  EXPECT_EQ(lum_SetNumberOfEntities(mesh.object, 5, 1, &status), 0);
  EXPECT_EQ(mesh.object->Tri.nbr, 1);
}

TEST(EntityAccess, ElementGetters) {
  SmallMesh mesh;
  LumStatus status{};
  int nodes[8], nbrNod = 0, ref = 0;
  // Indices are 1-based: triangle 2 is nodes (2 3 4) with reference 3.
  EXPECT_EQ(lum_GetIthTriangle(mesh.object, 2, &nbrNod, nodes, &ref, &status), 0);
  EXPECT_EQ(nbrNod, 3);
  EXPECT_EQ(nodes[0], 2);
  EXPECT_EQ(nodes[2], 4);
  EXPECT_EQ(ref, 3);
  // Both neighbours of the range [1 2] fail, 0 below and 3 above, and the message prints the
  // range.
  for (int i : {0, 3}) {
    EXPECT_EQ(lum_GetIthTriangle(mesh.object, i, &nbrNod, nodes, &ref, &status), LUM_FAILURE);
    EXPECT_EQ(std::string(status.message),
              "Index-out-of-bound for triangle " + std::to_string(i) + ", must be in [1 2]\n");
  }
  // Code 26 is the P4 edge: five nodes, the last being 1.
  EXPECT_EQ(lum_GetEntityData(mesh.object, 26, 1, &nbrNod, nodes, &ref, &status), 0);
  EXPECT_EQ(nbrNod, 5);
  EXPECT_EQ(nodes[4], 1);
  EXPECT_EQ(lum_GetEntityData(mesh.object, 1, 1, &nbrNod, nodes, &ref, &status), LUM_FAILURE);
  EXPECT_STREQ(status.message, "Vertex type is not allowed for generic function Lum_GetEntityData \n");
  // A count with null arrays is reported as a wrong allocation; the count goes back to 0
  // afterwards.
  mesh.object->Qua.nbr = 5; // a count without arrays
  EXPECT_EQ(lum_GetIthQuadrilateral(mesh.object, 1, &nbrNod, nodes, &ref, &status), LUM_FAILURE);
  EXPECT_STREQ(status.message, "Quadrilateral arrays are wrongly allocated, cannot access 1\n");
  mesh.object->Qua.nbr = 0;
  EXPECT_EQ(lum_GetIthTetrahedronP2(mesh.object, 1, &nbrNod, nodes, &ref, &status), LUM_FAILURE);
  EXPECT_STREQ(status.message, "Index-out-of-bound for P2-tetrahedron 1, must be in [1 0]\n");
}

TEST(EntityAccess, ArraysByCode) {
  SmallMesh mesh;
  LumStatus status{};
  int n = 0, k = 0;
  // The whole array comes back with k nodes per element, padding included, so element 1 starts at
  // nod[4].
  const int *nod = lum_GetIndicesArray(mesh.object, 8, &n, &k, &status);
  ASSERT_NE(nod, nullptr);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(k, 4);
  EXPECT_EQ(nod[4], 1);
  EXPECT_EQ(lum_GetIndicesArray(mesh.object, 1, &n, &k, &status), nullptr);
  EXPECT_STREQ(status.message, " lum_GetIndicesArray is undefined for Typ 1 !\n");
  mesh.object->nbrNor = 2;
  // Normals report their count and one entry each, yet no integer array is returned.
  EXPECT_EQ(lum_GetIndicesArray(mesh.object, 130, &n, &k, &status), nullptr); // normals are doubles
  EXPECT_EQ(n, 2);
  EXPECT_EQ(k, 1);
  mesh.object->nbrNor = 0;
  EXPECT_EQ(lum_GetReferenceArray(mesh.object, 130, &status), nullptr);
  EXPECT_STREQ(status.message, " lum_GetReferenceArray is undefined for Typ 130 !\n");
  EXPECT_EQ(lum_GetReferenceArray(mesh.object, 5, &status)[1], 7);
  // crd[9] is x of vertex 3, at three doubles per slot after the padding triple; even this success
  // writes a message with the vertex count.
  const double *crd = lum_GetCoordinatesArray(mesh.object, &n, &status);
  EXPECT_EQ(crd[9], 3.0);
  EXPECT_STREQ(status.message, " lum_GetCoordinatesArray contains 4 vertices \n");
  int dim = 0;
  EXPECT_EQ(lum_GetDimension(mesh.object, &dim, &status), 0);
  EXPECT_EQ(dim, 3);
  EXPECT_EQ(lum_GetDimension(mesh.object, nullptr, &status), LUM_FAILURE);
  EXPECT_STREQ(status.message, "NULL (dim)   parameter on input\n");
}

TEST(EntityAccess, VertexGetters) {
  SmallMesh mesh;
  LumStatus status{};
  double xyz[9];
  int refs[3], nbrVal = 0, ref = 0;
  EXPECT_EQ(lum_GetIthVertex(mesh.object, 2, &nbrVal, xyz, &ref, &status), 0);
  EXPECT_EQ(xyz[0], 2.0);
  // Vertices 4 and 1 are stored, three coordinates each, before 9 fails, so nbrVal is 6 and xyz[3]
  // is x of vertex 1.
  const int list[] = {4, 1, 9};
  EXPECT_EQ(lum_GetVertices(mesh.object, 3, list, &nbrVal, xyz, refs, &status), LUM_FAILURE);
  EXPECT_EQ(nbrVal, 6); // the entries before the bad one are stored
  EXPECT_EQ(xyz[3], 1.0);
  EXPECT_STREQ(status.message, "Index-out-of-bound for vertex 9, must be in [1 4]\n");
}

TEST(EntityAccess, MaxReference) {
  SmallMesh mesh;
  LumStatus status{};
  int maxRef = -1;
  // The two triangle references are 7 and 3, so code 5 gives 7.
  EXPECT_EQ(lum_GetMaxReference(mesh.object, 5, &maxRef, &status), 0);
  EXPECT_EQ(maxRef, 7);
  // Code 0 spans every kind: the P4 edge's 9 beats the triangles' 7, the tetrahedron's 5 and the
  // vertex references.
  EXPECT_EQ(lum_GetMaxReference(mesh.object, 0, &maxRef, &status), 0);
  EXPECT_EQ(maxRef, 9);
  mesh.object->Tri.ref[1] = -2;
  mesh.object->Tri.ref[2] = -4;
  // With references -2 and -4 the result is 0, so the maximum never falls below 0.
  EXPECT_EQ(lum_GetMaxReference(mesh.object, 5, &maxRef, &status), 0);
  EXPECT_EQ(maxRef, 0);
}

TEST(EntityAccess, AttachingACallersSolutionArray) {
  SmallMesh mesh;
  LumStatus status{};
  double values[3 * 4] = {};
  // Code 7 with no quadrilaterals returns 0 yet attaches nothing.
  EXPECT_EQ(lum_SetSolutionArray(mesh.object, 7, 1, 0, 1, 1, 1, 0, 0.0, values, &status), 0); // no quads
  EXPECT_EQ(mesh.object->Qua.sol, nullptr);
  // These two calls differ only in the seventh argument: 2 is rejected on width and 3 on height.
  EXPECT_EQ(lum_SetSolutionArray(mesh.object, 5, 2, 99, 1, 1, 2, 0, 0.0, values, &status), LUM_FAILURE);
  EXPECT_STREQ(status.message, " Invalid solutions size (width) \n");
  EXPECT_EQ(lum_SetSolutionArray(mesh.object, 5, 2, 99, 1, 1, 3, 0, 0.0, values, &status), LUM_FAILURE);
  EXPECT_STREQ(status.message, " Invalid solutions size (height) \n");
  EXPECT_EQ(lum_SetSolutionArray(mesh.object, 26, 1, 1, 4, 5, 5, 0, 0.0, values, &status), LUM_FAILURE);
  EXPECT_STREQ(status.message, "solution creation not implemented \n");
  // A valid call attaches the caller's values array directly as the triangle solution.
  EXPECT_EQ(lum_SetSolutionArray(mesh.object, 5, 2, 2, 1, 1, 3, 4, 0.5, values, &status), 0);
  ASSERT_NE(mesh.object->Tri.sol, nullptr);
  EXPECT_EQ(mesh.object->Tri.sol->values, values); // not owned: freeing the mesh leaves it alone
  EXPECT_EQ(mesh.object->Tri.sol->ownsValues, 0);
}

} // namespace
