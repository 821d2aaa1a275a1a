// Contexts, worker threads, item sets, loop launches and the memory clear.
#include "lummsh/core/core.h"
#include "lummsh/parallel/parallel_internal.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

using par::Lock;

namespace par {

// Null for a null context, a slot outside 1..PAR_MAX_ITEM_SETS, or a free slot (n == 0), so
// callers need only one null check.
ParItemSet *UsedSet(ParContext *ctx, int32_t set) {
  if (!ctx || set < 1 || set > PAR_MAX_ITEM_SETS || ctx->sets[set].n == 0) return nullptr;
  return &ctx->sets[set];
}

// Stops at PAR_MAX_ARGS even when count is larger, so out never receives more than PAR_MAX_ARGS
// pointers.
void PointersFromArgs(int count, const int64_t *args, void **out) {
  for (int k = 0; k < count && k < PAR_MAX_ARGS; k++) out[k] = ArgToPointer(args[k]);
}

// Sorts the blocks by first item, undoing any reordering of the array, so that the last element
// again holds the highest items.
void RestoreItemOrder(ParItemSet *s) {
  std::sort(s->blocks, s->blocks + s->nbrBlocks,
            [](const ParBlock &a, const ParBlock &b) { return a.first < b.first; });
}

} // namespace par

namespace {

// 1 when fewer than 4 threads were asked for, else a quarter of the threads.
int32_t ReadyLimit(int32_t asked, int32_t threads) {
  // For example ParInit(16) gives 4, and ParInit(2000) is clamped to 1024 threads and gives 256,
  // which is PAR_MAX_READY.
  return asked < 4 ? 1 : threads / 4;
}

// Cuts items 1..n into chunks of n / threads, the last one taking the remainder (one chunk when n is below
// the thread count).
void CutChunks(ParItemSet *s, int32_t n, int32_t threads) {
  // Example: n = 10 and 3 threads give a size of 3 and chunks 1..3, 4..6 and 7..9, and the last is
  // then stretched to 7..10.
  if (n < threads) {
    s->nbrChunks = 1;
    s->chunkSize = n;
  } else {
    s->nbrChunks = threads;
    s->chunkSize = n / threads;
  }
  for (int32_t t = 0; t < s->nbrChunks; t++) {
    s->chunks[t].first = t * s->chunkSize + 1;
    s->chunks[t].last = (t + 1) * s->chunkSize;
  }
  s->chunks[s->nbrChunks - 1].last = n;
}

// Ceiling division; size must not be 0. For example n = 1000 and size 7 give 142 + 1 = 143.
int32_t BlocksFor(int64_t n, int64_t size) {
  return static_cast<int32_t>(n / size + (n % size ? 1 : 0));
}

// Zeroing leaves n at 0, which marks the slot free for UsedSet and ParNewItemSet, and leaves null
// pointers, so a second call only frees null.
void FreeSetArrays(ParItemSet *s) {
  free(s->blocks);
  free(s->chunks);
  free(s->runningDeps);
  free(s->depStorage);
  memset(s, 0, sizeof *s);
}

// Raising the count under the worker's mutex lets ParWorkerMain notice the command even when it
// arrives before the worker is back in its wait.
void Signal(ParWorker *w) {
  Lock lock(w->mutex);
  w->wakeups++;
  pthread_cond_signal(&w->cond);
}

// Copies the block's bounds and the worker index into locals, so the by-reference form receives
// addresses of these copies and anything the callback writes there never reaches the block. The
// form is chosen in order: by-reference when byRefArgCount is set, the plain call with ctx->arg
// when argCount is 0, else the int64_t argument form.
void RunCallback(ParContext *ctx, ParWorker *w) {
  int32_t first = w->block->first, last = w->block->last, index = w->index;
  if (ctx->byRefArgCount)
    ParCallLoopFnByRef(ctx->fn, &first, &last, &index, ctx->byRefArgCount, ctx->args);
  else if (ctx->argCount == 0)
    ctx->fn(first, last, index, ctx->arg);
  else
    ParCallLoopFnArgs(ctx->fn, first, last, index, ctx->argCount, ctx->args);
}

// Runs blocks of a dependency loop until none is left to hand out. A worker whose next block is still
// excluded by running ones waits here for one of them to finish, rather than going back to sleep until the
// launcher hands it a block: the hand-off costs one broadcast, not a round trip through the launcher.
void RunBlocks(ParContext *ctx, ParWorker *w) {
  for (;;) {
    // The callback runs without the master mutex, so blocks run at the same time; only the
    // bookkeeping below is serialized.
    if (w->block) RunCallback(ctx, w);
    Lock lock(ctx->masterMutex);
    if (w->block) {
      ctx->counter++;
      // Counting the finished block and taking the next happen under one lock, so the scheduler
      // sees the finished block's dependencies released before it picks again.
      w->block = ParNextBlock(ctx, w->index);
      if (ctx->idleWorkers) pthread_cond_broadcast(&ctx->blockCond); // the finished block may free others
    } else {
      // Null block: this is the first pass after the launch gave this worker nothing, so the
      // worker tries to pick one itself.
      w->block = par::PickBlock(ctx);
    }
    // Waits only while the pending list or the ready stack still holds blocks; once both are
    // empty, the null block means the loop is done.
    while (!w->block && (ctx->pending || ctx->readyCount)) {
      ctx->idleWorkers++;
      pthread_cond_wait(&ctx->blockCond, &ctx->masterMutex);
      ctx->idleWorkers--;
      w->block = par::PickBlock(ctx);
    }
    if (!w->block) {
      if (ctx->idleWorkers) pthread_cond_broadcast(&ctx->blockCond); // nothing left: they leave too
      // The last worker to leave wakes ParLaunchLoop, which waits for activeWorkers to reach 0.
      if (--ctx->activeWorkers == 0) pthread_cond_signal(&ctx->masterCond);
      return;
    }
  }
}

void ReportToMaster(ParContext *ctx, int32_t target) {
  Lock lock(ctx->masterMutex);
  // Signals only at the target, so WaitForCounter is woken once all parts have reported.
  if (++ctx->counter >= target) pthread_cond_signal(&ctx->masterCond);
}

// Waits, with the master mutex held, until the counter reaches target.
void WaitForCounter(ParContext *ctx, int32_t target) {
  while (ctx->counter < target) pthread_cond_wait(&ctx->masterCond, &ctx->masterMutex);
}

// Frees memory only; the mutexes and conditions are destroyed by the callers before this, or were
// never initialized on the allocation-failure path of ParInit.
void FreeContext(ParContext *ctx) {
  free(ctx->workers);
  free(ctx->sets);
  free(ctx->finishedPipes);
  free(ctx);
}

} // namespace

