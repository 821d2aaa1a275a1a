/*
 * Exercises lum_CappingHighOrder, which cuts quadratic tetrahedra (type 15: four corners, then six
 * edge nodes) by a plane into 6-node triangles and 9-node quadrilaterals; each face node also
 * carries four weights of its element's corners, and each face links back to its element.
 * CurvedCut selects the cut elements with lum_GetCutEntitiesPar, runs the capping with standard
 * output captured, and frees the face arrays when it goes out of scope. Single elements check
 * straight and bent sections, planes through vertices, scale and refused input. Random elements
 * check that every call returns with its nodes on the plane. A cube grid compares section areas
 * with lum_Cappingtet and exact values, and lum_EvaluateValueOnCurvedFaces must reproduce a
 * quadratic field.
 */
#include "lummsh/bezier/bezier.h"
#include "lummsh/sections/curved_sections.h"
#include "lummsh/sections/cut_lists.h"
#include "lummsh/sections/plane_sections.h"
#include "section_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using lumtest::TestMesh;

// A P2 tetrahedron on the corners c (4 x 3); its edge nodes at the edge midpoints plus `bulge` on edge 0-1.
void setP2Tetrahedron(TestMesh &mesh, const std::vector<double> &c, const double bulge[3] = nullptr) {
  // Edge order of the six edge nodes, also used by setCubeGrid: node 4 + j, counting from 0, is
  // the middle of corners ends[j].
  const int ends[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
  std::vector<double> xyz(c);
  for (int j = 0; j < 6; j++)
    for (int i = 0; i < 3; i++)
      xyz.push_back(0.5 * (c[3 * ends[j][0] + i] + c[3 * ends[j][1] + i]) +
                    (j == 0 && bulge ? bulge[i] : 0.0));
  mesh.setVertices(xyz);
  // One type 15 element on vertices 1..10, reference 33.
  mesh.setElements(15, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {33});
}

struct CurvedCut {
  // Zero-initialised before the capping fills it; the destructor hands it to
  // lum_FreeCutFaceArrays.
  CutFaceArrays faces = {};
  // Stays -1 until the capping returns.
  int rc = -1;
  std::string out;
  CurvedCut(LumObject *object, const double plane[4], EntTyp typ = 15) {
    LumStatus status;
    int n = 0, *list = nullptr;
    // The selection runs before the capture starts, so out holds only what the capping printed.
    lum_GetCutEntitiesPar(object, plane, typ, &n, &list, &status);
    testing::internal::CaptureStdout();
    rc = lum_CappingHighOrder(object, plane, typ, n, list, &faces.nbrCutTriFac, &faces.crdCutTriFac,
                              &faces.locCutTriFac, &faces.lnkCutTriFac, &faces.nbrCutQuaFac,
                              &faces.crdCutQuaFac, &faces.locCutQuaFac, &faces.lnkCutQuaFac, &status);
    out = testing::internal::GetCapturedStdout();
    free(list);
  }
  ~CurvedCut() { lum_FreeCutFaceArrays(&faces); }
};

// Signed value of the plane at p, zero on the plane; it is a distance only if the normal has unit
// length.
double level(const double plane[4], const double *p) {
  return plane[0] * p[0] + plane[1] * p[1] + plane[2] * p[2] + plane[3];
}

// On these corners a point's coordinates equal its weights of corners 1, 2 and 3.
const std::vector<double> unitCorners = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};

