// Small volume meshes built in memory for the viewer's cut tests: an object with vertices, element blocks and
// scalar fields, all in the object's own arrays.
#pragma once

#include "lummsh/object/mesh_object.h"

#include <algorithm>
#include <vector>

namespace volumefixtures {

// Gives `object` the elements of `kind`: each row its nodes (1-based), then its reference.
inline void addElements(LumObject *object, EntTyp kind, const std::vector<std::vector<int>> &elements) {
  LumEntityArrays &arrays = lum_Arrays(object, *lum_KindOfTyp(kind));
  const size_t n = elements.size(), k = elements.empty() ? 1 : elements[0].size() - 1;
  arrays.nbr = arrays.max = static_cast<int>(n);
  arrays.nod = lum_NewArray<int>((n + 1) * k);
  arrays.ref = lum_NewArray<int>(n + 1);
  for (size_t e = 0; e < n; e++) {
    for (size_t j = 0; j < k; j++) arrays.nod[(e + 1) * k + j] = elements[e][j];
    arrays.ref[e + 1] = elements[e][k];
  }
}

// A 3-D object with these vertices (reference 0) and nothing else.
inline LumObject *makeObject(const std::vector<std::vector<double>> &vertices) {
  LumObject *object = nullptr;
  lum_NewInterface(&object);
  object->dim = 3;
  const size_t n = vertices.size();
  object->Ver.nbr = object->Ver.max = static_cast<int>(n);
  object->crdVer = lum_NewArray<double>(3 * (n + 1));
  object->Ver.ref = lum_NewArray<int>(n + 1);
  for (size_t i = 0; i < n; i++)
    for (int c = 0; c < 3; c++) object->crdVer[3 * (i + 1) + c] = vertices[i][c];
  return object;
}

// A scalar field on `arrays` (vertices or elements): nbrNod values per entity, entity e's at e * nbrNod.
inline void addScalarField(LumEntityArrays &arrays, int degree, int nbrNod,
                           const std::vector<double> &values) {
  LumSolution *sol = lum_NewSolution();
  sol->ownsValues = 1;
  sol->dim = 3;
  sol->nbrEnt = arrays.nbr;
  sol->fieldTyp = LUM_SCALAR;
  sol->degree = degree;
  sol->nbrNod = nbrNod;
  sol->values = lum_NewArray<double>(values.size());
  std::copy(values.begin(), values.end(), sol->values);
  arrays.sol = sol;
}

} // namespace volumefixtures
