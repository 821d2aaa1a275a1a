// Dependency declarations, their statistics, and dependency loops on several threads.
#include "lummsh/parallel/parallel_loops.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

using ContextPtr = std::unique_ptr<ParContext, void (*)(ParContext *)>;
// The unique_ptr calls ParStop as deleter, so the context is stopped even when an assertion leaves
// the test early.
ContextPtr MakeContext(int n) {
  return ContextPtr(ParInit(n), ParStop);
}

TEST(ParallelDependencies, GranularityFollowsTheDependencySetSize) {
  const struct {
    int threads, depN, granularity, words;
  } cases[] = {{1, 10000, 19, 17}, {1, 511, 511, 1}, {1, 512, 1, 16}, {4, 2047, 2047, 1}, {4, 2048, 1, 64}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.threads << " threads, " << c.depN << " dependency items");
    ContextPtr ctx = MakeContext(c.threads);
    const int32_t set = ParNewItemSet(ctx.get(), 1000), dep = ParNewItemSet(ctx.get(), c.depN);
    EXPECT_EQ(ParBeginDependencies(ctx.get(), set, dep), c.words);
    EXPECT_EQ(ctx->sets[set].depGranularity, c.granularity);
    EXPECT_EQ(ctx->sets[set].depWords, c.words);
  }
}

TEST(ParallelDependencies, RedeclaringNeedsThirtyTwoTimesTheGranularity) {
  ContextPtr ctx = MakeContext(1);
  const int32_t set = ParNewItemSet(ctx.get(), 1000);
  const int32_t big = ParNewItemSet(ctx.get(), 10000), small = ParNewItemSet(ctx.get(), 600);
  ASSERT_EQ(ParBeginDependencies(ctx.get(), set, big), 17);
  EXPECT_EQ(ParBeginDependencies(ctx.get(), set, small), 1); // 600 < 32 x 19: one bit for all
  EXPECT_EQ(ctx->sets[set].depGranularity, 600);
}

TEST(ParallelDependencies, BeginRejectsBadPairs) {
  ContextPtr ctx = MakeContext(1);
  const int32_t set = ParNewItemSet(ctx.get(), 100), dep = ParNewItemSet(ctx.get(), 100);
  // A null context, a set paired with itself, unknown set 3, set 0 and set 101 are each refused
  // with 0.
  EXPECT_EQ(ParBeginDependencies(nullptr, set, dep), 0);
  EXPECT_EQ(ParBeginDependencies(ctx.get(), set, set), 0);
  EXPECT_EQ(ParBeginDependencies(ctx.get(), set, 3), 0);
  EXPECT_EQ(ParBeginDependencies(ctx.get(), 0, dep), 0);
  EXPECT_EQ(ParBeginDependencies(ctx.get(), set, 101), 0);
  EXPECT_EQ(ParAddDependency(ctx.get(), 1, 1), 0); // the last pair declared is not valid
  EXPECT_EQ(ParAddDependency(nullptr, 1, 1), 0);
}

