/*
 * Evaluates a Bézier field at one point of a reference element by copying its control values,
 * reordered by lattice coordinates through LatticeValues, into a Cube of doubles and collapsing
 * them with de Casteljau steps. Tensor kinds (edge, quadrilateral, hexahedron) collapse one
 * direction at a time with reduceLine, each pass leaving its result at the lowest index of that
 * direction. Simplex kinds combine three or four neighbours per level. The prism and the pyramid
 * reduce their triangles or square layers first, then the direction between layers. Each evaluator
 * that gets past its checks ends with the value at c(0, 0, 0); factorial and powerN are small
 * integer helpers.
 */
#include "lummsh/bezier/bezier_evaluation.h"

#include "lummsh/core/core.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Degrees 0..10; any other prints the evaluator's line and is refused (the evaluator returns NaN).
bool checkDegree(const char *name, int d) {
  if (d >= 0 && d <= LUM_MAX_DEGREE) return true;
  lum_Printf(" ERROR : in %s case %d not considered \n", name, d);
  return false;
}

// Control values by lattice point: the value at `coords` is ctrl[LatticeNodeIndex[position(coords)]].
class LatticeValues {
public:
  LatticeValues(const float *ctrl, int shape, int d)
      : ctrl_(ctrl), index_(LatticeNodeIndex(shape, d)), shape_(shape), d_(d) {}
  // Unused trailing coordinates default to 0, so an edge asks at(a) and a quadrilateral at(a, b).
  double at(int a, int b = 0, int c = 0, int e = 0) const {
    const int coords[4] = {a, b, c, e};
    return ctrl_[index_[lum_LatticePosition(shape_, d_, coords)]];
  }

private:
  const float *ctrl_;
  const int *index_;
  int shape_, d_;
};

// (d + 1)^3 doubles indexed [a][b][c]; enough for every kind's in-place reduction.
class Cube {
public:
  // The storage starts zero-filled; the default arguments make c(a) and c(a, b) the entries whose
  // trailing coordinates are 0.
  explicit Cube(int d) : n_(d + 1), v_(static_cast<size_t>(n_) * n_ * n_, 0.0) {}
  double &operator()(int a, int b = 0, int c = 0) { return v_[(static_cast<size_t>(a) * n_ + b) * n_ + c]; }

private:
  int n_;
  std::vector<double> v_;
};

// d de Casteljau passes of weight x along one direction of `c`, at(i) addressing the line.
template <class At> void reduceLine(int d, double x, At at) {
  // Works in place because entry i reads only i and i + 1, and i + 1 is rewritten later in the
  // same pass; after pass r the first d - r + 1 entries hold level r. Example: d = 2, values 0, 1,
  // 4, x = 0.5; pass 1 gives 0.5, 2.5 and pass 2 gives 1.5, the Bernstein value 2 * 0.25 * 1 +
  // 0.25 * 4.
  for (int r = 1; r <= d; r++)
    for (int i = 0; i <= d - r; i++) at(i) = (1.0 - x) * at(i) + x * at(i + 1);
}

} // namespace

double lum_EvaluateValueOnEdge(const float *ctrl, int d, double t) {
  if (!checkDegree("lum_EvaluateValueOnEdge", d)) return std::nan("");
  if (d == 0) return ctrl[0];
  LatticeValues in(ctrl, LUM_EDGE, d);
  Cube c(d);
  for (int a = 0; a <= d; a++) c(a) = in.at(a);
  reduceLine(d, t, [&](int a) -> double & { return c(a); });
  return c(0);
}

double lum_EvaluateValueOnQuadrilateral(const float *ctrl, int d, double u, double v) {
  if (!checkDegree("lum_EvaluateValueOnQuadrilateral", d)) return std::nan("");
  if (d == 0) return ctrl[0];
  LatticeValues in(ctrl, LUM_QUA, d);
  Cube c(d);
  for (int a = 0; a <= d; a++)
    for (int b = 0; b <= d; b++) c(a, b) = in.at(a, b);
  // Each row b collapses along a into c(0, b), so the pass along v runs on those results only.
  for (int b = 0; b <= d; b++) reduceLine(d, u, [&](int a) -> double & { return c(a, b); });
  reduceLine(d, v, [&](int b) -> double & { return c(0, b); });
  return c(0);
}

