// Restarted GMRES with reverse communication, for a real square system A x = b.
//
// The solver never sees A or the preconditioners P1 (left) and P2 (right): it returns to the caller each
// time it needs a product by A, P1 or P2 or a set of dot products, the caller performs it on vectors of the
// workspace `work` and calls GmresDrive again, until irc(1) = 0. Every argument is passed by address, array
// entries are numbered from 1 in the descriptions (icntl(4) is icntl[3]) and so are positions in `work`.
//
// Calling order: GmresDefaults, then set icntl(4) and any other control; store b at work(n+1..2n) (and the
// initial guess at work(1..n) when icntl(6) = 1); call GmresDrive while irc(1) != 0, answering:
//   irc(1) = 1  work(irc(4)..) = A  * work(irc(2)..)
//            2  work(irc(4)..) = P1 * work(irc(2)..)
//            3  work(irc(4)..) = P2 * work(irc(2)..)
//            4  irc(5) dot products of the vectors at work(irc(2)..) (one after another) with work(irc(3)..),
//               into work(irc(4)..); GmresDotProducts does it for a matrix held whole.
// With irc(1) = 0 the solution is in work(1..n) and info, rinfo hold the results.
//
// icntl: 1 error unit (6), 2 warning unit (6; 0 none), 3 history unit (0 none), 4 preconditioning 0 none,
// 1 left, 2 right, 3 both (default 4: must be chosen), 5 orthogonalisation 0 MGS, 1 iterative MGS, 2 CGS,
// 3 iterative CGS, 6 initial guess 0 zero, 1 given, 7 iteration limit (-1: N), 8 residual at restart 1 true,
// 0 by recurrence. cntl: 1 tolerance (1e-5), 2-3 alpha, beta of the unpreconditioned backward error, 4-5
// those of the preconditioned one. info: 1 status (0, -1 N or NLOC < 1, -2 M < 1, -3 workspace too small,
// -4 no convergence, -5 undefined preconditioning), 2 iterations, 3 required workspace. rinfo: 1, 2 the
// backward errors of the preconditioned and unpreconditioned systems.
//
// Workspace (n = NLOC, m = M, k = m + 1 when icntl(8) = 0 else m): x at 1, b at n+1, r at 2n+1, w at 3n+1,
// V (n x k) at 4n+1, H ((m+1) x (m+1)), y (m), xcur (n), s (m), c (m); m^2 + m(n+5) + 5n + 1 reals, n more
// when icntl(8) = 0.
//
// Units: 0 is standard error, every other unit standard output (all through lum_Printf/lum_ErrPrintf).
// The state of one solve lives in private storage between calls: one solve at a time; GmresReset abandons a
// solve in progress. Vector algebra goes through BLAS.
#pragma once

void GmresDefaults(int *icntl, double *cntl);
void GmresDrive(const int *N, const int *NLOC, int *M, const int *LWORK, double *work, int *irc, int *icntl,
                double *cntl, int *info, double *rinfo);
// z(i) = X(:, i) . y for i = 1..k, X holding k vectors of n entries one after another.
void GmresDotProducts(const int *n, const int *k, const double *X, const double *y, double *z);
// Forgets a solve in progress: the next GmresDrive call starts a new one with the checks and the banner.
void GmresReset();
