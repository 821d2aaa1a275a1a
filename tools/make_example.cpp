// lum_make_example: writes the example of ./run.sh with the project's own writer: a curved pipe elbow of P2
// tetrahedra with its P2 skin and a temperature-like field at every node.
//
// The pipe (tube radii 0.5 to 1, bent by a quarter turn on a radius of 3) is meshed structurally in its
// parameters (radius, angle around the tube, angle along the elbow). Each parameter cell is split into six
// tetrahedra along its main diagonal, the same way in every cell, so that neighbours share their faces. Edge
// nodes sit at the parameter midpoints, hence on the curved walls. The boundary faces are P2 triangles with
// the references 1 (inner wall), 2 (outer wall), 3 (inlet) and 4 (outlet). The temperature falls from the
// hot inlet to the outlet and is higher towards the outside of the bend.
//
// Usage: lum_make_example OUTPUT_DIR   (writes OUTPUT_DIR/pipe_elbow.meshb and pipe_elbow.solb)
#include "lummsh/lummsh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int N_RHO = 2, N_PHI = 24, N_THETA = 16;
constexpr double RHO0 = 0.5, RHO1 = 1.0, BEND = 3.0;
constexpr double PI = 3.14159265358979323846;

using Vec3 = std::array<double, 3>;
using Param = std::array<double, 3>; // rho, phi, theta
using Corner = std::array<int, 3>;   // 0/1 per axis of a cell
using VertexKey = std::array<int, 3>;
using NodeKey = std::array<int, 6>; // a vertex key, or the sorted pair of an edge's vertex keys

Vec3 position(const Param &p) {
  const double ring = BEND + p[0] * std::cos(p[1]);
  return {ring * std::cos(p[2]), ring * std::sin(p[2]), p[0] * std::sin(p[1])};
}

double temperature(const Param &p) {
  const double along = p[2] / (0.5 * PI);
  return 360.0 - 70.0 * along + 25.0 * p[0] * std::cos(p[1]) * (1.0 - 0.5 * along) +
         8.0 * std::sin(3.0 * p[1]) * along * (1.0 - along);
}

// Parameters of a point of cell (a, b, c) given in doubled local coordinates (0, 1 or 2 per axis).
Param cellParam(int a, int b, int c, const std::array<int, 3> &twice) {
  return {RHO0 + (RHO1 - RHO0) * (a + 0.5 * twice[0]) / N_RHO, 2 * PI * (b + 0.5 * twice[1]) / N_PHI,
          0.5 * PI * (c + 0.5 * twice[2]) / N_THETA};
}

double volume(const Vec3 &p0, const Vec3 &p1, const Vec3 &p2, const Vec3 &p3) {
  Vec3 u, v, w;
  for (int k = 0; k < 3; k++) u[k] = p1[k] - p0[k], v[k] = p2[k] - p0[k], w[k] = p3[k] - p0[k];
  return u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) +
         u[2] * (v[0] * w[1] - v[1] * w[0]);
}

