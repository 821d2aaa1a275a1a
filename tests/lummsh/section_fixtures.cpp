/*
 * Builds meshes in memory for tests. TestMesh creates a 3-D interface object when constructed and
 * frees it when destroyed, and its setters replace the object's vertex and element arrays with
 * zero-filled blocks filled from packed vectors. Every array is 1-based, so each allocation has
 * one leading entry or group that stays zero. Vertex fields are appended at the end of the vertex
 * solution list, and tetVolume gives signed volumes for checks.
 */
#include "section_fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace lumtest {

namespace {
template <typename T> T *heapArray(size_t n) {
  // calloc zero-fills, and a count of 0 still allocates one element.
  return static_cast<T *>(calloc(n ? n : 1, sizeof(T)));
}
} // namespace

TestMesh::TestMesh() {
  EXPECT_EQ(lum_NewInterface(&object), LUM_SUCCESS);
  object->dim = 3;
}

TestMesh::~TestMesh() {
  lum_FreeInterface(&object);
}

void TestMesh::setVertices(const std::vector<double> &xyz) {
  int n = static_cast<int>(xyz.size() / 3);
  // The object owns these arrays, so any previous ones are freed before being replaced.
  free(object->crdVer);
  free(object->Ver.ref);
  // Vertex v's coordinates start at crdVer[3 v]; every Ver.ref entry stays zero.
  object->crdVer = heapArray<double>(3 * (n + 1));
  memcpy(object->crdVer + 3, xyz.data(), xyz.size() * sizeof(double));
  object->Ver.ref = heapArray<int>(n + 1);
  object->Ver.nbr = object->Ver.max = n;
}

void TestMesh::setElements(EntTyp typ, const std::vector<int> &nodes, const std::vector<int> &refs) {
  const LumKind *kind = lum_KindOfTyp(typ);
  ASSERT_NE(kind, nullptr);
  LumEntityArrays &arrays = lum_Arrays(object, *kind);
  // k nodes per element: element e's nodes start at nod[k e].
  int k = kind->nodes;
  int n = static_cast<int>(nodes.size()) / k;
  free(arrays.nod);
  free(arrays.ref);
  arrays.nod = heapArray<int>(static_cast<size_t>(k) * (n + 1));
  memcpy(arrays.nod + k, nodes.data(), nodes.size() * sizeof(int));
  arrays.ref = heapArray<int>(n + 1);
  // Without refs, element e gets reference e.
  for (int e = 1; e <= n; e++) arrays.ref[e] = refs.empty() ? e : refs[e - 1];
  arrays.nbr = arrays.max = n;
}

void TestMesh::addVertexField(FieldTyp fieldTyp, const std::vector<double> &values, int nbrEnt) {
  int K = lum_FieldComponents(object->dim, fieldTyp);
  // Walks to the tail so the new solution is appended after it; when the list is empty, sol
  // becomes its head.
  LumSolution *last = object->Ver.sol;
  while (last && last->next) last = last->next;
  LumSolution *sol = lum_AddSolution(last);
  if (!object->Ver.sol) object->Ver.sol = sol;
  sol->ownsValues = 1;
  sol->dim = object->dim;
  // The default of -1 means one entity per vertex.
  sol->nbrEnt = nbrEnt >= 0 ? nbrEnt : object->Ver.nbr;
  sol->fieldTyp = fieldTyp;
  sol->degree = 1;
  sol->nbrNod = 1;
  // One leading block of K reals, at least one, stays zero, so entity 1 starts at values[K].
  size_t size = values.size() + static_cast<size_t>(K > 0 ? K : 1);
  sol->values = heapArray<double>(size);
  memcpy(sol->values + (K > 0 ? K : 1), values.data(), values.size() * sizeof(double));
}

std::vector<double> unitCube() {
  return {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};
}

double tetVolume(const double *a, const double *b, const double *c, const double *d) {
  double u[3], v[3], w[3];
  for (int i = 0; i < 3; i++) {
    u[i] = b[i] - a[i];
    v[i] = c[i] - a[i];
    w[i] = d[i] - a[i];
  }
  return (w[0] * (u[1] * v[2] - u[2] * v[1]) + w[1] * (u[2] * v[0] - u[0] * v[2]) +
          w[2] * (u[0] * v[1] - u[1] * v[0])) /
         6.0;
}

} // namespace lumtest