TEST(CurvedSections, StraightP2TetrahedronGivesTheStraightTriangle) {
  TestMesh mesh;
  setP2Tetrahedron(mesh, unitCorners);
  // x = 0.25 leaves only corner 1 on the positive side, so three edges are crossed and the section
  // is one triangle.
  const double plane[4] = {1, 0, 0, -0.25};
  CurvedCut cut(mesh.object, plane);
  ASSERT_EQ(cut.rc, LUM_SUCCESS);
  EXPECT_EQ(cut.out, "");
  ASSERT_EQ(cut.faces.nbrCutTriFac, 1);
  EXPECT_EQ(cut.faces.nbrCutQuaFac, 0);
  EXPECT_EQ(cut.faces.lnkCutTriFac[1].typ, 15);
  EXPECT_EQ(cut.faces.lnkCutTriFac[1].idx, 1);
  EXPECT_EQ(cut.faces.lnkCutTriFac[1].ref, 33);
  const double *n = cut.faces.crdCutTriFac + 3 * 6; // face 1, node 0
  // The vertices are the straight section's (0.25, 0, 0), (0.25, 0.75, 0), (0.25, 0, 0.75), and the middle
  // nodes the midpoints of the sides.
  for (int s = 0; s < 3; s++) {
    // Side s runs from vertex s to vertex s + 1, wrapping round, and node 3 + s must be its
    // midpoint.
    const double *a = n + 3 * s, *b = n + 3 * ((s + 1) % 3), *m = n + 3 * (3 + s);
    EXPECT_NEAR(a[0], 0.25, 1e-12);
    for (int i = 0; i < 3; i++) EXPECT_NEAR(m[i], 0.5 * (a[i] + b[i]), 1e-9) << "side " << s;
  }
  // Local coordinates are barycentric weights: on the unit corners the position is weights 1, 2 and 3.
  const double *loc = cut.faces.locCutTriFac + 4 * 6;
  for (int s = 0; s < 6; s++) {
    EXPECT_NEAR(loc[4 * s] + loc[4 * s + 1] + loc[4 * s + 2] + loc[4 * s + 3], 1.0, 1e-12);
    for (int i = 0; i < 3; i++) EXPECT_NEAR(n[3 * s + i], loc[4 * s + 1 + i], 1e-9);
  }
}

TEST(CurvedSections, StraightP2TetrahedronGivesTheStraightQuadrilateral) {
  TestMesh mesh;
  setP2Tetrahedron(mesh, unitCorners);
  // x + y = 0.5 puts corners 1 and 2 on one side and 0 and 3 on the other, so four edges are
  // crossed and the section is a quadrilateral.
  const double plane[4] = {1, 1, 0, -0.5};
  CurvedCut cut(mesh.object, plane);
  ASSERT_EQ(cut.faces.nbrCutQuaFac, 1);
  EXPECT_EQ(cut.faces.nbrCutTriFac, 0);
  const double *n = cut.faces.crdCutQuaFac + 3 * 9;
  for (int s = 0; s < 4; s++) {
    // Four corners, node 4 + s in the middle of side s, and node 8 the centre.
    const double *a = n + 3 * s, *b = n + 3 * ((s + 1) % 4), *m = n + 3 * (4 + s);
    EXPECT_NEAR(level(plane, a), 0.0, 1e-12);
    for (int i = 0; i < 3; i++) EXPECT_NEAR(m[i], 0.5 * (a[i] + b[i]), 1e-9) << "side " << s;
  }
  for (int i = 0; i < 3; i++) {
    double mean = 0;
    // Node 8 must be the mean of nodes 0..7; with straight sides this also equals the mean of the
    // four corners.
    for (int s = 0; s < 8; s++) mean += 0.125 * n[3 * s + i];
    EXPECT_NEAR(n[3 * 8 + i], mean, 1e-12);
  }
}

TEST(CurvedSections, CurvedEdgeBendsTheSection) {
  TestMesh mesh;
  // Moves the edge 0-1 node from (0.5, 0, 0) to (0.5, -0.2, 0.1), the point where the plane x =
  // 0.5 meets the bent edge.
  const double bulge[3] = {0, -0.2, 0.1};
  setP2Tetrahedron(mesh, unitCorners, bulge);
  const double plane[4] = {1, 0, 0, -0.5};
  CurvedCut cut(mesh.object, plane);
  ASSERT_EQ(cut.faces.nbrCutTriFac, 1);
  const double *n = cut.faces.crdCutTriFac + 3 * 6;
  for (int s = 0; s < 6; s++) EXPECT_NEAR(level(plane, n + 3 * s), 0.0, 1e-9) << "node " << s;
  // The vertex on edge 0-1 sits on the curve x = t, y = -0.8 t (1 - t), z = 0.4 t (1 - t) at t = 0.5.
  bool onCurve = false;
  // The crossing may be any of the three vertices, so each one is tried.
  for (int s = 0; s < 3; s++)
    onCurve = onCurve || (std::fabs(n[3 * s + 1] + 0.2) < 1e-6 && std::fabs(n[3 * s + 2] - 0.1) < 1e-6);
  EXPECT_TRUE(onCurve);
}

