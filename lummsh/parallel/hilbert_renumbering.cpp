// Renumbering of points along a Hilbert curve, and the sort helpers.
//
// Coordinates are scaled to integers over the box (62 bits in 2D, 64 in 3D), then the curve position is read
// two or three bits at a time from the top: the state maps the quadrant or octant of the point to its digit
// on the curve, and the transition table turns the state for the next level. Codes are computed in a
// parallel loop; sorting them gives the new numbers. Large 3D sets are split by the top bits of their codes
// into one key range per thread, each sorted by its own pipe.
#include "lummsh/parallel/parallel_internal.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// clang-format off
constexpr int kStart2D[4] = {1, 2, 0, 3};
constexpr int kNext2D[4][4] = {{0, 3, 2, 1}, {0, 1, 2, 3}, {0, 1, 2, 3}, {2, 1, 0, 3}};
constexpr int kStart3D[8] = {0, 3, 7, 4, 1, 2, 6, 5};
constexpr int kNext3D[8][8] = {
  {0, 7, 6, 1, 2, 5, 4, 3}, {0, 3, 4, 7, 6, 5, 2, 1}, {0, 3, 4, 7, 6, 5, 2, 1}, {2, 3, 0, 1, 6, 7, 4, 5},
  {2, 3, 0, 1, 6, 7, 4, 5}, {6, 5, 2, 1, 0, 3, 4, 7}, {6, 5, 2, 1, 0, 3, 4, 7}, {4, 3, 2, 5, 6, 1, 0, 7}};
// clang-format on

constexpr double kTwo62 = 4611686018427387904.0;
constexpr double kTwo64 = 18446744073709551616.0;
constexpr int kBucketThreshold = 10000;
constexpr int kMaxGroups = 1024;

// range / extent, or 0 for an empty, reversed or non-finite extent (every point then sits at the minimum).
double Scale(double range, double lo, double hi) {
  const double extent = hi - lo;
  return std::isfinite(extent) && extent > 0.0 ? range / extent : 0.0;
}

// (v - lo) x scale as an integer, clamped to 0 .. `top`: points on the upper faces of the box reach the top.
uint64_t ScaledCoordinate(double v, double lo, double scale, double range, uint64_t top) {
  const double x = (v - lo) * scale;
  if (!(x > 0.0)) return 0; // also NaN
  if (x >= range) return top;
  return static_cast<uint64_t>(x);
}

template <int Dim, int Levels, int TopBit>
void ComputeCodes(int32_t first, int32_t last, const ParHilbertTask *t, const int (&start)[1 << Dim],
                  const int (&next)[1 << Dim][1 << Dim]) {
  constexpr int Cells = 1 << Dim;
  const double range = Dim == 2 ? kTwo62 : kTwo64;
  const uint64_t top = Dim == 2 ? uint64_t(1) << 62 : UINT64_MAX;
  for (int32_t i = first; i <= last; i++) {
    const double *p = t->coords + int64_t(Dim) * (i - 1);
    uint64_t c[Dim];
    for (int d = 0; d < Dim; d++) c[d] = ScaledCoordinate(p[d], t->min[d], t->scale[d], range, top);
    int state[Cells];
    for (int k = 0; k < Cells; k++) state[k] = start[k];
    uint64_t code = 0;
    for (int level = 0; level < Levels; level++) {
      int cell = 0;
      for (int d = 0; d < Dim; d++) cell |= int((c[d] >> TopBit) & 1) << d;
      const int digit = state[cell];
      code = code * Cells + digit;
      for (int k = 0; k < Cells; k++) state[k] = next[digit][state[k]];
      for (int d = 0; d < Dim; d++) c[d] <<= 1;
    }
    t->records[i - 1] = {code, static_cast<uint64_t>(i)};
  }
}

// Records 0..n-1 are sorted by code; gives every point its rank.
void NumberSorted(int32_t n, ParHilbertRecord *rec) {
  for (int32_t r = 1; r <= n; r++) rec[rec[r - 1].index - 1].code = r;
}

// Fills the codes of points 1..n: in a parallel loop on a set of its own when there are enough points for
// the workers, else on the caller's thread.
void FillCodes(ParContext *ctx, int32_t n, ParHilbertTask *task, ParLoopFn body) {
  const int32_t set = ParNewItemSet(ctx, n);
  if (set == 0) {
    body(1, n, 0, task);
    return;
  }
  ParLaunchLoop(ctx, set, 0, body, task);
  ParFreeItemSet(ctx, set);
}

ParHilbertTask MakeTask(int dim, const double *box, const double *coords, ParHilbertRecord *records) {
  ParHilbertTask task{};
  task.records = records;
  task.coords = coords;
  const double range = dim == 2 ? kTwo62 : kTwo64;
  for (int d = 0; d < dim; d++) {
    task.min[d] = box[d];
    task.scale[d] = Scale(range, box[d], box[dim + d]);
  }
  return task;
}

