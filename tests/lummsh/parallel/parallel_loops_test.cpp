// Contexts, item sets, chunk loops, argument forms and the memory clear.
#include "lummsh/parallel/parallel_loops.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using ContextPtr = std::unique_ptr<ParContext, void (*)(ParContext *)>;
// Ties the context from ParInit to ParStop, so each test's context is stopped when it leaves
// scope, even when an ASSERT returns early.
ContextPtr MakeContext(int n) {
  return ContextPtr(ParInit(n), ParStop);
}

// One recorded body call: the inclusive item range, the worker index and the argument pointer as
// the body received it.
struct Call {
  int32_t first, last, worker;
  void *arg;
};

// Records every call; safe with one thread only.
void RecordCall(int32_t first, int32_t last, int32_t worker, void *arg) {
  // Stores arg itself as well, so a test can check that the launch passed its pointer through
  // unchanged.
  static_cast<std::vector<Call> *>(arg)->push_back({first, last, worker, arg});
}

// Counts the visits of every item (1-based) and the calls of every worker.
struct Visits {
  // items has n + 1 slots so that 1-based item i counts at index i, leaving index 0 unused; calls
  // has one slot per worker index.
  explicit Visits(int n, int threads) : items(n + 1), calls(threads) {}
  std::vector<std::atomic<int>> items;
  std::vector<std::atomic<int>> calls;
};

// Counters are atomic because several workers run their chunks at the same time; the range is
// inclusive at both ends.
void CountVisits(int32_t first, int32_t last, int32_t worker, void *arg) {
  Visits *v = static_cast<Visits *>(arg);
  for (int32_t i = first; i <= last; i++) v->items[i]++;
  v->calls[worker]++;
}

TEST(ParallelLoops, ThreadCountIsClampedAndReadyLimitFollowsIt) {
  const struct {
    int asked, threads, readyLimit;
  } cases[] = {{0, 1, 1}, {-5, 1, 1}, {3, 3, 1}, {4, 4, 1}, {8, 8, 2}, {5000, 1024, 256}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.asked);
    ContextPtr ctx = MakeContext(c.asked);
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(ctx->threads, c.threads);
    EXPECT_EQ(ctx->readyLimit, c.readyLimit);
    // counter equals threads only if ParInit waited for every worker to start.
    EXPECT_EQ(ctx->counter, c.threads); // every worker reported before ParInit returned
    int32_t threads = -1, sets = -1;
    ParGetInfo(ctx.get(), &threads, &sets);
    EXPECT_EQ(threads, c.threads);
    EXPECT_EQ(sets, 0);
  }
  EXPECT_EQ(ParGetNumberOfCores(), 1);
  // A null context must be ignored.
  ParStop(nullptr);
}

TEST(ParallelLoops, ItemSetsAreCutIntoChunksAndBlocks) {
  const struct {
    int threads, n;
    std::vector<std::pair<int, int>> chunks;
    int blockSize, blocks;
    std::pair<int, int> lastBlock;
  } cases[] = {
      {1, 100, {{1, 100}}, 100, 1, {1, 100}},
      {4, 1030, {{1, 257}, {258, 514}, {515, 771}, {772, 1030}}, 2, 515, {1029, 1030}},
      {4, 1031, {{1, 257}, {258, 514}, {515, 771}, {772, 1031}}, 2, 516, {1031, 1031}},
      {4, 511, {{1, 127}, {128, 254}, {255, 381}, {382, 511}}, 511, 1, {1, 511}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.threads << " threads, " << c.n << " items");
    ContextPtr ctx = MakeContext(c.threads);
    const int32_t set = ParNewItemSet(ctx.get(), c.n);
    ASSERT_EQ(set, 1);
    const ParItemSet &s = ctx->sets[set];
    // Every set reserves room for twice its size; ParResizeItemSet grows within this room.
    EXPECT_EQ(s.capacity, 2 * c.n);
    ASSERT_EQ(s.nbrChunks, int(c.chunks.size()));
    for (int t = 0; t < s.nbrChunks; t++) {
      EXPECT_EQ(s.chunks[t].first, c.chunks[t].first) << "chunk " << t;
      EXPECT_EQ(s.chunks[t].last, c.chunks[t].second) << "chunk " << t;
    }
    EXPECT_EQ(s.blockSize, c.blockSize);
    ASSERT_EQ(s.nbrBlocks, c.blocks);
    // Every block but the last is a full blockSize range counted from item 1; the last is checked
    // apart because it may be shorter.
    for (int b = 0; b + 1 < s.nbrBlocks; b++) {
      EXPECT_EQ(s.blocks[b].first, b * c.blockSize + 1);
      EXPECT_EQ(s.blocks[b].last, (b + 1) * c.blockSize);
    }
    EXPECT_EQ(s.blocks[s.nbrBlocks - 1].first, c.lastBlock.first);
    EXPECT_EQ(s.blocks[s.nbrBlocks - 1].last, c.lastBlock.second);
  }
}

