// Pipes: ordering by dependencies, the running limit, and per-pipe arguments.
#include "lummsh/parallel/parallel_loops.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

using ContextPtr = std::unique_ptr<ParContext, void (*)(ParContext *)>;
// Ties the context from ParInit to ParStop, so every test stops its workers on exit.
ContextPtr MakeContext(int n) {
  return ContextPtr(ParInit(n), ParStop);
}

template <typename F> ParPipeFn AsPipeFn(F *fn) {
  // StoreSum and StoreThrough take other parameter lists; the argument forms call them with the
  // stored arguments.
  return reinterpret_cast<ParPipeFn>(reinterpret_cast<void (*)()>(fn));
}

// Each task waits a while, then stamps its finish order; `seenBefore` keeps the stamps visible at its start.
struct Log {
  // clock hands out finish stamps 1, 2, 3...; maxRunning is the highest number of tasks seen
  // running at once.
  std::atomic<int> clock{0};
  std::atomic<int> running{0}, maxRunning{0};
};

struct Task {
  Log *log;
  int sleepMs;
  std::vector<const Task *> waitsFor;
  // 0 means not finished yet, since stamps start at 1.
  std::atomic<int> finishedAt{0};
  std::atomic<bool> predecessorsDoneAtStart{false};
};

void RunTask(void *arg) {
  Task *t = static_cast<Task *>(arg);
  bool done = true;
  // Records whether every predecessor had finished when this task started.
  for (const Task *w : t->waitsFor) done = done && w->finishedAt > 0;
  t->predecessorsDoneAtStart = done;
  const int now = ++t->log->running;
  int seen = t->log->maxRunning;
  // Raises maxRunning to now unless a larger value is already stored; on failure
  // compare_exchange_weak reloads seen and the loop checks again.
  while (now > seen && !t->log->maxRunning.compare_exchange_weak(seen, now)) {
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(t->sleepMs));
  t->log->running--;
  t->finishedAt = ++t->log->clock;
}

TEST(ParallelPipes, PipeStartsAfterThePipesItWaitsFor) {
  ContextPtr ctx = MakeContext(4);
  Log log;
  // a and b sleep 30 and 10 ms with no dependencies; c must wait for both.
  Task a{&log, 30, {}}, b{&log, 10, {}}, c{&log, 1, {&a, &b}};
  const int32_t idA = ParNewPipe(ctx.get(), RunTask, &a, 0, nullptr);
  const int32_t idB = ParNewPipe(ctx.get(), RunTask, &b, 0, nullptr);
  const int32_t ids[] = {idA, idB};
  const int32_t idC = ParNewPipe(ctx.get(), RunTask, &c, 2, ids);
  EXPECT_EQ(idA, 1);
  EXPECT_EQ(idB, 2);
  EXPECT_EQ(idC, 3);
  ParWaitPipes(ctx.get());
  EXPECT_TRUE(c.predecessorsDoneAtStart);
  EXPECT_EQ(c.finishedAt, 3);
  EXPECT_EQ(ctx->pipesPending, 0);
  EXPECT_EQ(ctx->pipesRunning, 0);
  EXPECT_EQ(ctx->pipesCreated, 3);
  // One bit per finished pipe id: bits 1 to 3 for pipes 1 to 3, with bit 0 unused.
  EXPECT_EQ(ctx->finishedPipes[0], 0b1110u);
}

TEST(ParallelPipes, NoMorePipesRunThanThreads) {
  ContextPtr ctx = MakeContext(2);
  Log log;
  std::vector<std::unique_ptr<Task>> tasks;
  for (int k = 0; k < 6; k++) {
    tasks.push_back(std::make_unique<Task>());
    tasks.back()->log = &log;
    tasks.back()->sleepMs = 10;
    // Six pipes on two threads, so most of them must wait for a free thread.
    ASSERT_GT(ParNewPipe(ctx.get(), RunTask, tasks.back().get(), 0, nullptr), 0);
  }
  ParWaitPipes(ctx.get());
  EXPECT_LE(log.maxRunning, 2);
  for (const auto &t : tasks) EXPECT_GT(t->finishedAt, 0);
}

