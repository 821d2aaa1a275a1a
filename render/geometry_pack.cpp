/*
 * Turns mesh coordinates and connectivity into malloc'd float arrays ready for upload, and gathers
 * field values the same way. LumBoxCenterScale yields the frame (centre and scale) that every
 * packer applies through toFrame. The element packers check and shift the 1-based node indices
 * through gatherNodes, then renumber compacts the used vertices. Records start zeroed from
 * newRecord, so any early return hands back a record with no vertices and null arrays, which
 * LumFreePackedElements still accepts. LumScaleValues may rescale packed values by a power of two,
 * and the factor it returns is what the caller multiplies back by.
 */
#include "render/geometry_pack.h"

#include "lummsh/core/core.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <type_traits>
#include <vector>

namespace {
template <class T> void toFrame(const double frame[4], const T *p, float *out) {
  for (int c = 0; c < 3; c++) out[c] = static_cast<float>((p[c] - frame[c]) * frame[3]);
}

// calloc leaves nbrVertices at 0 and both arrays null, so callers can return this record early on
// any bad input and it can still be freed.
LumPackedElements *newRecord(int nbrElements, int nodesPerElement) {
  auto *packed = static_cast<LumPackedElements *>(calloc(1, sizeof(LumPackedElements)));
  if (!packed) return nullptr;
  packed->nbrElements = nbrElements;
  packed->nodesPerElement = nodesPerElement;
  return packed;
}

// Every vertex kept in its own order.
template <class T>
LumPackedElements *keepAllVertices(LumPackedElements *packed, const double frame[4], int nbrVertices,
                                   const T *xyz) {
  const int n = nbrVertices > 0 && xyz ? nbrVertices : 0;
  // At least one triple is allocated, so malloc never sees size 0. nbrVertices is set only once
  // the array exists, so a failed allocation leaves a record with no vertices.
  packed->xyz = static_cast<float *>(malloc(sizeof(float) * 3 * (n > 0 ? n : 1)));
  if (!packed->xyz) return packed;
  packed->nbrVertices = n;
  for (long v = 0; v < n; v++) toFrame(frame, xyz + 3 * v, packed->xyz + 3 * v);
  return packed;
}

// Renumbers the 0-based vertex indices of `nodes` in order of first use and stores the kept coordinates.
template <class T>
void renumber(LumPackedElements *packed, const double frame[4], int nbrVertices, const T *xyz,
              std::vector<int> &nodes) {
  // newIndex maps an old vertex to its packed number and stays -1 until first use. Example: nodes
  // {4, 2, 4, 7} give newIndex[4]=0, [2]=1, [7]=2, elementNodes {0, 1, 0, 2} and 3 kept vertices.
  // Indices must already lie in 0..nbrVertices-1, which gatherNodes ensures.
  std::vector<int> newIndex(nbrVertices, -1);
  int kept = 0;
  for (int &node : nodes)
    if (newIndex[node] < 0) newIndex[node] = kept++;
  packed->xyz = static_cast<float *>(malloc(sizeof(float) * 3 * (kept > 0 ? kept : 1)));
  packed->elementNodes = static_cast<int *>(malloc(sizeof(int) * (nodes.empty() ? 1 : nodes.size())));
  if (!packed->xyz || !packed->elementNodes) return;
  for (size_t i = 0; i < nodes.size(); i++) {
    const int n = newIndex[nodes[i]];
    packed->elementNodes[i] = n;
    // A vertex shared by several elements is converted again on each use, writing the same floats
    // to the same slot.
    toFrame(frame, xyz + 3L * nodes[i], packed->xyz + 3L * n);
  }
  packed->nbrVertices = kept;
}

// Copies elements' node indices minus 1, checking them against the vertex count; false at a bad one.
template <class T>
bool gatherNodes(const int *elementNodes, long count, int nbrVertices, const T *, std::vector<int> &nodes) {
  nodes.resize(count);
  for (long i = 0; i < count; i++) {
    const int node = elementNodes[i];
    if (node < 1 || node > nbrVertices) {
      // The unnamed pointer only selects the message: the double variant also reports the position
      // i+1 of the bad index within the node list.
      if (std::is_same<T, double>::value)
        lum_Printf(
            "%% Error: index given %d for entity %ld is incompatible with the number of vertices %d \n",
            node - 1, i + 1, nbrVertices);
      else
        lum_Printf("%% Error: index given %d is incompatible with the number of vertices %d \n", node - 1,
                   nbrVertices);
      return false;
    }
    nodes[i] = node - 1;
  }
  return true;
}

template <class T>
LumPackedElements *packElements(const double frame[4], int nbrVertices, const T *xyz, int nbrElements,
                                const int *elementNodes, int nodesPerElement) {
  LumPackedElements *packed = newRecord(nbrElements, nodesPerElement);
  if (!packed) return nullptr;
  // With no elements, the record lists every vertex in order and leaves elementNodes null.
  if (nbrElements == 0) return keepAllVertices(packed, frame, nbrVertices, xyz);
  // The product is computed in long so that it cannot overflow int. A count below 1 (zero or
  // negative nodes per element), or a missing array, gives an empty record.
  const long count = static_cast<long>(nbrElements) * nodesPerElement;
  if (count < 1 || !elementNodes || !xyz) return packed;
  std::vector<int> nodes;
  if (!gatherNodes(elementNodes, count, nbrVertices, xyz, nodes)) return packed;
  renumber(packed, frame, nbrVertices, xyz, nodes);
  return packed;
}
} // namespace

