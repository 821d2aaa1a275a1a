// Point sets and octree handles for the octree tests.
#pragma once

#include "lummsh/editing/editing.h"

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace octree_fixtures {

struct OctreeDeleter {
  void operator()(LocOctree *octree) const { LocFreeOctree(octree); }
};
using Octree = std::unique_ptr<LocOctree, OctreeDeleter>;

// An octree over n vertices given as 3n packed doubles (at least two vertices' room is read for the stride).
inline Octree vertexOctree(const std::vector<double> &xyz, int base = 1, int threads = 1) {
  int n = static_cast<int>(xyz.size() / 3);
  static const double none[6] = {}; // an empty set still passes two valid vertex addresses
  const double *first = xyz.empty() ? none : xyz.data();
  return Octree(LocNewOctree(n, first, first + 3, 0, nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr,
                             nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr, 0,
                             nullptr, nullptr, base, threads));
}

inline std::vector<double> randomPoints(int n, unsigned seed, double lo = 0, double hi = 1) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(lo, hi);
  std::vector<double> xyz(3 * static_cast<size_t>(n));
  for (double &x : xyz) x = u(rng);
  return xyz;
}

// n points in a few tight clusters, a tenth of them exact copies of earlier points.
inline std::vector<double> clusteredPoints(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(0, 1);
  std::normal_distribution<double> g(0, 1e-4);
  std::vector<double> centres = randomPoints(8, seed + 1);
  std::vector<double> xyz(3 * static_cast<size_t>(n));
  for (int i = 0; i < n; i++) {
    if (i > 0 && u(rng) < 0.1) {
      int j = static_cast<int>(u(rng) * i);
      for (int a = 0; a < 3; a++) xyz[3 * i + a] = xyz[3 * j + a];
      continue;
    }
    int c = static_cast<int>(u(rng) * 8) % 8;
    for (int a = 0; a < 3; a++) xyz[3 * i + a] = centres[3 * c + a] + g(rng);
  }
  return xyz;
}

// How many leaves list (kind, idx).
inline int leavesHolding(const LocCell *cell, int kind, int idx) {
  if (cell->sub & LOC_SUBDIVIDED) {
    int n = 0;
    for (int c = 0; c < 8; c++) n += leavesHolding(static_cast<const LocCell *>(cell->ref) + c, kind, idx);
    return n;
  }
  int n = 0;
  for (auto *link = static_cast<const LocItemLink *>(cell->ref); link; link = link->next)
    n += link->kind == kind && link->idx == idx;
  return n;
}

} // namespace octree_fixtures
