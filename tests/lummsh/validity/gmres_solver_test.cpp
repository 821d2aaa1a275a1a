/*
 * Drives the reverse-communication GMRES solver from the caller's side. GmresDefaults fills icntl
 * and cntl, and then GmresDrive is called again and again. Each return sets irc[0] to 0 when
 * finished, or to 1, 2, 3 or 4 to ask for a product with A, the left or right preconditioner, or
 * dot products; irc[1] to irc[4] locate the operands in work by 1-based position. Solve::run
 * answers these requests, with x at work[0..N) and b at work[N..2N). The driver keeps state
 * between calls, so each solve starts with GmresReset. Results are checked against a LAPACK LU
 * solution, exact printed text and info codes.
 */
#include "lummsh/validity/validity.h"

#include "lummsh/validity/gmres_internal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

// LAPACK's LU solver, declared with Fortran's all-pointer arguments; used only for the reference
// solution.
extern "C" void dgesv_(const int *n, const int *nrhs, double *a, const int *lda, int *ipiv, double *b,
                       const int *ldb, int *info);

namespace {

using Matrix = std::vector<double>; // n x n, row-major; empty means the identity

// Row-major product; an empty matrix acts as the identity, so tests without a matrix or
// preconditioner pass {}.
void multiply(const Matrix &A, int n, const double *in, double *out) {
  for (int i = 0; i < n; i++) {
    double sum = 0.0;
    if (A.empty())
      sum = in[i];
    else
      for (int k = 0; k < n; k++) sum += A[static_cast<size_t>(i) * n + k] * in[k];
    out[i] = sum;
  }
}

struct Solve {
  int N, M, lwork;
  int icntl[8];
  double cntl[5];
  int info[3] = {0, 0, 0};
  double rinfo[2] = {0, 0};
  int irc[5] = {0, 0, 0, 0, 0};
  std::vector<double> work;
  // How many times each irc[0] code, 0 to 4, was returned during run.
  int requests[5] = {0, 0, 0, 0, 0};

  // The reset comes before the defaults so that no earlier solve's state carries into this one.
  Solve(int n, int m, int lw) : N(n), M(m), lwork(lw), work(static_cast<size_t>(lw), 0.0) {
    GmresReset();
    GmresDefaults(icntl, cntl);
  }
  // Positions from irc are 1-based: position 1 is work[0], and position N + 1 is b(1) at work[N].
  double *at(int position) { return work.data() + (position - 1); }