void LumBoxCenterScale(const double box[6], double frame[4]) {
  bool empty = false;
  for (int c = 0; c < 3; c++)
    if (!std::isfinite(box[2 * c]) || !std::isfinite(box[2 * c + 1]) || box[2 * c] > box[2 * c + 1])
      empty = true;
  if (empty) {
    frame[0] = frame[1] = frame[2] = 0.0;
    frame[3] = 1.0;
    return;
  }
  // Example: box (0, 2, -1, 1, 0, 4) gives centre (1, 0, 2) and largest side 4, hence scale 0.25,
  // and the point (3, 0, 2) maps to (0.5, 0, 0).
  double extent = 0.0;
  for (int c = 0; c < 3; c++) {
    frame[c] = (box[2 * c] + box[2 * c + 1]) * 0.5;
    extent = std::fmax(extent, std::fabs(box[2 * c + 1] - box[2 * c]));
  }
  // A box of zero extent, a single point, keeps scale 1 instead of dividing by zero.
  frame[3] = extent > 0.0 ? 1.0 / extent : 1.0;
}

float *LumScaleToFrame(const double frame[4], int n, const double *xyz) {
  const int count = n > 0 && xyz ? n : 0;
  float *out = static_cast<float *>(malloc(sizeof(float) * 3 * (count > 0 ? count : 1)));
  if (!out) return nullptr;
  for (long i = 0; i < count; i++) toFrame(frame, xyz + 3 * i, out + 3 * i);
  return out;
}

LumPackedElements *LumPackElements(const double frame[4], int nbrVertices, const double *xyz, int nbrElements,
                                   const int *elementNodes, int nodesPerElement) {
  return packElements(frame, nbrVertices, xyz, nbrElements, elementNodes, nodesPerElement);
}

LumPackedElements *LumPackElements(const double frame[4], int nbrVertices, const float *xyz, int nbrElements,
                                   const int *elementNodes, int nodesPerElement) {
  return packElements(frame, nbrVertices, xyz, nbrElements, elementNodes, nodesPerElement);
}