// Planes through a vertex of the element, with the other vertices on either side: the process goes on,
// and what is made lies on the plane.
TEST(CurvedSections, PlanesThroughAVertexNeverEndTheProcess) {
  TestMesh mesh;
  setP2Tetrahedron(mesh, unitCorners);
  // Each plane passes through a corner: x - y = 0 through corner 0 and along edge 0-3, -x + 1 = 0
  // through corner 1, and so on.
  const double planes[][4] = {{1, -1, 0, 0},  {-1, 1, 1, 0},  {1, 1, -1, 0}, {-1, 0, 0, 1},
                              {-1, -1, 0, 1}, {-1, -1, 1, 0}, {0, 1, -1, 0}};
  for (const auto &plane : planes) {
    SCOPED_TRACE(testing::Message() << plane[0] << " " << plane[1] << " " << plane[2] << " " << plane[3]);
    CurvedCut cut(mesh.object, plane);
    EXPECT_EQ(cut.rc, LUM_SUCCESS);
    // A section that does not close is skipped with this warning; either outcome passes, but
    // nothing else may be printed.
    EXPECT_TRUE(cut.out.empty() ||
                cut.out == "  %% Warning: the section of curved element 1 does not close, skipped\n")
        << cut.out;
    // Nodes of faces 1..nbr in a row, six per triangle and nine per quadrilateral, starting after
    // face 0.
    for (int s = 0; s < 6 * cut.faces.nbrCutTriFac; s++)
      EXPECT_NEAR(level(plane, cut.faces.crdCutTriFac + 3 * (6 + s)), 0.0, 1e-9);
    for (int s = 0; s < 9 * cut.faces.nbrCutQuaFac; s++)
      EXPECT_NEAR(level(plane, cut.faces.crdCutQuaFac + 3 * (9 + s)), 0.0, 1e-9);
  }
}

TEST(CurvedSections, SectionOfACentimetreModelMatchesTheMetreOne) {
  const double bulge[3] = {0, -0.2, 0.1};
  std::vector<double> reference;
  // The model at 1 and at 0.01 (corners, bulge and plane offset scaled alike) must give the same
  // nodes once divided by the scale.
  for (double scale : {1.0, 0.01}) {
    TestMesh mesh;
    std::vector<double> corners(unitCorners);
    for (double &c : corners) c *= scale;
    const double scaled[3] = {bulge[0] * scale, bulge[1] * scale, bulge[2] * scale};
    setP2Tetrahedron(mesh, corners, scaled);
    const double plane[4] = {1, 0.3, 0, -0.45 * scale};
    CurvedCut cut(mesh.object, plane);
    ASSERT_EQ(cut.faces.nbrCutTriFac, 1);
    // Nodes 0..5 of face 1: doubles 18 to 35.
    std::vector<double> nodes(cut.faces.crdCutTriFac + 18, cut.faces.crdCutTriFac + 36);
    for (double &v : nodes) v /= scale;
    if (reference.empty()) {
      reference = nodes;
    } else {
      for (size_t i = 0; i < nodes.size(); i++) EXPECT_NEAR(nodes[i], reference[i], 1e-6);
    }
  }
}

