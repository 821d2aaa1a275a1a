#include "lummsh/bezier/bezier_conversion.h"

#include "lummsh/core/core.h"

#include <cstdlib>
#include <cstring>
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

// The first element node outside 0..nbrNod-1, as (element, node), or false when all are in range.
bool findBadNode(int nbrNod, int nbrElt, const int *eltNod, int nodPerElt, int *elt, int *nod) {
  for (int e = 0; e < nbrElt; e++) {
    const int *list = eltNod + static_cast<size_t>(e) * nodPerElt;
    for (int k = 0; k < nodPerElt; k++)
      if (list[k] < 0 || list[k] >= nbrNod) {
        *elt = e;
        *nod = list[k];
        return true;
      }
  }
  return false;
}

} // namespace

int lum_BezierShapeOf(int degree, int nodPerElt) {
  for (int shape = 0; shape < LUM_NBR_SHAPES; shape++)
    if (lum_ShapeNodeCount(shape, degree) == nodPerElt) return shape;
  return -1;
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
  int badElt = 0, badNod = 0;
  if (findBadNode(nbrNod, nbrElt, eltNod, nodPerElt, &badElt, &badNod)) {
    lum_Printf(" error : LagrangeToBezier element %d lists node %d outside 0 .. %d \n", badElt, badNod,
               nbrNod - 1);
    return LUM_FAILURE;
  }

  const size_t cmp = static_cast<size_t>(components);
  const size_t fieldSize = static_cast<size_t>(nbrNod) * cmp;
  const size_t eltSize = static_cast<size_t>(nodPerElt) * cmp;
  std::vector<unsigned char> written;
  std::vector<float> scratch, in, out;
  try {
    written.assign(static_cast<size_t>(nbrNod), 0);
    scratch.assign(values, values + fieldSize);
    in.resize(eltSize);
    out.resize(eltSize);
  } catch (const std::bad_alloc &) {
    lum_Printf(" error : LagrangeToBezier cannot allocate the work arrays of %d nodes of %d components \n",
               nbrNod, components);
    return LUM_FAILURE;
  }

  const int vertices = lum_ShapeVertexCount(shape);
  for (int e = 0; e < nbrElt; e++) {
    const int *list = eltNod + static_cast<size_t>(e) * nodPerElt;
    for (int k = 0; k < nodPerElt; k++)
      memcpy(&in[k * cmp], values + static_cast<size_t>(list[k]) * cmp, cmp * sizeof(float));
    conversion->kernel(components, in.data(), out.data());
    for (int k = vertices; k < nodPerElt; k++) {
      size_t n = static_cast<size_t>(list[k]);
      if (written[n]) continue;
      memcpy(&scratch[n * cmp], &out[k * cmp], cmp * sizeof(float));
      written[n] = 1;
    }
  }
  memcpy(values, scratch.data(), fieldSize * sizeof(float));
  return LUM_SUCCESS;
}
