// Private helpers of the Jacobian code: exact small integers, and the staged tables that the fast drivers
// use beside the term tables.
//
// Staged assembly. The determinant is a product of Bernstein sums, one per reference direction, of control
// point differences. Each difference of direction a is scaled by the Bernstein normaliser of its index
// (binomials for tensor directions, multinomials for barycentric ones); the scaled sums multiply as
// polynomials, so the product is a convolution listed once per set as (first, second, result) index
// triples: first the cross product of the first two directions, then (volumes) its dot product with the
// third. The result at target t, multiplied by d^dim over the normaliser of t, is the Jacobian
// coefficient: the same rational sum as the term tables, rounded differently.
//
// Staged evaluation. The sampling lattice is evaluated by precomputed Bernstein values: per axis for
// quadrilaterals, hexahedra and (level by level) pyramids, layer then triangle for prisms, a dense matrix
// for triangles and tetrahedra.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct JacTableSet;

int64_t jac_Factorial(int n);
int64_t jac_Binomial(int n, int k);

struct JacStagedTables {
  int dim = 0;                       // 2 (surfaces: their 2-D coordinates) or 3
  std::vector<int32_t> up[3], lo[3]; // control points of each distinct difference, per direction
  std::vector<double> scale[3];      // Bernstein normaliser of each difference
  std::vector<int32_t> conv1;        // (u, v, n) triples: n += u x v
  size_t nbrCross = 0;               // entries of the cross-product net
  std::vector<int32_t> conv2;        // (n, w, t) triples: t += n . w (volumes)
  std::vector<double> finalScale;    // per coefficient of the assembled net
  // Evaluation at the samples of the set's own shape (for a pyramid: see JacPyramidEval).
  std::vector<double> dense;       // triangles, tetrahedra: samples x coefficients
  std::vector<double> axis;        // tensor kinds: (q+1) x (D+1) Bernstein values B_i^D(s/q)
  std::vector<int32_t> sampleGrid; // tensor kinds, prisms: grid index of each sample
  std::vector<double> triangle;    // prisms: triangle points of degree q x coefficients of degree D
};

// Fills set.staged (and the evaluation data of the set's shape).
void jac_BuildStagedTables(JacTableSet &set);
