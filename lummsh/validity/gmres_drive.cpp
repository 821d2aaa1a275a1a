// The GMRES driver: defaults, parameter checks and corrections, the settings banner, and the hand-over of
// every call to the iteration.
#include "lummsh/validity/gmres_solver.h"

#include "lummsh/core/core.h"
#include "lummsh/validity/gmres_internal.h"

#include <climits>
#include <cmath>

namespace gmres {

// The total of layoutOf's arrays, in long long so that a large n * m cannot overflow int. For n =
// 10, m = 5: 25 + 75 + 50 + 1 = 151, or 161 with icntl8 = 0.
long long requiredSize(int n, int m, int icntl8) {
  long long nn = n, mm = m;
  return mm * mm + mm * (nn + 5) + 5 * nn + 1 + (icntl8 == 0 ? nn : 0);
}

// Places x, b, r, w (n each), V (n * k), H ((m + 1)^2), y (m), xcur (n), s and c (m each) back to
// back; the extra basis vector of icntl8 = 0 serves the recurrence residual. For n = 10, m = 5,
// icntl8 = 1: V = 41, H = 91, y = 127, xcur = 132, s = 142, c = 147, ending at 151.
Layout layoutOf(int n, int m, int icntl8) {
  Layout l{};
  l.n = n;
  l.m = m;
  int k = icntl8 == 0 ? m + 1 : m;
  l.x = 1;
  l.b = n + 1;
  l.r = 2 * n + 1;
  l.w = 3 * n + 1;
  l.V = 4 * n + 1;
  l.H = l.V + n * k;
  l.y = l.H + (m + 1) * (m + 1);
  l.xcur = l.y + m;
  l.s = l.xcur + n;
  l.c = l.s + m;
  return l;
}

// One function-local static shared by every call, so only one solve can be in progress at a time.
SolverState &solverState() {
  static SolverState state;
  return state;
}

} // namespace gmres

using namespace gmres;