LumPackedElements *LumPackElementSubset(const double frame[4], int nbrVertices, const double *xyz,
                                        int nbrElements, int nbrListed, const int *elementNodes,
                                        int nodesPerElement, const int *list) {
  // nbrListed 0 means every element 1..nbrElements in order. A list may repeat an element, which
  // is then packed twice.
  const int packedCount = nbrListed != 0 ? nbrListed : nbrElements;
  LumPackedElements *packed = newRecord(packedCount, nodesPerElement);
  if (!packed) return nullptr;
  if (packedCount == 0) return keepAllVertices(packed, frame, nbrVertices, xyz);
  if (packedCount < 0 || nodesPerElement < 1 || !elementNodes || !xyz || (nbrListed != 0 && !list))
    return packed;
  std::vector<int> nodes(static_cast<size_t>(packedCount) * nodesPerElement);
  for (int j = 0; j < packedCount; j++) {
    // Listed numbers are 1-based and are checked against nbrElements before their nodes are read.
    const int e = nbrListed != 0 ? list[j] : j + 1;
    if (e < 1 || e > nbrElements) {
      lum_Printf("%% Error: element %d of the list is incompatible with the number of elements %d \n", e,
                 nbrElements);
      return packed;
    }
    const int *source = elementNodes + static_cast<long>(e - 1) * nodesPerElement;
    std::vector<int> block;
    if (!gatherNodes(source, nodesPerElement, nbrVertices, xyz, block)) return packed;
    std::copy(block.begin(), block.end(), nodes.begin() + static_cast<long>(j) * nodesPerElement);
  }
  renumber(packed, frame, nbrVertices, xyz, nodes);
  return packed;
}

void LumFreePackedElements(LumPackedElements *packed) {
  if (!packed) return;
  free(packed->elementNodes);
  free(packed->xyz);
  free(packed);
}

LumPackedValues *LumPackValues(const double *values, int count, const int *index, int perEntity) {
  if (count <= 0 || perEntity <= 0 || !values) return nullptr;
  const long total = static_cast<long>(count) * perEntity;
  // This guard keeps the product within the int nbrValues. Example: count 3 and perEntity 2
  // without an index gather values[0..5]; with an index they gather values[index[i]] for i = 0..5.
  if (total > 0x7fffffffL) return nullptr;
  for (long i = 0; index && i < total; i++)
    if (index[i] < 0) {
      lum_Printf("%% Error: value index %d is negative \n", index[i]);
      return nullptr;
    }
  auto *packed = static_cast<LumPackedValues *>(calloc(1, sizeof(LumPackedValues)));
  if (!packed) return nullptr;
  packed->index = static_cast<int *>(malloc(sizeof(int) * total));
  packed->values = static_cast<float *>(malloc(sizeof(float) * total));
  if (!packed->index || !packed->values) {
    // A half-made record goes through LumFreePackedValues, which frees null arrays without harm.
    LumFreePackedValues(packed);
    return nullptr;
  }
  packed->nbrValues = static_cast<int>(total);
  packed->count = count;
  packed->perEntity = perEntity;
  for (long i = 0; i < total; i++) {
    packed->index[i] = index ? index[i] : static_cast<int>(i);
    packed->values[i] = static_cast<float>(values[packed->index[i]]);
  }
  return packed;
}

float LumScaleValues(LumPackedValues *packed) {
  constexpr int kLargestExponent = 100;
  if (!packed || !packed->values) return 1.0f;
  float largest = 0.0f;
  for (int i = 0; i < packed->nbrValues; i++)
    if (std::isfinite(packed->values[i])) largest = std::max(largest, std::fabs(packed->values[i]));
  int exponent = 0;
  // For a largest of 0, frexp gives exponent 0, so an all-zero or empty field keeps factor 1.
  std::frexp(largest, &exponent); // largest < 2^exponent
  if (exponent <= kLargestExponent) return 1.0f;
  // Example: a largest magnitude of 2^110 gives exponent 111 and shift 11. Every value is divided
  // by 2^11, the largest becomes 2^99, and 2048 is returned.
  const int shift = exponent - kLargestExponent;
  for (int i = 0; i < packed->nbrValues; i++) packed->values[i] = std::ldexp(packed->values[i], -shift);
  return std::ldexp(1.0f, shift);
}

void LumFreePackedValues(LumPackedValues *packed) {
  if (!packed) return;
  free(packed->index);
  free(packed->values);
  free(packed);
}
