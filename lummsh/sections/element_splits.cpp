/*
 * Splits a straight volume element into tetrahedra using only its vertex numbers. The element is
 * first rotated so that its smallest number comes first, and a diagonal is then chosen by
 * comparing the smaller endpoint numbers of the two candidates. That choice selects a fixed table
 * of positions, and emit maps those positions back to local vertices. Repeated vertex numbers
 * collapse onto their first holder. The remaining two functions answer per-type queries: an edge
 * bound and a pointer to the static local-coordinate rows.
 */
#include "lummsh/sections/element_splits.h"

#include <algorithm>

namespace {

// clang-format off
const double tetLocal[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
const double pyrLocal[5][4] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
const double priLocal[6][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0},
                               {1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
const double hexLocal[8][4] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}, {0, 1, 0, 0},
                               {0, 0, 1, 0}, {1, 0, 1, 0}, {1, 1, 1, 0}, {0, 1, 1, 0}};

// Rotation bringing local vertex m first: row m lists the local vertex at each position W0 ...
const int prismRotation[6][6] = {
  {0, 1, 2, 3, 4, 5}, {1, 2, 0, 4, 5, 3}, {2, 0, 1, 5, 3, 4},
  {3, 5, 4, 0, 2, 1}, {4, 3, 5, 1, 0, 2}, {5, 4, 3, 2, 1, 0}};
// Each row m starts with m, so R[0] is always the vertex with the smallest number.
const int hexRotation[8][8] = {
  {0, 1, 2, 3, 4, 5, 6, 7}, {1, 0, 4, 5, 2, 3, 7, 6}, {2, 1, 5, 6, 3, 0, 4, 7}, {3, 0, 1, 2, 7, 4, 5, 6},
  {4, 0, 3, 7, 5, 1, 2, 6}, {5, 1, 0, 4, 6, 2, 3, 7}, {6, 2, 1, 5, 7, 3, 0, 4}, {7, 3, 2, 6, 4, 0, 1, 5}};
// Rotations about the axis W0-W6.
const int hexTurn1[8] = {0, 4, 5, 1, 3, 7, 6, 2};
const int hexTurn2[8] = {0, 3, 7, 4, 1, 2, 6, 5};

// Table 0 shares the base diagonal W0-W2 and table 1 shares W1-W3.
const int pyrTets[2][2][4] = {{{0, 1, 2, 4}, {0, 2, 3, 4}}, {{1, 2, 3, 4}, {1, 3, 0, 4}}};
const int priTets[2][3][4] = {{{0, 1, 2, 5}, {0, 1, 5, 4}, {0, 4, 5, 3}},
                              {{0, 1, 2, 4}, {0, 4, 2, 5}, {0, 4, 5, 3}}};
// By the number of faces through W6 whose diagonal ends at W6.
const int hexTetCount[4] = {5, 6, 6, 6};
// Row 0 has only five tetrahedra, and its sixth, all-zero entry is never emitted because
// hexTetCount[0] is 5.
const int hexTets[4][6][4] = {
  {{0, 1, 2, 5}, {0, 2, 7, 5}, {0, 2, 3, 7}, {0, 5, 7, 4}, {2, 7, 5, 6}, {0, 0, 0, 0}},
  {{0, 5, 7, 4}, {0, 1, 7, 5}, {1, 6, 7, 5}, {0, 7, 2, 3}, {0, 7, 1, 2}, {1, 7, 6, 2}},
  {{0, 4, 5, 6}, {0, 3, 7, 6}, {0, 7, 4, 6}, {0, 1, 2, 5}, {0, 3, 6, 2}, {0, 6, 5, 2}},
  {{0, 2, 3, 6}, {0, 3, 7, 6}, {0, 7, 4, 6}, {0, 5, 6, 4}, {1, 5, 6, 0}, {1, 6, 2, 0}}};
// clang-format on

// Position of the first smallest of n vertex numbers.
int firstMinimum(const int *ver, int n) {
  // std::min_element keeps the first of equal minima, so ties go to the lowest position.
  return static_cast<int>(std::min_element(ver, ver + n) - ver);
}

// Writes count tetrahedra of `table` (positions into W, W[k] a local vertex) as local vertices, each
// replaced by the first local vertex holding the same number.
int emit(int count, const int (*table)[4], const int *W, const int *ver, int tets[LUM_MAX_SPLIT_TETS][4]) {
  for (int t = 0; t < count; t++)
    for (int c = 0; c < 4; c++) {
      // The while loop always stops because local itself holds ver[local], so a degenerate element
      // reuses the lowest position of a repeated number.
      int local = W[table[t][c]];
      int first = 0;
      while (ver[first] != ver[local]) first++;
      tets[t][c] = first;
    }
  return count;
}

int splitPyramid(const int *ver, int tets[LUM_MAX_SPLIT_TETS][4]) {
  int m = firstMinimum(ver, 4);
  // Only the four base vertices rotate and the apex stays at position 4. Example: base numbers
  // {5,3,7,9} give m=1 and W={1,2,3,0,4}; then min(3,9)=3 < min(7,5)=5, so choice 0 cuts along
  // local 1-3, through number 3.
  int W[5] = {m, (m + 1) % 4, (m + 2) % 4, (m + 3) % 4, 4};
  int choice = std::min(ver[W[0]], ver[W[2]]) < std::min(ver[W[1]], ver[W[3]]) ? 0 : 1;
  return emit(2, pyrTets[choice], W, ver, tets);
}

int splitPrism(const int *ver, int tets[LUM_MAX_SPLIT_TETS][4]) {
  const int *W = prismRotation[firstMinimum(ver, 6)];
  // The two quadrilaterals through W0 already take their diagonal at W0. Only face W1-W2-W5-W4 is
  // decided here: choice 0 uses diagonal W1-W5 and choice 1 uses W2-W4.
  int choice = std::min(ver[W[1]], ver[W[5]]) < std::min(ver[W[2]], ver[W[4]]) ? 0 : 1;
  return emit(3, priTets[choice], W, ver, tets);
}

int splitHexahedron(const int *ver, int tets[LUM_MAX_SPLIT_TETS][4]) {
  const int *R = hexRotation[firstMinimum(ver, 8)];
  auto v = [&](int k) { return ver[R[k]]; };
  // Whether the diagonal of each face through W6 ends at W6.
  int d1 = std::min(v(2), v(5)) > std::min(v(1), v(6));
  int d2 = std::min(v(2), v(7)) > std::min(v(3), v(6));
  int d3 = std::min(v(5), v(7)) > std::min(v(4), v(6));
  int W[8];
  const int *turn = nullptr;
  // With exactly one or exactly two such faces, a turn about W0-W6 moves them to the faces that
  // table n expects. With zero or three faces, the pattern is already symmetric and no turn is
  // needed.
  if ((!d1 && !d2 && d3) || (d1 && d2 && !d3)) turn = hexTurn1;
  if ((!d1 && d2 && !d3) || (d1 && !d2 && d3)) turn = hexTurn2;
  for (int k = 0; k < 8; k++) W[k] = turn ? R[turn[k]] : R[k];
  // With n = 0 no diagonal ends at W6 and 5 tetrahedra result; with n from 1 to 3, 6 result.
  int n = d1 + d2 + d3;
  return emit(hexTetCount[n], hexTets[n], W, ver, tets);
}

} // namespace

