// Jacobian coefficient assembly by the term tables, prism degree elevation and the pyramid collapse.
//
// The five assembly routines are one walk over the terms with kind traits: how a difference entry's lattice
// points become control-net positions, and where a term's target lies. Consecutive terms share their pair
// and consecutive pairs their first difference, so the walk forms one cross product per pair and one
// difference vector per change of first difference.
#include "lummsh/validity/jac_tables.h"
#include "lummsh/validity/jacobians.h"

namespace {

// The traits tell one kind's walk how to read its tables. lat is the number of lattice coordinates
// of one net point; a difference entry holds two such points, upper then lower. width is the
// length of a term row: r[0] is the pair, then for volume kinds r[1] is the third difference, then
// the target's lattice coordinates. Triangle targets lie in the net of degree 2d - 2.
struct TriTraits {
  static constexpr int lat = 3, width = 4;
  static constexpr bool volume = false;
  static int net(int d, const int8_t *p) { return posTri(d, p[0], p[1], p[2]); }
  static int target(int d, const int32_t *r) { return posTri(2 * d - 2, r[1], r[2], r[3]); }
};
// Quadrilateral targets lie in the tensor net of degree 2d - 1.
struct QuaTraits {
  static constexpr int lat = 2, width = 3;
  static constexpr bool volume = false;
  static int net(int d, const int8_t *p) { return posQua(d, p[0], p[1]); }
  static int target(int d, const int32_t *r) { return posQua(2 * d - 1, r[1], r[2]); }
};
struct TetTraits {
  static constexpr int lat = 4, width = 6;
  static constexpr bool volume = true;
  static int net(int d, const int8_t *p) { return posTet(d, p[0], p[1], p[2], p[3]); }
  static int target(int d, const int32_t *r) { return posTet(3 * d - 3, r[2], r[3], r[4], r[5]); }
};
// Prism targets go to a multi-degree net of degrees 3d - 2 and 3d - 1; lum_ElevateDegreePri later
// turns that net into a uniform one.
struct PriTraits {
  static constexpr int lat = 4, width = 6;
  static constexpr bool volume = true;
  static int net(int d, const int8_t *p) { return posPri(d, p[0], p[1], p[2], p[3]); }
  static int target(int d, const int32_t *r) {
    return posMultiDegPri(3 * d - 2, 3 * d - 1, r[2], r[3], r[4], r[5]);
  }
};
// Hexahedron targets lie in the tensor net of degree 3d - 1.
struct HexTraits {
  static constexpr int lat = 3, width = 5;
  static constexpr bool volume = true;
  static int net(int d, const int8_t *p) { return posHex(d, p[0], p[1], p[2]); }
  static int target(int d, const int32_t *r) { return posHex(3 * d - 1, r[2], r[3], r[4]); }
};

template <class K>
void differenceOf(int d, const double *ctrl, const int8_t *diffTable, const int32_t *nodeMap, int entry,
                  double *v) {
  // Entry e starts 2 * lat bytes per entry into the table: for a tetrahedron (lat 4), entry 5
  // starts at offset 40. nodeMap turns a net position into a control-point index, and ctrl holds 3
  // coordinates per point.
  const int8_t *p = diffTable + (size_t)entry * 2 * K::lat;
  const double *up = ctrl + 3 * nodeMap[K::net(d, p)];
  const double *lo = ctrl + 3 * nodeMap[K::net(d, p + K::lat)];
  for (int c = 0; c < 3; c++) v[c] = up[c] - lo[c];
}

template <class K>
void assemble(int d, double *coefs, const double *ctrl, const int8_t *diffTable, const int32_t *pairTable,
              int nbrTerms, const int32_t *termTable, const double *coefTable, const int32_t *nodeMap) {
  // With no terms, coefs is left exactly as the caller gave it.
  if (nbrTerms < 1) return;
  // Both caches start at -1, so the first term, whose pair index is at least 0, computes A, B and
  // the product. Terms of one pair are expected to be consecutive; a pair that comes back later is
  // only recomputed.
  int prevPair = -1, prevFirst = -1;
  double A[3] = {0, 0, 0}, B[3], N[3] = {0, 0, 0}, W[3], cross = 0;
  for (int t = 0; t < nbrTerms; t++) {
    const int32_t *r = termTable + (size_t)t * K::width;
    const int p = r[0];
    if (p != prevPair) {
      const int a = pairTable[2 * p];
      // A is kept when the new pair shares its first difference with the previous one.
      if (a != prevFirst) {
        differenceOf<K>(d, ctrl, diffTable, nodeMap, a, A);
        prevFirst = a;
      }
      differenceOf<K>(d, ctrl, diffTable, nodeMap, pairTable[2 * p + 1], B);
      // K::volume is a constant, so each kind takes one branch. For volume kinds N is A x B; for
      // surface kinds cross is the z component of that product.
      if (K::volume) {
        N[0] = B[2] * A[1] - A[2] * B[1];
        N[1] = A[2] * B[0] - B[2] * A[0];
        N[2] = A[0] * B[1] - A[1] * B[0];
      } else {
        cross = B[1] * A[0] - B[0] * A[1];
      }
      prevPair = p;
    }
    // Each volume term has its own third difference r[1], so the triple product W . (A x B) is
    // formed for every term.
    double value = cross;
    if (K::volume) {
      differenceOf<K>(d, ctrl, diffTable, nodeMap, r[1], W);
      value = (W[0] * N[0] + W[1] * N[1]) + W[2] * N[2];
    }
    const int pos = K::target(d, r);
    // The value is accumulated, not stored, because several terms may share a target, so the
    // caller clears coefs first. For example, a weight of 2 and a value of 0.5 add 1.
    coefs[pos] = coefTable[t] * value + coefs[pos];
  }
}

} // namespace

