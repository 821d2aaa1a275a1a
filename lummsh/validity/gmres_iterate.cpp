// The restarted GMRES iteration behind GmresDrive.
//
// The iteration is resumable: each request to the caller stores the point to resume at and returns, and the
// next call jumps back there through the switch on state.resume (GMRES_REQUEST gives every request its own
// case label from the line it stands on; a macro that holds requests takes the line of its use and numbers
// its requests). Everything
// that must survive a request lives in IterationState; the locals below the switch are recomputed on every
// call.
#include "lummsh/validity/gmres_internal.h"

#include <cmath>
#include <cstddef>

namespace gmres {
namespace {

const int one = 1;

void copy(int n, const double *from, double *to) {
  dcopy_(&n, from, &one, to, &one);
}
void axpy(int n, double alpha, const double *x, double *y) {
  daxpy_(&n, &alpha, x, &one, y, &one);
}
// to = alpha * from: the target is zeroed, then the scaled vector added.
void scaleInto(int n, double alpha, const double *from, double *to) {
  for (int k = 0; k < n; k++) to[k] = 0.0;
  axpy(n, alpha, from, to);
}
void rotate(double *p, double *q, double c, double s) {
  drot_(&one, p, &one, q, &one, &c, &s);
}
// y = alpha * A(n x k, leading dimension lda) * x + beta * y.
void product(int n, int k, double alpha, const double *A, int lda, const double *x, double beta, double *y) {
  dgemv_("N", &n, &k, &alpha, A, &lda, x, &one, &beta, y, &one, 1);
}

void setRequest(int *irc, int code, int in, int with, int out, int count) {
  irc[0] = code;
  irc[1] = in;
  irc[3] = out;
  if (code == 4) {
    irc[2] = with;
    irc[4] = count;
  }
}

void historyLine(int unit, int iter, double be, const double *bea) {
  if (unit == 0) return;
  std::string line = fixedInt(iter, 5) + std::string(11, ' ') + fixedExp(be);
  line += bea ? std::string(7, ' ') + fixedExp(*bea) : std::string(9, ' ') + "--";
  writeLine(unit, line);
  writeLine(6, line);
}

void finalReport(int unit, const int *info, const double *rinfo) {
  if (unit == 0) return;
  if (info[0] == 0) {
    writeLine(unit, "");
    writeLine(unit, "Convergence achieved");
  }
  writeLine(unit, "B.E. on the preconditioned system:   " + fixedExp(rinfo[0]));
  writeLine(unit, "B.E. on the unpreconditioned system: " + fixedExp(rinfo[1]));
  writeLine(unit, "info(1) = " + fixedInt(info[0], 2));
  writeLine(unit, "Number of iterations (info(2)): " + fixedInt(info[1], 5));
}

void noConvergence(const int *icntl, int iter) {
  std::initializer_list<std::string> lines = {freeText("       No convergence after "),
                                              FreeLine().integer(iter).text(" iterations ").str()};
  if (icntl[1] != 0) writeBlock(icntl[1], " WARNING GMRES : ", lines);
  if (icntl[2] != 0) writeBlock(icntl[2], " WARNING GMRES :", lines);
}

// A solve that ends at its start (zero right-hand side or zero initial residual): success with a warning.
void endAtStart(IterationState &state, const int *icntl, const char *first, const char *second, int *irc,
                int *info, double *rinfo) {
  if (icntl[1] != 0) writeBlock(icntl[1], " WARNING GMRES : ", {freeText(first), freeText(second)});
  info[0] = info[1] = 0;
  rinfo[0] = rinfo[1] = 0.0;
  irc[0] = 0;
  state = IterationState{};
}

} // namespace

#define GMRES_REQUEST(code, in, with, out, count) GMRES_REQUEST_K(0, code, in, with, out, count)
// The k-th request (k < 4) of a macro that holds several: its resume point is 4 * line + k.
#define GMRES_REQUEST_K(k, code, in, with, out, count)                                                       \
  do {                                                                                                       \
    st.resume = 4 * __LINE__ + (k);                                                                          \
    setRequest(irc, code, in, with, out, count);                                                             \
    return;                                                                                                  \
  case 4 * __LINE__ + (k):;                                                                                  \
  } while (0)

// xcur = x + (P2) V(:, 1..steps) y, the iterate of the first `steps` steps; P2 through a request.
#define GMRES_FORM_ITERATE(steps)                                                                            \
  do {                                                                                                       \
    formCorrection(steps);                                                                                   \
    if (right)                                                                                               \
      GMRES_REQUEST(3, L.xcur, 0, L.r, 0);                                                                   \
    else                                                                                                     \
      copy(n, xcur, r);                                                                                      \
    copy(n, x, xcur);                                                                                        \
    axpy(n, 1.0, r, xcur);                                                                                   \
  } while (0)

// w = (P1) r, the residual that starts a cycle, and beta = ||w||; P1 and the norm through requests.
#define GMRES_RESIDUAL_NORM()                                                                                \
  do {                                                                                                       \
    if (left)                                                                                                \
      GMRES_REQUEST_K(1, 2, L.r, 0, L.w, 0);                                                                 \
    else                                                                                                     \
      copy(n, r, w);                                                                                         \
    GMRES_REQUEST_K(2, 4, L.w, L.w, L.r, 1);                                                                 \
    st.beta = std::sqrt(r[0]);                                                                               \
  } while (0)

void iterate(IterationState &st, const Layout &L, double *work, int *irc, const int *icntl,
             const double *cntl, int *info, double *rinfo) {
  const int n = L.n, m = L.m, ldh = m + 1;
  double *x = work + (L.x - 1), *b = work + (L.b - 1), *r = work + (L.r - 1), *w = work + (L.w - 1);
  double *V = work + (L.V - 1), *H = work + (L.H - 1), *y = work + (L.y - 1), *xcur = work + (L.xcur - 1);
  double *s = work + (L.s - 1), *c = work + (L.c - 1);
  auto Vcol = [&](int j) { return V + static_cast<ptrdiff_t>(j - 1) * n; };
  auto posV = [&](int j) { return L.V + (j - 1) * n; };
  auto Hat = [&](int i, int j) -> double & { return H[(i - 1) + static_cast<ptrdiff_t>(j - 1) * ldh]; };
  const bool left = icntl[3] == 1 || icntl[3] == 3, right = icntl[3] == 2 || icntl[3] == 3;
  const bool modified = icntl[4] == 0 || icntl[4] == 1, iterative = icntl[4] == 1 || icntl[4] == 3;
  const double tol = cntl[0];
  const int maxIter = icntl[6];
  // The iterate of the first `steps` steps: xcur = V y with H y = g (the rotated right-hand side).
  auto formCorrection = [&](int steps) {
    copy(steps, &Hat(1, m + 1), y);
    dtrsv_("U", "N", "N", &steps, H, &ldh, y, &one, 1, 1, 1);
    product(n, steps, 1.0, V, n, y, 0.0, xcur);
  };

  switch (st.resume) {
  default: // a new solve
    st = IterationState{};
    st.trueRestart = icntl[7] == 1;
    if (icntl[5] == 0)
      for (int k = 0; k < n; k++) x[k] = 0.0;
    GMRES_REQUEST(4, L.b, L.b, L.r, 1);
    st.bNorm = std::sqrt(r[0]);
    if (st.bNorm == 0.0) {
      for (int k = 0; k < n; k++) x[k] = 0.0;
      endAtStart(st, icntl, "       Null right hand side", "       solution set to zero", irc, info, rinfo);
      return;
    }
    st.anorm = cntl[1];
    st.bnorm = cntl[2];
    if (st.anorm == 0.0 && st.bnorm == 0.0) st.bnorm = st.bNorm;
    st.sA = cntl[3];
    st.sB = cntl[4];
    if (st.sA == 0.0 && st.sB == 0.0) {
      if (left) {
        GMRES_REQUEST(2, L.b, 0, L.r, 0);
        GMRES_REQUEST(4, L.r, L.r, L.w, 1);
        st.sB = std::sqrt(w[0]);
      } else {
        st.sB = st.bNorm;
      }
    }
    if (icntl[5] == 1) {
      GMRES_REQUEST(1, L.x, 0, L.r, 0);
      for (int k = 0; k < n; k++) r[k] = b[k] - r[k];
    } else {
      copy(n, b, r);
    }
    GMRES_RESIDUAL_NORM();
    if (st.beta == 0.0) {
      endAtStart(st, icntl, "       Intial residual is zero", "       initial guess is solution", irc, info,
                 rinfo);
      return;
    }
    scaleInto(n, 1.0 / st.beta, w, Vcol(1));

    for (;;) { // cycles
      // Column m + 1 of H holds the rotated right-hand side g = beta e1.
      Hat(1, m + 1) = st.beta;
      for (int i = 2; i <= m + 1; i++) Hat(i, m + 1) = 0.0;
      st.breakdown = false;
      for (st.j = 1; st.j <= m; st.j++) {
        if (right)
          GMRES_REQUEST(3, posV(st.j), 0, L.w, 0);
        else
          copy(n, Vcol(st.j), w);
        GMRES_REQUEST(1, L.w, 0, L.r, 0);
        if (left)
          GMRES_REQUEST(2, L.r, 0, L.w, 0);
        else
          copy(n, r, w);

        // Orthogonalise w against V(:, 1..j); the iterative variants repeat a pass (at most three) while the
        // coefficients are not small against what is left.
        for (int i = 1; i <= st.j; i++) Hat(i, st.j) = 0.0;
        for (st.pass = 1;; st.pass++) {
          st.passSum = 0.0;
          if (modified) {
            for (st.i = 1; st.i <= st.j; st.i++) {
              GMRES_REQUEST(4, posV(st.i), L.w, L.r, 1);
              Hat(st.i, st.j) += r[0];
              st.passSum += r[0] * r[0];
              axpy(n, -r[0], Vcol(st.i), w);
            }
          } else {
            GMRES_REQUEST(4, posV(1), L.w, L.r, st.j);
            axpy(st.j, 1.0, r, &Hat(1, st.j));
            product(n, st.j, -1.0, V, n, r, 1.0, w);
            st.passSum = dnrm2_(&st.j, r, &one);
            st.passSum *= st.passSum;
          }
          GMRES_REQUEST(4, L.w, L.w, L.r, 1);
          st.h = std::sqrt(r[0]);
          if (!(iterative && std::sqrt(st.passSum) >= st.h && st.pass <= 2)) break;
        }
        Hat(st.j + 1, st.j) = st.h;
        // An exact breakdown (h = 0) leaves the next basis vector zero instead of dividing by zero; the
        // step's estimate is then 0 and the cycle ends after the confirmation.
        st.breakdown = st.h == 0.0;
        if (icntl[7] == 0 || st.j < m) scaleInto(n, st.breakdown ? 0.0 : 1.0 / st.h, w, Vcol(st.j + 1));

        // Reduce the new column of H by the earlier rotations and a new one.
        for (int i = 1; i < st.j; i++) rotate(&Hat(i, st.j), &Hat(i + 1, st.j), c[i - 1], s[i - 1]);
        {
          double p = Hat(st.j, st.j), q = Hat(st.j + 1, st.j);
          drotg_(&p, &q, &c[st.j - 1], &s[st.j - 1]);
        }
        rotate(&Hat(st.j, m + 1), &Hat(st.j + 1, m + 1), c[st.j - 1], s[st.j - 1]);
        rotate(&Hat(st.j, st.j), &Hat(st.j + 1, st.j), c[st.j - 1], s[st.j - 1]);
        Hat(st.j + 1, st.j) = 0.0;
        st.rho = std::fabs(Hat(st.j + 1, m + 1));
        st.iter = st.iterBase + st.j;
        st.done = st.j;

        // Backward error of the step; with an alpha ||x|| term the iterate is needed for it.
        if (st.sA != 0.0) {
          GMRES_FORM_ITERATE(st.j);
          GMRES_REQUEST(4, L.xcur, L.xcur, L.r, 1);
          st.xNorm = std::sqrt(r[0]);
          st.be = st.rho / (st.sA * st.xNorm + st.sB);
        } else {
          st.be = st.rho / st.sB;
        }

        if (st.be <= tol || st.iter >= maxIter) {
          // Confirm on the true residual; every later restart computes it too.
          st.trueRestart = true;
          if (st.sA == 0.0) GMRES_FORM_ITERATE(st.j);
          copy(n, xcur, r);
          GMRES_REQUEST(1, L.r, 0, L.w, 0);
          for (int k = 0; k < n; k++) w[k] = b[k] - w[k];
          GMRES_REQUEST(4, L.w, L.w, L.r, 1);
          st.trueResidual = std::sqrt(r[0]);
          if (left)
            GMRES_REQUEST(2, L.w, 0, L.r, 0);
          else
            copy(n, w, r);
          GMRES_REQUEST(4, L.r, L.r, L.w, 1);
          st.bea = std::sqrt(w[0]) / (st.sA * (st.sA != 0.0 ? st.xNorm : 1.0) + st.sB);
          historyLine(icntl[2], st.iter, st.be, &st.bea);
          if ((st.be <= tol && st.bea <= tol) || st.iter >= maxIter) goto finish;
        } else {
          historyLine(icntl[2], st.iter, st.be, nullptr);
        }
        if (st.breakdown) break;
      }

      // Restart from the iterate of the steps done.
      st.iterBase += st.done;
      if (st.sA == 0.0) GMRES_FORM_ITERATE(st.done);
      copy(n, xcur, x);
    restartResidual:
      if (st.trueRestart) {
        copy(n, x, w);
        GMRES_REQUEST(1, L.w, 0, L.r, 0);
        for (int k = 0; k < n; k++) r[k] = b[k] - r[k];
        GMRES_RESIDUAL_NORM();
      } else {
        // By recurrence: undo the rotations on the residual vector and combine the m + 1 basis vectors.
        st.beta = std::fabs(Hat(m + 1, m + 1));
        if (st.beta == 0.0) { // nothing left to measure by recurrence: ask for the true residual
          st.trueRestart = true;
          goto restartResidual;
        }
        for (int i = m; i >= 1; i--) {
          Hat(i, m + 1) = 0.0;
          rotate(&Hat(i, m + 1), &Hat(i + 1, m + 1), c[i - 1], -s[i - 1]);
        }
        product(n, m + 1, 1.0, V, n, &Hat(1, m + 1), 0.0, w);
      }
      if (st.beta == 0.0) { // the iterate solves the system exactly
        copy(n, x, xcur);
        st.be = st.bea = st.trueResidual = 0.0;
        goto finish;
      }
      scaleInto(n, 1.0 / st.beta, w, Vcol(1));
    }

  finish:
    copy(n, xcur, x);
    if (st.anorm != 0.0) {
      GMRES_REQUEST(4, L.x, L.x, L.r, 1);
      st.finalXNorm = std::sqrt(r[0]);
    } else {
      st.finalXNorm = 1.0;
    }
    rinfo[0] = st.bea;
    rinfo[1] = st.trueResidual / (st.anorm * st.finalXNorm + st.bnorm);
    info[0] = st.bea <= tol ? 0 : -4;
    info[1] = st.iter;
    if (info[0] == -4) noConvergence(icntl, st.iter);
    finalReport(icntl[2], info, rinfo);
    irc[0] = 0;
    st = IterationState{};
    return;
  }
}

#undef GMRES_RESIDUAL_NORM
#undef GMRES_FORM_ITERATE
#undef GMRES_REQUEST_K
#undef GMRES_REQUEST

} // namespace gmres