TEST(ParallelPipes, BadPipeRequestsCreateNothing) {
  ContextPtr ctx = MakeContext(1);
  Log log;
  Task t{&log, 0, {}};
  std::vector<int32_t> many(101, 0);
  const int32_t unknown[] = {1}, zero[] = {0};
  EXPECT_EQ(ParNewPipe(nullptr, RunTask, &t, 0, nullptr), 0);
  // 101 dependencies are over the limit, pipe 1 does not exist yet, id 0 is not a pipe and a count
  // of 1 needs a list: each is refused with 0.
  EXPECT_EQ(ParNewPipe(ctx.get(), RunTask, &t, 101, many.data()), 0);
  EXPECT_EQ(ParNewPipe(ctx.get(), RunTask, &t, 1, unknown), 0); // pipe 1 does not exist yet
  EXPECT_EQ(ParNewPipe(ctx.get(), RunTask, &t, 1, zero), 0);
  EXPECT_EQ(ParNewPipe(ctx.get(), RunTask, &t, 1, nullptr), 0);
  // Too many arguments return -1 rather than 0.
  EXPECT_EQ(ParNewPipeArgs(ctx.get(), 0, nullptr, RunTask, 21), -1);
  EXPECT_EQ(ctx->pipesCreated, 0);
  EXPECT_EQ(ctx->pipesPending, 0);
  ParWaitPipes(nullptr);
  EXPECT_EQ(t.finishedAt, 0);
}

// Stores a + b into slot a of the array that c points to.
void StoreSum(int64_t a, int64_t b, int64_t c) {
  // c carries the address of the array as an integer, because every stored argument is an int64_t.
  reinterpret_cast<std::atomic<int64_t> *>(c)[a] = a + b;
}
void StoreThrough(void *slot, void *value) {
  *static_cast<int64_t *>(slot) = *static_cast<const int64_t *>(value);
}

TEST(ParallelPipes, EveryPipeKeepsItsOwnArguments) {
  // One thread, and the first pipe holds the rest back: all pipes are created before any of them runs.
  ContextPtr ctx = MakeContext(1);
  Log log;
  // Its 20 ms sleep holds the single thread, so all ten pipes are queued before any of them runs.
  Task gate{&log, 20, {}};
  const int32_t gateId = ParNewPipe(ctx.get(), RunTask, &gate, 0, nullptr);
  constexpr int pipes = 10;
  std::vector<std::atomic<int64_t>> sums(pipes);
  for (int k = 0; k < pipes; k++)
    ASSERT_GT(ParNewPipeArgs(ctx.get(), 1, &gateId, AsPipeFn(StoreSum), 3, int64_t(k), int64_t(100 * k),
                             reinterpret_cast<int64_t>(sums.data())),
              0);
  ParWaitPipes(ctx.get());
  // Each slot holds k + 100k = 101k only if each pipe kept its own arguments.
  for (int k = 0; k < pipes; k++) EXPECT_EQ(sums[k], 101 * k) << "pipe " << k;

  ParContext *raw = ctx.get();
  int64_t slot = 0, value = 42;
  const int32_t none = 0, two = 2, many = 21;
  EXPECT_GT(ParNewPipeByRef(&raw, &none, nullptr, AsPipeFn(StoreThrough), &two, &slot, &value), 0);
  EXPECT_EQ(ParNewPipeByRef(&raw, &none, nullptr, AsPipeFn(StoreThrough), &many), -1);
  ParWaitPipesByRef(&raw);
  EXPECT_EQ(slot, 42);
}

TEST(ParallelPipes, StopWaitsForPendingPipes) {
  Log log;
  Task slow{&log, 30, {}};
  ParContext *ctx = ParInit(2);
  ParNewPipe(ctx, RunTask, &slow, 0, nullptr);
  // ParStop must let the pending pipe finish before it returns.
  ParStop(ctx);
  EXPECT_EQ(slow.finishedAt, 1);
}

} // namespace
