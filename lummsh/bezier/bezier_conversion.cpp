#include "lummsh/bezier/bezier_conversion.h"

#include "lummsh/bezier/bezier_sweep.h"
#include "lummsh/core/core.h"
#include "lummsh/parallel/parallel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <thread>
#include <vector>

namespace {

bool isVolume(int shape) {
  return shape == LUM_TET || shape == LUM_PYR || shape == LUM_PRI || shape == LUM_HEX;
}

// The kind word of the warning for volume kinds without a conversion: "TetraP7", "HexaQ10", ...
const char *warningName(int shape) {
  switch (shape) {
  case LUM_TET:
    return "TetraP";
  case LUM_PYR:
    return "PyramidP";
  case LUM_PRI:
    return "PrismP";
  default:
    return "HexaQ";
  }
}

int cannotAllocate(int nbrNod, int components) {
  lum_Printf(" error : LagrangeToBezier cannot allocate the work arrays of %d nodes of %d components \n",
             nbrNod, components);
  return LUM_FAILURE;
}

// Frees a block of lum_LargeAlloc.
struct FreeBlock {
  void operator()(float *p) const { free(p); }
};

// Calls with this many elements or more are shared between worker threads, in contiguous parts.
constexpr int PARALLEL_ELEMENTS = 65536;
constexpr int PARTS = 4;

// A contiguous range of elements [first, last) with its own bitsets and batch room. The list check fills
// `vertices` and `others` with the nodes the part lists as vertices and as other nodes; before the
// conversion `vertices` is replaced by the part's starting `written` bits.
struct Part {
  int first = 0, last = 0;
  std::vector<uint64_t> vertices, others;
  std::vector<float> in, out;
  LumBezierScan scan{};
  bool listsOk = true;
};

// The parts of one call, and what the current pass does to them: the list check while `values` is null,
// the conversion after.
struct Parts {
  const LumBezierConversion *conversion;
  int nodPerElt, nbrNod, components;
  const int *eltNod;
  std::vector<Part> *parts;
  float *values, *target;
  bool inPlace;
};

void runPart(const Parts &run, Part &part) {
  const int *lists = run.eltNod + static_cast<size_t>(part.first) * run.nodPerElt;
  if (!run.values) {
    part.scan = {run.nbrNod, part.last - part.first, lists, {part.vertices.data(), part.others.data()}, 0, 0};
    part.listsOk = run.conversion->scan(part.scan);
    return;
  }
  const LumBezierWork work = {
      run.conversion->batch, run.components, part.last - part.first, lists,      run.values, run.target,
      part.vertices.data(),  part.in.data(), part.out.data(),        run.inPlace};
  run.conversion->sweep(work);
}

// Loop body over parts (items are 1-based part numbers).
void runPartsPar(int32_t first, int32_t last, int32_t, void *arg) {
  const Parts &run = *static_cast<const Parts *>(arg);
  for (int32_t p = first; p <= last; p++) runPart(run, (*run.parts)[static_cast<size_t>(p - 1)]);
}

// Runs the current pass on every part: on worker threads when there are several parts and idle cores, on
// this thread otherwise or when no thread can be had. Each part touches only its own range and bitsets (and,
// converting, the nodes it converts first), so the outcome does not depend on how the parts are run.
void runParts(Parts &run) {
  const int32_t n = static_cast<int32_t>(run.parts->size());
  // The idle-core estimate reads the load average: asked only when there is more than one part.
  const int32_t threads = n > 1 ? std::min(n, static_cast<int32_t>(lum_IdleCores())) : 1;
  if (threads > 1) {
    if (ParContext *ctx = ParInit(threads)) {
      const int32_t set = ParNewItemSet(ctx, n);
      const bool done = set > 0 && ParLaunchLoop(ctx, set, 0, runPartsPar, &run) > 0;
      ParStop(ctx);
      if (done) return;
    }
  }
  runPartsPar(1, n, 0, &run);
}

} // namespace

int lum_BezierShapeOf(int degree, int nodPerElt) {
  for (int shape = 0; shape < LUM_NBR_SHAPES; shape++)
    if (lum_ShapeNodeCount(shape, degree) == nodPerElt) return shape;
  return -1;
}

bool lum_BezierRowsAreLocal(int shape, int degree) {
  return degree == 2 && (shape == LUM_EDGE || shape == LUM_TRI || shape == LUM_TET);
}