int32_t ParGetNumberOfCores() {
  // Returns 1 whatever the machine.
  return 1;
}

void *ParWorkerMain(void *arg) {
  ParWorker *w = static_cast<ParWorker *>(arg);
  ParContext *ctx = w->ctx;
  {
    // Each started worker raises the counter once, so ParInit can wait until all of them are
    // running.
    Lock lock(ctx->masterMutex);
    ctx->counter++;
    pthread_cond_signal(&ctx->masterCond);
  }
  // The worker's mutex is held only to wait: it never holds it while taking the master mutex, so the one lock
  // order is master, then worker.
  uint64_t done = 0;
  for (;;) {
    {
      // Only a raised wake-up count means a new command; other wake-ups go back to sleep. A command given
      // before the worker came back to wait is not lost either.
      Lock lock(w->mutex);
      while (w->wakeups == done) pthread_cond_wait(&w->cond, &w->mutex);
      done = w->wakeups;
    }
    // The command is written under the master mutex before the Signal that raised wakeups.
    switch (ctx->command) {
    case ParRunChunk:
      RunCallback(ctx, w);
      // The target is the chunk count, because only the workers that were given a chunk report.
      ReportToMaster(ctx, ctx->runSet->nbrChunks);
      break;
    case ParRunBlocks:
      RunBlocks(ctx, w);
      break;
    case ParClearMemory:
      memset(w->clearStart, 0, w->clearSize);
      // Every worker is given a part, so the target is the thread count.
      ReportToMaster(ctx, ctx->threads);
      break;
    case ParExit:
      return nullptr;
    default:
      break;
    }
  }
}

