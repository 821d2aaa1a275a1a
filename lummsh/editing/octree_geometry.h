// Geometric records and predicates of the bucket octree.
//
// Items under test (a vertex, edge, triangle, quadrilateral or tetrahedron) and the cube of the box under
// test are held in small records that reference LocPoint records by address, so that one set of points can
// be wired once to an edge, a triangle, a quadrilateral and a tetrahedron. Every predicate works in double
// precision and takes the octree's tolerance eps (the machine epsilon times the largest extent of the data)
// where it compares a length with zero; with eps = 0 (all data in one point) a test |d| < eps never holds.
// Predicates allocate nothing; their only side effects are the output point some of them write and the
// direction, length and normal fields of the records they set up. Results are 1 or 0 unless stated.
//
// Conventions: a triangle's edge k joins the two vertices other than Vk, its cross product is always
// (V2 - V0) x (V1 - V0); a quadrilateral (0,1,2,3) is the union of its halves (0,1,2) and (2,3,0); a
// tetrahedron is expected positively oriented, det(V1 - V0, V2 - V0, V3 - V0) > 0, with face k (opposite
// vertex k) listed as (1,2,3), (2,0,3), (3,0,1), (0,2,1).
#pragma once

struct LocPoint {
  int idx; // vertex number, set for vertices only
  double crd[3];
};

struct LocEdge {
  LocPoint *ver[2];
  double tng[3]; // unit direction, zero for a zero-length edge
  double siz;    // length
  int idx;
};

struct LocTriangle {
  LocEdge edg[3];
  LocPoint *ver[3];
  double area; // norm of the cross product (twice the area)
  double nrm[3];
  int idx;
  float qal;
};

struct LocQuad {
  LocPoint *ver[4];
  LocEdge edg[4];     // sides (0,1), (1,2), (2,3), (3,0)
  LocTriangle tri[2]; // halves (0,1,2) and (2,3,0)
  double nrm[3];      // inward normal of a cube face
  int idx;
};

struct LocTet {
  LocPoint *ver[4];
  LocEdge edg[6];     // (0,1), (0,2), (0,3), (1,2), (1,3), (2,3)
  LocTriangle tri[4]; // face k opposite vertex k
  int idx;
};

// The cube of a box: corner 3 is the minimum corner and corner 5 the maximum one; the twelve edges and six
// faces keep fixed unit directions and inward normals, and LocSetCube rewrites only the corners.
struct LocCube {
  LocPoint ver[8];
  LocPoint *ref[8];
  LocEdge edg[12];
  LocQuad fac[6];
};

// Wiring of the records to their points (done once per scratch).
void LocWireTriangle(LocTriangle *tri, LocPoint *a, LocPoint *b, LocPoint *c);
void LocWireQuad(LocQuad *quad, LocPoint *a, LocPoint *b, LocPoint *c, LocPoint *d);
void LocWireTet(LocTet *tet, LocPoint *a, LocPoint *b, LocPoint *c, LocPoint *d);
void LocWireCube(LocCube *cube);

void LocSetEdge(LocEdge *edge);
void LocTriangleCross(const LocTriangle *tri, double out[3]);
void LocSetTriangle(LocTriangle *tri);
double LocTriangleQuality(const LocTriangle *tri);
double LocDistance(const double p[3], const double q[3]);
double LocPlaneDistance(const double p[3], const double q[3], const double n[3]);
double LocProjectOnPlane(const double p[3], const double q[3], const double n[3], double foot[3]);
void LocProjectOnLine(const double p[3], const double a[3], const double u[3], double foot[3]);
void LocLinePlaneIntersection(const double p[3], const double u[3], const double q[3], const double n[3],
                              double x[3]);
double LocPointInBoxTol(const double p[3], const double m[3], const double M[3], double eps);
double LocBoxDistance2(const double p[3], const double m[3], const double M[3]);
void LocGetChildBox(int c, const double m[3], const double M[3], double cm[3], double cM[3]);
void LocSetCube(LocCube *cube, const double m[3], const double M[3]);
int LocLineMeetsBox(const double p[3], const double u[3], const double m[3], const double M[3], double eps);
int LocPointNearSegment(const LocEdge *edge, const double x[3], double eps);
int LocPointInTriangle(const LocTriangle *tri, const double x[3], double eps);
int LocSegmentsMeet(const LocEdge *e1, const LocEdge *e2, double x[3], double eps);
int LocEdgeMeetsCubeFace(const LocCube *cube, int f, const LocEdge *edge, double x[3], double eps);
int LocEdgeMeetsTriangle(const LocTriangle *tri, const LocEdge *edge, double x[3], double eps);
int LocEdgeMeetsBox(const LocEdge *edge, const LocCube *cube, double eps);
int LocTriangleMeetsBox(const LocTriangle *tri, const LocCube *cube, double eps);
int LocQuadMeetsBox(const LocQuad *quad, const LocCube *cube, double eps);
int LocPointInTet(const double p[3], const LocTet *tet, double eps);
int LocTetMeetsBox(const LocTet *tet, const LocCube *cube, double eps);
double LocSegmentDistance2(const double p[3], const LocEdge *edge);
double LocTriangleDistance2(const double p[3], const LocTriangle *tri);
