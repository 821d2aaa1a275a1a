// No exception leaves the validity entry points: an allocation that fails gives the documented failure.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "failing_new.h"

#include "lummsh/validity/validity.h"

namespace {

// Makes an allocation fail inside lum_EvaluateJacOnQuadrilateral for a degree-150 net of ones, and
// expects NaN and a message rather than an exception.
TEST(ValidityGuards, EvaluationScratchThatCannotGrowGivesNaN) {
  // A degree no other test uses, so that the thread's scratch has to grow.
  const int n = 150;
  const std::vector<double> net(static_cast<size_t>(n + 1) * (n + 1), 1.0);
  testing::internal::CaptureStdout();
  const double failed =
      fixtures::WithFailingNew(1, [&] { return lum_EvaluateJacOnQuadrilateral(net.data(), n, 0.3, 0.6); });
  // If the scratch is already big enough, no allocation is refused, so the NaN and message checks
  // apply only when NewFailed reports one.
  const bool thrown = fixtures::NewFailed();
  const std::string out = testing::internal::GetCapturedStdout();
  if (thrown) {
    EXPECT_TRUE(std::isnan(failed));
    EXPECT_NE(std::string::npos, out.find("## ERROR: not enough memory in lum_EvaluateJacOnQuadrilateral"));
  }
  // Once allocation works again, the same evaluation succeeds; the all-ones net gives 1.
  EXPECT_NEAR(1.0, lum_EvaluateJacOnQuadrilateral(net.data(), n, 0.3, 0.6), 1e-12);
}

TEST(ValidityGuards, GmresReportLinesThatCannotBeMadeEndTheSolve) {
  const int N = 4;
  int M = 2, lwork = 200;
  std::vector<double> work(static_cast<size_t>(lwork), 0.0);
  bool failedOnce = false;
  // Each pass makes a later allocation fail, until a run finishes without a refusal; the reset
  // gives every pass a fresh solve.
  for (long n = 1; n < 200; n++) {
    int icntl[8], irc[5] = {0, 0, 0, 0, 0}, info[3] = {0, 0, 0};
    double cntl[5], rinfo[2] = {0, 0};
    GmresReset();
    GmresDefaults(icntl, cntl);
    icntl[2] = 6; // the settings banner on standard output
    // No preconditioning, so the defaults' undefined-preconditioner error doesn't end the solve
    // before any allocation.
    icntl[3] = 0;
    testing::internal::CaptureStdout();
    EXPECT_NO_THROW(fixtures::WithFailingNew(n, [&] {
      GmresDrive(&N, &N, &M, &lwork, work.data(), irc, icntl, cntl, info, rinfo);
      return 0;
    }));
    const bool failed = fixtures::NewFailed();
    testing::internal::GetCapturedStdout();
    // Without a refusal the first call reaches its first request, so irc[0] is nonzero and the
    // loop ends.
    if (!failed) {
      EXPECT_NE(0, irc[0]) << "the first call asks for a product";
      break;
    }
    failedOnce = true;
    // A refused allocation ends the solve with irc[0] 0 and info[0] -3.
    EXPECT_EQ(0, irc[0]) << "allocation " << n;
    EXPECT_EQ(-3, info[0]) << "allocation " << n;
  }
  // Leaves no solver state behind for later tests.
  GmresReset();
  EXPECT_TRUE(failedOnce);
}

} // namespace
