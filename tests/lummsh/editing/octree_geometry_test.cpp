// The geometric predicates of the octree, one table row per case.
#include "lummsh/editing/octree_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using P3 = std::vector<double>;

// Points and records on the stack, wired like an item scratch.
struct Shapes {
  // The edge uses the first two points, the triangle the first three, and the quad and tet all
  // four. One set() call therefore moves every record at once.
  LocPoint pts[4] = {};
  LocEdge edge = {};
  LocTriangle tri = {};
  LocQuad quad = {};
  LocTet tet = {};
  LocCube cube = {};

  // The records point into this object's own pts, so a copy would still point at the original's
  // points.
  Shapes() {
    edge.ver[0] = &pts[0];
    edge.ver[1] = &pts[1];
    LocWireTriangle(&tri, &pts[0], &pts[1], &pts[2]);
    LocWireQuad(&quad, &pts[0], &pts[1], &pts[2], &pts[3]);
    LocWireTet(&tet, &pts[0], &pts[1], &pts[2], &pts[3]);
    LocWireCube(&cube);
  }
  // Copies the listed points in order and leaves later points as they were, then recomputes every
  // record from its points. The copy must come first because the LocSet calls read the new
  // coordinates.
  void set(std::initializer_list<P3> points) {
    int k = 0;
    for (const P3 &p : points) {
      for (int a = 0; a < 3; a++) pts[k].crd[a] = p[a];
      k++;
    }
    LocSetEdge(&edge);
    LocSetTriangle(&tri);
    // The triangle's own edges, the quad's triangles and their edges, and the tet's edges and
    // faces are refreshed separately from the top-level records.
    for (LocEdge &e : tri.edg) LocSetEdge(&e);
    for (LocEdge &e : quad.edg) LocSetEdge(&e);
    for (LocTriangle &t : quad.tri) {
      LocSetTriangle(&t);
      for (LocEdge &e : t.edg) LocSetEdge(&e);
    }
    for (LocEdge &e : tet.edg) LocSetEdge(&e);
    for (LocTriangle &t : tet.tri) LocSetTriangle(&t);
  }
  // m is the low corner and M the high corner.
  void box(P3 m, P3 M) { LocSetCube(&cube, m.data(), M.data()); }
};

struct PredicateCase {
  std::string name;
  // run builds its shapes and returns the predicate's result as a double, so yes/no answers
  // compare as 1 and 0.
  std::function<double(Shapes &)> run;
  double expected;
};

// This is the tolerance handed to the predicates, separate from the 1e-9 used to compare results.
const double EPS = 1e-12;

