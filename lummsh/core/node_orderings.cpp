/*
 * Answers node-ordering queries for a shape and degree. A checked shape and degree index the
 * ordering and lattice-index tables. lum_LatticePosition checks a node's integer coordinates
 * against the shape's rules before passing them to that shape's position function.
 * lum_Typ2Ordering first maps an entity code to its shape and degree.
 */
#include "lummsh/core/node_orderings.h"

namespace {

// Integers per node, in LumShape order.
const int shapeLatticeDim[LUM_NBR_SHAPES] = {1, 3, 2, 4, 3, 3, 4};

bool validShapeDegree(int shape, int degree) {
  return shape >= 0 && shape < LUM_NBR_SHAPES && degree >= 1 && degree <= LUM_MAX_DEGREE;
}

} // namespace

// a[0] is the degree and the rest are the node's coordinates; count picks the format, and any
// other count prints six values.
void lum_detail::reportLatticePoint(const char *name, int count, const int *a) {
  lum_ErrPrintf(" #ERROR: %s wrong coefficients in input\n", name);
  switch (count) {
  case 3:
    lum_ErrPrintf(" #ERROR: %s degree %d, i %d, j %d \n", name, a[0], a[1], a[2]);
    break;
  case 4:
    lum_ErrPrintf(" #ERROR: %s degree %d, i %d, j %d, k %d \n", name, a[0], a[1], a[2], a[3]);
    break;
  case 5:
    lum_ErrPrintf(" #ERROR: %s degree %d, i %d, j %d, k %d, l %d\n", name, a[0], a[1], a[2], a[3], a[4]);
    break;
  default: // posMultiDegPri: both degrees, then the point
    lum_ErrPrintf(" degijk: %d degl: %d i: %d j: %d k: %d l:  %d\n", a[0], a[1], a[2], a[3], a[4], a[5]);
    break;
  }
}

int lum_LatticeDim(int shape) {
  return shape >= 0 && shape < LUM_NBR_SHAPES ? shapeLatticeDim[shape] : 0;
}

const int *DefaultNodeOrdering(int shape, int degree) {
  return validShapeDegree(shape, degree) ? lumNodeOrderingTables[shape][degree] : nullptr;
}

const int *LatticeNodeIndex(int shape, int degree) {
  return validShapeDegree(shape, degree) ? lumLatticeNodeIndexTables[shape][degree] : nullptr;
}

int lum_LatticePosition(int shape, int d, const int *c) {
  if (shape < 0 || shape >= LUM_NBR_SHAPES || d < 0 || d > LUM_MAX_DEGREE || !c) return -1;
  // Every coordinate must lie in 0..d before the per-shape rules apply.
  for (int x = 0; x < shapeLatticeDim[shape]; x++)
    if (c[x] < 0 || c[x] > d) return -1;
  switch (shape) {
  case LUM_EDGE:
    return c[0];
  case LUM_TRI:
    // Simplex coordinates must sum to d: at d = 2 the triangle node {1, 1, 0} passes and {1, 1, 1}
    // gives -1.
    return c[0] + c[1] + c[2] == d ? posTri(d, c[0], c[1], c[2]) : -1;
  case LUM_QUA:
    return posQua(d, c[0], c[1]);
  case LUM_TET:
    return c[0] + c[1] + c[2] + c[3] == d ? posTet(d, c[0], c[1], c[2], c[3]) : -1;
  case LUM_HEX:
    return posHex(d, c[0], c[1], c[2]);
  case LUM_PYR:
    // The first two coordinates may not exceed d minus the third: at d = 2 and c[2] = 1, both must
    // be at most 1.
    return c[0] <= d - c[2] && c[1] <= d - c[2] ? posPyr(d, c[0], c[1], c[2]) : -1;
  case LUM_PRI:
    return c[0] + c[1] + c[2] == d ? posPri(d, c[0], c[1], c[2], c[3]) : -1;
  default:
    return -1;
  }
}

const int *lum_Typ2Ordering(EntTyp typ, LumStatus *status) {
  if (!status) return nullptr;
  int shape = lum_Typ2Shape(typ);
  int degree = lum_Typ2Deg(typ); // 0 beyond degree 4
  // A code with no shape or degree is reported through status and gives null.
  if (shape < 0 || degree < 1) {
    lum_SetStatus(status, " lum_Typ2Ordering is undefined for Typ %d !\n", typ);
    return nullptr;
  }
  return DefaultNodeOrdering(shape, degree);
}