ParContext *ParInit(int32_t n) {
  // Example: n = 0 gives 1 worker and n = 5000 gives 1024.
  int32_t threads = std::clamp(n, 1, PAR_MAX_THREADS);
  ParContext *ctx = static_cast<ParContext *>(calloc(1, sizeof(ParContext)));
  if (!ctx) return nullptr;
  ctx->workers = static_cast<ParWorker *>(calloc(threads, sizeof(ParWorker)));
  ctx->sets = static_cast<ParItemSet *>(calloc(PAR_MAX_ITEM_SETS + 1, sizeof(ParItemSet)));
  ctx->finishedPipes = static_cast<uint32_t *>(calloc(PAR_PIPE_WORDS, sizeof(uint32_t)));
  // No mutex or condition is initialized yet, so freeing the memory is enough.
  if (!ctx->workers || !ctx->sets || !ctx->finishedPipes) {
    FreeContext(ctx);
    return nullptr;
  }
  ctx->growthFactor = 2;
  // The unclamped request is used, so 2000 asked gives 1024 threads and a limit of 256.
  ctx->readyLimit = ReadyLimit(n, threads);
  pthread_mutex_init(&ctx->masterMutex, nullptr);
  pthread_mutex_init(&ctx->pipeMutex, nullptr);
  pthread_cond_init(&ctx->masterCond, nullptr);
  pthread_cond_init(&ctx->blockCond, nullptr);

  int32_t started = 0;
  for (; started < threads; started++) {
    ParWorker *w = &ctx->workers[started];
    w->index = started;
    w->ctx = ctx;
    pthread_mutex_init(&w->mutex, nullptr);
    pthread_cond_init(&w->cond, nullptr);
    if (pthread_create(&w->thread, nullptr, ParWorkerMain, w) != 0) {
      pthread_cond_destroy(&w->cond);
      pthread_mutex_destroy(&w->mutex);
      // Stops at the first failure; only this worker's objects are destroyed, and the workers
      // already started keep running.
      break;
    }
  }
  if (started == 0) {
    pthread_cond_destroy(&ctx->masterCond);
    pthread_cond_destroy(&ctx->blockCond);
    pthread_mutex_destroy(&ctx->pipeMutex);
    pthread_mutex_destroy(&ctx->masterMutex);
    FreeContext(ctx);
    lum_Printf("  ## ParInit: no worker thread could be started\n");
    return nullptr;
  }
  if (started < threads) {
    lum_Printf("  ## ParInit: only %d of %d worker threads could be started\n", started, threads);
    threads = started;
    // The limit is recomputed from the threads that actually started, for example 3 started gives
    // 1.
    ctx->readyLimit = ReadyLimit(threads, threads);
  }
  ctx->threads = threads;

  Lock lock(ctx->masterMutex);
  // The counter starts at 0 from calloc; the guard releases the master mutex on return.
  WaitForCounter(ctx, threads);
  return ctx;
}

void ParStop(ParContext *ctx) {
  if (!ctx) return;
  // Pipes first: a pipe may still be waiting for its turn.
  ParWaitPipes(ctx);
  {
    Lock lock(ctx->masterMutex);
    // Set under the master mutex before any worker is woken, so each worker reads ParExit and
    // returns.
    ctx->command = ParExit;
  }
  for (int32_t i = 0; i < ctx->threads; i++) {
    ParWorker *w = &ctx->workers[i];
    // Each worker is woken and joined in turn before its mutex and condition are destroyed.
    Signal(w);
    pthread_join(w->thread, nullptr);
    pthread_cond_destroy(&w->cond);
    pthread_mutex_destroy(&w->mutex);
  }
  pthread_cond_destroy(&ctx->masterCond);
  pthread_cond_destroy(&ctx->blockCond);
  pthread_mutex_destroy(&ctx->masterMutex);
  pthread_mutex_destroy(&ctx->pipeMutex);
  for (int32_t s = 1; s <= PAR_MAX_ITEM_SETS; s++)
    if (ctx->sets[s].n) ParFreeItemSet(ctx, s);
  FreeContext(ctx);
}

int32_t ParNewItemSet(ParContext *ctx, int32_t n) {
  // Requiring at least as many items as threads makes CutChunks give one chunk per worker, each
  // with at least one item.
  if (!ctx || n < ctx->threads) return 0;
  int32_t slot = 1;
  while (slot <= PAR_MAX_ITEM_SETS && ctx->sets[slot].n) slot++;
  if (slot > PAR_MAX_ITEM_SETS) return 0;

  const int64_t T = ctx->threads, g = ctx->growthFactor;
  ParItemSet s{};
  s.n = n;
  // Example: n = 1000 with factor 2 gives a capacity of 2000, capped at INT32_MAX.
  s.capacity = static_cast<int32_t>(std::min<int64_t>(g * n, INT32_MAX));
  if (n < 128 * T) {
    s.blockSize = n;
    s.nbrBlocks = 1;
  } else {
    // Example: n = 100000 and 4 threads give 128 x 4 = 512, a block size of 195 and 513 blocks,
    // the last being 99841..100000.
    s.blockSize = static_cast<int32_t>(n / (128 * T));
    s.nbrBlocks = BlocksFor(n, s.blockSize);
  }
  // Room for growthFactor times as many blocks and chunks, so ParResizeItemSet can append blocks
  // without reallocating.
  s.blocks = static_cast<ParBlock *>(calloc(g * s.nbrBlocks, sizeof(ParBlock)));
  s.chunks = static_cast<ParBlock *>(calloc(g * T, sizeof(ParBlock)));
  if (!s.blocks || !s.chunks) {
    // Frees whichever array was allocated; the slot itself is untouched, so it stays free.
    FreeSetArrays(&s);
    return 0;
  }
  for (int32_t b = 0; b < s.nbrBlocks; b++) {
    s.blocks[b].first = b * s.blockSize + 1;
    s.blocks[b].last = (b + 1) * s.blockSize;
  }
  s.blocks[s.nbrBlocks - 1].last = n;
  CutChunks(&s, n, ctx->threads);
  ctx->sets[slot] = s;
  return slot;
}