TEST(ParallelDependencies, AddDependencyCountsDistinctBitsOfTheBlock) {
  ContextPtr ctx = MakeContext(1);
  const int32_t set = ParNewItemSet(ctx.get(), 256), dep = ParNewItemSet(ctx.get(), 10000);
  // 256 items in blocks of 2 give 128 blocks, and granularity 19 maps dependency item j to bit
  // (j-1)/19. Items 1 to 19 fall on bit 0 and item 20 on bit 1.
  ASSERT_EQ(ctx->sets[set].blockSize, 2);
  ASSERT_EQ(ParBeginDependencies(ctx.get(), set, dep), 17);
  const struct {
    int i, j, count;
  } marks[] = {{1, 1, 1},     {1, 1, 1}, {1, 19, 1},  {1, 20, 2}, {2, 20, 2},
               {3, 10000, 1}, {0, 1, 0}, {257, 1, 0}, {1, 0, 0},  {1, 10001, 0}};
  for (const auto &m : marks) EXPECT_EQ(ParAddDependency(ctx.get(), m.i, m.j), m.count) << m.i << ", " << m.j;

  // Block 0 holds bits 0 and 1 and block 1 only bit 526, so they do not conflict. Block 128 is
  // past the last block and gives 0, and a null context gives -1.
  EXPECT_EQ(ParBlocksConflict(ctx.get(), set, 0, 1), 0);
  EXPECT_EQ(ParBlocksConflict(nullptr, set, 0, 1), -1);
  EXPECT_EQ(ParBlocksConflict(ctx.get(), set, 0, 128), 0);
  // Item 4 lies in block 1, and dependency 2 falls on bit 0, which block 0 already holds.
  EXPECT_EQ(ParAddSetDependency(ctx.get(), set, dep, 4, 2), 2); // block 1 now shares bit 0 with block 0
  EXPECT_EQ(ParBlocksConflict(ctx.get(), set, 0, 1), 1);
  EXPECT_EQ(ParGetBlockOfItem(ctx.get(), set, 4), 1);
  EXPECT_EQ(ParGetBlockOfItem(nullptr, set, 4), -1);

  // Items past N but within the capacity belong to no block yet.
  EXPECT_EQ(ParAddSetDependency(ctx.get(), set, dep, 300, 1), 0);
  EXPECT_EQ(ParAddSetDependency(ctx.get(), set, dep, 513, 1), 0);

  const int32_t items1[] = {5, 6}, items2[] = {1, 100, 0, 20000};
  ParAddDependencyList(ctx.get(), 2, items1, 4, items2);
  EXPECT_EQ(ctx->sets[set].blocks[2].nbrDeps, 2); // bits 0 and 5; 0 and 20000 are skipped

  // stats[0] is the percentage of all bits set over every block: 6 marks out of 527 × 128.
  // stats[1] is 2 of 527 bits as a percentage, the count each marked block holds.
  float stats[2] = {-1.0f, -1.0f};
  ASSERT_EQ(ParEndDependencies(ctx.get(), stats), 1);
  const float bits = 527.0f; // 10000 / 19, rounded up
  EXPECT_FLOAT_EQ(stats[0], 100.0f * 6 / (bits * 128));
  EXPECT_FLOAT_EQ(stats[1], 100.0f * 2 / bits);
  const ParItemSet &s = ctx->sets[set];
  // After ending, the three marked blocks come first and the unmarked ones follow.
  for (int b = 0; b < 3; b++) EXPECT_EQ(s.blocks[b].nbrDeps, 2);
  EXPECT_EQ(s.blocks[3].nbrDeps, 0);

  float again[2] = {0, 0};
  // Asking again later yields the same two figures ParEndDependencies produced.
  ParGetDependencyStats(ctx.get(), set, dep, again);
  EXPECT_FLOAT_EQ(again[0], stats[0]);
  EXPECT_FLOAT_EQ(again[1], stats[1]);
}

TEST(ParallelDependencies, EndWithoutMarksReturnsZero) {
  ContextPtr ctx = MakeContext(1);
  const int32_t set = ParNewItemSet(ctx.get(), 100), dep = ParNewItemSet(ctx.get(), 100);
  float stats[2] = {-1.0f, -1.0f};
  // Ending with no declaration, or with a declaration but no marks, returns 0; a null stats array
  // is accepted.
  EXPECT_EQ(ParEndDependencies(ctx.get(), stats), 0); // nothing declared
  ParBeginDependencies(ctx.get(), set, dep);
  EXPECT_EQ(ParEndDependencies(ctx.get(), stats), 0);
  EXPECT_FLOAT_EQ(stats[1], 0.0f);
  EXPECT_EQ(ParEndDependencies(ctx.get(), nullptr), 0);
}

