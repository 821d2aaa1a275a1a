#!/usr/bin/env python3
"""Outside reference for the vertex merge benchmark (bench_merge, BM_MergeShapes).

Builds the same shapes of vertices (two copies of a jittered lattice of n/2 points, the second after the
first; the three own vertices of each triangle of a wavy lattice surface) and times what numpy and scipy
offer for the same job:
  distance 0:   numpy.unique over the rows, with the inverse map (the groups of identical vertices);
  distance d:   scipy.spatial.cKDTree over the vertices and query_pairs(d, p=inf) (every pair within d on
                each axis, the box of the merge), build included.
Needs python3-numpy and python3-scipy; they are not project dependencies.

Usage: merge_reference.py [n ...]   (default 1000000 10000000)
"""
import sys
import time

try:
    import numpy as np
    from scipy.spatial import cKDTree
except ImportError as missing:
    print(f"merge_reference: {missing.name} is not installed (python3-numpy, python3-scipy)")
    sys.exit(0)


def two_copies(n):
    half = n // 2
    side = int(np.ceil(np.cbrt(half)))
    k = np.arange(half)
    ijk = np.stack([k % side, k // side % side, k // side // side], axis=1).astype(float)
    rng = np.random.default_rng(99)
    first = (ijk + rng.uniform(-0.25, 0.25, size=ijk.shape)) / side
    rest = np.repeat(first[:1], n - 2 * half, axis=0)
    return np.concatenate([first, first, rest])


def soup(n):
    triangles = n // 3
    side = int(np.ceil(np.sqrt(triangles / 2.0)))
    t = np.arange(triangles)
    cell = t // 2
    i, j = cell % side, cell // side
    corners = np.array([[[0, 0], [1, 0], [1, 1]], [[0, 0], [1, 1], [0, 1]]])[t % 2]  # (T, 3, 2)
    x = (i[:, None] + corners[:, :, 0]) / side
    y = (j[:, None] + corners[:, :, 1]) / side
    z = 0.1 * np.sin(6 * x) * np.cos(5 * y)
    pts = np.stack([x, y, z], axis=2).reshape(-1, 3)
    rest = np.repeat(pts[:1], n - len(pts), axis=0)
    return np.concatenate([pts, rest])


def timed(job):
    start = time.perf_counter()
    result = job()
    return time.perf_counter() - start, result


def main():
    sizes = [int(a) for a in sys.argv[1:]] or [1000000, 10000000]
    print(f"{'shape':<11} {'n':>9} {'numpy unique (s)':>17} {'removed':>9} {'cKDTree d=1e-6 (s)':>19} {'pairs':>10}")
    for n in sizes:
        for name, make in (("two copies", two_copies), ("soup", soup)):
            pts = make(n)
            t0, (_, inverse) = timed(lambda: np.unique(pts, axis=0, return_inverse=True))
            removed = n - (int(inverse.max()) + 1)
            t1, pairs = timed(lambda: cKDTree(pts).query_pairs(1e-6, p=np.inf, output_type="ndarray"))
            print(f"{name:<11} {n:>9} {t0:>17.3f} {removed:>9} {t1:>19.3f} {len(pairs):>10}")


if __name__ == "__main__":
    main()