int lum_SplitIntoTetrahedra(EntTyp typ, const int *ver, int tets[LUM_MAX_SPLIT_TETS][4]) {
  static const int identity[4] = {0, 1, 2, 3};
  switch (typ) {
  case LUM_TYP_TET:
    // Even a tetrahedron passes through emit, so a repeated vertex number still collapses onto its
    // first position.
    return emit(1, &identity, identity, ver, tets);
  case LUM_TYP_PYR:
    return splitPyramid(ver, tets);
  case LUM_TYP_PRI:
    return splitPrism(ver, tets);
  case LUM_TYP_HEX:
    return splitHexahedron(ver, tets);
  default:
    return 0;
  }
}

int lum_SplitEdgeBound(EntTyp typ) {
  switch (typ) {
  case LUM_TYP_TET:
    return 6;
  case LUM_TYP_PYR:
    // The count is the element's edges plus the diagonals a split can add: for a pyramid, 8 edges
    // plus 1 base diagonal.
    return 8 + 1;
  case LUM_TYP_PRI:
    return 9 + 3;
  case LUM_TYP_HEX:
    // For a hexahedron: 12 edges, one diagonal for each of the 6 faces, and the inner diagonal
    // W0-W6.
    return 12 + 6 + 1;
  default:
    return 0;
  }
}

const double (*lum_VertexLocalCoordinates(EntTyp typ))[4] {
  switch (typ) {
  case LUM_TYP_TET:
    return tetLocal;
  case LUM_TYP_PYR:
    return pyrLocal;
  case LUM_TYP_PRI:
    return priLocal;
  case LUM_TYP_HEX:
    return hexLocal;
  default:
    return nullptr;
  }
}