TEST(CurvedSections, RefusedListsAndOtherTypes) {
  TestMesh mesh;
  setP2Tetrahedron(mesh, unitCorners);
  const double plane[4] = {1, 0, 0, -0.25};
  CutFaceArrays f = {};
  LumStatus status;
  const int list[1] = {1};
  // A count of zero is refused with a message naming nbrCutEnt.
  EXPECT_EQ(lum_CappingHighOrder(mesh.object, plane, 15, 0, list, &f.nbrCutTriFac, &f.crdCutTriFac,
                                 &f.locCutTriFac, &f.lnkCutTriFac, &f.nbrCutQuaFac, &f.crdCutQuaFac,
                                 &f.locCutQuaFac, &f.lnkCutQuaFac, &status),
            LUM_FAILURE);
  EXPECT_STREQ(status.message, "NULL (nbrCutEnt)    parameter on input\n");
  mesh.setElements(LUM_TYP_TET, {1, 2, 3, 4});
  // Asked for plain tetrahedra, lum_CappingHighOrder succeeds but prints that the type is not
  // handled and makes no face.
  CurvedCut straight(mesh.object, plane, LUM_TYP_TET);
  EXPECT_EQ(straight.rc, LUM_SUCCESS);
  EXPECT_EQ(straight.out, " lum_capping undefined for type 8 \n");
  EXPECT_EQ(straight.faces.nbrCutTriFac, 0);
}

} // namespace

namespace {

// Strongly curved elements, with planes through one of their vertices or a lattice of degenerate node
// positions: every call returns, and every node made lies on the plane.
TEST(CurvedSections, RandomCurvedElementsAndPlanesThroughVerticesAlwaysReturn) {
  // Fixed seed, so the 3000 trials are the same on every run.
  std::mt19937 random(11);
  std::uniform_real_distribution<double> unit(-1, 1);
  std::uniform_int_distribution<int> lattice(0, 2);
  for (int trial = 0; trial < 3000; trial++) {
    TestMesh mesh;
    // Odd trials snap each corner coordinate to 0, 0.5 or 1, which can flatten the element or make
    // corners coincide; even trials keep the unit corners.
    const bool degenerate = trial % 2;
    std::vector<double> corners(unitCorners);
    double bulge[3] = {0.9 * unit(random), 0.9 * unit(random), 0.9 * unit(random)};
    if (degenerate)
      for (double &c : corners) c = 0.5 * lattice(random);
    setP2Tetrahedron(mesh, corners, bulge);
    const int v = trial % 4;
    double plane[4] = {unit(random), unit(random), unit(random), 0};
    // Chooses the offset so corner v = trial % 4 lies on the plane: level(plane, corner v) = 0.
    plane[3] = -(plane[0] * corners[3 * v] + plane[1] * corners[3 * v + 1] + plane[2] * corners[3 * v + 2]);
    CurvedCut cut(mesh.object, plane);
    // Only asks that the call came back; any returned status passes.
    ASSERT_NE(cut.rc, -1);
    for (int s = 0; s < 6 * cut.faces.nbrCutTriFac; s++)
      ASSERT_NEAR(level(plane, cut.faces.crdCutTriFac + 3 * (6 + s)), 0.0, 1e-6) << "trial " << trial;
    for (int s = 0; s < 8 * cut.faces.nbrCutQuaFac; s++)
      ASSERT_NEAR(level(plane, cut.faces.crdCutQuaFac + 3 * (9 + s)), 0.0, 1e-6) << "trial " << trial;
  }
}

} // namespace

