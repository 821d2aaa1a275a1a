/*
 * Builds the field descriptors of one solution line as runs and hands them to the file library's
 * block transfers. SolutionLineRuns walks the nodes, and within each node the records, in line
 * order. addRun merges runs that continue each other in memory. Each transfer first checks that
 * the runs cover exactly the line size the keyword declares.
 */
#include "lummsh/io/solution_lines.h"

#include "lummsh/core/core.h"
#include "lummsh/rmf/rmf.h"

#include <cstddef>
#include <vector>

namespace {

// Appends a run, joining it to the previous one when it continues it in memory.
void addRun(std::vector<SolutionRun> &runs, double *first, int count, int64_t stride) {
  if (!runs.empty()) {
    SolutionRun &last = runs.back();
    // Runs merge only when they follow on in memory with the same stride. One record with 2
    // components and 3 nodes gives a single run of 6 doubles with stride 6. With several records,
    // the runs of different records alternate and do not merge.
    if (last.stride == stride && last.first + last.count == first) {
      last.count += count;
      return;
    }
  }
  runs.push_back({first, count, stride});
}

// Moves the lines of a block transfer through the list form of the field descriptors.
template <typename Transfer>
int transferLines(Transfer transfer, int64_t count, const std::vector<SolutionRun> &runs) {
  size_t n = runs.size();
  std::vector<int> types(n, RmfDoubleVec), counts(n);
  std::vector<void *> firsts(n), lasts(n);
  for (size_t r = 0; r < n; r++) {
    counts[r] = runs[r].count;
    firsts[r] = runs[r].first;
    // This is the run's address in line `count`, the last line transferred.
    lasts[r] = runs[r].first + (count - 1) * runs[r].stride;
  }
  return transfer(types.data(), counts.data(), firsts.data(), lasts.data());
}

// The runs must cover a line exactly: the descriptors are read until the line's values are covered.
bool coversLine(int64_t file, int code, const std::vector<SolutionRun> &runs) {
  int nbrTyp = 0, solSiz = 0;
  if (!RmfGetKeywordInfo(file, code, &nbrTyp, &solSiz, nullptr, nullptr, nullptr)) return false;
  return !runs.empty() && SolutionRunsSize(runs) == solSiz;
}

} // namespace

std::vector<SolutionRun> SolutionLineRuns(LumSolution *const *records, int nbrRecords, int nbrNod,
                                          bool exchangeMetric) {
  std::vector<SolutionRun> runs;
  for (int n = 0; n < nbrNod; n++)
    for (int r = 0; r < nbrRecords; r++) {
      LumSolution *record = records[r];
      int k = lum_FieldComponents(record->dim, record->fieldTyp);
      if (!k) continue;
      int64_t stride = static_cast<int64_t>(nbrNod) * k;
      double *node = record->values + stride + static_cast<int64_t>(n) * k; // entity 1, node n
      // The runs take components 0-1, 3, 2, then 4-5, so the memory order m11 m12 m13 m22 m23 m33
      // reaches the file as m11 m12 m22 m13 m23 m33.
      if (exchangeMetric && record->fieldTyp == LUM_METRIC && k == 6) {
        addRun(runs, node, 2, stride);
        addRun(runs, node + 3, 1, stride);
        addRun(runs, node + 2, 1, stride);
        addRun(runs, node + 4, 2, stride);
      } else {
        addRun(runs, node, k, stride);
      }
    }
  return runs;
}

std::vector<SolutionRun> SolutionArrayRuns(double *firstLine, int lineSize) {
  return {{firstLine, lineSize, lineSize}};
}

int64_t SolutionRunsSize(const std::vector<SolutionRun> &runs) {
  int64_t size = 0;
  for (const SolutionRun &run : runs) size += run.count;
  return size;
}

int ReadSolutionLines(int64_t file, int code, int64_t count, const std::vector<SolutionRun> &runs) {
  if (count < 1 || !coversLine(file, code, runs)) return 0;
  return transferLines(
      [&](int *types, int *counts, void **firsts, void **lasts) {
        return RmfReadBlock(file, code, 1, count, 0, nullptr, nullptr, RmfArgList, types, counts, firsts,
                            lasts);
      },
      count, runs);
}

int WriteSolutionLines(int64_t file, int code, int64_t count, const std::vector<SolutionRun> &runs) {
  // No line to write counts as success, whereas ReadSolutionLines returns 0 for it.
  if (count < 1) return 1;
  if (!coversLine(file, code, runs)) return 0;
  return transferLines(
      [&](int *types, int *counts, void **firsts, void **lasts) {
        return RmfWriteBlock(file, code, 1, count, 0, nullptr, nullptr, RmfArgList, types, counts, firsts,
                             lasts);
      },
      count, runs);
}