void lum_JacCoefsOnTriangle(int d, double *coefs, const double *ctrl, const int8_t *diffTable,
                            const int32_t *pairTable, int nbrTerms, const int32_t *termTable,
                            const double *coefTable, const int32_t *nodeMap) {
  assemble<TriTraits>(d, coefs, ctrl, diffTable, pairTable, nbrTerms, termTable, coefTable, nodeMap);
}

void lum_JacCoefsOnQuadrilateral(int d, double *coefs, const double *ctrl, const int8_t *diffTable,
                                 const int32_t *pairTable, int nbrTerms, const int32_t *termTable,
                                 const double *coefTable, const int32_t *nodeMap) {
  assemble<QuaTraits>(d, coefs, ctrl, diffTable, pairTable, nbrTerms, termTable, coefTable, nodeMap);
}

void lum_JacCoefsOnTetrahedra(int d, double *coefs, const double *ctrl, const int8_t *diffTable,
                              const int32_t *pairTable, int nbrTerms, const int32_t *termTable,
                              const double *coefTable, const int32_t *nodeMap) {
  assemble<TetTraits>(d, coefs, ctrl, diffTable, pairTable, nbrTerms, termTable, coefTable, nodeMap);
}

void lum_JacCoefsOnPrism(int d, double *coefs, const double *ctrl, const int8_t *diffTable,
                         const int32_t *pairTable, int nbrTerms, const int32_t *termTable,
                         const double *coefTable, const int32_t *nodeMap) {
  assemble<PriTraits>(d, coefs, ctrl, diffTable, pairTable, nbrTerms, termTable, coefTable, nodeMap);
}

void lum_JacCoefsOnHexahedra(int d, double *coefs, const double *ctrl, const int8_t *diffTable,
                             const int32_t *pairTable, int nbrTerms, const int32_t *termTable,
                             const double *coefTable, const int32_t *nodeMap) {
  assemble<HexTraits>(d, coefs, ctrl, diffTable, pairTable, nbrTerms, termTable, coefTable, nodeMap);
}

// Every shape not listed falls to the hexahedron routine, which is the initial value of fn.
void lum_JacCoefsByTerms(const JacTableSet *set, const double *ctrl, double *coefs) {
  const JacTableSet *t = set->termSet;
  void (*fn)(int, double *, const double *, const int8_t *, const int32_t *, int, const int32_t *,
             const double *, const int32_t *) = lum_JacCoefsOnHexahedra;
  switch (t->shape) {
  case LUM_TRI:
    fn = lum_JacCoefsOnTriangle;
    break;
  case LUM_QUA:
    fn = lum_JacCoefsOnQuadrilateral;
    break;
  case LUM_TET:
    fn = lum_JacCoefsOnTetrahedra;
    break;
  case LUM_PRI:
    fn = lum_JacCoefsOnPrism;
    break;
  default:
    break;
  }
  fn(t->degree, coefs, ctrl, t->JacDiffTable.data(), t->JacPairTable.data(), (int)t->nbrTerms,
     t->JacTermTable.data(), t->JacCoefTable.data(), t->JacNodeMap);
}

