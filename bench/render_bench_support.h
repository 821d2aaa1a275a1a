// Shared by the rendering benchmarks: a grid of P2 triangles with a scalar field, its packing as the data
// attachment does it, and one OpenGL 4 context on an offscreen surface of the display (none without DISPLAY),
// kept by the program's session (gui_bench_session.h).
#pragma once

#include "gui_bench_session.h"
#include "render/geometry_pack.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions_4_0_Core>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace lumbench {
struct P2Grid {
  int nbrVertices = 0;
  int nbrTriangles = 0;
  std::vector<double> xyz;
  std::vector<int> nodes; // 1-based, 6 per triangle: corners, then the midpoints of edges 01, 12, 20
  std::vector<double> field;
};

// n x n squares, two triangles each, on a (2n + 1)^2 lattice of nodes. `bulge` lifts the nodes off the
// corners (the edge and middle nodes) by that share of a square's side, which curves every triangle.
inline P2Grid makeGrid(int n, double bulge = 0.0) {
  P2Grid grid;
  const int side = 2 * n + 1;
  grid.nbrVertices = side * side;
  grid.nbrTriangles = 2 * n * n;
  grid.xyz.reserve(3 * static_cast<size_t>(grid.nbrVertices));
  grid.field.reserve(grid.nbrVertices);
  for (int j = 0; j < side; j++)
    for (int i = 0; i < side; i++) {
      const double x = static_cast<double>(i) / (side - 1), y = static_cast<double>(j) / (side - 1);
      const double lift = (i % 2 || j % 2) ? bulge * 2.0 / (side - 1) : 0.0;
      grid.xyz.insert(grid.xyz.end(), {x, y, 0.1 * std::sin(6 * x) * std::cos(4 * y) + lift});
      grid.field.push_back(std::sin(3 * x + 2 * y));
    }
  auto at = [side](int i, int j) { return j * side + i + 1; };
  grid.nodes.reserve(6 * static_cast<size_t>(grid.nbrTriangles));
  for (int j = 0; j < n; j++)
    for (int i = 0; i < n; i++) {
      const int x = 2 * i, y = 2 * j;
      grid.nodes.insert(grid.nodes.end(),
                        {at(x, y), at(x + 2, y), at(x, y + 2), at(x + 1, y), at(x + 1, y + 1), at(x, y + 1)});
      grid.nodes.insert(grid.nodes.end(), {at(x + 2, y), at(x + 2, y + 2), at(x, y + 2), at(x + 2, y + 1),
                                           at(x + 1, y + 2), at(x + 1, y + 1)});
    }
  return grid;
}

struct Packed {
  LumPackedElements *elements = nullptr;
  LumPackedValues *values = nullptr;
  ~Packed() {
    LumFreePackedElements(elements);
    LumFreePackedValues(values);
  }
  long long bytes() const {
    return 4LL * (3LL * elements->nbrVertices + 6LL * elements->nbrElements + values->nbrValues);
  }
};

inline void pack(const P2Grid &grid, Packed &out) {
  double box[6] = {0, 1, 0, 1, -0.1, 0.1}, frame[4];
  LumBoxCenterScale(box, frame);
  out.elements =
      LumPackElements(frame, grid.nbrVertices, grid.xyz.data(), grid.nbrTriangles, grid.nodes.data(), 6);
  std::vector<int> index(grid.nodes.size());
  for (size_t i = 0; i < index.size(); i++) index[i] = grid.nodes[i] - 1;
  out.values = LumPackValues(grid.field.data(), grid.nbrTriangles, index.data(), 6);
}

// One offscreen OpenGL 4 context for the program.
struct GlContext {
  std::unique_ptr<QOffscreenSurface> surface;
  std::unique_ptr<QOpenGLContext> context;
  QOpenGLFunctions_4_0_Core *gl = nullptr;

  GlContext() {
    if (!application()) return;
    QSurfaceFormat format;
    format.setVersion(4, 5);
    format.setProfile(QSurfaceFormat::CoreProfile);
    surface = std::make_unique<QOffscreenSurface>();
    surface->setFormat(format);
    surface->create();
    context = std::make_unique<QOpenGLContext>();
    context->setFormat(format);
    if (!context->create() || !context->makeCurrent(surface.get())) return;
    gl = context->versionFunctions<QOpenGLFunctions_4_0_Core>();
    if (gl && !gl->initializeOpenGLFunctions()) gl = nullptr;
  }
};

inline GlContext &glContext() {
  static GlContext *context = keep(std::make_unique<GlContext>());
  return *context;
}

} // namespace lumbench