// Edges of the P2 tetrahedron and triangle in the default node order: vertices, then these midpoints.
constexpr int TET_EDGES[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
constexpr int TRI_EDGES[3][2] = {{0, 1}, {1, 2}, {2, 0}};

struct Builder {
  std::vector<double> crd{0, 0, 0}; // slot 0 holds no vertex
  std::vector<double> temp{0};
  std::map<NodeKey, int> index;
  std::vector<int> tets, tris, triRefs;
  std::map<std::array<int, 3>, size_t> faceSlot; // sorted corner numbers -> first node in tris

  int node(const NodeKey &key, const Param &p) {
    auto [it, added] = index.emplace(key, static_cast<int>(temp.size()));
    if (added) {
      const Vec3 x = position(p);
      crd.insert(crd.end(), x.begin(), x.end());
      temp.push_back(temperature(p));
    }
    return it->second;
  }

  static VertexKey vertexKey(int a, int b, int c, const Corner &k) {
    return {a + k[0], (b + k[1]) % N_PHI, c + k[2]};
  }
  static NodeKey edgeKey(VertexKey u, VertexKey v) {
    if (v < u) std::swap(u, v);
    return {u[0], u[1], u[2], v[0], v[1], v[2]};
  }
  static NodeKey pointKey(const VertexKey &u) { return {u[0], u[1], u[2], -1, -1, -1}; }

  void cell(int a, int b, int c) {
    int perm[3] = {0, 1, 2};
    do {
      std::array<Corner, 4> corners{};
      for (int i = 1; i < 4; i++) {
        corners[i] = corners[i - 1];
        corners[i][perm[i - 1]] = 1;
      }
      auto at = [&](const Corner &k) { return position(cellParam(a, b, c, {2 * k[0], 2 * k[1], 2 * k[2]})); };
      if (volume(at(corners[0]), at(corners[1]), at(corners[2]), at(corners[3])) < 0)
        std::swap(corners[2], corners[3]);
      std::array<VertexKey, 4> keys;
      std::array<int, 10> nodes;
      for (int i = 0; i < 4; i++) {
        keys[i] = vertexKey(a, b, c, corners[i]);
        nodes[i] = node(pointKey(keys[i]),
                        cellParam(a, b, c, {2 * corners[i][0], 2 * corners[i][1], 2 * corners[i][2]}));
      }
      for (int e = 0; e < 6; e++) {
        const Corner &u = corners[TET_EDGES[e][0]], &v = corners[TET_EDGES[e][1]];
        nodes[4 + e] = node(edgeKey(keys[TET_EDGES[e][0]], keys[TET_EDGES[e][1]]),
                            cellParam(a, b, c, {u[0] + v[0], u[1] + v[1], u[2] + v[2]}));
      }
      tets.insert(tets.end(), nodes.begin(), nodes.end());
      boundaryFaces(a, c, corners, keys, nodes);
    } while (std::next_permutation(perm, perm + 3));
  }

  // Faces whose three corners lie on one boundary of the parameter box become P2 triangles facing out.
  void boundaryFaces(int a, int c, const std::array<Corner, 4> &corners, const std::array<VertexKey, 4> &keys,
                     const std::array<int, 10> &nodes) {
    struct Side {
      int axis, cell, count, side, ref;
    };
    const Side sides[] = {
        {0, a, N_RHO, 0, 1}, {0, a, N_RHO, 1, 2}, {2, c, N_THETA, 0, 3}, {2, c, N_THETA, 1, 4}};
    for (int skip = 0; skip < 4; skip++) {
      std::array<int, 3> face;
      for (int i = 0, n = 0; i < 4; i++)
        if (i != skip) face[n++] = i;
      for (const Side &s : sides) {
        if (s.cell != s.side * (s.count - 1)) continue;
        if (!std::all_of(face.begin(), face.end(), [&](int i) { return corners[i][s.axis] == s.side; }))
          continue;
        // Outward: the opposite corner lies behind the face.
        if (volume(coord(nodes[face[0]]), coord(nodes[face[1]]), coord(nodes[face[2]]), coord(nodes[skip])) >
            0)
          std::swap(face[1], face[2]);
        std::array<int, 6> tri;
        for (int i = 0; i < 3; i++) tri[i] = nodes[face[i]];
        for (int e = 0; e < 3; e++)
          tri[3 + e] = index.at(edgeKey(keys[face[TRI_EDGES[e][0]]], keys[face[TRI_EDGES[e][1]]]));
        tris.insert(tris.end(), tri.begin(), tri.end());
        triRefs.push_back(s.ref);
      }
    }
  }

  Vec3 coord(int n) const { return {crd[3 * n], crd[3 * n + 1], crd[3 * n + 2]}; }
};

} // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    lum_ErrPrintf("usage: lum_make_example OUTPUT_DIR\n");
    return 1;
  }
  Builder b;
  for (int a = 0; a < N_RHO; a++)
    for (int phi = 0; phi < N_PHI; phi++)
      for (int c = 0; c < N_THETA; c++) b.cell(a, phi, c);

  LumObject *mesh = nullptr;
  if (lum_NewInterface(&mesh) != LUM_SUCCESS) return 1;
  const int nbrVer = static_cast<int>(b.temp.size()) - 1;
  const int nbrTet = static_cast<int>(b.tets.size() / 10), nbrTri = static_cast<int>(b.triRefs.size());
  mesh->dim = 3;
  mesh->crdVer = lum_CopyArray(b.crd.data(), b.crd.size());
  mesh->Ver.ref = lum_NewArray<int>(nbrVer + 1);
  mesh->Ver.nbr = mesh->Ver.max = nbrVer;
  // Element arrays: slot 0 holds no element.
  b.tets.insert(b.tets.begin(), 10, 0);
  b.tris.insert(b.tris.begin(), 6, 0);
  b.triRefs.insert(b.triRefs.begin(), 0);
  mesh->TetP2.nod = lum_CopyArray(b.tets.data(), b.tets.size());
  mesh->TetP2.ref = lum_NewArray<int>(nbrTet + 1);
  mesh->TetP2.nbr = mesh->TetP2.max = nbrTet;
  mesh->TriP2.nod = lum_CopyArray(b.tris.data(), b.tris.size());
  mesh->TriP2.ref = lum_CopyArray(b.triRefs.data(), b.triRefs.size());
  mesh->TriP2.nbr = mesh->TriP2.max = nbrTri;
  if (!mesh->crdVer || !mesh->Ver.ref || !mesh->TetP2.nod || !mesh->TetP2.ref || !mesh->TriP2.nod ||
      !mesh->TriP2.ref) {
    lum_ErrPrintf("lum_make_example: not enough memory\n");
    lum_FreeInterface(&mesh);
    return 1;
  }

  LumStatus status{};
  const std::string dir = argv[1];
  int rc =
      lum_SetSolutionArray(mesh, LUM_TYP_VER, LUM_SCALAR, nbrVer, 0, 1, 1, 0, 0.0, b.temp.data(), &status);
  if (rc == LUM_SUCCESS) {
    snprintf(mesh->Ver.sol->name, sizeof mesh->Ver.sol->name, "%s", "temperature");
    rc = lum_WriteMesh(mesh, (dir + "/pipe_elbow.meshb").c_str(), &status);
  }
  if (rc == LUM_SUCCESS) rc = lum_WriteSolution(mesh, (dir + "/pipe_elbow.solb").c_str(), -1, &status);
  if (rc != LUM_SUCCESS) lum_ErrPrintf("lum_make_example: %s\n", status.message);
  lum_FreeInterface(&mesh);
  return rc == LUM_SUCCESS ? 0 : 1;
}