namespace {

// irc[0] = 0 tells the caller that no request is pending: the call ends the solve with info[0] =
// code.
void error(int unit, const char *header, std::initializer_list<std::string> lines, int code, int *irc,
           int *info) {
  writeBlock(unit, header, lines);
  info[0] = code;
  irc[0] = 0;
}

// The largest m >= 0 with m^2 + m(n + 5) + 5n + 1 <= lwork: the integer part of the positive root, checked
// in integers so that it always fits.
int largestFittingRestart(int n, int lwork) {
  // Solves m^2 + b m <= rest with b = n + 5 and rest = lwork - 5n - 1; the loops correct the
  // rounded root by whole steps. For n = 10, lwork = 151: rest = 100, root 5, and 25 + 75 = 100
  // fits while 6 does not.
  long long b = static_cast<long long>(n) + 5, rest = static_cast<long long>(lwork) - 5LL * n - 1;
  if (rest < 0) return -1;
  double root = (-static_cast<double>(b) + std::sqrt(static_cast<double>(b) * b + 4.0 * rest)) / 2.0;
  long long m = root < 0 ? 0 : static_cast<long long>(root);
  while (m > 0 && m * m + m * b > rest) m--;
  while ((m + 1) * (m + 1) + (m + 1) * b <= rest) m++;
  return m > INT_MAX ? INT_MAX : static_cast<int>(m);
}

const char *const preconditionings[] = {"No preconditioning", "Left preconditioning", "Right preconditioning",
                                        "Left and right preconditioning"};
const char *const orthogonalisations[] = {"Modified Gram-Schmidt", "Iterative modified Gram-Schmidt",
                                          "Classical Gram-Schmidt", "Iterative classical Gram-Schmidt"};

void printBanner(int unit, int errUnit, int N, int NLOC, int M, const int *icntl, const double *cntl,
                 int optimal) {
  auto line = [unit](const std::string &text) { writeLine(unit, text); };
  line(std::string(20, ' ') + "CONVERGENCE HISTORY FOR GMRES");
  line("");
  line("Errors are displayed in unit: " + fixedInt(errUnit, 2));
  line(icntl[1] == 0 ? std::string("Warnings are not displayed:")
                     : "Warnings are displayed in unit: " + fixedInt(icntl[1], 2));
  line("Matrix size: " + fixedInt(N, 7));
  line("Local matrix size: " + fixedInt(NLOC, 7));
  line("Restart: " + fixedInt(M, 7));
  line(preconditionings[icntl[3]]);
  line(orthogonalisations[icntl[4]]);
  line(icntl[5] == 0 ? "Default initial guess x_0 = 0" : "User supplied initial guess");
  line(icntl[7] == 1 ? "True residual computed at restart" : "Recurrence residual at restart");
  line("Maximum number of iterations: " + fixedInt(icntl[6], 5));
  line("Tolerance for convergence: " + fixedExp(cntl[0]));
  line("Backward error on the unpreconditioned system Ax = b:");
  if (cntl[1] == 0.0 && cntl[2] == 0.0) {
    line("    the residual is normalised by ||b||");
  } else {
    line("    the residual is normalised by ");
    line(std::string(8, ' ') + fixedExp(cntl[1]) + " * ||x|| + " + fixedExp(cntl[2]));
  }
  line("Backward error on the preconditioned system (P1)A(P2)y = (P1)b:");
  if (cntl[3] == 0.0 && cntl[4] == 0.0) {
    line("     the preconditioned residual is normalised by ||(P1)b||");
  } else {
    line("     the preconditioned residual is normalised by ");
    line(std::string(8, ' ') + fixedExp(cntl[3]) + " * " + "||(P2)y|| + " + fixedExp(cntl[4]));
  }
  line("Optimal size for the workspace:" + fixedInt(optimal, 7));
  line("");
  line("Convergence history: b.e. on the preconditioned system");
  line(" Iteration   Arnoldi b.e.    True b.e.");
}

// The checks and corrections of the first call of a solve; false when the parameters are rejected.
bool checkFirstCall(int N, int NLOC, int *M, int LWORK, int *irc, int *icntl, const double *cntl, int *info) {
  // A negative error unit falls back to 6.
  int errUnit = icntl[0] < 0 ? 6 : icntl[0];
  int warnUnit = icntl[1];
  if (N < 1 || NLOC < 1) {
    error(errUnit, " ERROR GMRES : ", {freeText("     N < 1 ")}, -1, irc, info);
    return false;
  }
  if (*M < 1) {
    error(errUnit, " ERROR GMRES :", {freeText("     M < 1 ")}, -2, irc, info);
    return false;
  }
  if (icntl[3] < 0 || icntl[3] > 3) {
    error(errUnit, " ERROR GMRES : ", {freeText("     Undefined preconditioner ")}, -5, irc, info);
    return false;
  }

  bool warn = warnUnit != 0;
  // Any nonzero icntl(8) counts as 1 here, as in requiredSize, because icntl[7] is only corrected
  // further down.
  int strategy = icntl[7] == 0 ? 0 : 1;
  if (warn)
    writeBlock(warnUnit, " WARNING GMRES : ",
               {FreeLine().text("       For M = ").integer(*M).text(" optimal value ").str(),
                FreeLine()
                    .text("       for LWORK =  ")
                    .integer(static_cast<int>(std::min<long long>(requiredSize(NLOC, *M, strategy), INT_MAX)))
                    .str()});
  // Out-of-range options are reset in the caller's icntl, so later calls and the banner see the
  // corrected values.
  if (icntl[4] < 0 || icntl[4] > 3) {
    icntl[4] = 0;
    if (warn)
      writeBlock(warnUnit, " WARNING  GMRES : ",
                 {freeText("       Undefined orthogonalisation "), freeText("       Default MGS ")});
  }
  if (icntl[5] < 0 || icntl[5] > 1) {
    icntl[5] = 0;
    if (warn)
      writeBlock(warnUnit, " WARNING GMRES : ",
                 {freeText("       Undefined intial guess "), freeText("       Default x0 = 0 ")});
  }
  if (icntl[6] <= 0) {
    icntl[6] = N;
    if (warn)
      writeBlock(warnUnit, " WARNING GMRES :",
                 {freeText("       Negative max number of iterations"), freeText("       Default N ")});
  }
  if (icntl[7] < 0 || icntl[7] > 1) {
    icntl[7] = 1;
    if (warn)
      writeBlock(warnUnit, " WARNING GMRES :",
                 {freeText("       Undefined strategy for the residual"), freeText("       at restart"),
                  freeText("       Default 1 ")});
  }
  // M is clamped to N before the workspace check, so the required size uses the clamped value.
  if (*M > N) {
    *M = N;
    if (warn)
      writeBlock(warnUnit, " WARNING GMRES : ",
                 {freeText("       Parameter M bigger than N"),
                  FreeLine().text("       New value for M ").integer(*M).str()});
  }
  long long required = requiredSize(NLOC, *M, icntl[7]);
  if (LWORK < required) {
    // When N differs from NLOC the restart is not shrunk and the space error is returned.
    if (N != NLOC) {
      error(errUnit, " ERROR GMRES : ", {freeText("     Not enough space for the problem")}, -3, irc, info);
      return false;
    }
    // With icntl(8) = 0, V needs n more entries; lowering m by one frees 2m + n + 4, which covers
    // them.
    int m = largestFittingRestart(NLOC, LWORK) - (icntl[7] == 0 ? 1 : 0);
    if (m < 1) {
      error(errUnit, " ERROR GMRES : ",
            {freeText("     Not enough space for the problem"),
             freeText("     the space does not permit any m")},
            -3, irc, info);
      return false;
    }
    *M = m;
    if (warn)
      writeBlock(warnUnit, " WARNING GMRES : ",
                 {freeText("       Workspace too small for M"),
                  FreeLine().text("       New value for M ").integer(*M).str()});
  }
  // Reports the size needed for M as it stood before any workspace reduction; the banner prints it
  // as the optimal size.
  info[2] = static_cast<int>(std::min<long long>(required, INT_MAX));
  // The banner comes after the checks and corrections, so icntl[3] and icntl[4] index the name
  // tables within 0..3.
  if (icntl[2] != 0) printBanner(icntl[2], errUnit, N, NLOC, *M, icntl, cntl, info[2]);
  return true;
}

} // namespace