namespace {

// The unit cube cut into n^3 small cubes of six tetrahedra each (those of each small cube around its
// diagonal from its lowest to its highest corner), straight (degree 1) or with their edge nodes at the
// edge midpoints (degree 2). Vertices on the plane x = 1/2 are moved off it by `noise` (+noise, -noise or 0
// in turn), as a mesh generator's rounding does.
void setCubeGrid(TestMesh &mesh, int n, int degree, double noise = 0) {
  std::vector<double> xyz;
  // Grid point (i, j, k) numbered from 1, with i fastest.
  auto vertex = [&](int i, int j, int k) { return 1 + i + (n + 1) * (j + (n + 1) * k); };
  for (int k = 0; k <= n; k++)
    for (int j = 0; j <= n; j++)
      for (int i = 0; i <= n; i++) {
        double x = static_cast<double>(i) / n;
        // Only the layer 2i = n, x = 1/2, gets noise, so n must be even for it to exist. (i + 3j +
        // 5k) % 3 - 1 depends on i and k only: for n = 2, i = 1, the layers k = 0, 1, 2 get 0,
        // -noise and +noise.
        if (2 * i == n) x += noise * ((i + 3 * j + 5 * k) % 3 - 1);
        xyz.insert(xyz.end(), {x, static_cast<double>(j) / n, static_cast<double>(k) / n});
      }
  // Corner codes with bit 0 for +x, bit 1 for +y and bit 2 for +z; every tetrahedron holds corners
  // 0 and 7, and each shares a face with the next in the list, the last with the first.
  static const int tets[6][4] = {{0, 1, 3, 7}, {0, 3, 2, 7}, {0, 2, 6, 7},
                                 {0, 6, 4, 7}, {0, 4, 5, 7}, {0, 5, 1, 7}};
  static const int ends[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
  // Edge middles keyed by the edge's two vertex numbers, smaller first, so neighbouring elements
  // share one node per edge.
  std::map<std::pair<int, int>, int> middles;
  std::vector<int> nodes;
  for (int k = 0; k < n; k++)
    for (int j = 0; j < n; j++)
      for (int i = 0; i < n; i++)
        for (const auto &tet : tets) {
          int corner[4];
          for (int c = 0; c < 4; c++)
            corner[c] = vertex(i + (tet[c] & 1), j + ((tet[c] >> 1) & 1), k + ((tet[c] >> 2) & 1));
          nodes.insert(nodes.end(), corner, corner + 4);
          // Same edge order as setP2Tetrahedron, so nodes 5..10 of each element are its edge
          // middles.
          for (int e = 0; degree == 2 && e < 6; e++) {
            const int a = std::min(corner[ends[e][0]], corner[ends[e][1]]),
                      b = std::max(corner[ends[e][0]], corner[ends[e][1]]);
            auto found = middles.find({a, b});
            if (found == middles.end()) {
              // The middle is taken from the two corners as they are, noise included; its number
              // is the new vertex count, from 1.
              for (int c = 0; c < 3; c++) xyz.push_back(0.5 * (xyz[3 * (a - 1) + c] + xyz[3 * (b - 1) + c]));
              found = middles.emplace(std::make_pair(a, b), static_cast<int>(xyz.size() / 3)).first;
            }
            nodes.push_back(found->second);
          }
        }
  mesh.setVertices(xyz);
  mesh.setElements(degree == 2 ? 15 : LUM_TYP_TET, nodes);
}

// The area of a face of degree 1 (3 corners) or 2 (6 or 9 nodes, as the curved sections give them), by the
// midpoint rule on a fine split of its parameter domain.
double faceArea(const double *x, int nodes) {
  // Maps (u, v) to a point with Lagrange shape functions: linear for 3 nodes; for 6, the corners
  // then the middles of sides 0-1, 1-2 and 2-0; for 9, the product of two 1D quadratics.
  auto point = [&](double u, double v, double *p) {
    double w[9];
    if (nodes == 3) {
      const double t[3] = {1 - u - v, u, v};
      std::copy(t, t + 3, w);
    } else if (nodes == 6) {
      const double a = 1 - u - v;
      const double t[6] = {a * (2 * a - 1), u * (2 * u - 1), v * (2 * v - 1),
                           4 * a * u,       4 * u * v,       4 * v * a};
      std::copy(t, t + 6, w);
    } else {
      // 1D quadratic with its nodes at s = 0 (k = 0), s = 0.5 (k = 1) and s = 1 (k = 2).
      auto L = [](int k, double s) {
        return k == 0 ? (1 - s) * (1 - 2 * s) : k == 1 ? 4 * s * (1 - s) : s * (2 * s - 1);
      };
      // Grid positions of the nine nodes: corners (0,0), (2,0), (2,2), (0,2) in turn, then the
      // side middles in the same turn, then the centre.
      static const int ix[9] = {0, 2, 2, 0, 1, 2, 1, 0, 1}, iy[9] = {0, 0, 2, 2, 0, 1, 2, 1, 1};
      for (int k = 0; k < 9; k++) w[k] = L(ix[k], u) * L(iy[k], v);
    }
    for (int c = 0; c < 3; c++) {
      p[c] = 0;
      for (int k = 0; k < nodes; k++) p[c] += w[k] * x[3 * k + c];
    }
  };
  // 24 x 24 cells over the unit square; triangles split each cell in two and keep only the halves
  // inside u + v <= 1.
  const int m = 24;
  const double h = 1.0 / m, d = 1e-6;
  double area = 0;
  for (int i = 0; i < m; i++)
    for (int j = 0; j < m; j++)
      for (int half = 0; half < (nodes == 9 ? 1 : 2); half++) {
        double u = (i + 0.5) * h, v = (j + 0.5) * h, cell = h * h;
        if (nodes != 9) {
          // The lower half of cell (i, j) lies inside when i + j < m, the upper half when i + j +
          // 1 < m; with m = 24, cell (23, 0) keeps only its lower half.
          if (i + j + half >= m) continue;
          // Samples at the half's centroid, one or two thirds across the cell in u and v, with
          // weight h^2 / 2.
          u = (i + (half ? 2.0 : 1.0) / 3) * h;
          v = (j + (half ? 2.0 : 1.0) / 3) * h;
          cell = 0.5 * h * h;
        }
        double p[3], pu[3], pv[3];
        point(u, v, p);
        point(u + d, v, pu);
        point(u, v + d, pv);
        double a[3], b[3];
        // Tangents by forward differences with step 1e-6; |a x b| is the area scale of the map at
        // (u, v).
        for (int c = 0; c < 3; c++) a[c] = (pu[c] - p[c]) / d, b[c] = (pv[c] - p[c]) / d;
        const double n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
        area += cell * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      }
  return area;
}

// The area of the section of the whole mesh by `plane`, degree 1 through lum_Cappingtet, degree 2 through
// lum_CappingHighOrder.
double sectionArea(TestMesh &mesh, int degree, const double plane[4]) {
  if (degree == 2) {
    CurvedCut cut(mesh.object, plane);
    EXPECT_EQ(cut.out, "");
    double area = 0;
    // Curved faces hold 18 doubles (6 nodes) per triangle and 27 (9 nodes) per quadrilateral, with
    // face 0 unused.
    for (int t = 1; t <= cut.faces.nbrCutTriFac; t++) area += faceArea(cut.faces.crdCutTriFac + 18 * t, 6);
    for (int t = 1; t <= cut.faces.nbrCutQuaFac; t++) area += faceArea(cut.faces.crdCutQuaFac + 27 * t, 9);
    return area;
  }
  LumStatus status;
  int n = 0, *list = nullptr;
  lum_GetCutEntitiesPar(mesh.object, plane, LUM_TYP_TET, &n, &list, &status);
  CutFaceArrays f = {};
  // lum_Cappingtet is called only with a non-empty list; an empty one gives area 0.
  if (n > 0)
    lum_Cappingtet(mesh.object, plane, LUM_TYP_TET, n, list, &f.nbrCutTriFac, &f.crdCutTriFac,
                   &f.locCutTriFac, &f.lnkCutTriFac, &f.nbrCutQuaFac, &f.crdCutQuaFac, &f.locCutQuaFac,
                   &f.lnkCutQuaFac, &status);
  free(list);
  double area = 0;
  // Sums the straight capping's triangles, 9 doubles (3 nodes) each.
  for (int t = 1; t <= f.nbrCutTriFac; t++) area += faceArea(f.crdCutTriFac + 9 * t, 3);
  lum_FreeCutFaceArrays(&f);
  return area;
}

// Planes through layers of vertices, through edges and faces of the elements, or grazing them within
// rounding: the section covers the cube's cross-section exactly once, with no hole and no overlap.
TEST(CurvedSections, PlanesThroughVerticesEdgesAndFacesLeaveNoHole) {
  struct Case {
    const char *what;
    double plane[4], area, noise;
  };
  // Exact cross-sections of the unit cube: 1 for x = const, sqrt(2) for x = y, 0.5 * sqrt(2) for x
  // + y = 0.5 and 3 * sqrt(3) / 4 for the hexagon; a hole makes the sum smaller and an overlap
  // makes it larger.
  const Case cases[] = {
      {"a layer of vertices and faces", {1, 0, 0, -0.5}, 1.0, 0},
      {"the same layer moved off the plane by rounding", {1, 0, 0, -0.5}, 1.0, 3e-16},
      {"the boundary faces", {1, 0, 0, 0}, 1.0, 0},
      {"the diagonal faces", {1, -1, 0, 0}, std::sqrt(2.0), 0},
      {"vertices and edges only", {1, 1, 0, -0.5}, 0.5 * std::sqrt(2.0), 0},
      {"the centre, across edges", {1, 1, 1, -1.5}, 0.75 * std::sqrt(3.0), 0},
      {"no vertex", {1, 0, 0, -0.3}, 1.0, 0},
  };
  for (int degree : {1, 2})
    for (const Case &c : cases) {
      SCOPED_TRACE(testing::Message() << "degree " << degree << ", " << c.what);
      TestMesh mesh;
      // n = 2 puts a layer of grid vertices on x = 1/2, the layer the noise moves.
      setCubeGrid(mesh, 2, degree, c.noise);
      EXPECT_NEAR(sectionArea(mesh, degree, c.plane), c.area, 1e-6);
    }
}

} // namespace

namespace {

// A vertex field of degree 2 on straight curved-kind elements is their own quadratic: at every node of a
// section face it takes the value of the field at the node's position, in the face's node order.
TEST(CurvedSections, SectionNodesCarryTheFieldOfTheirElement) {
  TestMesh mesh;
  setCubeGrid(mesh, 2, 2);
  auto f = [](const double *p) { return p[0] * p[0] + p[1] * p[2] - 0.5 * p[1]; };
  LumStatus status;
  int nbrEnt = 0, k = 0;
  // Node numbers of the type 15 elements, k per element, element e's starting at k * e, numbered
  // from 1.
  const int *nodes = lum_GetIndicesArray(mesh.object, 15, &nbrEnt, &k, &status);
  // Ten values per element, element e's at 10 * e; slot 0 stays zero.
  std::vector<double> perElement(10 * (static_cast<size_t>(nbrEnt) + 1), 0.0);
  for (int e = 1; e <= nbrEnt; e++)
    for (int n = 0; n < 10; n++) perElement[10 * e + n] = f(mesh.object->crdVer + 3 * nodes[k * e + n]);
  // This plane yields both triangles and quadrilaterals, as asserted next, so both face kinds are
  // evaluated.
  const double plane[4] = {1, 0.4, 0.2, -0.7};
  CurvedCut cut(mesh.object, plane);
  ASSERT_GT(cut.faces.nbrCutTriFac, 0);
  ASSERT_GT(cut.faces.nbrCutQuaFac, 0);
  double *tri = nullptr, *qua = nullptr;
  // The per-element values go in as 10 and perElement, and the links are passed as plain ints. The
  // returned arrays hold 6 values per triangle and 9 per quadrilateral, face 0 unused, and are
  // released with free below.
  ASSERT_EQ(lum_EvaluateValueOnCurvedFaces(
                mesh.object, 10, perElement.data(), 2, 2, cut.faces.nbrCutTriFac, cut.faces.locCutTriFac,
                reinterpret_cast<const int *>(cut.faces.lnkCutTriFac), &tri, cut.faces.nbrCutQuaFac,
                cut.faces.locCutQuaFac, reinterpret_cast<const int *>(cut.faces.lnkCutQuaFac), &qua, &status),
            LUM_SUCCESS)
      << status.message;
  for (int t = 1; t <= cut.faces.nbrCutTriFac; t++)
    for (int n = 0; n < 6; n++)
      EXPECT_NEAR(tri[6 * t + n], f(cut.faces.crdCutTriFac + 3 * (6 * t + n)), 1e-5) << t << " " << n;
  for (int t = 1; t <= cut.faces.nbrCutQuaFac; t++)
    for (int n = 0; n < 9; n++)
      EXPECT_NEAR(qua[9 * t + n], f(cut.faces.crdCutQuaFac + 3 * (9 * t + n)), 1e-5) << t << " " << n;
  free(tri);
  free(qua);
}

} // namespace