std::vector<PredicateCase> predicateCases() {
  const P3 o = {0, 0, 0};
  return {
      {"PointInBoxTolOnCorner",
       [](Shapes &) {
         P3 p = {1, 1, 1}, m = {0, 0, 0}, M = {1, 1, 1};
         // A point on a corner of the closed box counts as inside even with zero tolerance.
         return LocPointInBoxTol(p.data(), m.data(), M.data(), 0);
       },
       1.0},
      {"PointInBoxTolWithinEps",
       [](Shapes &) {
         P3 p = {1.5, 0, 0}, m = {0, 0, 0}, M = {1, 1, 1};
         // 1.5 lies exactly 0.5 beyond x = 1, so a tolerance of 0.5 accepts it while 0.25 in the
         // next case does not.
         return LocPointInBoxTol(p.data(), m.data(), M.data(), 0.5);
       },
       1.0},
      {"PointInBoxTolOutside",
       [](Shapes &) {
         P3 p = {1.5, 0, 0}, m = {0, 0, 0}, M = {1, 1, 1};
         return LocPointInBoxTol(p.data(), m.data(), M.data(), 0.25);
       },
       0.0},
      {"BoxDistanceInside",
       [](Shapes &) {
         P3 p = {0.5, 0.5, 0.5}, m = {0, 0, 0}, M = {1, 1, 1};
         return LocBoxDistance2(p.data(), m.data(), M.data());
       },
       0.0},
      {"BoxDistanceOutsideCorner",
       [](Shapes &) {
         P3 p = {2, 3, -1}, m = {0, 0, 0}, M = {1, 1, 1};
         // The nearest box point is (1, 1, 0). Offsets of 1 in x, 2 in y and 1 in z give a squared
         // distance of 1 + 4 + 1.
         return LocBoxDistance2(p.data(), m.data(), M.data());
       },
       1 + 4 + 1},
      {"LineMeetsBoxThrough",
       [](Shapes &) {
         P3 p = {-5, 0.5, 0.5}, u = {1, 0, 0}, m = {0, 0, 0}, M = {1, 1, 1};
         return LocLineMeetsBox(p.data(), u.data(), m.data(), M.data(), EPS);
       },
       1},
      {"LineMeetsBoxMisses",
       [](Shapes &) {
         P3 p = {-5, 2, 0.5}, u = {1, 0, 0}, m = {0, 0, 0}, M = {1, 1, 1};
         return LocLineMeetsBox(p.data(), u.data(), m.data(), M.data(), EPS);
       },
       0},
      {"LineMeetsBoxZeroDirection",
       [](Shapes &) {
         P3 p = {0.5, 0.5, 0.5}, u = {0, 0, 0}, m = {0, 0, 0}, M = {1, 1, 1};
         // A zero direction gives 0 even though the point is inside the box.
         return LocLineMeetsBox(p.data(), u.data(), m.data(), M.data(), EPS);
       },
       0},
      {"PointNearSegmentInside",
       [](Shapes &s) {
         s.set({{0, 0, 0}, {2, 0, 0}});
         P3 x = {1, 0, 0};
         return LocPointNearSegment(&s.edge, x.data(), EPS);
       },
       1},
      {"PointNearSegmentBeyondEnd",
       [](Shapes &s) {
         s.set({{0, 0, 0}, {2, 0, 0}});
         // 2.1 is 0.1 past the end, far beyond EPS.
         P3 x = {2.1, 0, 0};
         return LocPointNearSegment(&s.edge, x.data(), EPS);
       },
       0},
      {"PointNearSegmentOffLine",
       [](Shapes &s) {
         s.set({{0, 0, 0}, {2, 0, 0}});
         P3 x = {1, 0.1, 0};
         return LocPointNearSegment(&s.edge, x.data(), EPS);
       },
       0},
      {"PointNearZeroLengthEdgeWithinEps",
       [](Shapes &s) {
         s.set({{1, 1, 1}, {1, 1, 1}});
         // A zero-length edge reduces to its point, and 1e-3 away is within the 1e-2 tolerance.
         P3 x = {1, 1, 1 + 1e-3};
         return LocPointNearSegment(&s.edge, x.data(), 1e-2);
       },
       1},
      {"PointInTriangleInside",
       [](Shapes &s) {
         s.set({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
         P3 x = {0.2, 0.2, 0};
         return LocPointInTriangle(&s.tri, x.data(), EPS);
       },
       1},
      {"PointInTriangleOnSide",
       [](Shapes &s) {
         s.set({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
         P3 x = {0.5, 0, 0};
         // A point on a side counts as inside.
         return LocPointInTriangle(&s.tri, x.data(), EPS);
       },
       1},
      {"PointInTriangleOutside",
       [](Shapes &s) {
         s.set({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
         P3 x = {0.6, 0.6, 0};
         return LocPointInTriangle(&s.tri, x.data(), EPS);
       },
       0},
      {"PointInTriangleAbovePlane",
       [](Shapes &s) {
         s.set({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
         // The point is inside the triangle's outline but 0.1 off its plane, so it is rejected.
         P3 x = {0.2, 0.2, 0.1};
         return LocPointInTriangle(&s.tri, x.data(), EPS);
       },
       0},
      {"EdgeCrossesTriangle",
       [](Shapes &s) {
         s.set({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
         LocPoint a = {0, {0.2, 0.2, -1}}, b = {0, {0.2, 0.2, 1}};
         LocEdge e = {{&a, &b}, {0, 0, 0}, 0, 0};
         LocSetEdge(&e);
         double x[3];
         // The product is 1 only if a hit is found and the reported point also lies in z = 0.
         return LocEdgeMeetsTriangle(&s.tri, &e, x, EPS) * (x[2] == 0 ? 1 : 0);
       },
       1},
      {"EdgeBesideTriangle",
       [](Shapes &s) {
         s.set({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
         LocPoint a = {0, {0.8, 0.8, -1}}, b = {0, {0.8, 0.8, 1}};
         LocEdge e = {{&a, &b}, {0, 0, 0}, 0, 0};
         LocSetEdge(&e);
         double x[3];
         // (0.8, 0.8) lies beyond the hypotenuse x + y = 1.
         return LocEdgeMeetsTriangle(&s.tri, &e, x, EPS);
       },
       0},
      {"SegmentsCross",
       [](Shapes &s) {
         s.set({{0, 0, 0}, {2, 0, 0}});
         LocPoint a = {0, {1, -1, 0}}, b = {0, {1, 1, 0}};
         LocEdge e = {{&a, &b}, {0, 0, 0}, 0, 0};
         LocSetEdge(&e);
         double x[3];
         // The crossing is at (1, 0, 0), so the product checks both the hit and its x.
         return LocSegmentsMeet(&s.edge, &e, x, EPS) * x[0];
       },
       1},
      {"SegmentsCollinearOverlap",
       [](Shapes &s) {
         s.set({{0, 0, 0}, {2, 0, 0}});
         LocPoint a = {0, {1, 0, 0}}, b = {0, {3, 0, 0}};
         LocEdge e = {{&a, &b}, {0, 0, 0}, 0, 0};
         LocSetEdge(&e);
         double x[3];
         // The segments overlap from x = 1 to 2, and the product of the result and the reported x
         // must come to 2.
         return LocSegmentsMeet(&s.edge, &e, x, EPS) * x[0];
       },
       2},
      {"SegmentsParallelApart",
       [](Shapes &s) {
         s.set({{0, 0, 0}, {2, 0, 0}});
         LocPoint a = {0, {3, 1, 0}}, b = {0, {5, 1, 0}};
         LocEdge e = {{&a, &b}, {0, 0, 0}, 0, 0};
         LocSetEdge(&e);
         double x[3];
         return LocSegmentsMeet(&s.edge, &e, x, EPS);
       },
       0},
      {"EdgeMeetsBoxThroughFaces",
       [](Shapes &s) {
         s.set({{-1, 0.5, 0.5}, {2, 0.5, 0.5}});
         s.box({0, 0, 0}, {1, 1, 1});
         // Both ends lie outside the box, yet the segment passes through it.
         return LocEdgeMeetsBox(&s.edge, &s.cube, EPS);
       },
       1},
      {"EdgeMissesBox",
       [](Shapes &s) {
         s.set({{-1, 1.5, 0.5}, {2, 1.5, 0.5}});
         s.box({0, 0, 0}, {1, 1, 1});
         return LocEdgeMeetsBox(&s.edge, &s.cube, EPS);
       },
       0},
      {"EdgeMeetsCubeFaceAtX0",
       [](Shapes &s) {
         s.set({{-1, 0.5, 0.5}, {2, 0.5, 0.5}});
         s.box({0, 0, 0}, {1, 1, 1});
         double x[3];
         // Face 0 is the x = m.x face, so the reported point must have x = 0.
         return LocEdgeMeetsCubeFace(&s.cube, 0, &s.edge, x, EPS) * (x[0] == 0 ? 1 : 0);
       },
       1},
      {"TriangleCutsBoxWithoutVertexInside",
       [](Shapes &s) {
         s.set({{-5, -5, 0.5}, {5, -5, 0.5}, {0, 10, 0.5}});
         s.box({0, 0, 0}, {1, 1, 1});
         // At z = 0.5 the triangle's slanted sides reach x = ±3 at y = 1, so it covers the whole
         // unit square. Even so, no triangle vertex is in the box and no box corner is on the
         // triangle, since the corners sit at z = 0 or 1.
         return LocTriangleMeetsBox(&s.tri, &s.cube, EPS);
       },
       1},
      {"TrianglePlaneMissesBox",
       [](Shapes &s) {
         s.set({{-5, -5, 2}, {5, -5, 2}, {0, 10, 2}});
         s.box({0, 0, 0}, {1, 1, 1});
         // The plane z = 2 lies wholly above the box.
         return LocTriangleMeetsBox(&s.tri, &s.cube, EPS);
       },
       0},
      {"TrianglePiercedByCubeEdge",
       [](Shapes &s) {
         s.set({{0.5, -1, -1}, {0.5, 3, -1}, {0.5, -1, 3}});
         s.box({0, 0, 0}, {1, 1, 1});
         // In the plane x = 0.5 the triangle covers y, z ≥ -1 with y + z ≤ 2. All four box edges
         // along x therefore pierce it, the one at y = z = 1 on its long side.
         return LocTriangleMeetsBox(&s.tri, &s.cube, EPS);
       },
       1},
      {"QuadMetOnlyNearSide30",
       [](Shapes &s) {
         s.set({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}});
         s.box({0.1, 2, -1}, {0.2, 2.1, 1});
         // The box crosses z = 0 inside the quad, close to the side from (0, 4, 0) to (0, 0, 0),
         // and holds no quad vertex.
         return LocQuadMeetsBox(&s.quad, &s.cube, EPS);
       },
       1},
      {"QuadMissed",
       [](Shapes &s) {
         s.set({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}});
         s.box({5, 5, -1}, {6, 6, 1});
         return LocQuadMeetsBox(&s.quad, &s.cube, EPS);
       },
       0},
      {"PointInTetInside",
       [](Shapes &s) {
         s.set({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
         P3 p = {0.1, 0.1, 0.1};
         return LocPointInTet(p.data(), &s.tet, EPS);
       },
       1},
      {"PointInTetOnFace",
       [](Shapes &s) {
         s.set({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
         P3 p = {0.2, 0.2, 0};
         return LocPointInTet(p.data(), &s.tet, EPS);
       },
       1},
      {"PointInTetOutside",
       [](Shapes &s) {
         s.set({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
         P3 p = {0.5, 0.5, 0.5};
         // Here x + y + z = 1.5 exceeds 1, putting the point beyond the tet's slanted face.
         return LocPointInTet(p.data(), &s.tet, EPS);
       },
       0},
      {"PointInNegativeTetOnlyNearFaces",
       [](Shapes &s) {
         s.set({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}});
         P3 p = {0.1, 0.1, 0.1};
         // Swapping the second and third vertices reverses the tet's orientation. The point is
         // geometrically inside, yet the expected answer is 0.
         return LocPointInTet(p.data(), &s.tet, EPS);
       },
       0},
      {"TetContainsBox",
       [](Shapes &s) {
         s.set({{-10, -10, -10}, {30, -10, -10}, {-10, 30, -10}, {-10, -10, 30}});
         s.box({0, 0, 0}, {1, 1, 1});
         // The box corner (1, 1, 1) has x + y + z = 3, below the slanted face at 10, so the whole
         // box sits inside the tet.
         return LocTetMeetsBox(&s.tet, &s.cube, EPS);
       },
       1},
      {"TetApartFromBox",
       [](Shapes &s) {
         s.set({{2, 2, 2}, {3, 2, 2}, {2, 3, 2}, {2, 2, 3}});
         s.box({0, 0, 0}, {1, 1, 1});
         return LocTetMeetsBox(&s.tet, &s.cube, EPS);
       },
       0},
      {"SegmentDistanceToInside",
       [](Shapes &s) {
         s.set({{0, 0, 0}, {2, 0, 0}});
         P3 p = {1, 3, 0};
         // The projection falls at (1, 0, 0) inside the segment, 3 away, giving 9.
         return LocSegmentDistance2(p.data(), &s.edge);
       },
       9},
      {"SegmentDistanceBeyondEnd",
       [](Shapes &s) {
         s.set({{0, 0, 0}, {2, 0, 0}});
         P3 p = {5, 4, 0};
         // The projection lies past (2, 0, 0), so that end is nearest. Offsets of 3 and 4 give 25.
         return LocSegmentDistance2(p.data(), &s.edge);
       },
       9 + 16},
      {"TriangleDistanceAbove",
       [](Shapes &s) {
         s.set({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
         P3 p = {0.2, 0.2, 2};
         // The projection (0.2, 0.2, 0) lies inside the triangle, 2 below the point.
         return LocTriangleDistance2(p.data(), &s.tri);
       },
       4},
      {"TriangleDistanceBeyondSide",
       [](Shapes &s) {
         s.set({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}});
         P3 p = {1, -3, 0};
         // The nearest point (1, 0, 0) lies on the side y = 0.
         return LocTriangleDistance2(p.data(), &s.tri);
       },
       9},
      {"TriangleDistanceBeyondObtuseVertex",
       [](Shapes &s) {
         s.set({{0, 0, 0}, {4, 0, 0}, {2, 0.5, 0}});
         P3 p = {2, 3, 0};
         // The angle at (2, 0.5) is obtuse, and the nearest point is that vertex itself, 2.5 below
         // p.
         return LocTriangleDistance2(p.data(), &s.tri);
       },
       2.5 * 2.5},
      {"QualityOfFlatTriangleIs255",
       [](Shapes &s) {
         s.set({{0, 0, 0}, {1000, 0, 0}, {500, 1e-3, 0}});
         // A sliver of height 1e-3 over a base of 1000 must give exactly 255.
         return LocTriangleQuality(&s.tri);
       },
       255},
      {"QualityOfEquilateralTruncatesTo1",
       [](Shapes &s) {
         s.set({{0, 0, 0}, {1, 0, 0}, {0.5, std::sqrt(0.75), 0}});
         // A floor of 1 means the equilateral's quality is at least 1 and below 2.
         return std::floor(LocTriangleQuality(&s.tri));
       },
       1},
      {"DistanceOfPoints",
       [o](Shapes &) {
         P3 q = {3, 4, 0};
         return LocDistance(o.data(), q.data());
       },
       5},
      {"PlaneDistanceSigned",
       [o](Shapes &) {
         P3 p = {1, 2, -3}, n = {0, 0, 1};
         // The plane passes through the origin with normal +z, so the point below gives -3 and
         // keeps its sign.
         return LocPlaneDistance(p.data(), o.data(), n.data());
       },
       -3},
  };
}

TEST(OctreeGeometry, PredicateTable) {
  for (const PredicateCase &c : predicateCases()) {
    // A fresh Shapes per case means points left unset by set() read zero rather than the previous
    // case's values.
    Shapes shapes;
    EXPECT_NEAR(c.run(shapes), c.expected, 1e-9) << c.name;
  }
}

TEST(OctreeGeometry, CubeCornersEdgesAndFacesFollowTheirTables) {
  Shapes s;
  // ver[3] must equal m and ver[5] must equal M, while ver[0] takes its z from M.
  s.box({1, 2, 3}, {4, 5, 6});
  const double m[3] = {1, 2, 3}, M[3] = {4, 5, 6};
  for (int a = 0; a < 3; a++) {
    EXPECT_EQ(s.cube.ver[3].crd[a], m[a]);
    EXPECT_EQ(s.cube.ver[5].crd[a], M[a]);
  }
  EXPECT_EQ(s.cube.ver[0].crd[2], 6);
  // Face 0 lies in x = m.x with normal +x, face 5 in z = M.z with normal -z.
  for (int k = 0; k < 4; k++) EXPECT_EQ(s.cube.fac[0].ver[k]->crd[0], 1);
  // Both checked normals, +x on the low x face and -z on the high z face, point into the box.
  EXPECT_EQ(s.cube.fac[0].nrm[0], 1);
  for (int k = 0; k < 4; k++) EXPECT_EQ(s.cube.fac[5].ver[k]->crd[2], 6);
  EXPECT_EQ(s.cube.fac[5].nrm[2], -1);
  // Edge directions stay the unit axes whatever the box.
  EXPECT_EQ(s.cube.edg[0].tng[0], 1);
  EXPECT_EQ(s.cube.edg[4].tng[1], 1);
  EXPECT_EQ(s.cube.edg[8].tng[2], 1);
}

TEST(OctreeGeometry, ChildBoxesSplitAtTheMidpoint) {
  const double m[3] = {0, 0, 0}, M[3] = {2, 4, 8};
  double cm[3], cM[3];
  LocGetChildBox(5, m, M, cm, cM); // upper in x and z
  // The midpoints are 1, 2 and 4. Child 5 takes the upper half in x and z and the lower half in y,
  // consistent with bits 0 and 2 of the index choosing x and z.
  EXPECT_EQ(cm[0], 1);
  EXPECT_EQ(cM[0], 2);
  EXPECT_EQ(cm[1], 0);
  EXPECT_EQ(cM[1], 2);
  EXPECT_EQ(cm[2], 4);
  EXPECT_EQ(cM[2], 8);
}

TEST(OctreeGeometry, CoincidentDataNeverSeeAPointInAPlane) {
  Shapes s;
  s.set({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
  // Coincident points give zero area and a zero normal component.
  EXPECT_EQ(s.tri.area, 0);
  EXPECT_EQ(s.tri.nrm[0], 0);
  // A triangle of one point: quality NaN, which must not reach an integer conversion unguarded.
  EXPECT_TRUE(std::isnan(LocTriangleQuality(&s.tri)));
  // This box is shrunk to the single point (1, 1, 1), and the tolerance is zero.
  s.box({1, 1, 1}, {1, 1, 1});
  EXPECT_EQ(LocTriangleMeetsBox(&s.tri, &s.cube, 0), 1); // a vertex in the closed box
}

} // namespace