  // Runs the reverse-communication loop with A, P1 and P2 until the solver has finished.
  void run(const Matrix &A, const Matrix &P1, const Matrix &P2, int maxCalls = 100000) {
    // maxCalls bounds the loop, so a solver that never returns 0 fails the test instead of
    // hanging.
    for (int call = 0; call < maxCalls; call++) {
      GmresDrive(&N, &N, &M, &lwork, work.data(), irc, icntl, cntl, info, rinfo);
      requests[irc[0]]++;
      switch (irc[0]) {
      case 0:
        return;
      case 1:
        multiply(A, N, at(irc[1]), at(irc[3]));
        break;
      case 2:
        multiply(P1, N, at(irc[1]), at(irc[3]));
        break;
      case 3:
        multiply(P2, N, at(irc[1]), at(irc[3]));
        break;
      case 4:
        // irc[4] gives how many dot products are wanted, and their results go to the position in
        // irc[3].
        GmresDotProducts(&N, &irc[4], at(irc[1]), at(irc[2]), at(irc[3]));
        break;
      }
    }
    FAIL() << "the solver did not finish";
  }
};

// A diagonally dominant non-symmetric matrix with its Jacobi inverse and a positive diagonal scaling.
struct System {
  int n;
  Matrix A, jacobi, scaling;
  std::vector<double> b;
  explicit System(int size)
      : n(size), A(static_cast<size_t>(size) * size), jacobi(A.size()), scaling(A.size()) {
    // The fixed seed makes every System of a given size identical. Off-diagonal entries lie in
    // [-1, 1]/√n and the diagonal is 3 + 0.1 i; jacobi is the inverse diagonal, and scaling is the
    // diagonal 1 + 0.5 sin i, in [0.5, 1.5].
    std::mt19937 random(60);
    std::uniform_real_distribution<double> entry(-1.0, 1.0);
    for (double &v : A) v = entry(random) / std::sqrt(static_cast<double>(n));
    for (int i = 0; i < n; i++) {
      A[static_cast<size_t>(i) * n + i] = 3.0 + i * 0.1;
      jacobi[static_cast<size_t>(i) * n + i] = 1.0 / A[static_cast<size_t>(i) * n + i];
      scaling[static_cast<size_t>(i) * n + i] = 1.0 + 0.5 * std::sin(i);
      b.push_back(entry(random));
    }
  }
  // dgesv reads column-major storage, so A is transposed into a copy; it overwrites x, which
  // starts as b, with the solution.
  std::vector<double> luSolution() const {
    std::vector<double> columnMajor(A.size()), x = b;
    for (int i = 0; i < n; i++)
      for (int k = 0; k < n; k++)
        columnMajor[static_cast<size_t>(k) * n + i] = A[static_cast<size_t>(i) * n + k];
    std::vector<int> pivots(n);
    int one = 1, info = 0;
    dgesv_(&n, &one, columnMajor.data(), &n, pivots.data(), x.data(), &n, &info);
    EXPECT_EQ(0, info);
    return x;
  }
  // ||b - A x|| / (alpha ||x|| + beta), beta = ||b|| when both are 0.
  double backwardError(const double *x, double alpha = 0.0, double beta = 0.0) const {
    std::vector<double> Ax(n);
    multiply(A, n, x, Ax.data());
    double residual = 0.0, bNorm = 0.0, xNorm = 0.0;
    for (int i = 0; i < n; i++) {
      residual += (b[i] - Ax[i]) * (b[i] - Ax[i]);
      bNorm += b[i] * b[i];
      xNorm += x[i] * x[i];
    }
    // With alpha and beta both 0, the residual is normalised by ||b||, the same normalisation the
    // banner reports for the default settings.
    if (alpha == 0.0 && beta == 0.0) beta = std::sqrt(bNorm);
    return std::sqrt(residual) / (alpha * std::sqrt(xNorm) + beta);
  }
};

std::string captured(const std::function<void()> &action) {
  testing::internal::CaptureStdout();
  action();
  return testing::internal::GetCapturedStdout();
}

} // namespace