int32_t ParResizeItemSet(ParContext *ctx, int32_t set, int32_t n) {
  ParItemSet *s = par::UsedSet(ctx, set);
  if (!s || n < s->n || n > s->capacity) return 0;
  // Blocks go back to item order so that block b keeps covering items b x size + 1 onwards; a short last
  // block is first filled up to the block size.
  par::RestoreItemOrder(s);
  ParBlock *last = &s->blocks[s->nbrBlocks - 1];
  // First fills a short last block: 99841..100000 with size 195 grows to min(100035, n).
  last->last = static_cast<int32_t>(std::min<int64_t>(int64_t(last->first) + s->blockSize - 1, n));
  while (last->last < n) {
    ParBlock *b = &s->blocks[s->nbrBlocks];
    *b = ParBlock{};
    b->first = last->last + 1;
    b->last = static_cast<int32_t>(std::min<int64_t>(int64_t(b->first) + s->blockSize - 1, n));
    // A new block's bitset is the next row of depStorage, which has room for twice the original
    // number of rows.
    if (s->depStorage) b->deps = s->depStorage + int64_t(s->nbrBlocks) * s->depWords;
    s->nbrBlocks++;
    last = b;
  }
  s->n = n;
  // The chunks are cut again for the new n; the blocks already present keep their bounds.
  CutChunks(s, n, ctx->threads);
  return set;
}

void ParFreeItemSet(ParContext *ctx, int32_t set) {
  if (!ctx || set < 1 || set > PAR_MAX_ITEM_SETS) return;
  // Freeing a free slot is harmless because its pointers are already null.
  FreeSetArrays(&ctx->sets[set]);
}

void ParGetInfo(ParContext *ctx, int32_t *threads, int32_t *sets) {
  if (!ctx) return;
  if (threads) *threads = ctx->threads;
  if (sets)
    *sets = static_cast<int32_t>(std::count_if(ctx->sets + 1, ctx->sets + PAR_MAX_ITEM_SETS + 1,
                                               [](const ParItemSet &s) { return s.n != 0; }));
}

float ParLaunchLoop(ParContext *ctx, int32_t set, int32_t depSet, ParLoopFn fn, void *arg) {
  ParItemSet *s = par::UsedSet(ctx, set);
  // depSet 0 means no dependency set; a set cannot depend on itself.
  if (!s || !fn || depSet < 0 || depSet > PAR_MAX_ITEM_SETS || set == depSet) return -1.0f;

  // Held for the whole launch and released only inside the condition waits, which keeps the lock
  // order master, then worker, when Signal is called.
  Lock lock(ctx->masterMutex);
  ctx->runSet = s;
  ctx->fn = fn;
  ctx->arg = arg;
  ctx->counter = 0;
  if (depSet == 0) {
    ctx->command = ParRunChunk;
    ctx->runDepSet = nullptr;
    // Chunk i goes to worker i; a worker that is not given a chunk is not woken.
    for (int32_t i = 0; i < s->nbrChunks; i++) {
      ctx->workers[i].block = &s->chunks[i];
      Signal(&ctx->workers[i]);
    }
    WaitForCounter(ctx, s->nbrChunks);
    return static_cast<float>(ctx->threads);
  }

  ctx->command = ParRunBlocks;
  ctx->runDepSet = &ctx->sets[depSet];
  ctx->readyCount = 0;
  ctx->schedulingSteps = 0.0f;
  ctx->busySum = 0.0f;
  for (int32_t i = 0; i < ctx->threads; i++) ctx->workers[i].block = nullptr;
  // Clears the union of running dependency bits left from the previous launch.
  if (s->runningDeps) memset(s->runningDeps, 0, sizeof(uint32_t) * s->depWords);
  ParBlock *prev = nullptr;
  // Rebuilds the doubly linked pending list in the current array order.
  for (int32_t b = 0; b < s->nbrBlocks; b++) {
    s->blocks[b].prev = prev;
    s->blocks[b].next = b + 1 < s->nbrBlocks ? &s->blocks[b + 1] : nullptr;
    prev = &s->blocks[b];
  }
  ctx->pending = s->blocks;

  // Every worker starts, with a block when one can run; the others wait for one inside the loop.
  ctx->idleWorkers = 0;
  ctx->activeWorkers = ctx->threads;
  // All initial blocks are chosen before any worker is woken, so no worker races the scheduler
  // during the launch.
  for (int32_t i = 0; i < ctx->threads; i++) ctx->workers[i].block = ParNextBlock(ctx, i);
  for (int32_t i = 0; i < ctx->threads; i++) Signal(&ctx->workers[i]);
  while (ctx->activeWorkers > 0) pthread_cond_wait(&ctx->masterCond, &ctx->masterMutex);
  // The average busy workers per step, or 0 when the scheduler recorded no step.
  return ctx->schedulingSteps > 0.0f ? ctx->busySum / ctx->schedulingSteps : 0.0f;
}