void GmresDefaults(int *icntl, double *cntl) {
  // icntl(7) = -1 is replaced by N on the first call; cntl(2..5) = 0 selects normalisation by
  // ||b|| and ||(P1)b||.
  const int icntlDefaults[8] = {6, 6, 0, 4, 0, 0, -1, 1};
  for (int k = 0; k < 8; k++) icntl[k] = icntlDefaults[k];
  cntl[0] = 1.0e-5;
  for (int k = 1; k < 5; k++) cntl[k] = 0.0;
}

void GmresDrive(const int *N, const int *NLOC, int *M, const int *LWORK, double *work, int *irc, int *icntl,
                double *cntl, int *info, double *rinfo) {
  SolverState &state = solverState();
  try {
    // Parameters are checked only on the first call of a solve; later calls resume the iteration.
    if (!state.inProgress) {
      if (!checkFirstCall(*N, *NLOC, M, *LWORK, irc, icntl, cntl, info)) return;
      state.inProgress = true;
      // Also clears any resume point left by a solve that ended through the exception path.
      state.iteration = IterationState{};
    }
    // Recomputed on each call from *NLOC, *M and icntl[7], so these must stay unchanged between
    // the calls of one solve.
    Layout layout = layoutOf(*NLOC, *M, icntl[7]);
    iterate(state.iteration, layout, work, irc, icntl, cntl, info, rinfo);
  } catch (...) {
    // Memory for the report lines ran out: the solve ends with the error of a space too small.
    lum_Printf("  ## ERROR: not enough memory in GmresDrive\n");
    irc[0] = 0;
    info[0] = -3;
  }
  // irc[0] = 0 marks the end of the solve, by success, error or exception, so the next call starts
  // a new one.
  if (irc[0] == 0) state.inProgress = false;
}

void GmresDotProducts(const int *n, const int *k, const double *X, const double *y, double *z) {
  const double one = 1.0, zero = 0.0;
  const int inc = 1;
  // z = X^T y for the n x k column-major X: the k dot products of its columns with y in one BLAS
  // call.
  dgemv_("T", n, k, &one, X, n, y, &inc, &zero, z, &inc, 1);
}

void GmresReset() {
  // Drops an interrupted solve, so the next GmresDrive call checks its parameters again.
  solverState() = SolverState{};
}
