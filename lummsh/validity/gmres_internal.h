// Internals of the GMRES solver: workspace layout, the state kept between calls, BLAS wrappers and the
// writers of its two line layouts.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>

extern "C" {
void daxpy_(const int *n, const double *alpha, const double *x, const int *incx, double *y, const int *incy);
void dcopy_(const int *n, const double *x, const int *incx, double *y, const int *incy);
double dnrm2_(const int *n, const double *x, const int *incx);
void drot_(const int *n, double *x, const int *incx, double *y, const int *incy, const double *c,
           const double *s);
void drotg_(double *a, double *b, double *c, double *s);
void dgemv_(const char *trans, const int *m, const int *n, const double *alpha, const double *a,
            const int *lda, const double *x, const int *incx, const double *beta, double *y, const int *incy,
            size_t transLength);
void dtrsv_(const char *uplo, const char *trans, const char *diag, const int *n, const double *a,
            const int *lda, double *x, const int *incx, size_t uploLength, size_t transLength,
            size_t diagLength);
}

namespace gmres {

// Positions (from 1) of the workspace arrays for n = NLOC, m = M and the residual strategy icntl(8).
struct Layout {
  int n, m;
  int x, b, r, w, V, H, y, xcur, s, c;
};
Layout layoutOf(int n, int m, int icntl8);
// m^2 + m(n + 5) + 5n + 1, plus n when icntl(8) = 0 (any other value counts as 1).
long long requiredSize(int n, int m, int icntl8);

// What the iteration keeps between two calls; `resume` 0 means a new solve.
struct IterationState {
  int resume = 0;
  bool trueRestart = false;
  bool breakdown = false;
  int iterBase = 0; // iterations of the completed cycles
  int j = 0;        // step of the current cycle
  int done = 0;     // steps completed in the current cycle
  int i = 0;        // basis vector being orthogonalised against
  int pass = 0;
  int iter = 0;
  double passSum = 0.0, h = 0.0, beta = 0.0, bNorm = 0.0;
  double anorm = 0.0, bnorm = 0.0, sA = 0.0, sB = 0.0;
  double rho = 0.0, xNorm = 1.0, be = 0.0, trueResidual = 0.0, bea = 0.0, finalXNorm = 1.0;
};

// The solver's private storage: the driver's in-progress flag and the iteration's state.
struct SolverState {
  bool inProgress = false;
  IterationState iteration;
};
SolverState &solverState();

// One step of the restarted iteration over the arrays of `layout` in `work`.
void iterate(IterationState &state, const Layout &layout, double *work, int *irc, const int *icntl,
             const double *cntl, int *info, double *rinfo);

// Output units: 0 standard error, any other standard output.
void writeLine(int unit, const std::string &line);

// A free-form line: one leading blank, texts unchanged, integers as a blank and 11 right-aligned columns, a
// blank between an integer and the text after it.
class FreeLine {
public:
  FreeLine &text(const char *item);
  FreeLine &integer(int value);
  const std::string &str() const { return line; }

private:
  std::string line = " ";
  bool afterInteger = false;
};

// An empty line, the header, the lines and an empty line, on `unit`.
void writeBlock(int unit, const char *header, std::initializer_list<std::string> lines);
inline std::string freeText(const char *text) {
  return FreeLine().text(text).str();
}

// Fixed layout: an integer right-aligned in `width` columns (asterisks when it does not fit), a real in the
// 8-character exponent form 0.ddE+xx (-.ddE+xx when negative).
std::string fixedInt(int value, int width);
std::string fixedExp(double value);

} // namespace gmres