TEST(ParallelLoops, OneThreadRunsTheWholeSetInOneCall) {
  ContextPtr ctx = MakeContext(1);
  std::vector<Call> calls;
  const int32_t set = ParNewItemSet(ctx.get(), 100);
  // The launch returns the number of workers used as a float: 1 here, 4 with four threads.
  EXPECT_FLOAT_EQ(ParLaunchLoop(ctx.get(), set, 0, RecordCall, &calls), 1.0f);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].first, 1);
  EXPECT_EQ(calls[0].last, 100);
  EXPECT_EQ(calls[0].worker, 0);
  EXPECT_EQ(calls[0].arg, &calls);
}

TEST(ParallelLoops, RepeatedLaunchesVisitEveryItemOncePerLaunch) {
  constexpr int threads = 4, n = 10007, launches = 300;
  ContextPtr ctx = MakeContext(threads);
  const int32_t set = ParNewItemSet(ctx.get(), n);
  Visits v(n, threads);
  // 300 launches on the same set with a prime item count: if a launch returned before every worker
  // finished, or a chunk were lost or run twice, the counts would differ from 300.
  for (int l = 0; l < launches; l++) ASSERT_FLOAT_EQ(ParLaunchLoop(ctx.get(), set, 0, CountVisits, &v), 4.0f);
  for (int i = 1; i <= n; i++) ASSERT_EQ(v.items[i], launches) << "item " << i;
  for (int t = 0; t < threads; t++) EXPECT_EQ(v.calls[t], launches) << "worker " << t;
}