const LumBezierConversion *lum_BezierConversionOf(int shape, int degree) {
  int count = 0;
  const LumBezierConversion *table = lum_BezierConversions(&count);
  for (int i = 0; i < count; i++)
    if (table[i].shape == shape && table[i].degree == degree) return &table[i];
  return nullptr;
}

int LagrangeToBezier(int nbrNod, int degree, float *values, int components, int nbrElt, const int *eltNod,
                     int nodPerElt) {
  if (degree < 1 || degree > LUM_MAX_DEGREE) {
    lum_Printf("error : degree %d not supported for vizualisation \n", degree);
    return LUM_FAILURE;
  }
  if (degree == 1) return LUM_SUCCESS;

  const int shape = lum_BezierShapeOf(degree, nodPerElt);
  const LumBezierConversion *conversion = shape < 0 ? nullptr : lum_BezierConversionOf(shape, degree);
  if (!conversion) {
    if (shape >= 0 && isVolume(shape) && degree >= 7) {
      lum_Printf("warning: conversion LagrangeToBezier not done for %s%d, solution capping possibly not "
                 "accurate \n",
                 warningName(shape), degree);
      return LUM_SUCCESS;
    }
    lum_Printf(" error : no element of degree %d with %d vertices \n", degree, nodPerElt);
    return LUM_FAILURE;
  }
  if (nbrElt <= 0) return LUM_SUCCESS;

  if (!values || !eltNod || nbrNod < 0 || components < 1) {
    lum_Printf(" error : LagrangeToBezier needs a field and element lists, got %d nodes of %d components \n",
               nbrNod, components);
    return LUM_FAILURE;
  }
  const size_t cmp = static_cast<size_t>(components);
  const size_t fieldSize = static_cast<size_t>(nbrNod) * cmp;
  const size_t eltSize = static_cast<size_t>(nodPerElt) * cmp;
  const size_t words = static_cast<size_t>(nbrNod) / 64 + 1;
  const int nbrParts = nbrElt >= PARALLEL_ELEMENTS ? PARTS : 1;
  std::vector<Part> parts;
  std::unique_ptr<float, FreeBlock> scratch;
  try {
    const size_t batch = static_cast<size_t>(std::min(lum_BezierBatchElements(eltSize), nbrElt));
    parts.resize(static_cast<size_t>(nbrParts));
    for (int p = 0; p < nbrParts; p++) {
      Part &part = parts[static_cast<size_t>(p)];
      part.first = static_cast<int>(static_cast<int64_t>(nbrElt) * p / nbrParts);
      part.last = static_cast<int>(static_cast<int64_t>(nbrElt) * (p + 1) / nbrParts);
      part.vertices.assign(words, 0);
      part.others.assign(words, 0);
      part.in.resize(batch * eltSize);
      part.out.resize(batch * eltSize);
    }
  } catch (const std::bad_alloc &) {
    return cannotAllocate(nbrNod, components);
  }
  Parts run = {conversion, nodPerElt, nbrNod, components, eltNod, &parts, nullptr, nullptr, false};
  runParts(run);
  for (const Part &part : parts)
    if (!part.listsOk) {
      lum_Printf(" error : LagrangeToBezier element %d lists node %d outside 0 .. %d \n",
                 part.first + part.scan.badElt, part.scan.badNod, nbrNod - 1);
      return LUM_FAILURE;
    }
  // In place when the kind's rows are local and no node is a vertex of one element and another node of
  // another (a later element would then read a converted value at a vertex). Each part then starts with the
  // nodes of the parts before it as written: a node is converted by the first element listing it.
  bool inPlace = lum_BezierRowsAreLocal(shape, degree);
  for (size_t i = 0; i < words; i++) {
    uint64_t vertices = 0, before = 0;
    for (Part &part : parts) {
      vertices |= part.vertices[i];
      part.vertices[i] = before;
      before |= part.others[i];
    }
    if (vertices & before) inPlace = false;
  }
  if (!inPlace) {
    scratch.reset(static_cast<float *>(lum_LargeAlloc(fieldSize * sizeof(float))));
    if (!scratch && fieldSize) return cannotAllocate(nbrNod, components);
    if (fieldSize) memcpy(scratch.get(), values, fieldSize * sizeof(float));
  }
  run.values = values;
  run.target = inPlace ? values : scratch.get();
  run.inPlace = inPlace;
  runParts(run);
  if (!inPlace && fieldSize) memcpy(values, scratch.get(), fieldSize * sizeof(float));
  return LUM_SUCCESS;
}
