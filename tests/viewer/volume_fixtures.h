// Small volume meshes built in memory for the viewer's cut tests: an object with vertices, element blocks and
// scalar fields, all in the object's own arrays.
#pragma once

#include "lummsh/core/core.h"
#include "lummsh/object/mesh_object.h"
#include "lummsh/rmf/rmf.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace volumefixtures {

// The unit cube: 8 vertices, x fastest.
inline const std::vector<std::vector<double>> kCube = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0},
                                                       {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
// Six tetrahedra around the diagonal 1-8, each crossing x = 0.5 and each with a face on the cube's boundary;
// references 1, 1, 1, 2, 2, 2.
inline const std::vector<std::vector<int>> kCubeTets = {{1, 2, 4, 8, 1}, {1, 4, 3, 8, 1}, {1, 3, 7, 8, 1},
                                                        {1, 7, 5, 8, 2}, {1, 5, 6, 8, 2}, {1, 6, 2, 8, 2}};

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

// The cube's tetrahedra with the vertex field x.
inline LumObject *cubeWithVertexField() {
  LumObject *object = makeObject(kCube);
  addElements(object, 8, kCubeTets);
  std::vector<double> x(9, 0);
  for (int v = 1; v <= 8; v++) x[v] = kCube[v - 1][0];
  addScalarField(object->Ver, 1, 1, x);
  return object;
}

// A block of n x n x n hexahedra of degree d filling [0, n]^3 (reference 1) and its 6 n^2 boundary
// quadrilaterals of degree d (reference 2), every node on the global lattice of spacing 1/d, in the default
// node order.
inline LumObject *hexBlock(int n, int d) {
  const int side = d * n + 1;
  std::vector<std::vector<double>> vertices;
  for (int k = 0; k < side; k++)
    for (int j = 0; j < side; j++)
      for (int i = 0; i < side; i++) vertices.push_back({double(i) / d, double(j) / d, double(k) / d});
  auto node = [side](int i, int j, int k) { return (k * side + j) * side + i + 1; };
  const int *hexOrder = DefaultNodeOrdering(LUM_HEX, d), *quaOrder = DefaultNodeOrdering(LUM_QUA, d);
  std::vector<std::vector<int>> hexes, quads;
  for (int c = 0; c < n; c++)
    for (int b = 0; b < n; b++)
      for (int a = 0; a < n; a++) {
        std::vector<int> row;
        for (int m = 0; m < (d + 1) * (d + 1) * (d + 1); m++) {
          const int *l = hexOrder + 3 * m;
          row.push_back(node(d * a + l[0], d * b + l[1], d * c + l[2]));
        }
        row.push_back(1);
        hexes.push_back(row);
      }
  // Each boundary face: the fixed axis at 0 or n, the two others along the quadrilateral's lattice.
  for (int axis = 0; axis < 3; axis++)
    for (int at : {0, d * n})
      for (int b = 0; b < n; b++)
        for (int a = 0; a < n; a++) {
          std::vector<int> row;
          for (int m = 0; m < (d + 1) * (d + 1); m++) {
            int p[3];
            p[axis] = at;
            p[(axis + 1) % 3] = d * a + quaOrder[2 * m];
            p[(axis + 2) % 3] = d * b + quaOrder[2 * m + 1];
            row.push_back(node(p[0], p[1], p[2]));
          }
          row.push_back(2);
          quads.push_back(row);
        }
  LumObject *object = makeObject(vertices);
  addElements(object, lum_ShapeDeg2Typ(LUM_HEX, d), hexes);
  addElements(object, lum_ShapeDeg2Typ(LUM_QUA, d), quads);
  return object;
}

// Polygon-table items given as (reference, entries); headers point at their first entry. Allocated with
// calloc, freed with the tables.
inline void fillItems(const std::vector<std::pair<int, std::vector<int>>> &items, int *count, int **headers,
                      int *nbrEntries, int **entries) {
  *count = static_cast<int>(items.size());
  *headers = static_cast<int *>(calloc(2 * items.size() + 2, sizeof(int)));
  size_t total = 0;
  for (const auto &item : items) total += item.second.size();
  *nbrEntries = static_cast<int>(total);
  *entries = static_cast<int *>(calloc(total + 1, sizeof(int)));
  int at = 1;
  for (size_t i = 0; i < items.size(); i++) {
    (*headers)[2 * (i + 1)] = at;
    (*headers)[2 * (i + 1) + 1] = items[i].first;
    for (int e : items[i].second) (*entries)[at++] = e;
  }
}

// Polygon tables in memory: boundary polygons, inner polygons and polyhedra (as lists of inner polygons).
inline RmfPolygonTables *polygonTables(int nbrVer,
                                       const std::vector<std::pair<int, std::vector<int>>> &boundary,
                                       const std::vector<std::pair<int, std::vector<int>>> &inner,
                                       const std::vector<std::pair<int, std::vector<int>>> &polyhedra) {
  auto *t = static_cast<RmfPolygonTables *>(calloc(1, sizeof(RmfPolygonTables)));
  t->NmbVer = nbrVer;
  fillItems(boundary, &t->NmbBndHdr, &t->BndHdr, &t->NmbBndVer, &t->BndVer);
  fillItems(inner, &t->NmbInrHdr, &t->InrHdr, &t->NmbInrVer, &t->InrVer);
  fillItems(polyhedra, &t->NmbVolHdr, &t->VolHdr, &t->NmbVolFac, &t->VolFac);
  return t;
}

} // namespace volumefixtures
