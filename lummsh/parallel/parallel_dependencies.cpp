// Block dependencies: declaration, statistics and the scheduler of dependency loops.
//
// Item j of the dependency set maps to bit (j - 1) / g; item i of the looped set to block (i - 1) / size.
// Each block keeps one bitset of w words (row b of the set's storage, which has room for twice the blocks);
// a block may run when its bitset shares no bit with the running bitset, the union of the blocks handed out
// and not finished. Each block remembers the range of its words that hold bits: the scheduler reads, sets and
// clears only those, so that its work under the lock does not grow with the size of the dependency set.
#include "lummsh/parallel/parallel_internal.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

bool SharesBit(const uint32_t *a, const uint32_t *b, int32_t words) {
  if (!a || !b) return false;
  for (int32_t k = 0; k < words; k++)
    if (a[k] & b[k]) return true;
  return false;
}

// A block's bits against the running bitset, over the block's words only.
bool BlockIsExcluded(const ParBlock *b, const uint32_t *running) {
  if (!b->deps || !running) return false;
  for (int32_t k = b->loWord; k < b->hiWord; k++)
    if (b->deps[k] & running[k]) return true;
  return false;
}

// Sets the bit of dependency item j in the block of item i; the block's count, or 0 when either item lies
// outside the layout.
int32_t MarkDependency(ParItemSet *s, int32_t i, int32_t j) {
  if (s->blockSize < 1 || s->depGranularity < 1 || !s->depStorage || i < 1 || j < 1) return 0;
  const int64_t b = (int64_t(i) - 1) / s->blockSize, bit = (int64_t(j) - 1) / s->depGranularity;
  if (b >= s->nbrBlocks || bit >= 32 * int64_t(s->depWords)) return 0;
  ParBlock *block = &s->blocks[b];
  uint32_t &word = block->deps[bit / 32];
  const uint32_t mask = 1u << (bit % 32);
  if (!(word & mask)) {
    word |= mask;
    const int32_t w = static_cast<int32_t>(bit / 32);
    if (block->nbrDeps++ == 0) {
      block->loWord = w;
      block->hiWord = w + 1;
    } else {
      block->loWord = std::min(block->loWord, w);
      block->hiWord = std::max(block->hiWord, w + 1);
    }
  }
  return block->nbrDeps;
}

// The looped set of a valid pair, or null.
ParItemSet *LoopedSetOfPair(ParContext *ctx, int32_t set, int32_t depSet) {
  if (!ctx || set == depSet || !par::UsedSet(ctx, depSet)) return nullptr;
  return par::UsedSet(ctx, set);
}

// stats[0] and stats[1] over the blocks of s against a dependency set of depN items; false when no bit is
// set.
bool ComputeStats(const ParItemSet *s, int32_t depN, float stats[2]) {
  int64_t sum = 0, largest = 0;
  for (int32_t b = 0; b < s->nbrBlocks; b++) {
    sum += s->blocks[b].nbrDeps;
    if (s->blocks[b].nbrDeps > largest) largest = s->blocks[b].nbrDeps;
  }
  if (sum == 0) return false;
  const int64_t g = s->depGranularity, bits = depN / g + (depN % g ? 1 : 0);
  stats[0] = static_cast<float>(100.0 * sum / (double(bits) * s->nbrBlocks));
  stats[1] = static_cast<float>(100.0 * largest / double(bits));
  return true;
}

} // namespace

int32_t ParBeginDependencies(ParContext *ctx, int32_t set, int32_t depSet) {
  if (!ctx) return 0;
  ctx->declaredSet = set;
  ctx->declaredDepSet = depSet;
  ParItemSet *s = LoopedSetOfPair(ctx, set, depSet);
  if (!s) return 0;
  const int64_t depN = ctx->sets[depSet].n, T = ctx->threads;

  int32_t g, w;
  if (depN >= 512 * T && depN >= 32 * int64_t(s->depGranularity)) {
    g = static_cast<int32_t>(depN / (512 * T));
    w = static_cast<int32_t>(depN / (32 * int64_t(g)) + (depN % (32 * int64_t(g)) ? 1 : 0));
  } else {
    g = static_cast<int32_t>(depN);
    w = 1;
  }

  // A new declaration replaces the earlier one; blocks go back to item order so that block b covers the items
  // that ParAddDependency maps to it.
  free(s->depStorage);
  free(s->runningDeps);
  s->depStorage = s->runningDeps = nullptr;
  s->depGranularity = s->depWords = 0;
  par::RestoreItemOrder(s);
  for (int32_t b = 0; b < s->nbrBlocks; b++) {
    s->blocks[b].deps = nullptr;
    s->blocks[b].nbrDeps = s->blocks[b].loWord = s->blocks[b].hiWord = 0;
  }
  const int64_t rows = int64_t(ctx->growthFactor) * s->nbrBlocks;
  s->depStorage = static_cast<uint32_t *>(calloc(rows * w, sizeof(uint32_t)));
  s->runningDeps = static_cast<uint32_t *>(calloc(int64_t(ctx->growthFactor) * w, sizeof(uint32_t)));
  if (!s->depStorage || !s->runningDeps) {
    free(s->depStorage);
    free(s->runningDeps);
    s->depStorage = s->runningDeps = nullptr;
    return 0;
  }
  s->depGranularity = g;
  s->depWords = w;
  for (int32_t b = 0; b < s->nbrBlocks; b++) s->blocks[b].deps = s->depStorage + int64_t(b) * w;
  return w;
}

