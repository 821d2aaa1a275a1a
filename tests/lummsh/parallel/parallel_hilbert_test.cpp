// Hilbert renumbering of 2D and 3D points.
#include "lummsh/parallel/parallel_loops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace {

using ContextPtr = std::unique_ptr<ParContext, void (*)(ParContext *)>;
// The unique_ptr calls ParStop as deleter, so the context is stopped even when an assertion leaves
// the test early.
ContextPtr MakeContext(int n) {
  return ContextPtr(ParInit(n), ParStop);
}

// Point i (from 1) at coords[dim * i]; slot 0 unused.
std::vector<double> RandomPoints(int n, int dim, unsigned seed) {
  // The fixed seed makes the points repeatable, and [-2, 3) matches the boxes the tests pass in.
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-2.0, 3.0);
  std::vector<double> coords(size_t(dim) * (n + 1), 0.0);
  for (size_t k = dim; k < coords.size(); k++) coords[k] = u(rng);
  return coords;
}

// The new numbers (code fields) must be a permutation whose inverse the index fields hold.
void ExpectConsistentNumbering(const std::vector<ParHilbertRecord> &rec, int n) {
  std::vector<int> seen(n + 1, 0);
  // rec[k].code is the new rank of point k and rec[r].index the point given rank r, so following
  // one through the other must return k.
  for (int k = 1; k <= n; k++) {
    ASSERT_GE(rec[k].code, 1u);
    ASSERT_LE(rec[k].code, uint64_t(n));
    seen[rec[k].code]++;
    ASSERT_EQ(rec[rec[k].index].code, uint64_t(k)) << "rank " << k;
  }
  for (int r = 1; r <= n; r++) ASSERT_EQ(seen[r], 1) << "rank " << r;
}

TEST(ParallelHilbert, FourCornersOfTheUnitSquareFollowTheCurve) {
  for (int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    ContextPtr ctx = MakeContext(threads);
    const double box[4] = {0, 0, 1, 1};
    // Points 1 to 4 are (0.1,0.1), (0.9,0.1), (0.9,0.9) and (0.1,0.9). The curve starts at point
    // 4, giving ranks 2, 3, 4, 1 and rank order 4, 1, 2, 3.
    const double coords[10] = {0, 0, 0.1, 0.1, 0.9, 0.1, 0.9, 0.9, 0.1, 0.9};
    std::vector<ParHilbertRecord> rec(5);
    ASSERT_EQ(ParHilbertRenumber2D(ctx.get(), 4, box, coords, rec.data()), 1);
    const uint64_t codes[] = {2, 3, 4, 1}, indices[] = {4, 1, 2, 3};
    for (int k = 1; k <= 4; k++) {
      EXPECT_EQ(rec[k].code, codes[k - 1]) << "record " << k;
      EXPECT_EQ(rec[k].index, indices[k - 1]) << "record " << k;
    }

    ParContext *raw = ctx.get();
    const int32_t n = 4;
    std::vector<ParHilbertRecord> rec0(4);
    // The by-reference form takes pointers to the context and count, coordinates from the first
    // point and 0-based records. The ranks stay 1-based, so both arrays match.
    ASSERT_EQ(ParHilbertRenumber2DByRef(&raw, &n, box, coords + 2, rec0.data()), 1);
    for (int k = 0; k < 4; k++) {
      EXPECT_EQ(rec0[k].code, codes[k]);
      EXPECT_EQ(rec0[k].index, indices[k]);
    }
  }
}