double lum_EvaluateValueOnHexahedra(const float *ctrl, int d, double u, double v, double w) {
  if (!checkDegree("lum_EvaluateValueOnHexahedra", d)) return std::nan("");
  if (d == 0) return ctrl[0];
  LatticeValues in(ctrl, LUM_HEX, d);
  Cube c(d);
  for (int a = 0; a <= d; a++)
    for (int b = 0; b <= d; b++)
      for (int e = 0; e <= d; e++) c(a, b, e) = in.at(a, b, e);
  for (int b = 0; b <= d; b++)
    for (int e = 0; e <= d; e++) reduceLine(d, u, [&](int a) -> double & { return c(a, b, e); });
  // After the u passes every (b, e) line holds its value at a = 0; the v passes then leave one
  // value per e at c(0, 0, e) for the final w pass.
  for (int e = 0; e <= d; e++) reduceLine(d, v, [&](int b) -> double & { return c(0, b, e); });
  reduceLine(d, w, [&](int e) -> double & { return c(0, 0, e); });
  return c(0);
}

double lum_EvaluateValueOnTriangle(const float *ctrl, int d, double u, double v, double w) {
  lum_Printf("Init de lum_EvaluateValueOnTriangle \n");
  lum_Printf("coord bary : u = %f, v = %f, w = %f \n", u, v, w);
  if (d != 1) {
    lum_Printf(" ERROR : in lum_EvaluateValueOnTriangle case %d not considered \n", d);
    return std::nan("");
  }
  LatticeValues in(ctrl, LUM_TRI, d);
  Cube c(d); // c(i, j) holds the point (i, j, level - i - j)
  for (int i = 0; i <= d; i++)
    for (int j = 0; i + j <= d; j++) c(i, j) = in.at(i, j, d - i - j);
  lum_Printf("Init de lum_EvaluateValueOnTriangle OK \n");
  // Each level rewrites c in place: c(i, j) reads only c(i + 1, j) and c(i, j + 1), which the
  // ascending loops have not yet rewritten at this level. Each weight goes with its lattice
  // coordinate, so u multiplies the neighbour one step up in the first coordinate.
  for (int r = 1; r <= d; r++)
    for (int i = 0; i <= d - r; i++)
      for (int j = 0; i + j <= d - r; j++) c(i, j) = u * c(i + 1, j) + v * c(i, j + 1) + w * c(i, j);
  return c(0);
}

double lum_EvaluateValueOnTetrahedra(const float *ctrl, int d, double u, double v, double w, double t) {
  double sum = u + v + w + t;
  // The weight sum is checked before the degree, so a bad sum prints its lines even for a degree
  // that would be refused.
  if (std::fabs(sum - 1.0) > 1e-4) {
    lum_Printf("ERROR lum_EvaluateValueOnTetrahedra : u = %f, v = %f, w = %f, t = %f \n", u, v, w, t);
    lum_Printf("ERROR u + v + w + t = %f \n", sum);
    lum_Printf("ERROR u + v + w + t should be equal to 1 \n");
    return std::nan("");
  }
  if (!checkDegree("lum_EvaluateValueOnTetrahedra", d)) return std::nan("");
  if (d == 0) return ctrl[0];
  LatticeValues in(ctrl, LUM_TET, d);
  Cube c(d); // c(i, j, k) holds the point (i, j, k, level - i - j - k)
  for (int i = 0; i <= d; i++)
    for (int j = 0; i + j <= d; j++)
      for (int k = 0; i + j + k <= d; k++) c(i, j, k) = in.at(i, j, k, d - i - j - k);
  for (int r = 1; r <= d; r++)
    for (int i = 0; i <= d - r; i++)
      for (int j = 0; i + j <= d - r; j++)
        for (int k = 0; i + j + k <= d - r; k++)
          c(i, j, k) = u * c(i + 1, j, k) + v * c(i, j + 1, k) + w * c(i, j, k + 1) + t * c(i, j, k);
  return c(0);
}

