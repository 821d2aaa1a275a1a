// Parallel loops on POSIX threads.
//
// A ParContext owns a pool of worker threads started once by ParInit and stopped by ParStop. Work is
// described by numbered item sets (items 1..N, slots 1 to 100): each set is cut once into one chunk per
// worker and into small blocks (about 1/128 of a worker's share). ParLaunchLoop runs a callback either on
// the chunks, one per worker, or, when a dependency set is named, on the blocks handed out one by one so
// that no two running blocks share a dependency bit (declared with ParBeginDependencies /
// ParAddDependency / ParEndDependencies). Launches are synchronous, and only one launch, memory clear or
// stop may be in progress on a context at a time.
//
// The same context runs pipes (background tasks on a thread each, started once the pipes they wait for
// have finished), a memory clear split between the workers, and the renumbering of points along a Hilbert
// curve. Every operation also has a by-reference entry that takes each argument by address.
//
// Locking: the master mutex guards the counter, the command, the current run, the pending list, the ready
// stack, the running bitset and the statistics; each worker sleeps on its own mutex and condition and
// counts its wake-ups, so a spurious wake-up never runs a command twice; the pipe mutex guards the pipe
// counters and the finished-pipe bitset. A callback runs concurrently with others on disjoint items and
// must only write data indexed by its items or by its worker index.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <cstdint>

constexpr int PAR_MAX_THREADS = 1024;
constexpr int PAR_MAX_ITEM_SETS = 100; // slots 1..100; slot 0 is never used
constexpr int PAR_MAX_ARGS = 20;       // extra callback arguments of the argument forms
constexpr int PAR_MAX_READY = 256;     // the largest ready limit
constexpr int PAR_MAX_PIPES = 65535;   // pipe ids 1..65535 per context
constexpr int PAR_MAX_PIPE_DEPS = 100;
constexpr int PAR_PIPE_WORDS = 2048; // 65536 finished bits

// The loop body: fn(first item, last item, worker index, argument), items 1-based and inclusive. The argument
// forms call the same pointer with other parameter lists (see ParLaunchLoopArgs, ParLaunchLoopByRef).
typedef void (*ParLoopFn)(int32_t first, int32_t last, int32_t worker, void *arg);
// A pipe's task: fn(argument), or fn(a1, ..., ak) with the arguments given to ParNewPipeArgs.
typedef void (*ParPipeFn)(void *arg);

// Worker commands.
enum ParCommand : int32_t { ParRunChunk = 0, ParRunBlocks = 1, ParClearMemory = 2, ParExit = 3 };

struct ParContext;

// A range of items. Chunks use only first and last; blocks also carry their dependency bitset and the links
// of the pending list of a dependency loop.
struct ParBlock {
  int32_t first, last;
  int32_t nbrDeps;        // bits set in deps
  uint32_t *deps;         // inside the set's bitset storage; null before any declaration
  int32_t loWord, hiWord; // the words of deps that hold its bits, loWord .. hiWord - 1 (none: hiWord 0)
  ParBlock *prev, *next;
};

// One slot of item sets; all zero when free.
struct ParItemSet {
  int32_t n;        // items 1..n; 0 marks a free slot
  int32_t capacity; // growth factor x n: the largest n that ParResizeItemSet accepts
  int32_t nbrBlocks, nbrChunks;
  int32_t blockSize, chunkSize;
  int32_t depGranularity; // dependency-set items per bit (0 before any declaration)
  int32_t depWords;       // 32-bit words per block bitset
  uint32_t *depStorage;   // one row of depWords words per block, room for 2 x nbrBlocks rows
  uint32_t *runningDeps;  // union of the bitsets of the blocks handed out and not finished
  ParBlock *blocks;       // room for 2 x nbrBlocks
  ParBlock *chunks;       // room for 2 x threads
};

struct ParWorker {
  int32_t index;    // 0 .. threads-1
  char *clearStart; // memory clear: this worker's part
  uint64_t clearSize;
  ParBlock *block;  // current chunk or block, null when idle in a dependency loop
  uint64_t wakeups; // raised under the worker's mutex for each command given to it
  pthread_mutex_t mutex;
  pthread_cond_t cond;
  pthread_t thread;
  ParContext *ctx;
};