// Sorts records 0..n-1 of large sets in key ranges of about n / threads records, one pipe each; false when
// the scratch array cannot be had.
bool BucketSort(ParContext *ctx, int32_t n, ParHilbertRecord *rec) {
  std::vector<int32_t> histogram(65536, 0), groupOfKey(65536, 0);
  for (int32_t i = 0; i < n; i++) histogram[rec[i].code >> 48]++;
  const int32_t target = n / ctx->threads;
  std::vector<int64_t> groupCount(1, 0);
  for (int k = 0; k < 65536; k++) {
    groupOfKey[k] = static_cast<int32_t>(groupCount.size()) - 1;
    groupCount.back() += histogram[k];
    if (groupCount.back() >= target && int(groupCount.size()) < kMaxGroups) groupCount.push_back(0);
  }
  ParHilbertRecord *sorted = static_cast<ParHilbertRecord *>(malloc(sizeof(ParHilbertRecord) * size_t(n)));
  if (!sorted) return false;
  const size_t groups = groupCount.size();
  std::vector<int64_t> offset(groups + 1, 0), fill(groups);
  for (size_t g = 0; g < groups; g++) offset[g + 1] = offset[g] + groupCount[g];
  for (size_t g = 0; g < groups; g++) fill[g] = offset[g];
  for (int32_t i = 0; i < n; i++) sorted[fill[groupOfKey[rec[i].code >> 48]]++] = rec[i];

  std::vector<ParSortTask> tasks(groups);
  for (size_t g = 0; g < groups; g++) {
    tasks[g] = {sorted + offset[g], size_t(groupCount[g]), sizeof(ParHilbertRecord), ParCompareHilbertCodes};
    // Without a pipe (a context's pipe ids are spent) the group is sorted here.
    if (ParNewPipe(ctx, ParQsortTask, &tasks[g], 0, nullptr) == 0) ParQsortTask(&tasks[g]);
  }
  ParWaitPipes(ctx);
  for (int32_t r = 0; r < n; r++) rec[r] = sorted[r];
  free(sorted);
  return true;
}

int32_t Renumber2D(ParContext *ctx, int32_t n, const double *box, const double *coords,
                   ParHilbertRecord *rec) {
  if (!ctx || !box || (n > 0 && (!coords || !rec))) return 0;
  if (n < 1) return 1;
  ParHilbertTask task = MakeTask(2, box, coords, rec);
  FillCodes(ctx, n, &task, HilbertCode2DPar);
  qsort(rec, n, sizeof(ParHilbertRecord), ParCompareHilbertCodes);
  NumberSorted(n, rec);
  return 1;
}

int32_t Renumber3D(ParContext *ctx, int32_t n, const double *box, const double *coords,
                   ParHilbertRecord *rec) {
  if (!ctx || !box || (n > 0 && (!coords || !rec))) return 0;
  if (n < 1) return 1;
  ParHilbertTask task = MakeTask(3, box, coords, rec);
  FillCodes(ctx, n, &task, HilbertCode3DPar);
  if (n < kBucketThreshold)
    qsort(rec, n, sizeof(ParHilbertRecord), ParCompareHilbertCodes);
  else if (!BucketSort(ctx, n, rec))
    return 0;
  NumberSorted(n, rec);
  return 1;
}

} // namespace

void HilbertCode2DPar(int32_t first, int32_t last, int32_t, void *task) {
  ComputeCodes<2, 31, 62>(first, last, static_cast<ParHilbertTask *>(task), kStart2D, kNext2D);
}

void HilbertCode3DPar(int32_t first, int32_t last, int32_t, void *task) {
  ComputeCodes<3, 21, 63>(first, last, static_cast<ParHilbertTask *>(task), kStart3D, kNext3D);
}

int ParCompareHilbertCodes(const void *a, const void *b) {
  const uint64_t ca = static_cast<const ParHilbertRecord *>(a)->code;
  const uint64_t cb = static_cast<const ParHilbertRecord *>(b)->code;
  return cb < ca ? 1 : ca < cb ? -1 : 0;
}

int32_t ParHilbertRenumber2D(ParContext *ctx, int32_t n, const double box[4], const double *coords,
                             ParHilbertRecord *records) {
  return Renumber2D(ctx, n, box, coords ? coords + 2 : nullptr, records ? records + 1 : nullptr);
}

int32_t ParHilbertRenumber3D(ParContext *ctx, int32_t n, const double box[6], const double *coords,
                             ParHilbertRecord *records) {
  return Renumber3D(ctx, n, box, coords ? coords + 3 : nullptr, records ? records + 1 : nullptr);
}

int32_t ParHilbertRenumber2DByRef(ParContext **ctx, const int32_t *n, const double *box, const double *coords,
                                  ParHilbertRecord *records) {
  if (!ctx || !n) return 0;
  return Renumber2D(*ctx, *n, box, coords, records);
}

double ParHilbertRenumber3DByRef(ParContext **ctx, const int32_t *n, const double *box, const double *coords,
                                 int64_t *ranks) {
  if (!ctx || !n || !ranks) return 0.0;
  const size_t count = *n > 0 ? size_t(*n) : 0;
  ParHilbertRecord *rec = static_cast<ParHilbertRecord *>(malloc(sizeof(ParHilbertRecord) * (count + 1)));
  if (!rec) return 0.0;
  const int32_t ok = Renumber3D(*ctx, *n, box, coords, rec);
  for (size_t k = 0; ok && k < count; k++) ranks[k] = static_cast<int64_t>(rec[k].code);
  free(rec);
  return ok ? 1.0 : 0.0;
}

void ParQsortTask(void *task) {
  const ParSortTask *t = static_cast<const ParSortTask *>(task);
  if (t->count > 1) qsort(t->base, t->count, t->size, t->compare);
}

void ParSort(ParContext *, void *base, size_t n, size_t size, int (*compare)(const void *, const void *)) {
  if (base && compare && n > 1) qsort(base, n, size, compare);
}