// The triangle part is raised from degree m to n = m + 1, while the layer degree n is kept. For d
// = 2, m is 4, n is 5, and uniform holds 21 * 6 = 126 values. The three weights i/n, j/n and k/n
// sum to 1.
void lum_ElevateDegreePri(int d, const double *multi, double *uniform) {
  const int m = 3 * d - 2, n = 3 * d - 1;
  const size_t total = (size_t)(n + 1) * (n + 2) / 2 * (n + 1);
  // uniform is cleared because each entry is a sum of up to three contributions.
  for (size_t q = 0; q < total; q++) uniform[q] = 0.0;
  for (int l = 0; l <= n; l++)
    for (int i = 0; i <= n; i++)
      for (int j = 0; j <= n - i; j++) {
        const int k = n - i - j;
        const int q = posPri(n, i, j, k, l);
        if (i > 0) uniform[q] += ((double)i / n) * multi[posMultiDegPri(m, n, i - 1, j, k, l)];
        if (j > 0) uniform[q] += ((double)j / n) * multi[posMultiDegPri(m, n, i, j - 1, k, l)];
        if (k > 0) uniform[q] += ((double)k / n) * multi[posMultiDegPri(m, n, i, j, k - 1, l)];
      }
}

void Pyr2Hex(int d, int ncomp, const double *pyr, const int32_t *pyr2HexMap, double *hex,
             const int32_t *hexNodeMap) {
  if (!pyr || !hex) {
    lum_ErrPrintf("#ERROR Pyr2Hex : please provide already allocated arrays\n");
    return;
  }
  // A degree outside 0..LUM_MAX_DEGREE returns without writing anything, which keeps every index
  // inside the M x M buffers.
  if (d < 0 || d > LUM_MAX_DEGREE) return;
  constexpr int M = LUM_MAX_DEGREE + 1;
  // next is a separate buffer because each raised entry reads its neighbours in cur.
  double cur[M * M], next[M * M];
  for (int c = 0; c < ncomp; c++)
    for (int k = d; k >= 0; k--) {
      // Level k holds an (e + 1) x (e + 1) net: the apex level k = d is a single point, and the
      // base k = 0 has d + 1 points per side.
      const int e = d - k;
      for (int i = 0; i <= e; i++)
        for (int j = 0; j <= e; j++) cur[i * M + j] = pyr[pyr2HexMap[posPyr(d, i, j, k)] * ncomp + c];
      // Raise the level's tensor net from degree e to d, one degree at a time.
      for (int s = e + 1; s <= d; s++) {
        // One step raises degree s - 1 to s in each direction: new[a] = (a/s) old[a - 1] + ((s -
        // a)/s) old[a]. For s = 2 and a = 1, both weights are 1/2. At a = 0 or a = s only one
        // neighbour exists, and its weight is 1.
        for (int a = 0; a <= s; a++)
          for (int b = 0; b <= s; b++) {
            double v = 0.0;
            for (int da = 0; da < 2; da++) {
              const int a0 = a - 1 + da;
              if (a0 < 0 || a0 > s - 1) continue;
              const double wa = da == 0 ? (double)a / s : (double)(s - a) / s;
              for (int db = 0; db < 2; db++) {
                const int b0 = b - 1 + db;
                if (b0 < 0 || b0 > s - 1) continue;
                const double wb = db == 0 ? (double)b / s : (double)(s - b) / s;
                v += wa * wb * cur[a0 * M + b0];
              }
            }
            next[a * M + b] = v;
          }
        for (int a = 0; a <= s; a++)
          for (int b = 0; b <= s; b++) cur[a * M + b] = next[a * M + b];
      }
      // The raised level becomes hexahedron level k at full degree d, through hexNodeMap.
      for (int a = 0; a <= d; a++)
        for (int b = 0; b <= d; b++) hex[hexNodeMap[posHex(d, a, b, k)] * ncomp + c] = cur[a * M + b];
    }
}