TEST(ParallelHilbert, RenumberingIsAPermutationAlongIncreasingCodes) {
  ContextPtr ctx = MakeContext(3);
  constexpr int n = 5000;
  for (int dim : {2, 3}) {
    SCOPED_TRACE(dim);
    const std::vector<double> coords = RandomPoints(n, dim, 7 + dim);
    const double box2[4] = {-2, -2, 3, 3}, box3[6] = {-2, -2, -2, 3, 3, 3};
    std::vector<ParHilbertRecord> rec(n + 1);
    ASSERT_EQ(dim == 2 ? ParHilbertRenumber2D(ctx.get(), n, box2, coords.data(), rec.data())
                       : ParHilbertRenumber3D(ctx.get(), n, box3, coords.data(), rec.data()),
              1);
    ExpectConsistentNumbering(rec, n);

    // Ranks follow the codes of the loop bodies.
    std::vector<ParHilbertRecord> codes(n);
    // The task holds 0-based output records, the first point's coordinates, the box minimum and
    // per-axis scales. The scales are divided by the box width 5, from -2 to 3.
    ParHilbertTask task{codes.data(), coords.data() + dim, {-2, -2, -2}, {}};
    for (int d = 0; d < dim; d++)
      task.scale[d] = (dim == 2 ? 4611686018427387904.0 : 18446744073709551616.0) / 5;
    (dim == 2 ? HilbertCode2DPar : HilbertCode3DPar)(1, n, 0, &task);
    // Point k's own code sits at codes[k-1], so ranks must follow nondecreasing codes.
    for (int r = 1; r < n; r++) ASSERT_LE(codes[rec[r].index - 1].code, codes[rec[r + 1].index - 1].code);
  }
  int32_t threads = 0, sets = -1;
  ParGetInfo(ctx.get(), &threads, &sets);
  EXPECT_EQ(sets, 0); // each call frees the set it used
}

TEST(ParallelHilbert, ThreeDBucketSortEqualsTheSingleSort) {
  constexpr int n = 30000;
  const std::vector<double> coords = RandomPoints(n, 3, 11);
  const double box[6] = {-2, -2, -2, 3, 3, 3};

  // Reference: the codes, sorted in one go.
  std::vector<ParHilbertRecord> codes(n);
  ParHilbertTask task{codes.data(), coords.data() + 3, {-2, -2, -2}, {}};
  for (double &s : task.scale) s = 18446744073709551616.0 / 5;
  HilbertCode3DPar(1, n, 0, &task);
  // Sorting by code and then by index gives a single reference order. The adjacent_find check
  // shows no codes tie, so the ranks are fully determined.
  std::sort(codes.begin(), codes.end(), [](const ParHilbertRecord &a, const ParHilbertRecord &b) {
    return a.code < b.code || (a.code == b.code && a.index < b.index);
  });
  ASSERT_TRUE(std::adjacent_find(codes.begin(), codes.end(), [](const auto &a, const auto &b) {
                return a.code == b.code;
              }) == codes.end());

  // The same ranks must come out whatever the thread count.
  for (int threads : {1, 4, 7}) {
    SCOPED_TRACE(threads);
    ContextPtr ctx = MakeContext(threads);
    std::vector<ParHilbertRecord> rec(n + 1);
    ASSERT_EQ(ParHilbertRenumber3D(ctx.get(), n, box, coords.data(), rec.data()), 1);
    for (int r = 1; r <= n; r++) {
      ASSERT_EQ(rec[r].index, codes[r - 1].index) << "rank " << r;
      ASSERT_EQ(rec[codes[r - 1].index].code, uint64_t(r)) << "rank " << r;
    }

    ParContext *raw = ctx.get();
    const int32_t count = n;
    std::vector<int64_t> ranks(n);
    // This form writes one 0-based int64 rank per point, equal to the code field of the 1-based
    // records above.
    ASSERT_EQ(ParHilbertRenumber3DByRef(&raw, &count, box, coords.data() + 3, ranks.data()), 1.0);
    for (int k = 0; k < n; k++) ASSERT_EQ(uint64_t(ranks[k]), rec[k + 1].code) << "point " << k;
  }
}