double lum_EvaluateValueOnPrism(const float *ctrl, int d, double u1, double u2, double u3, double z) {
  double sum = u1 + u2 + u3;
  if (std::fabs(sum - 1.0) > 1e-4) {
    lum_Printf("ERROR lum_EvaluateValueOnPrism : u1 = %f, u2 = %f, u3 = %f \n", u1, u2, u3);
    lum_Printf("ERROR u1 + u2 + u3 = %f \n", sum);
    lum_Printf("ERROR u1 + u2 + u3 should be equal to 1 \n");
    return std::nan("");
  }
  if (!checkDegree("lum_EvaluateValueOnPrism", d)) return std::nan("");
  if (d == 0) return ctrl[0];
  LatticeValues in(ctrl, LUM_PRI, d);
  Cube c(d); // c(l, i, j) holds the point (i, j, level - i - j) of layer l
  for (int l = 0; l <= d; l++)
    for (int i = 0; i <= d; i++)
      for (int j = 0; i + j <= d; j++) c(l, i, j) = in.at(i, j, d - i - j, l);
  // Each layer l reduces its triangle to c(l, 0, 0); those d + 1 values then form the line that z
  // collapses.
  for (int r = 1; r <= d; r++)
    for (int l = 0; l <= d; l++)
      for (int i = 0; i <= d - r; i++)
        for (int j = 0; i + j <= d - r; j++)
          c(l, i, j) = u1 * c(l, i + 1, j) + u2 * c(l, i, j + 1) + u3 * c(l, i, j);
  reduceLine(d, z, [&](int l) -> double & { return c(l); });
  return c(0);
}

double lum_EvaluateValueOnPyramid(const float *ctrl, int d, double u, double v, double w) {
  if (!checkDegree("lum_EvaluateValueOnPyramid", d)) return std::nan("");
  if (d == 0) return ctrl[0];
  LatticeValues in(ctrl, LUM_PYR, d);
  Cube c(d); // c(a, b, layer)
  for (int e = 0; e <= d; e++)
    for (int a = 0; a <= d - e; a++)
      for (int b = 0; b <= d - e; b++) c(a, b, e) = in.at(a, b, e);
  // At the apex the division by 1 - w would blow up, so the top layer's single value c(0, 0, d) is
  // returned directly.
  if (std::fabs(1.0 - w) < 1e-10) return c(0, 0, d);
  // The same scaled coordinates serve every layer; u = 0.2 with w = 0.5 gives x = 0.4. Layer e is
  // a square net of degree d - e, so its passes use n = d - e.
  const double x = u / (1.0 - w), y = v / (1.0 - w);
  for (int e = 0; e <= d; e++) {
    const int n = d - e;
    for (int b = 0; b <= n; b++) reduceLine(n, x, [&](int a) -> double & { return c(a, b, e); });
    reduceLine(n, y, [&](int b) -> double & { return c(0, b, e); });
  }
  reduceLine(d, w, [&](int e) -> double & { return c(0, 0, e); });
  return c(0);
}

int factorial(int n) {
  if (n < 0) {
    lum_ErrPrintf("No negative factorial !\n");
    return 0;
  }
  unsigned int product = 1; // wraps past 12! like 32-bit int arithmetic, without undefined behaviour
  // An n of 0 or 1 skips the loop and gives 1.
  for (int i = 2; i <= n; i++) product *= static_cast<unsigned int>(i);
  return static_cast<int>(product);
}

float powerN(float x, int n) {
  float result = 1.0f;
  for (int i = 0; i < n; i++) result = result * x;
  // Each step multiplies by 1/x computed in double and rounds back to float, so powerN(2, -2)
  // gives 0.25; n = 0 gives 1.
  for (int i = 0; i < -n; i++) result = static_cast<float>((1.0 / x) * result);
  return result;
}
