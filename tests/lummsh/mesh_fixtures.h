// Small helpers that fill LumObject records in tests.
#pragma once

#include "lummsh.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace fixtures {

// A malloc'd copy, as the object's arrays are.
template <typename T> T *heapCopy(const std::vector<T> &values) {
  T *array = static_cast<T *>(malloc(values.size() * sizeof(T) + 1));
  if (!values.empty()) memcpy(array, values.data(), values.size() * sizeof(T));
  return array;
}

// An empty object that frees itself.
struct Mesh {
  LumObject *object = nullptr;
  Mesh() { lum_NewInterface(&object); }
  ~Mesh() { lum_FreeInterface(&object); }
  Mesh(const Mesh &) = delete;
  Mesh &operator=(const Mesh &) = delete;
  LumObject *operator->() { return object; }

  // Vertices 1..n from 3n coordinates, with references.
  void vertices(const std::vector<double> &xyz, const std::vector<int> &refs) {
    int n = static_cast<int>(refs.size());
    std::vector<double> crd(3, 0.0);
    crd.insert(crd.end(), xyz.begin(), xyz.end());
    std::vector<int> ref(1, 0);
    ref.insert(ref.end(), refs.begin(), refs.end());
    free(object->crdVer);
    free(object->Ver.ref);
    object->crdVer = heapCopy(crd);
    object->Ver.ref = heapCopy(ref);
    object->Ver.nbr = object->Ver.max = n;
  }

  // Elements 1..n of a kind from their nodes (k per element) and references.
  void elements(EntTyp typ, const std::vector<int> &nodes, const std::vector<int> &refs) {
    const LumKind *kind = lum_KindOfTyp(typ);
    LumEntityArrays &arrays = lum_Arrays(object, *kind);
    std::vector<int> nod(kind->nodes, 0);
    nod.insert(nod.end(), nodes.begin(), nodes.end());
    std::vector<int> ref(1, 0);
    ref.insert(ref.end(), refs.begin(), refs.end());
    free(arrays.nod);
    free(arrays.ref);
    arrays.nod = heapCopy(nod);
    arrays.ref = heapCopy(ref);
    arrays.nbr = arrays.max = static_cast<int>(refs.size());
  }
};

// A field record owning a copy of `values` (entity 0's block included).
inline LumSolution *field(int dim, FieldTyp fieldTyp, int nbrEnt, int nbrNod,
                          const std::vector<double> &values, const char *name = "", int degree = 1) {
  LumSolution *sol = lum_NewSolution();
  sol->ownsValues = 1;
  sol->dim = dim;
  sol->fieldTyp = fieldTyp;
  sol->nbrEnt = nbrEnt;
  sol->nbrNod = nbrNod;
  sol->degree = degree;
  sol->values = heapCopy(values);
  snprintf(sol->name, sizeof sol->name, "%s", name);
  return sol;
}

// Appends a record at the end of a list.
inline void append(LumSolution *&list, LumSolution *record) {
  LumSolution **link = &list;
  while (*link) link = &(*link)->next;
  *link = record;
}

inline std::string join(const int *values, int n) {
  std::string out;
  for (int i = 0; i < n; i++) out += (i ? " " : "") + std::to_string(values[i]);
  return out;
}

} // namespace fixtures