int32_t ParAddDependency(ParContext *ctx, int32_t i, int32_t j) {
  if (!ctx) return 0;
  ParItemSet *s = LoopedSetOfPair(ctx, ctx->declaredSet, ctx->declaredDepSet);
  if (!s || i < 1 || i > s->n || j < 1 || j > ctx->sets[ctx->declaredDepSet].n) return 0;
  return MarkDependency(s, i, j);
}

int32_t ParAddSetDependency(ParContext *ctx, int32_t set, int32_t depSet, int32_t i, int32_t j) {
  ParItemSet *s = LoopedSetOfPair(ctx, set, depSet);
  if (!s || i < 1 || i > s->capacity || j < 1 || j > ctx->sets[depSet].capacity) return 0;
  return MarkDependency(s, i, j);
}

void ParAddSetDependencyList(ParContext *ctx, int32_t set, int32_t count1, const int32_t *items1,
                             int32_t /*depSet*/, int32_t count2, const int32_t *items2) {
  ParItemSet *s = par::UsedSet(ctx, set);
  if (!s || count1 < 1 || count2 < 1 || !items1 || !items2) return;
  for (int32_t a = 0; a < count1; a++)
    for (int32_t b = 0; b < count2; b++) MarkDependency(s, items1[a], items2[b]);
}

void ParAddDependencyList(ParContext *ctx, int32_t count1, const int32_t *items1, int32_t count2,
                          const int32_t *items2) {
  if (!ctx) return;
  ParAddSetDependencyList(ctx, ctx->declaredSet, count1, items1, ctx->declaredDepSet, count2, items2);
}

int32_t ParEndDependencies(ParContext *ctx, float stats[2]) {
  if (!ctx || !stats) return 0;
  stats[1] = 0.0f;
  ParItemSet *s = LoopedSetOfPair(ctx, ctx->declaredSet, ctx->declaredDepSet);
  if (!s || s->depGranularity == 0 || s->nbrBlocks == 0) return 0;
  if (!ComputeStats(s, ctx->sets[ctx->declaredDepSet].n, stats)) return 0;
  qsort(s->blocks, s->nbrBlocks, sizeof(ParBlock), ParCompareBlockDeps);
  return 1;
}

void ParGetDependencyStats(ParContext *ctx, int32_t set, int32_t depSet, float stats[2]) {
  ParItemSet *s = LoopedSetOfPair(ctx, set, depSet);
  if (!s || !stats || s->depGranularity == 0) return;
  ComputeStats(s, ctx->sets[depSet].n, stats);
}

int32_t ParGetBlockOfItem(ParContext *ctx, int32_t set, int32_t i) {
  ParItemSet *s = par::UsedSet(ctx, set);
  if (!s) return -1;
  return (i - 1) / s->blockSize;
}

int32_t ParBlocksConflict(ParContext *ctx, int32_t set, int32_t b1, int32_t b2) {
  if (!ctx) return -1;
  ParItemSet *s = par::UsedSet(ctx, set);
  if (!s || s->depWords < 1 || b1 < 0 || b2 < 0 || b1 >= s->nbrBlocks || b2 >= s->nbrBlocks) return 0;
  return SharesBit(s->blocks[b1].deps, s->blocks[b2].deps, s->depWords) ? 1 : 0;
}

ParBlock *par::PickBlock(ParContext *ctx) {
  uint32_t *running = ctx->runSet->runningDeps;
  if (ctx->readyCount == 0) {
    for (ParBlock *b = ctx->pending; b && ctx->readyCount < ctx->readyLimit;) {
      ParBlock *next = b->next;
      if (!BlockIsExcluded(b, running)) {
        ctx->ready[ctx->readyCount++] = b;
        if (b->prev)
          b->prev->next = b->next;
        else
          ctx->pending = b->next;
        if (b->next) b->next->prev = b->prev;
        if (b->deps && running)
          for (int32_t k = b->loWord; k < b->hiWord; k++) running[k] |= b->deps[k];
      }
      b = next;
    }
  }
  return ctx->readyCount ? ctx->ready[--ctx->readyCount] : nullptr;
}

ParBlock *ParNextBlock(ParContext *ctx, int32_t worker) {
  uint32_t *running = ctx->runSet->runningDeps;

  ctx->schedulingSteps += 1.0f;
  for (int32_t t = 0; t < ctx->threads; t++)
    if (ctx->workers[t].block) ctx->busySum += 1.0f;

  ParBlock *done = ctx->workers[worker].block;
  if (done && done->deps && running)
    for (int32_t k = done->loWord; k < done->hiWord; k++) running[k] &= ~done->deps[k];
  return par::PickBlock(ctx);
}

int ParCompareBlockDeps(const void *a, const void *b) {
  const int32_t na = static_cast<const ParBlock *>(a)->nbrDeps,
                nb = static_cast<const ParBlock *>(b)->nbrDeps;
  return na > nb ? -1 : na < nb ? 1 : 0;
}