namespace par {

float LaunchWithStoredArgs(ParContext *ctx, int32_t set, int32_t depSet, ParLoopFn fn, int32_t count,
                           const int64_t *args, bool byRef) {
  // Checked before copying, so ctx->args never receives more than PAR_MAX_ARGS values.
  if (!ctx || count < 0 || count > PAR_MAX_ARGS) return -1.0f;
  std::copy(args, args + count, ctx->args);
  (byRef ? ctx->byRefArgCount : ctx->argCount) = count;
  float result = ParLaunchLoop(ctx, set, depSet, fn, nullptr);
  // Both counts are reset so that a later plain ParLaunchLoop calls fn with ctx->arg again.
  ctx->byRefArgCount = 0;
  ctx->argCount = 0;
  return result;
}

} // namespace par

float ParLaunchLoopArgs(ParContext *ctx, int32_t set, int32_t depSet, ParLoopFn fn, int32_t count, ...) {
  if (count < 0 || count > PAR_MAX_ARGS) return -1.0f;
  int64_t args[PAR_MAX_ARGS];
  va_list ap;
  va_start(ap, count);
  // Each variadic argument is read as int64_t, so callers must pass 64-bit values.
  for (int32_t k = 0; k < count; k++) args[k] = va_arg(ap, int64_t);
  va_end(ap);
  return par::LaunchWithStoredArgs(ctx, set, depSet, fn, count, args, false);
}

void ParCallLoopFnArgs(ParLoopFn fn, int32_t first, int32_t last, int32_t worker, int32_t count,
                       const int64_t *args) {
  // Hands the pointer, the count and the stored values to par::ExtraArgCall along with the item
  // range and the worker index.
  par::ExtraArgCall<int64_t, int32_t, int32_t, int32_t>::Dispatch(reinterpret_cast<void (*)()>(fn), count,
                                                                  args, first, last, worker);
}

void ParCallLoopFnByRef(ParLoopFn fn, int32_t *first, int32_t *last, int32_t *worker, int32_t count,
                        const int64_t *args) {
  void *pointers[PAR_MAX_ARGS];
  // The stored int64_t values are turned into pointers before the call.
  par::PointersFromArgs(count, args, pointers);
  par::ExtraArgCall<void *, int32_t *, int32_t *, int32_t *>::Dispatch(reinterpret_cast<void (*)()>(fn),
                                                                       count, pointers, first, last, worker);
}

int32_t ParMemClear(ParContext *ctx, void *area, uint64_t size) {
  // Requiring at least one byte per thread makes part at least 1.
  if (!ctx || !area || size < static_cast<uint64_t>(ctx->threads)) return 0;
  Lock lock(ctx->masterMutex);
  ctx->command = ParClearMemory;
  ctx->counter = 0;
  const uint64_t part = size / ctx->threads;
  for (int32_t t = 0; t < ctx->threads; t++) {
    ParWorker *w = &ctx->workers[t];
    w->clearStart = static_cast<char *>(area) + t * part;
    // Example: 10 bytes and 4 threads give parts of 2 bytes at offsets 0, 2 and 4, and the last
    // part takes the 4 bytes from offset 6.
    w->clearSize = t + 1 < ctx->threads ? part : size - t * part;
    Signal(w);
  }
  WaitForCounter(ctx, ctx->threads);
  return 1;
}

double ParGetWallClock() {
  using namespace std::chrono;
  const int64_t ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  // Milliseconds since the system clock's epoch are split into whole seconds and a fraction:
  // 1234567 ms gives 1234 + 0.567.
  return static_cast<double>(ms / 1000) + static_cast<double>(ms % 1000) / 1000.0;
}
