// refinePaletteArray: palette levels that cover the values a high-order field takes inside its elements,
// not only at its nodes, through the Bézier bounds of each element's control net.
#include "lummsh/bezier/bezier.h"
#include "lummsh/core/core.h"
#include "render/draw_object.h"
#include "render/palette_levels.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {
// Returns i unchanged even outside 0..d, after the message; the caller's bounds check keeps such a
// position from being written.
int posEdg(int d, int i) {
  if (i < 0 || i > d) {
    lum_ErrPrintf(" #ERROR: posEdg wrong coefficients in input\n");
    lum_ErrPrintf(" #ERROR: posEdg degree %d, i %d \n", d, i);
  }
  return i;
}

// Position in the control net of a node given by its lattice coordinates.
int netPosition(int shape, int d, const int *c) {
  switch (shape) {
  case LUM_EDGE:
    return posEdg(d, c[0]);
  case LUM_TRI:
    return posTri(d, c[0], c[1], c[2]);
  default:
    return posQua(d, c[0], c[1]);
  }
}
} // namespace

float *LumDrawObject::refinePaletteArray(const float *levels, int degree, const float *values,
                                         int nbrElements, const int *elementNodes, int nodesPerElement) {
  if (!levels) return nullptr;
  BezierRange range = {levels[0], levels[4]};
  // Degrees 0 and 1 get no refinement: the levels become the quartiles of levels[0] and levels[4].
  if (degree == 0 || degree == 1) return lumQuartileLevels(range.min, range.max);
  if (degree < 2 || degree > 10) {
    lum_Printf(" wrong prescribed degree\n");
    return nullptr;
  }
  const int d = degree;
  int shape;
  // The shape follows from the node count. For d = 3, 4 nodes make an edge, 10 a triangle and 16 a
  // quadrilateral. The three counts differ for every d >= 1, so the order of the tests does not
  // matter.
  if (nodesPerElement == d + 1)
    shape = LUM_EDGE;
  else if (nodesPerElement == (d + 1) * (d + 2) / 2)
    shape = LUM_TRI;
  else if (nodesPerElement == (d + 1) * (d + 1))
    shape = LUM_QUA;
  else {
    lum_Printf("refinePaletteArray: error :no element of degree %d with %d vertices\n", d, nodesPerElement);
    return nullptr;
  }
  const int *ordering = DefaultNodeOrdering(shape, d);
  const int dim = lum_LatticeDim(shape);
  std::vector<float> net(nodesPerElement);
  // Null values or node lists skip this loop and leave the levels of the given range. The net is
  // zeroed for each element before its nodes are placed.
  for (int e = 0; values && elementNodes && e < nbrElements; e++) {
    std::fill(net.begin(), net.end(), 0.0f);
    for (int k = 0; k < nodesPerElement; k++) {
      const int position = netPosition(shape, d, ordering + dim * k);
      // Node k goes to the net position of its lattice coordinates. The index product is formed in
      // long so that large meshes do not overflow int.
      if (position >= 0 && position < nodesPerElement)
        net[position] = values[elementNodes[static_cast<long>(e) * nodesPerElement + k]];
    }
    if (shape == LUM_EDGE)
      boundBezierEdge(net.data(), d, 0.5f, 0.5f, &range, 2 * d);
    else if (shape == LUM_TRI)
      boundBezierTriangle(4, net.data(), d, 1.0f / 3, 1.0f / 3, 1.0f / 3, &range, std::min(2 * d, 5));
    else
      boundBezierQuad(net.data(), d, 0.5f, 0.5f, &range, std::min(2 * d, 5));
  }
  // range is passed by address to each bound call and read here; the result is null when its
  // minimum is not <= its maximum.
  return lumQuartileLevels(range.min, range.max);
}
