// The section of one tetrahedron by the zero level of a linear function (marching tetrahedra).
//
// The function is given by its four corner values d. Corners with d > 0 are positive, the others (d <= 0,
// so a corner on the surface) negative. Two against two corners give a quadrilateral on the edges (P0,N0),
// (P1,N0), (P1,N1), (P0,N1); one against three a triangle on the three edges of the lone corner; four on one
// side nothing. A quadrilateral with a side shorter than 1e-13 collapses to the triangle of its distinct
// points, or to nothing. Points and local coordinates are interpolated with one parameter per edge, rounded
// to single precision so that both elements around a shared edge reach the same point: every edge is crossed
// from its negative corner, and at its positive corner when the two levels are within 1e-13 of each other.
//
// Faces are oriented along a reference direction (the plane normal, the gradient of a field): when the
// normal (V1 - V0) x (V2 - V0) of the face's first three points points against it, vertices 1 and 2 of a
// triangle, or 1 and 3 of a quadrilateral, are swapped.
#pragma once

// One tetrahedron section: at most one face.
struct LumTetSection {
  int nbrTri, nbrQua;      // 0 or 1 each, never both 1
  bool triBegun, quaBegun; // which kind of section was started (a quadrilateral may fall back to a triangle)
  double crd[4][3];
  double loc[4][4];
};

// Sections the tetrahedron of corner positions crd and local coordinates loc at the zero level of d;
// refDir null leaves the faces in their construction order.
void lum_SectionTetrahedron(const double d[4], const double crd[4][3], const double loc[4][4],
                            const double *refDir, LumTetSection *section);

// A positive multiple of the gradient of the linear interpolant of d on the tetrahedron (its direction);
// zero for a flat tetrahedron.
void lum_TetrahedronLevelGradient(const double d[4], const double crd[4][3], double grad[3]);

// Hands a section out as the single-tetrahedron interface does: both counts, and for each kind of section
// that was begun new malloc'd 0-based arrays (3 or 4 vertices of 3 positions and 4 local coordinates) stored
// through the matching pointers; pointers of a kind not begun are left alone. Returns 0, or 2 when memory
// runs out (nothing handed out then).
int lum_HandOutTetSection(const LumTetSection &section, int *nbrTri, double **crdTri, double **locTri,
                          int *nbrQua, double **crdQua, double **locQua);
