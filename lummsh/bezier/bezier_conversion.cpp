#include "lummsh/bezier/bezier_conversion.h"

#include "lummsh/bezier/bezier_sweep.h"
#include "lummsh/core/core.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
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
    exit(1);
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
    exit(1);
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
  // In place when the kind's rows are local and no node is a vertex of one element and another node of
  // another (a later element would then read a converted value at a vertex).
  bool inPlace = lum_BezierRowsAreLocal(shape, degree);
  std::vector<uint64_t> written, others;
  std::vector<float> in, out;
  std::unique_ptr<float, FreeBlock> scratch;
  try {
    written.assign(static_cast<size_t>(nbrNod) / 64 + 1, 0);
    if (inPlace) others.assign(written.size(), 0);
    const size_t batch = static_cast<size_t>(std::min(lum_BezierBatchElements(eltSize), nbrElt));
    in.resize(batch * eltSize);
    out.resize(batch * eltSize);
  } catch (const std::bad_alloc &) {
    return cannotAllocate(nbrNod, components);
  }
  LumBezierScan scan = {nbrNod, nbrElt, eltNod, {nullptr, nullptr}, 0, 0};
  if (inPlace) {
    scan.roles[0] = written.data();
    scan.roles[1] = others.data();
  }
  if (!conversion->scan(scan)) {
    lum_Printf(" error : LagrangeToBezier element %d lists node %d outside 0 .. %d \n", scan.badElt,
               scan.badNod, nbrNod - 1);
    return LUM_FAILURE;
  }
  if (inPlace) {
    for (size_t i = 0; i < written.size() && inPlace; i++) inPlace = !(written[i] & others[i]);
    std::fill(written.begin(), written.end(), 0);
  }
  if (!inPlace) {
    scratch.reset(static_cast<float *>(lum_LargeAlloc(fieldSize * sizeof(float))));
    if (!scratch && fieldSize) return cannotAllocate(nbrNod, components);
    if (fieldSize) memcpy(scratch.get(), values, fieldSize * sizeof(float));
  }
  const LumBezierWork work = {
      conversion->batch, components, nbrElt,    eltNod, values, inPlace ? values : scratch.get(),
      written.data(),    in.data(),  out.data()};
  conversion->sweep(work);
  if (!inPlace && fieldSize) memcpy(values, scratch.get(), fieldSize * sizeof(float));
  return LUM_SUCCESS;
}