// Wakes every worker's condition variable while no launch is pending; a worker must check for new
// work rather than run its last chunk again.
TEST(ParallelLoops, SpuriousWakeUpsNeverRunAChunkAgain) {
  constexpr int threads = 4, n = 1000;
  ContextPtr ctx = MakeContext(threads);
  const int32_t set = ParNewItemSet(ctx.get(), n);
  Visits v(n, threads);
  ParLaunchLoop(ctx.get(), set, 0, CountVisits, &v);
  for (int round = 0; round < 20; round++) {
    for (int t = 0; t < threads; t++) {
      ParWorker *w = &ctx->workers[t];
      pthread_mutex_lock(&w->mutex);
      pthread_cond_broadcast(&w->cond);
      pthread_mutex_unlock(&w->mutex);
    }
    // Gives the woken workers time to act before the next round.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  for (int t = 0; t < threads; t++) EXPECT_EQ(v.calls[t], 1) << "worker " << t;
  // After the spurious wake-ups a real launch must still reach every item exactly once more.
  ParLaunchLoop(ctx.get(), set, 0, CountVisits, &v);
  for (int i = 1; i <= n; i++) ASSERT_EQ(v.items[i], 2) << "item " << i;
}

TEST(ParallelLoops, BadLaunchesReturnMinusOneAndRunNothing) {
  ContextPtr ctx = MakeContext(1);
  std::vector<Call> calls;
  // A set of zero items is refused with 0, the invalid id.
  EXPECT_EQ(ParNewItemSet(ctx.get(), 0), 0);
  const int32_t set = ParNewItemSet(ctx.get(), 10);
  const struct {
    int set, depSet;
  } cases[] = {{0, 0}, {101, 0}, {-1, 0}, {2, 0}, {set, -1}, {set, 101}, {set, set}};
  for (const auto &c : cases)
    EXPECT_FLOAT_EQ(ParLaunchLoop(ctx.get(), c.set, c.depSet, RecordCall, &calls), -1.0f)
        << "set " << c.set << " depSet " << c.depSet;
  EXPECT_FLOAT_EQ(ParLaunchLoop(nullptr, set, 0, RecordCall, &calls), -1.0f);
  EXPECT_FLOAT_EQ(ParLaunchLoop(ctx.get(), set, 0, nullptr, &calls), -1.0f);
  EXPECT_TRUE(calls.empty());

  ContextPtr four = MakeContext(4);
  // Three items on four threads are refused; four items are enough for one item per chunk.
  EXPECT_EQ(ParNewItemSet(four.get(), 3), 0);
  EXPECT_EQ(ParNewItemSet(four.get(), 4), 1);
  EXPECT_EQ(ParNewItemSet(nullptr, 10), 0);
}

TEST(ParallelLoops, SlotsRunOutAtOneHundredAndFreedSlotsAreReused) {
  ContextPtr ctx = MakeContext(2);
  for (int s = 1; s <= 100; s++) ASSERT_EQ(ParNewItemSet(ctx.get(), 10 + s), s);
  // All 100 slots are taken, so the 101st request returns 0.
  EXPECT_EQ(ParNewItemSet(ctx.get(), 10), 0);
  int32_t threads = 0, sets = 0;
  ParGetInfo(ctx.get(), &threads, &sets);
  EXPECT_EQ(sets, 100);

  ParFreeItemSet(ctx.get(), 37);
  ParFreeItemSet(ctx.get(), 0);   // ignored
  ParFreeItemSet(ctx.get(), 101); // ignored
  ParGetInfo(ctx.get(), &threads, &sets);
  EXPECT_EQ(sets, 99);
  // The freed slot is refused before any body runs, so the null argument is never reached.
  EXPECT_FLOAT_EQ(ParLaunchLoop(ctx.get(), 37, 0, CountVisits, nullptr), -1.0f);
  // The next new set takes the freed slot 37.
  EXPECT_EQ(ParNewItemSet(ctx.get(), 5), 37);
  EXPECT_EQ(ctx->sets[37].n, 5);
}

TEST(ParallelLoops, ResizeGrowsBlocksAndChunksUpToTheCapacity) {
  ContextPtr ctx = MakeContext(4);
  const int32_t set = ParNewItemSet(ctx.get(), 1031);
  // 1030 is below the current 1031 items and 2063 is past the capacity of 2 * 1031 = 2062, so both
  // are refused, as is the unallocated slot 2.
  EXPECT_EQ(ParResizeItemSet(ctx.get(), set, 1030), 0);
  EXPECT_EQ(ParResizeItemSet(ctx.get(), set, 2063), 0);
  EXPECT_EQ(ParResizeItemSet(ctx.get(), 2, 2000), 0);
  // Growing to 1040 recuts everything: 520 blocks of 2, and chunks of 1040 / 4 = 260, so chunk 0
  // ends at 260 and chunk 3 spans 781-1040.
  ASSERT_EQ(ParResizeItemSet(ctx.get(), set, 1040), set);
  const ParItemSet &s = ctx->sets[set];
  EXPECT_EQ(s.n, 1040);
  ASSERT_EQ(s.nbrBlocks, 520);
  for (int b = 0; b < s.nbrBlocks; b++) {
    ASSERT_EQ(s.blocks[b].first, 2 * b + 1) << "block " << b;
    ASSERT_EQ(s.blocks[b].last, 2 * b + 2) << "block " << b;
    // ParGetBlockOfItem returns the 0-based block index: item 2b + 2 lies in block b.
    EXPECT_EQ(ParGetBlockOfItem(ctx.get(), set, 2 * b + 2), b);
  }
  EXPECT_EQ(s.chunks[0].last, 260);
  EXPECT_EQ(s.chunks[3].first, 781);
  EXPECT_EQ(s.chunks[3].last, 1040);
  // Exactly the capacity is accepted: 2062 / 2 = 1031 blocks.
  ASSERT_EQ(ParResizeItemSet(ctx.get(), set, 2062), set);
  EXPECT_EQ(ctx->sets[set].nbrBlocks, 1031);

  Visits v(2062, 4);
  ParLaunchLoop(ctx.get(), set, 0, CountVisits, &v);
  for (int i = 1; i <= 2062; i++) ASSERT_EQ(v.items[i], 1) << "item " << i;
}

// The argument forms take bodies with other parameter lists under the ParLoopFn type.
template <typename F> ParLoopFn AsLoopFn(F *fn) {
  // Casting through void (*)() converts between function pointer types; the argument launches call
  // the body with the parameters it declares.
  return reinterpret_cast<ParLoopFn>(reinterpret_cast<void (*)()>(fn));
}

// Bodies of the argument forms; one thread, so plain globals are enough.
int64_t gSum;
int32_t gFirst, gLast;
// The weights 1, 10 and 100 show the order in which the stored arguments arrive: 1, 2, 3 gives
// 321.
void SumThreeArgs(int32_t first, int32_t last, int32_t, int64_t a, int64_t b, int64_t c) {
  gFirst = first;
  gLast = last;
  gSum = a + 10 * b + 100 * c;
}
void SumTwentyArgs(int32_t, int32_t, int32_t, int64_t a1, int64_t, int64_t, int64_t, int64_t, int64_t,
                   int64_t, int64_t, int64_t, int64_t, int64_t, int64_t, int64_t, int64_t, int64_t, int64_t,
                   int64_t, int64_t, int64_t, int64_t a20) {
  // Only the first and the last of the twenty arguments count: 7 + 5 = 12.
  gSum = a1 + a20;
}
// Every parameter arrives by pointer: 50 items + worker 0 + step 1000 gives 1050.
void AddByRef(int32_t *first, int32_t *last, int32_t *worker, void *out, void *step) {
  *static_cast<int64_t *>(out) += *last - *first + 1 + *worker + *static_cast<int *>(step);
}

TEST(ParallelLoops, ArgumentFormsPassTheStoredArguments) {
  ContextPtr ctx = MakeContext(1);
  const int32_t set = ParNewItemSet(ctx.get(), 50);
  EXPECT_FLOAT_EQ(
      ParLaunchLoopArgs(ctx.get(), set, 0, AsLoopFn(SumThreeArgs), 3, int64_t(1), int64_t(2), int64_t(3)),
      1.0f);
  EXPECT_EQ(gSum, 321);
  EXPECT_EQ(gFirst, 1);
  EXPECT_EQ(gLast, 50);
  // The stored argument count is back at 0 once the launch returns.
  EXPECT_EQ(ctx->argCount, 0);

  gSum = 0;
  EXPECT_FLOAT_EQ(ParLaunchLoopArgs(ctx.get(), set, 0, AsLoopFn(SumTwentyArgs), 20, int64_t(7), int64_t(0),
                                    int64_t(0), int64_t(0), int64_t(0), int64_t(0), int64_t(0), int64_t(0),
                                    int64_t(0), int64_t(0), int64_t(0), int64_t(0), int64_t(0), int64_t(0),
                                    int64_t(0), int64_t(0), int64_t(0), int64_t(0), int64_t(0), int64_t(5)),
                  1.0f);
  EXPECT_EQ(gSum, 12);

  gSum = -1;
  // 21 arguments are more than the launch accepts; it returns -1 and the body never runs, so gSum
  // stays -1.
  EXPECT_FLOAT_EQ(ParLaunchLoopArgs(ctx.get(), set, 0, AsLoopFn(SumThreeArgs), 21), -1.0f);
  EXPECT_EQ(gSum, -1);

  ParContext *raw = ctx.get();
  int64_t out = 0;
  int step = 1000;
  const int32_t two = 2, zero = 0;
  // The by-reference form takes the context, set, dependency set and argument count by pointer;
  // the count of 2 is followed by the two argument pointers.
  EXPECT_FLOAT_EQ(ParLaunchLoopByRef(&raw, &set, &zero, AsLoopFn(AddByRef), &two, &out, &step), 1.0f);
  EXPECT_EQ(out, 1050);
  EXPECT_EQ(ctx->byRefArgCount, 0);

  std::vector<Call> calls;
  const int32_t many = 21;
  EXPECT_FLOAT_EQ(ParLaunchLoopByRef(&raw, &set, &zero, RecordCall, &many), -1.0f);
  EXPECT_TRUE(calls.empty());
}

int32_t gNullArgCalls;
void CountNullArg(int32_t first, int32_t last, int32_t worker, void *arg) {
  // Counts only a call that covers the whole set on worker 0 with a null argument.
  if (first == 1 && last == 50 && worker == 0 && !arg) gNullArgCalls++;
}

TEST(ParallelLoops, ByRefLaunchWithoutExtraArgumentsCallsTheBodyDirectly) {
  ContextPtr ctx = MakeContext(1);
  ParContext *raw = ctx.get();
  const int32_t n = 50, zero = 0;
  const int32_t set = ParNewItemSetByRef(&raw, &n);
  gNullArgCalls = 0;
  // With a count of zero the body is called as a plain ParLoopFn, with a null argument.
  EXPECT_FLOAT_EQ(ParLaunchLoopByRef(&raw, &set, &zero, CountNullArg, &zero), 1.0f);
  EXPECT_EQ(gNullArgCalls, 1);
}

TEST(ParallelLoops, MemClearSplitsTheAreaBetweenWorkers) {
  {
    ContextPtr one = MakeContext(1);
    std::vector<unsigned char> area(10, 0xAB);
    EXPECT_EQ(ParMemClear(one.get(), area.data(), 10), 1);
    EXPECT_EQ(area, std::vector<unsigned char>(10, 0));
  }
  ContextPtr ctx = MakeContext(3);
  std::vector<unsigned char> area(12, 0xAB);
  // Starts one byte in, so bytes 0 and 11 show that nothing outside the area is written.
  EXPECT_EQ(ParMemClear(ctx.get(), area.data() + 1, 10), 1);
  EXPECT_EQ(area[0], 0xAB);
  EXPECT_EQ(area[11], 0xAB);
  for (int k = 1; k <= 10; k++) EXPECT_EQ(area[k], 0) << k;
  // 10 bytes over 3 workers: 10 / 3 = 3 each, and the last worker also takes the remainder, giving
  // 4.
  const uint64_t sizes[] = {3, 3, 4};
  for (int t = 0; t < 3; t++) {
    EXPECT_EQ(ctx->workers[t].clearStart, reinterpret_cast<char *>(area.data() + 1 + 3 * t));
    EXPECT_EQ(ctx->workers[t].clearSize, sizes[t]);
  }

  std::fill(area.begin(), area.end(), 0xCD);
  // Two bytes are fewer than the three workers, so the clear is refused and writes nothing.
  EXPECT_EQ(ParMemClear(ctx.get(), area.data(), 2), 0);
  EXPECT_EQ(ParMemClear(ctx.get(), nullptr, 10), 0);
  EXPECT_EQ(ParMemClear(nullptr, area.data(), 10), 0);
  EXPECT_EQ(area, std::vector<unsigned char>(12, 0xCD));

  // A loop still runs after a clear.
  const int32_t set = ParNewItemSet(ctx.get(), 30);
  Visits v(30, 3);
  // Three workers, so the launch returns 3.
  EXPECT_FLOAT_EQ(ParLaunchLoop(ctx.get(), set, 0, CountVisits, &v), 3.0f);
  for (int i = 1; i <= 30; i++) EXPECT_EQ(v.items[i], 1);
}

TEST(ParallelLoops, WallClockFollowsTheTimeOfDay) {
  const double t0 = ParGetWallClock();
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  const double t1 = ParGetWallClockByRef();
  // A 60 ms sleep, with 2 ms of slack for clock rounding.
  EXPECT_GE(t1 - t0, 0.058);
  EXPECT_LT(t1 - t0, 5.0);
  const double now =
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  // The clock counts seconds since the epoch, as the system clock does.
  EXPECT_NEAR(t1, now, 1.0);
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Sanitizer runtimes reserve large address ranges, which the limit below would break.
#define LUM_PAR_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define LUM_PAR_SANITIZED 1
#endif
#endif

#ifndef LUM_PAR_SANITIZED
// Runs in the death-test child: each failed check exits with its own code, so the parent's report
// shows which check failed.
void RunWithLittleAddressSpace() {
  long pages = 0;
  // The first field of statm is the current virtual size in pages.
  FILE *f = fopen("/proc/self/statm", "r");
  if (!f || fscanf(f, "%ld", &pages) != 1) _exit(10);
  fclose(f);
  // Allows the current size plus 48 MiB, too little for 200 thread stacks, so some thread starts
  // fail.
  const rlim_t limit = rlim_t(pages) * sysconf(_SC_PAGESIZE) + (48u << 20);
  rlimit r{limit, limit};
  if (setrlimit(RLIMIT_AS, &r) != 0) _exit(11);
  testing::internal::CaptureStdout();
  ParContext *ctx = ParInit(200);
  const std::string out = testing::internal::GetCapturedStdout();
  if (!ctx || ctx->threads < 1 || ctx->threads >= 200) _exit(12);
  const int threads = ctx->threads;
  char expected[100];
  snprintf(expected, sizeof expected, "  ## ParInit: only %d of 200 worker threads could be started\n",
           threads);
  if (out != expected) _exit(15);
  // readyLimit follows the number of threads that did start, not the number asked for.
  if (ctx->readyLimit != (threads < 4 ? 1 : threads / 4)) _exit(16);
  const int32_t set = ParNewItemSet(ctx, 1000);
  Visits v(1000, threads);
  if (ParLaunchLoop(ctx, set, 0, CountVisits, &v) != float(threads)) _exit(13);
  for (int i = 1; i <= 1000; i++)
    if (v.items[i] != 1) _exit(14);
  ParStop(ctx);
  // EXPECT_EXIT matches its pattern against stderr, so the thread count is printed there.
  fprintf(stderr, "threads=%d\n", threads);
  // _exit leaves the child without running the test framework's exit handlers.
  _exit(0);
}

#endif

// In a child process with little address space, most thread stacks cannot be mapped: the context runs with
// the threads that did start, says so, and still runs loops.
TEST(ParallelLoops, FailedThreadStartsLeaveAWorkingSmallerContext) {
#ifdef LUM_PAR_SANITIZED
  GTEST_SKIP() << "sanitizers need the address space this test takes away";
#else
  EXPECT_EXIT(RunWithLittleAddressSpace(), testing::ExitedWithCode(0), "threads=[0-9]+");
#endif
}

} // namespace