TEST(ParallelDependencies, RedeclaringAfterTheSortMarksTheRightBlocks) {
  ContextPtr ctx = MakeContext(1);
  const int32_t set = ParNewItemSet(ctx.get(), 256), dep = ParNewItemSet(ctx.get(), 1000);
  ParBeginDependencies(ctx.get(), set, dep);
  ParAddDependency(ctx.get(), 255, 1);
  float stats[2];
  ASSERT_EQ(ParEndDependencies(ctx.get(), stats), 1);
  ASSERT_EQ(ctx->sets[set].blocks[0].first, 255); // the constrained block moved to the front

  // Declaring again puts the blocks back in item order (block b starts at item 2b+1) and clears
  // their marks. So item 1 marks block 0, not the block the sort moved.
  ParBeginDependencies(ctx.get(), set, dep);
  EXPECT_EQ(ParAddDependency(ctx.get(), 1, 1), 1);
  const ParItemSet &s = ctx->sets[set];
  for (int b = 0; b < s.nbrBlocks; b++) {
    EXPECT_EQ(s.blocks[b].first, 2 * b + 1);
    EXPECT_EQ(s.blocks[b].nbrDeps, b == 0 ? 1 : 0);
  }
}

// A dependency loop whose body checks, for every dependency item, that no other block holds it while it runs.
struct Instrumented {
  // Items and dependency items are numbered from 1, hence the extra slot in each vector. An owner
  // of 0 means the dependency item is free.
  Instrumented(int n, int depN) : items(n + 1), owner(depN + 1) {}
  std::function<std::vector<int>(int)> depsOf; // dependency items of item i
  std::vector<std::atomic<int>> items;         // visits per item
  std::vector<std::atomic<int>> owner;         // first item of the block holding each dependency item
  // conflicts counts dependency items found held by another running block. The running pairs
  // record how many bodies, and how many bodies holding dependencies, ran at once.
  std::atomic<int> conflicts{0}, running{0}, maxRunning{0}, runningWithDeps{0}, maxRunningWithDeps{0};
};

// compare_exchange_weak reloads seen on failure, so the loop ends once the stored maximum is at
// least value, even under spurious failures.
void RaiseMax(std::atomic<int> &max, int value) {
  int seen = max.load();
  while (value > seen && !max.compare_exchange_weak(seen, value)) {
  }
}

// A block claims each dependency item by swapping its owner from 0 to the block's first item. A
// failed claim whose owner is this block is a repeat within the block; any other owner means two
// blocks sharing the item ran together. The sleep widens the window in which overlap would be
// seen.
void CheckedBody(int32_t first, int32_t last, int32_t, void *arg) {
  Instrumented *t = static_cast<Instrumented *>(arg);
  std::vector<int> held;
  for (int i = first; i <= last; i++)
    for (int j : t->depsOf(i)) {
      int expected = 0;
      if (t->owner[j].compare_exchange_strong(expected, first))
        held.push_back(j);
      else if (expected != first)
        t->conflicts++;
    }
  RaiseMax(t->maxRunning, ++t->running);
  if (!held.empty()) RaiseMax(t->maxRunningWithDeps, ++t->runningWithDeps);
  std::this_thread::sleep_for(std::chrono::microseconds(200));
  if (!held.empty()) t->runningWithDeps--;
  t->running--;
  for (int j : held) t->owner[j] = 0;
  for (int i = first; i <= last; i++) t->items[i]++;
}