TEST(ParallelHilbert, FlatBoxesAndPointsOnTheBoxHaveDefinedCodes) {
  // Points on the upper faces get the codes of points just inside, points beyond the box those of points on
  // it, and a flat axis counts as its minimum.
  constexpr double top = 18446744073709551616.0;
  const double inside = 1 - 1e-12;
  const double coords3[] = {1, 1, 1, inside, inside, inside, 0.25, 5, 0.5, 0.25, 1, 0.5, 0.25, 0, 0.5};
  std::vector<ParHilbertRecord> rec(5);
  ParHilbertTask task3{rec.data(), coords3, {0, 0, 0}, {top, top, top}};
  HilbertCode3DPar(1, 5, 0, &task3);
  // Point (1,1,1) matches the point just inside the corner. Point (0.25,5,0.5), beyond the box,
  // matches (0.25,1,0.5) on its face, which still differs from (0.25,0,0.5).
  EXPECT_EQ(rec[0].code, rec[1].code);
  EXPECT_EQ(rec[2].code, rec[3].code);
  EXPECT_NE(rec[3].code, rec[4].code);
  // A zero scale flattens y, so y = 5 and y = 0 give the same code.
  task3.scale[1] = 0.0;
  HilbertCode3DPar(1, 5, 0, &task3);
  EXPECT_EQ(rec[2].code, rec[4].code);

  ContextPtr ctx = MakeContext(2);
  // Both boxes have one axis whose minimum equals its maximum, and each point array keeps an
  // unused slot for point 0. The ranks must still form a permutation.
  const double flat2[4] = {0, 2, 1, 2}, on2[8 + 2] = {0, 0, 0, 2, 1, 2, 0.5, 2, 1, 2};
  std::vector<ParHilbertRecord> r2(5);
  ASSERT_EQ(ParHilbertRenumber2D(ctx.get(), 4, flat2, on2, r2.data()), 1);
  ExpectConsistentNumbering(r2, 4);

  const double flat3[6] = {0, 0, 0, 1, 0, 1}, on3[15] = {0, 0, 0, 1, 0, 1, 0, 0, 0, 0.5, 0, 0.5, 1, 0, 0};
  std::vector<ParHilbertRecord> r3(5);
  ASSERT_EQ(ParHilbertRenumber3D(ctx.get(), 4, flat3, on3, r3.data()), 1);
  ExpectConsistentNumbering(r3, 4);
}

TEST(ParallelHilbert, RepeatedAndSmallRenumberingsKeepWorking) {
  ContextPtr ctx = MakeContext(4);
  const double box[4] = {0, 0, 1, 1};
  const double coords[10] = {0, 0, 0.1, 0.1, 0.9, 0.1, 0.9, 0.9, 0.1, 0.9};
  std::vector<ParHilbertRecord> rec(5);
  // 120 calls on one context must all succeed with the same result, point 1 keeping rank 2.
  for (int call = 1; call <= 120; call++) {
    ASSERT_EQ(ParHilbertRenumber2D(ctx.get(), 4, box, coords, rec.data()), 1) << "call " << call;
    ASSERT_EQ(rec[1].code, 2u) << "call " << call;
  }
  // Fewer points than threads: the codes are computed on the caller's thread.
  ASSERT_EQ(ParHilbertRenumber2D(ctx.get(), 2, box, coords, rec.data()), 1);
  EXPECT_EQ(rec[1].code, 1u);
  EXPECT_EQ(rec[2].code, 2u);
  // A null context makes either renumbering return 0.
  EXPECT_EQ(ParHilbertRenumber2D(nullptr, 4, box, coords, rec.data()), 0);
  EXPECT_EQ(ParHilbertRenumber3D(nullptr, 4, box, coords, rec.data()), 0);
}

TEST(ParallelHilbert, SortHelpersOrderAscending) {
  std::vector<ParHilbertRecord> rec = {{5, 1}, {2, 2}, {9, 3}, {2, 4}};
  ParSortTask task{rec.data(), rec.size(), sizeof(ParHilbertRecord), ParCompareHilbertCodes};
  ParQsortTask(&task);
  // Only the codes are checked, since the two records with code 2 may come out in either order.
  EXPECT_EQ(rec[0].code, 2u);
  EXPECT_EQ(rec[1].code, 2u);
  EXPECT_EQ(rec[2].code, 5u);
  EXPECT_EQ(rec[3].code, 9u);
  const ParHilbertRecord a{3, 0}, b{4, 0};
  // The comparator returns exactly -1, 0 or 1 by code.
  EXPECT_EQ(ParCompareHilbertCodes(&a, &b), -1);
  EXPECT_EQ(ParCompareHilbertCodes(&b, &a), 1);
  EXPECT_EQ(ParCompareHilbertCodes(&a, &a), 0);

  std::vector<int> values = {3, 1, 2};
  // Without a context, ParSort still sorts the array in place.
  ParSort(nullptr, values.data(), values.size(), sizeof(int), [](const void *x, const void *y) {
    return *static_cast<const int *>(x) - *static_cast<const int *>(y);
  });
  EXPECT_EQ(values, (std::vector<int>{1, 2, 3}));
}

} // namespace