struct ParContext {
  int32_t threads; // 1 .. 1024
  int32_t counter; // workers started during ParInit; then chunks, blocks or clear parts finished
  int32_t pipesCreated, pipesPending, pipesRunning;
  int32_t readyLimit; // 1 with fewer than 4 threads, else threads / 4
  int32_t readyCount;
  int32_t idleWorkers;   // dependency loop: workers waiting for a block that others' blocks still exclude
  int32_t activeWorkers; // dependency loop: workers not yet back from the loop
  int32_t command;       // a ParCommand
  int32_t growthFactor;  // 2
  int32_t byRefArgCount, argCount;
  int64_t args[PAR_MAX_ARGS];
  float schedulingSteps, busySum;
  ParLoopFn fn;
  void *arg;
  pthread_cond_t masterCond;
  pthread_cond_t blockCond; // dependency loop: a block finished, or none is left to hand out
  pthread_mutex_t masterMutex;
  pthread_mutex_t pipeMutex;
  uint32_t *finishedPipes; // PAR_PIPE_WORDS words, bit id set when pipe id has finished
  ParWorker *workers;      // threads records
  ParItemSet *sets;        // PAR_MAX_ITEM_SETS + 1 slots
  int32_t declaredSet, declaredDepSet;
  ParItemSet *runSet, *runDepSet;
  ParBlock *pending; // head of the pending list of a dependency loop
  ParBlock *ready[PAR_MAX_READY];
};

// The number of threads to ask for: 1 in this system.
int32_t ParGetNumberOfCores();
// Starts max(1, min(n, 1024)) workers; null when an allocation fails or no thread could be started. When only
// some threads start, the context runs with those and a warning is printed.
ParContext *ParInit(int32_t n);
// Stops the workers after the pending pipes, frees every item set and the context; null is ignored.
void ParStop(ParContext *ctx);
void *ParWorkerMain(void *worker);

// The slot (1..100) of a new set of n items, or 0 (null context, n below the thread count, no free slot,
// failed allocation).
int32_t ParNewItemSet(ParContext *ctx, int32_t n);
// Grows a set to n items (N <= n <= capacity); the slot or 0.
int32_t ParResizeItemSet(ParContext *ctx, int32_t set, int32_t n);
void ParFreeItemSet(ParContext *ctx, int32_t set);
// Thread count and number of slots in use; nothing for a null context.
void ParGetInfo(ParContext *ctx, int32_t *threads, int32_t *sets);

// Runs fn over the items of `set`. Returns -1.0 for bad arguments (nothing runs); without dependency set
// (depSet 0) the thread count; with one, the average number of busy workers per scheduling step.
float ParLaunchLoop(ParContext *ctx, int32_t set, int32_t depSet, ParLoopFn fn, void *arg);
// As ParLaunchLoop with `count` (at most 20, else -1.0) extra int64_t arguments; the callback is called as
// fn(first, last, worker, a1, ..., ak) and must be declared with that parameter list.
float ParLaunchLoopArgs(ParContext *ctx, int32_t set, int32_t depSet, ParLoopFn fn, int32_t count, ...);
// The calling forms of the stored arguments: fn(first, last, worker, a1..ak) with int64_t arguments, and
// fn(&first, &last, &worker, p1..pk) with pointers.
void ParCallLoopFnArgs(ParLoopFn fn, int32_t first, int32_t last, int32_t worker, int32_t count,
                       const int64_t *args);
void ParCallLoopFnByRef(ParLoopFn fn, int32_t *first, int32_t *last, int32_t *worker, int32_t count,
                        const int64_t *args);

// Dependencies: items j of depSet that items i of set depend on, condensed into one bitset per block.
int32_t ParBeginDependencies(ParContext *ctx, int32_t set, int32_t depSet);
int32_t ParAddDependency(ParContext *ctx, int32_t i, int32_t j);
void ParAddDependencyList(ParContext *ctx, int32_t count1, const int32_t *items1, int32_t count2,
                          const int32_t *items2);
int32_t ParAddSetDependency(ParContext *ctx, int32_t set, int32_t depSet, int32_t i, int32_t j);
void ParAddSetDependencyList(ParContext *ctx, int32_t set, int32_t count1, const int32_t *items1,
                             int32_t depSet, int32_t count2, const int32_t *items2);
// stats[0]: mean, stats[1]: largest share of the dependency bits used by a block, in percent. Sorts the
// blocks by decreasing number of bits so that the most constrained are offered first. 1 or 0.
int32_t ParEndDependencies(ParContext *ctx, float stats[2]);
void ParGetDependencyStats(ParContext *ctx, int32_t set, int32_t depSet, float stats[2]);
int32_t ParGetBlockOfItem(ParContext *ctx, int32_t set, int32_t i);
int32_t ParBlocksConflict(ParContext *ctx, int32_t set, int32_t b1, int32_t b2);
// The scheduler of dependency loops; called under the master mutex only.
ParBlock *ParNextBlock(ParContext *ctx, int32_t worker);
int ParCompareBlockDeps(const void *a, const void *b);