TEST(ParallelDependencies, BlocksSharingADependencyNeverRunTogether) {
  constexpr int threads = 4, n = 4096, depN = 8192;
  ContextPtr ctx = MakeContext(threads);
  const int32_t set = ParNewItemSet(ctx.get(), n), dep = ParNewItemSet(ctx.get(), depN);
  // 4096 items make 512 blocks of 8 items.
  ASSERT_EQ(ctx->sets[set].nbrBlocks, 512);
  ASSERT_EQ(ParBeginDependencies(ctx.get(), set, dep), 64);
  Instrumented t(n, depN);
  // Blocks of 8 items; every fourth block is free, the others share a few of 16 busy items and own some.
  t.depsOf = [](int i) -> std::vector<int> {
    const int block = (i - 1) / 8;
    if (block % 4 == 3) return {};
    // The first item is shared by blocks with equal (block × 5) mod 16 and the second varies per
    // item. The third, 100 + i, belongs to one item only and stays below 8193.
    return {(block * 5) % 16 * 4 + 1, (i * 7) % 16 * 4 + 2, 100 + i};
  };
  for (int i = 1; i <= n; i++)
    for (int j : t.depsOf(i)) ASSERT_GT(ParAddDependency(ctx.get(), i, j), 0);
  float stats[2];
  ASSERT_EQ(ParEndDependencies(ctx.get(), stats), 1);

  // The returned figure is checked to lie above 0.5 and at most the thread count; every item must
  // be visited exactly once.
  const float busy = ParLaunchLoop(ctx.get(), set, dep, CheckedBody, &t);
  EXPECT_EQ(t.conflicts, 0);
  EXPECT_GT(t.maxRunning, 1);
  EXPECT_GT(busy, 0.5f);
  EXPECT_LE(busy, float(threads));
  for (int i = 1; i <= n; i++) ASSERT_EQ(t.items[i], 1) << "item " << i;

  // The same loop again: the pending list and the running bits start afresh.
  ParLaunchLoop(ctx.get(), set, dep, CheckedBody, &t);
  EXPECT_EQ(t.conflicts, 0);
  for (int i = 1; i <= n; i++) ASSERT_EQ(t.items[i], 2) << "item " << i;
}

TEST(ParallelDependencies, SmallDependencySetRunsConstrainedBlocksOneAtATime) {
  constexpr int threads = 4, n = 2048, depN = 100;
  ContextPtr ctx = MakeContext(threads);
  const int32_t set = ParNewItemSet(ctx.get(), n), dep = ParNewItemSet(ctx.get(), depN);
  // 100 dependency items fall below the four-thread limit of 2048, so a single bit stands for the
  // whole set. Any two constrained blocks then conflict.
  ASSERT_EQ(ParBeginDependencies(ctx.get(), set, dep), 1);
  Instrumented t(n, depN);
  // Every other block (of 4 items) depends on an item of its own, yet all of them use bit 0.
  t.depsOf = [](int i) -> std::vector<int> {
    const int block = (i - 1) / 4;
    if (block % 2) return {};
    return {block % depN + 1};
  };
  for (int i = 1; i <= n; i++)
    for (int j : t.depsOf(i)) ParAddDependency(ctx.get(), i, j);
  float stats[2];
  ASSERT_EQ(ParEndDependencies(ctx.get(), stats), 1);
  // Each constrained block sets the only bit there is, which is 100 percent.
  EXPECT_FLOAT_EQ(stats[1], 100.0f);

  ParLaunchLoop(ctx.get(), set, dep, CheckedBody, &t);
  EXPECT_EQ(t.conflicts, 0);
  // Constrained blocks never overlapped, yet more than one body ran at a time.
  EXPECT_EQ(t.maxRunningWithDeps, 1);
  EXPECT_GT(t.maxRunning, 1); // free blocks ran alongside
  for (int i = 1; i <= n; i++) ASSERT_EQ(t.items[i], 1) << "item " << i;
}

TEST(ParallelDependencies, DependencyLoopWithoutDeclarationRunsEveryBlock) {
  ContextPtr ctx = MakeContext(4);
  const int32_t set = ParNewItemSet(ctx.get(), 3000), dep = ParNewItemSet(ctx.get(), 10);
  Instrumented t(3000, 10);
  t.depsOf = [](int) { return std::vector<int>{}; };
  // Without any declared dependency, the loop still visits each item once.
  const float busy = ParLaunchLoop(ctx.get(), set, dep, CheckedBody, &t);
  EXPECT_GT(busy, 0.0f);
  for (int i = 1; i <= 3000; i++) ASSERT_EQ(t.items[i], 1) << "item " << i;
}

} // namespace
