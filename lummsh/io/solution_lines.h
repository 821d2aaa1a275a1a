// How the values of solution records map onto the lines of a solution keyword (readers and writer only).
//
// A line holds, node after node, the components of every field in turn. A record keeps component c of node
// n of entity e at (e * nbrNod + n) * K + c, so one line is a sequence of runs of consecutive doubles in the
// records' arrays, each run moving by the same stride (nbrNod * K doubles) from one entity to the next. The
// block transfers of the file library take these runs as field descriptors, so values go straight between
// the file and the records without a copy of the whole keyword.
//
// 3-D metrics are held m11 m12 m13 m22 m23 m33 in memory and filed m11 m12 m22 m13 m23 m33; when the
// exchange is asked for, the third and fourth components of every such node trade places on the way.
#pragma once

#include "lummsh/object/mesh_object.h"

#include <cstdint>
#include <vector>

struct SolutionRun {
  double *first;  // the run in the line of entity 1
  int count;      // consecutive doubles
  int64_t stride; // doubles from one entity to the next
};

// The runs of one line made of `records` (fields in line order, all with `nbrNod` nodes). Fields of an
// unknown kind hold no value and add nothing.
std::vector<SolutionRun> SolutionLineRuns(LumSolution *const *records, int nbrRecords, int nbrNod,
                                          bool exchangeMetric);
// One run covering `lineSize` doubles per line of an array of consecutive lines, the first at `firstLine`.
std::vector<SolutionRun> SolutionArrayRuns(double *firstLine, int lineSize);
// The doubles the runs cover in one line.
int64_t SolutionRunsSize(const std::vector<SolutionRun> &runs);

// Reads lines 1..count of a solution keyword into the runs (a block transfer): 1, or 0 on failure.
int ReadSolutionLines(int64_t file, int code, int64_t count, const std::vector<SolutionRun> &runs);
// Writes the `count` lines declared by RmfBeginKeyword from the runs: 1, or 0 when a write failed.
int WriteSolutionLines(int64_t file, int code, int64_t count, const std::vector<SolutionRun> &runs);