// Pipes: a task on its own thread, started when the pipes `ids` (count <= 100) have finished and fewer pipes
// than threads are running. Returns the id (from 1) or 0.
int32_t ParNewPipe(ParContext *ctx, ParPipeFn fn, void *arg, int32_t count, const int32_t *ids);
// As ParNewPipe with argCount (at most 20, else -1) int64_t arguments copied into the pipe: fn(a1, ..., ak).
int32_t ParNewPipeArgs(ParContext *ctx, int32_t count, const int32_t *ids, ParPipeFn fn, int32_t argCount,
                       ...);
// Returns once no pipe is pending.
void ParWaitPipes(ParContext *ctx);
void *ParPipeMain(void *pipe);

// Zeroes `size` bytes, split between the workers (the last also takes the remainder); 1, or 0 for a null
// context or area or fewer bytes than threads.
int32_t ParMemClear(ParContext *ctx, void *area, uint64_t size);

// Hilbert renumbering. records[r] = {code, index}; points and records are 1-based (point i at coords[2i] or
// coords[3i], record 0 unused). Afterwards the code of record k is the new number of point k and the index
// of record r the old number of the point numbered r. Box: all minima, then all maxima. 1, or 0.
struct ParHilbertRecord {
  uint64_t code, index;
};
int32_t ParHilbertRenumber2D(ParContext *ctx, int32_t n, const double box[4], const double *coords,
                             ParHilbertRecord *records);
int32_t ParHilbertRenumber3D(ParContext *ctx, int32_t n, const double box[6], const double *coords,
                             ParHilbertRecord *records);
// Loop bodies of the renumbering; arg is a ParHilbertTask.
struct ParHilbertTask {
  ParHilbertRecord *records; // 0-based: point i (from 1) at records[i - 1]
  const double *coords;      // 0-based: point i at coords[dim * (i - 1)]
  double min[3], scale[3];
};
void HilbertCode2DPar(int32_t first, int32_t last, int32_t worker, void *task);
void HilbertCode3DPar(int32_t first, int32_t last, int32_t worker, void *task);
// Ascending codes for qsort.
int ParCompareHilbertCodes(const void *a, const void *b);

struct ParSortTask {
  void *base;
  size_t count, size;
  int (*compare)(const void *, const void *);
};
void ParQsortTask(void *task);
void ParSort(ParContext *ctx, void *base, size_t n, size_t size, int (*compare)(const void *, const void *));

// Seconds of the current time of day, millisecond resolution.
double ParGetWallClock();

// By-reference entries: every value by address, the context too.
ParContext *ParInitByRef(const int32_t *n);
void ParStopByRef(ParContext **ctx);
int32_t ParNewItemSetByRef(ParContext **ctx, const int32_t *n);
void ParFreeItemSetByRef(ParContext **ctx, const int32_t *set);
int32_t ParBeginDependenciesByRef(ParContext **ctx, const int32_t *set, const int32_t *depSet);
int32_t ParAddDependencyByRef(ParContext **ctx, const int32_t *i, const int32_t *j);
int32_t ParEndDependenciesByRef(ParContext **ctx, float *stats);
// count (at most 20) pointers follow; the callback is called as fn(&first, &last, &worker, p1, ..., pk), or
// as fn(first, last, worker, null) when count is 0.
float ParLaunchLoopByRef(ParContext **ctx, const int32_t *set, const int32_t *depSet, ParLoopFn fn,
                         const int32_t *count, ...);
int32_t ParMemClearByRef(ParContext **ctx, void *area, const uint64_t *size);
void ParGetInfoByRef(ParContext **ctx, int32_t *threads, int32_t *sets);
// argCount (at most 20) pointers follow, copied into the pipe: fn(p1, ..., pk).
int32_t ParNewPipeByRef(ParContext **ctx, const int32_t *count, const int32_t *ids, ParPipeFn fn,
                        const int32_t *argCount, ...);
void ParWaitPipesByRef(ParContext **ctx);
// Coordinates from 0 (point k at 3k); ranks[k] = new number (from 1) of point k. 1.0, or 0.0 on failure.
double ParHilbertRenumber3DByRef(ParContext **ctx, const int32_t *n, const double *box, const double *coords,
                                 int64_t *ranks);
// Coordinates and records from 0 (point k at 2k, rank r at records[r - 1]); values stay 1-based.
int32_t ParHilbertRenumber2DByRef(ParContext **ctx, const int32_t *n, const double *box, const double *coords,
                                  ParHilbertRecord *records);
int32_t ParGetNumberOfCoresByRef();
double ParGetWallClockByRef();