TEST(GmresDriver, Defaults) {
  int icntl[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  double cntl[5] = {9, 9, 9, 9, 9};
  GmresDefaults(icntl, cntl);
  // The default icntl(4) = 4 is the preconditioning value the next test shows rejected, and
  // icntl(7) = -1 is later replaced by N.
  const int expected[8] = {6, 6, 0, 4, 0, 0, -1, 1};
  for (int k = 0; k < 8; k++) EXPECT_EQ(expected[k], icntl[k]) << "icntl(" << k + 1 << ")";
  EXPECT_EQ(1.0e-5, cntl[0]);
  for (int k = 1; k < 5; k++) EXPECT_EQ(0.0, cntl[k]);
}

TEST(GmresDriver, DefaultsAloneLeaveThePreconditioningUndefined) {
  Solve s(10, 5, 1000);
  std::string out = captured([&] { s.run({}, {}, {}); });
  EXPECT_EQ(-5, s.info[0]);
  EXPECT_EQ(0, s.irc[0]);
  EXPECT_EQ("\n  ERROR GMRES : \n      Undefined preconditioner \n\n", out);
  // The rejected solve must leave work all zero.
  for (double v : s.work) EXPECT_EQ(0.0, v);
}

TEST(GmresDriver, SizeErrors) {
  struct Case {
    const char *name;
    int N, NLOC, M, error;
    const char *text;
  };
  // N < 1 gives -1 and M < 1 gives -2, each with its own fixed text, matched exactly including the
  // spacing.
  const Case cases[] = {{"N", 0, 0, 5, -1, "\n  ERROR GMRES : \n      N < 1 \n\n"},
                        {"M", 10, 10, 0, -2, "\n  ERROR GMRES :\n      M < 1 \n\n"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Solve s(c.N, c.M, 1000);
    s.icntl[3] = 0;
    int nloc = c.NLOC;
    std::string out = captured([&] {
      GmresDrive(&s.N, &nloc, &s.M, &s.lwork, s.work.data(), s.irc, s.icntl, s.cntl, s.info, s.rinfo);
    });
    EXPECT_EQ(c.error, s.info[0]);
    EXPECT_EQ(c.text, out);
  }
}

TEST(GmresDriver, WarningsOfTheFirstCall) {
  Solve s(10, 20, 1000);
  s.icntl[3] = 0;
  // work[10] is b(1) when N = 10, so the right-hand side is nonzero and the first call goes on to
  // ask for dot products.
  s.work[10] = 1.0;
  std::string out = captured([&] {
    GmresDrive(&s.N, &s.N, &s.M, &s.lwork, s.work.data(), s.irc, s.icntl, s.cntl, s.info, s.rinfo);
  });
  // M = 20 is clamped to N = 10, and the negative iteration limit becomes N. The sizes 751 in the
  // warning and 301 in info[2] both fit M² + M(N+5) + 5N + 1, for M = 20 and M = 10 with N = 10.
  EXPECT_EQ(10, s.M);
  EXPECT_EQ(10, s.icntl[6]);
  EXPECT_EQ(301, s.info[2]);
  EXPECT_EQ(4, s.irc[0]);
  EXPECT_EQ(
      "\n  WARNING GMRES : \n        For M =           20  optimal value \n"
      "        for LWORK =           751\n\n"
      "\n  WARNING GMRES :\n        Negative max number of iterations\n        Default N \n\n"
      "\n  WARNING GMRES : \n        Parameter M bigger than N\n        New value for M           10\n\n",
      out);
  GmresReset();
}

TEST(GmresDriver, WorkspaceCases) {
  struct Case {
    const char *name;
    int N, NLOC, M, lwork, icntl8;
    int info, M_after, required;
    bool secondLine;
  };
  // With lwork 200 and the true residual, M drops from 10 to 6: by that count M = 6 needs 177 and
  // M = 7 needs 205, while info[2] still reports 301 for M = 10. The recurrence residual needs 311
  // and drops to 5. With lwork 40 even M = 1, needing 67, doesn't fit, which gives -3.
  const Case cases[] = {
      {"true residual", 10, 10, 10, 200, 1, 0, 6, 301, false},
      {"recurrence", 10, 10, 10, 200, 0, 0, 5, 311, false},
      {"no m fits", 10, 10, 5, 40, 1, -3, 5, 0, true},
      {"distributed", 20, 10, 5, 40, 1, -3, 5, 0, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Solve s(c.N, c.M, c.lwork);
    s.icntl[1] = 0; // warnings off: errors only
    s.icntl[3] = 0;
    s.icntl[7] = c.icntl8;
    // Sets b(1), which sits at work index NLOC, to a nonzero value.
    s.work[c.NLOC] = 1.0;
    int nloc = c.NLOC;
    std::string out = captured([&] {
      GmresDrive(&s.N, &nloc, &s.M, &s.lwork, s.work.data(), s.irc, s.icntl, s.cntl, s.info, s.rinfo);
    });
    EXPECT_EQ(c.M_after, s.M);
    if (c.info < 0) {
      EXPECT_EQ(c.info, s.info[0]);
      EXPECT_EQ(std::string("\n  ERROR GMRES : \n      Not enough space for the problem\n") +
                    (c.secondLine ? "      the space does not permit any m\n" : "") + "\n",
                out);
    } else {
      EXPECT_EQ(c.required, s.info[2]);
      EXPECT_EQ("", out);
      EXPECT_NE(0, s.irc[0]);
    }
    GmresReset();
  }
}

TEST(GmresDriver, SilentCorrectionsAndNegativeErrorUnit) {
  Solve s(4, 2, 200);
  // With warnings off, the out-of-range settings are corrected silently: error unit -3 is shown as
  // 6, icntl(5) = 9 and icntl(6) = 5 become 0, icntl(8) = 7 becomes 1, and icntl(7) becomes N.
  s.icntl[0] = -3;
  s.icntl[1] = 0;
  s.icntl[2] = 6;
  s.icntl[3] = 0;
  s.icntl[4] = 9;
  s.icntl[5] = 5;
  s.icntl[7] = 7;
  s.work[4] = 1.0;
  std::string out = captured([&] { s.run({}, {}, {}); });
  EXPECT_EQ(0, s.icntl[4]);
  EXPECT_EQ(0, s.icntl[5]);
  EXPECT_EQ(1, s.icntl[7]);
  EXPECT_EQ(4, s.icntl[6]);
  EXPECT_NE(std::string::npos, out.find("Errors are displayed in unit:  6\nWarnings are not displayed:\n"));
}

TEST(GmresSolve, IdentityConvergesInOneIterationWithTheGoldenText) {
  Solve s(4, 3, 200);
  s.icntl[1] = 0;
  s.icntl[2] = 6;
  s.icntl[3] = 0;
  for (int i = 0; i < 4; i++) s.work[4 + i] = 1.0; // ||b|| = 2: every step is exact
  std::string out = captured([&] { s.run({}, {}, {}); });
  EXPECT_EQ(0, s.info[0]);
  // Since b is exactly the identity applied to itself, one iteration solves it, and the backward
  // error is exactly 0.
  EXPECT_EQ(1, s.info[1]);
  for (int i = 0; i < 4; i++) EXPECT_EQ(1.0, s.work[i]);
  // The second basis vector meets an exact breakdown (h = 0): no division by zero reaches the workspace.
  for (double v : s.work) EXPECT_FALSE(std::isnan(v));
  EXPECT_EQ(0, s.rinfo[0]);
  // The history line for iteration 1 appears twice in a row before the final report.
  const std::string history = "    1           0.00E+00       0.00E+00\n";
  EXPECT_EQ("                    CONVERGENCE HISTORY FOR GMRES\n"
            "\n"
            "Errors are displayed in unit:  6\n"
            "Warnings are not displayed:\n"
            "Matrix size:       4\n"
            "Local matrix size:       4\n"
            "Restart:       3\n"
            "No preconditioning\n"
            "Modified Gram-Schmidt\n"
            "Default initial guess x_0 = 0\n"
            "True residual computed at restart\n"
            "Maximum number of iterations:     4\n"
            "Tolerance for convergence: 0.10E-04\n"
            "Backward error on the unpreconditioned system Ax = b:\n"
            "    the residual is normalised by ||b||\n"
            "Backward error on the preconditioned system (P1)A(P2)y = (P1)b:\n"
            "     the preconditioned residual is normalised by ||(P1)b||\n"
            "Optimal size for the workspace:     57\n"
            "\n"
            "Convergence history: b.e. on the preconditioned system\n"
            " Iteration   Arnoldi b.e.    True b.e.\n" +
                history + history +
                "\n"
                "Convergence achieved\n"
                "B.E. on the preconditioned system:   0.00E+00\n"
                "B.E. on the unpreconditioned system: 0.00E+00\n"
                "info(1) =  0\n"
                "Number of iterations (info(2)):     1\n",
            out);
}

TEST(GmresDriver, ResetAbandonsASolveInProgress) {
  Solve s(6, 3, 200);
  s.icntl[1] = 0;
  s.icntl[3] = 0;
  s.work[6] = 1.0;
  GmresDrive(&s.N, &s.N, &s.M, &s.lwork, s.work.data(), s.irc, s.icntl, s.cntl, s.info, s.rinfo);
  // Code 4, a request for dot products, shows that the solve is in progress.
  ASSERT_EQ(4, s.irc[0]);
  // Without the reset this call would go on with the solve; after it the checks run again.
  GmresReset();
  // After the reset this is a first call again, so icntl(4) = 9 is checked and rejected as an
  // undefined preconditioner.
  s.icntl[3] = 9;
  std::string out = captured([&] {
    GmresDrive(&s.N, &s.N, &s.M, &s.lwork, s.work.data(), s.irc, s.icntl, s.cntl, s.info, s.rinfo);
  });
  EXPECT_EQ(-5, s.info[0]);
  EXPECT_EQ(0, s.irc[0]);
  EXPECT_EQ("\n  ERROR GMRES : \n      Undefined preconditioner \n\n", out);
}

TEST(GmresSolve, RecurrenceResidualSavesTheProductAtRestart) {
  System sys(40);
  int products[2];
  for (int strategy = 0; strategy < 2; strategy++) {
    Solve s(40, 5, 2000);
    s.icntl[1] = 0;
    s.icntl[3] = 0;
    s.icntl[7] = strategy;
    s.cntl[0] = 1e-10;
    for (int i = 0; i < 40; i++) s.work[40 + i] = sys.b[i];
    s.run(sys.A, {}, {});
    ASSERT_EQ(0, s.info[0]);
    ASSERT_GT(s.info[1], 10); // several restarts
    // One product per step and per confirmation, plus one per restart with the true residual.
    products[strategy] = s.requests[1] - s.info[1];
  }
  // The recurrence residual (strategy 0) must need fewer products with A than the true residual
  // (strategy 1).
  EXPECT_LT(products[0], products[1]);
}

TEST(GmresSolve, BannerSecondForms) {
  Solve s(4, 3, 200);
  s.icntl[1] = 0;
  s.icntl[2] = 6;
  // Left and right preconditioning, iterative classical Gram-Schmidt, a user guess and the
  // recurrence residual, matching the four banner lines in that order.
  s.icntl[3] = 3;
  s.icntl[4] = 3;
  s.icntl[5] = 1;
  s.icntl[7] = 0;
  // cntl(3) = 2.5 is the beta of the unpreconditioned normalisation, with alpha cntl(2) = 0;
  // cntl(4) = -1e-5 and cntl(5) = 1 are the alpha and beta of the preconditioned one.
  s.cntl[2] = 2.5;
  s.cntl[3] = -1e-5;
  s.cntl[4] = 1.0;
  std::string out = captured([&] {
    GmresDrive(&s.N, &s.N, &s.M, &s.lwork, s.work.data(), s.irc, s.icntl, s.cntl, s.info, s.rinfo);
  });
  // Only the banner is needed, so the solve is dropped after its first call.
  GmresReset();
  EXPECT_NE(std::string::npos, out.find("Left and right preconditioning\n"
                                        "Iterative classical Gram-Schmidt\n"
                                        "User supplied initial guess\n"
                                        "Recurrence residual at restart\n"));
  EXPECT_NE(std::string::npos,
            out.find("    the residual is normalised by \n        0.00E+00 * ||x|| + 0.25E+01\n"));
  EXPECT_NE(
      std::string::npos,
      out.find(
          "     the preconditioned residual is normalised by \n        -.10E-04 * ||(P2)y|| + 0.10E+01\n"));
}

TEST(GmresSolve, ZeroRightHandSideAndExactGuess) {
  Solve zero(5, 3, 200);
  zero.icntl[3] = 0;
  zero.icntl[1] = 0;
  // The default initial guess is zero, so the 7s must be overwritten. A zero b then ends after a
  // single dot-product request and zero iterations.
  for (int i = 0; i < 5; i++) zero.work[i] = 7.0;
  zero.run({}, {}, {});
  EXPECT_EQ(0, zero.info[0]);
  EXPECT_EQ(0, zero.info[1]);
  for (int i = 0; i < 5; i++) EXPECT_EQ(0.0, zero.work[i]);
  EXPECT_EQ(1, zero.requests[4]);

  Solve exact(5, 3, 200);
  exact.icntl[3] = 0;
  exact.icntl[5] = 1;
  // With the user guess x = b and A the identity, the initial residual is zero: no iterations, x
  // unchanged, and a warning.
  for (int i = 0; i < 5; i++) exact.work[i] = exact.work[5 + i] = i - 2.0;
  std::string out = captured([&] { exact.run({}, {}, {}); });
  EXPECT_EQ(0, exact.info[0]);
  EXPECT_EQ(0, exact.info[1]);
  for (int i = 0; i < 5; i++) EXPECT_EQ(i - 2.0, exact.work[i]);
  EXPECT_NE(
      std::string::npos,
      out.find(
          "\n  WARNING GMRES : \n        Intial residual is zero\n        initial guess is solution\n\n"));
}

TEST(GmresSolve, IterationLimitReportsNoConvergence) {
  System sys(20);
  Solve s(20, 10, 1000);
  s.icntl[2] = 6;
  s.icntl[3] = 0;
  // One iteration is allowed, which gives info -4; the no-convergence block is printed twice in a
  // row before the final backward errors.
  s.icntl[6] = 1;
  for (int i = 0; i < 20; i++) s.work[20 + i] = sys.b[i];
  std::string out = captured([&] { s.run(sys.A, {}, {}); });
  EXPECT_EQ(-4, s.info[0]);
  EXPECT_EQ(1, s.info[1]);
  const std::string block = "        No convergence after \n            1  iterations \n\n";
  EXPECT_NE(std::string::npos, out.find("\n  WARNING GMRES : \n" + block + "\n  WARNING GMRES :\n" + block +
                                        "B.E. on the preconditioned system:"))
      << out;
}

TEST(GmresSolve, NonSymmetricSystemForEveryVariant) {
  const int n = 60;
  System sys(n);
  std::vector<double> lu = sys.luSolution();
  struct Variant {
    int M, icntl8;
    double sA, anorm;
  };
  // M = 30 with the true residual, M = 12 with the recurrence (which forces restarts), M = 12 with
  // cntl(4) = 1, and M = 20 with cntl(2) = 1. Crossed with four orthogonalisation and four
  // preconditioning values, these give 64 solves.
  const Variant variants[] = {{30, 1, 0.0, 0.0}, {12, 0, 0.0, 0.0}, {12, 1, 1.0, 0.0}, {20, 1, 0.0, 1.0}};
  for (const Variant &v : variants)
    for (int orthogonalisation = 0; orthogonalisation < 4; orthogonalisation++)
      for (int preconditioning = 0; preconditioning < 4; preconditioning++) {
        SCOPED_TRACE(testing::Message() << "M " << v.M << " icntl(8) " << v.icntl8 << " cntl(4) " << v.sA
                                        << " cntl(2) " << v.anorm << " orthogonalisation "
                                        << orthogonalisation << " preconditioning " << preconditioning);
        Solve s(n, v.M, 10000);
        s.icntl[1] = 0;
        s.icntl[3] = preconditioning;
        s.icntl[4] = orthogonalisation;
        s.icntl[6] = 1000;
        s.icntl[7] = v.icntl8;
        s.cntl[0] = 1e-10;
        s.cntl[1] = v.anorm;
        s.cntl[3] = v.sA;
        for (int i = 0; i < n; i++) s.work[n + i] = sys.b[i];
        s.run(sys.A, sys.jacobi, sys.scaling);
        EXPECT_EQ(0, s.info[0]);
        EXPECT_LE(s.rinfo[0], 1e-10);
        EXPECT_LE(sys.backwardError(s.work.data()), 1e-10);
        // rinfo[1] is the unpreconditioned backward error with alpha = cntl(2) and beta = ||b||,
        // recomputed here from the returned x.
        EXPECT_NEAR(sys.backwardError(s.work.data(), v.anorm), s.rinfo[1], 1e-12);
        for (int i = 0; i < n; i++) EXPECT_NEAR(lu[i], s.work[i], 1e-9) << "x(" << i + 1 << ")";
      }
}

TEST(GmresOutput, FixedLayout) {
  // The mantissa has two digits after "0." or "-.", and 0.99999 rounds up to 0.10E+01; a
  // three-digit exponent takes the place of the E, as in "0.12+101".
  EXPECT_EQ("0.10E-04", gmres::fixedExp(1e-5));
  EXPECT_EQ("-.10E-04", gmres::fixedExp(-1e-5));
  EXPECT_EQ("0.10E+01", gmres::fixedExp(0.99999));
  EXPECT_EQ("0.25E+01", gmres::fixedExp(2.5));
  EXPECT_EQ("0.00E+00", gmres::fixedExp(0.0));
  EXPECT_EQ("0.12+101", gmres::fixedExp(1.2e100));
  // Integers are right-aligned in the given width and turn into stars when they don't fit.
  EXPECT_EQ("   42", gmres::fixedInt(42, 5));
  EXPECT_EQ("**", gmres::fixedInt(123, 2));
  // Each text piece gains one leading blank ("x" becomes " x", " y" becomes "  y"), and the
  // integer is padded with blanks on its left.
  EXPECT_EQ(" x           5  y", gmres::FreeLine().text("x").integer(5).text(" y").str());
}
