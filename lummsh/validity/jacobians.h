// Jacobians of curved elements: term tables, coefficient assembly, Bézier evaluation, drivers.
//
// The determinant of the Jacobian matrix of an element of degree d, written over the Bézier control points
// of its geometry, is a Bézier polynomial whose coefficients are sums of weighted cross products (surfaces,
// in the element's 2-D coordinates) or triple products (volumes) of control-point differences. A JacTableSet
// lists those terms for one kind and degree; it is built from its closed rule at first use and never changes
// afterwards. Pyramids are first collapsed onto a hexahedron of the same degree (Pyr2Hex) and use the
// hexahedron terms.
//
// One element goes: gather node coordinates -> JacLagrangeToBezier* kernel (kernels/bezier_kernels.h) ->
// assembly (lum_JacCoefsOn*) -> normalisation by the absolute mean coefficient (an inverted element stays
// negative; a flat one, all coefficients at rounding level of its size, reads 0) -> values at the sample
// lattice of degree min(D, 10) in DefaultNodeOrdering. The drivers use the staged (sum-factorised) assembly
// and precomputed evaluation matrices; the table walk and de Casteljau evaluators below are the reference
// they are tested against.
//
// Nets are flat arrays in the lattice order of the pos* functions (core/node_orderings.h); control points
// carry x, y, z for every kind and keep the node order of DefaultNodeOrdering.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "lummsh/object/mesh_object.h"

// ---------------------------------------------------------------------------------------------------------
// Term tables.

struct JacTableSet {
  int shape;                 // LumShape
  int degree;                // element degree d
  int nodes;                 // control points
  int jacDegree;             // D: triangle 2d-2, quadrilateral 2d-1, tetrahedron 3d-3, others 3d-1
  int samplingDegree;        // min(D, 10)
  size_t nbrSamples;         // points of JacSampleTable
  size_t nbrCoefs;           // Jacobian coefficients (prisms: the multi-degree net of the assembly)
  const int *JacNodeMap;     // lattice position of degree d -> control point (LatticeNodeIndex)
  const int *JacSampleTable; // DefaultNodeOrdering at the sampling degree, lum_LatticeDim ints per point
  const int *JacPyr2HexMap;  // pyramids only: LatticeNodeIndex of the pyramid of degree d; else null
  // Terms: the set's own for triangles, quadrilaterals, tetrahedra, prisms and hexahedra; a pyramid's
  // point to the hexahedron set of its degree (termSet).
  const JacTableSet *termSet;
  size_t nbrTerms, nbrPairs, nbrDiffs;
  int termWidth, diffWidth;          // ints per JacTermTable record, bytes per JacDiffTable entry
  std::vector<double> JacCoefTable;  // weight per term
  std::vector<int32_t> JacTermTable; // (pair[, third], target lattice point) per term
  std::vector<int32_t> JacPairTable; // (first, second) difference per pair
  std::vector<int8_t> JacDiffTable;  // (upper point, lower point) per difference
  // The flat indices of the staged assembly and the sampling values of the drivers, precomputed at build
  // (private to the Jacobian code).
  std::shared_ptr<const struct JacStagedTables> staged;
};

// The set of a shape and degree (22 sets: quadrilaterals, prisms, pyramids, hexahedra of degree 1 and the
// six shapes of degrees 2 to 4), built on first use and thread-safe; null for other shapes and degrees or
// when its memory cannot be allocated.
const JacTableSet *lum_JacTableSet(int shape, int degree);
// A new set built from its rule, not shared (what lum_JacTableSet builds once per set); null for shapes and
// degrees without a set or when memory runs out.
std::unique_ptr<JacTableSet> lum_BuildJacTableSet(int shape, int degree);
// Counts and checksums of every set, one line each, as tools/jac_tables_oracle.py prints them.
void lum_PrintJacTableSummary();

// ---------------------------------------------------------------------------------------------------------
// Coefficient assembly: adds every term into `coefs` (which the caller has zeroed), in table order.

void lum_JacCoefsOnTriangle(int d, double *coefs, const double *ctrl, const int8_t *diffTable,
                            const int32_t *pairTable, int nbrTerms, const int32_t *termTable,
                            const double *coefTable, const int32_t *nodeMap);
void lum_JacCoefsOnQuadrilateral(int d, double *coefs, const double *ctrl, const int8_t *diffTable,
                                 const int32_t *pairTable, int nbrTerms, const int32_t *termTable,
                                 const double *coefTable, const int32_t *nodeMap);
void lum_JacCoefsOnTetrahedra(int d, double *coefs, const double *ctrl, const int8_t *diffTable,
                              const int32_t *pairTable, int nbrTerms, const int32_t *termTable,
                              const double *coefTable, const int32_t *nodeMap);
void lum_JacCoefsOnPrism(int d, double *coefs, const double *ctrl, const int8_t *diffTable,
                         const int32_t *pairTable, int nbrTerms, const int32_t *termTable,
                         const double *coefTable, const int32_t *nodeMap);
void lum_JacCoefsOnHexahedra(int d, double *coefs, const double *ctrl, const int8_t *diffTable,
                             const int32_t *pairTable, int nbrTerms, const int32_t *termTable,
                             const double *coefTable, const int32_t *nodeMap);
// Multi-degree prism net (triangle 3d-2, layers 3d-1) -> uniform net of degree 3d-1.
void lum_ElevateDegreePri(int d, const double *multi, double *uniform);
// Pyramid net of degree d (node order) -> net of the hexahedron of degree d collapsed onto it (node order).
void Pyr2Hex(int d, int ncomp, const double *pyr, const int32_t *pyr2HexMap, double *hex,
             const int32_t *hexNodeMap);

// The assembly of a set by the faster staged route (products of Bernstein sums, sum-factorised over the
// tensor directions), with the same result within rounding: the coefficients of `set` (for a pyramid the
// hexahedron coefficients of its collapsed net `ctrl`), written, not added. Prisms give the multi-degree net.
void lum_JacCoefsStaged(const JacTableSet *set, const double *ctrl, double *coefs);
// The assembly of a set by its table walk (the routine of its kind above), into zeroed `coefs`.
void lum_JacCoefsByTerms(const JacTableSet *set, const double *ctrl, double *coefs);

// ---------------------------------------------------------------------------------------------------------
// Bézier evaluation (de Casteljau) of a net of degree n at one point. The barycentric ones print their error
// and return NaN when the coordinates do not sum to 1 within 0.0001. NaN, with a message, when the scratch
// of the evaluation cannot be allocated.

double lum_EvaluateJacOnQuadrilateral(const double *net, int n, double u, double v);
double lum_EvaluateJacOnHexahedra(const double *net, int n, double u, double v, double w);
double lum_EvaluateJacOnTrinagle(const double *net, int n, double u, double v, double w);
double lum_EvaluateJacOnTetrahedra(const double *net, int n, double u, double v, double w, double t);
double lum_EvaluateJacOnPrism(const double *net, int n, double u1, double u2, double u3, double t);

// ---------------------------------------------------------------------------------------------------------
// Per-element drivers: (vertex coordinates, 3 per vertex from index 3v; the element's first node; output of
// the kind's sample count). The normalised Jacobian at every sample of the kind's JacSampleTable.

typedef void (*JacSamplesFn)(const double *crd, const int *nodes, double *out);

void lum_JacSamplesOnQua(const double *crd, const int *nodes, double *out);
void lum_JacSamplesOnPri(const double *crd, const int *nodes, double *out);
void lum_JacSamplesOnPyr(const double *crd, const int *nodes, double *out);
void lum_JacSamplesOnHex(const double *crd, const int *nodes, double *out);
void lum_JacSamplesOnTriP2(const double *crd, const int *nodes, double *out);
void lum_JacSamplesOnQuaQ2(const double *crd, const int *nodes, double *out);
void lum_JacSamplesOnTetP2(const double *crd, const int *nodes, double *out);
void lum_JacSamplesOnHexQ2(const double *crd, const int *nodes, double *out);
void lum_JacSamplesOnPyrP2(const double *crd, const int *nodes, double *out);
void lum_JacSamplesOnPriP2(const double *crd, const int *nodes, double *out);
void lum_JacSamplesOnTriP3(const double *crd, const int *nodes, double *out);
void lum_JacSamplesOnQuaQ3(const double *crd, const int *nodes, double *out);
void lum_JacSamplesOnTetP3(const double *crd, const int *nodes, double *out);
void lum_JacSamplesOnHexQ3(const double *crd, const int *nodes, double *out);
void lum_JacSamplesOnPyrP3(const double *crd, const int *nodes, double *out);
void lum_JacSamplesOnPriP3(const double *crd, const int *nodes, double *out);
void lum_JacSamplesOnTriP4(const double *crd, const int *nodes, double *out);
void lum_JacSamplesOnQuaQ4(const double *crd, const int *nodes, double *out);
void lum_JacSamplesOnTetP4(const double *crd, const int *nodes, double *out);
void lum_JacSamplesOnHexQ4(const double *crd, const int *nodes, double *out);
void lum_JacSamplesOnPyrP4(const double *crd, const int *nodes, double *out);
void lum_JacSamplesOnPriP4(const double *crd, const int *nodes, double *out);

// The driver of an element code (7, 9, 10, 11, 13..18, 20..25, 27..32); null for others.
JacSamplesFn lum_JacSamplesFnOfTyp(EntTyp typ);

// Surface elements in space. A surface element is measured in a plane: its points p become the 2-D points
// ((p - p0)·t1, (p - p0)·t2), p0 its first node, and its Jacobian is the planar one there. That is the
// determinant (x_u × x_v)·n of its map, n = t1 × t2: the ratio of the element's area to the area of its
// reference element, signed by its orientation against n. The drivers above measure in the xy plane, on x
// and y as they are.
struct JacPlane {
  double t1[3], t2[3]; // orthonormal
};
// The plane through a surface element's corners (`nodes` its nodes, corners first), oriented by them: normal
// (p1 - p0) × (p2 - p0) for a triangle, the cross product of the diagonals (p2 - p0) × (p3 - p1) for a
// quadrilateral. False when the corners span no plane (collinear, or all at one point).
bool lum_JacCornerPlane(int shape, const double *crd, const int *nodes, JacPlane *plane);
// The plane of the unit normal n, with tangents chosen from it.
JacPlane lum_JacPlaneOfNormal(const double n[3]);
// The driver of a surface element code (7, 13, 14, 20, 21, 27, 28) measuring in `plane` (null: the xy plane,
// as the drivers above); null for other codes.
typedef void (*JacSurfaceSamplesFn)(const double *crd, const int *nodes, const JacPlane *plane, double *out);
JacSurfaceSamplesFn lum_JacSurfaceSamplesFnOfTyp(EntTyp typ);

// How the elements of a surface are measured. A surface in the xy plane (all its nodes at one z, within 1e-9
// of its extent) is measured there, on x and y as they are, as a planar mesh; a surface flat in another plane
// in that plane, oriented by the sum of its elements' corner normals, so that it reads as it would turned
// into the xy plane (an element turned over reads negative); any other surface each element in the plane of
// its own corners (an element reads negative where it folds over against them; one whose corners span no
// plane reads 0).
struct JacSurfaceMeasure {
  enum Mode { InXY, InPlane, InCornerPlanes } mode = InXY;
  JacPlane plane{}; // InPlane
};
// The measure of the surface made of the elements of the kinds `typs` (count and node list of each, 1-based
// as in the mesh object) over the vertex coordinates `crd`.
JacSurfaceMeasure lum_JacSurfaceMeasureOf(const double *crd, int nbrKinds, const EntTyp *typs,
                                          const int *counts, const int *const *nodes);
// The values at the samples of `set` of a normalised net (the drivers' last step): `net` of the set's
// Jacobian degree (prisms: the uniform net, pyramids: the collapsed hexahedron's).
void lum_JacSampleNet(const JacTableSet *set, const double *net, double *out);
// The same computation on explicit control points by the reference route (table walk, the evaluators):
// used by the tests to check the drivers. `ctrl` holds the element's control points (node order, x y z).
void lum_JacSamplesReference(const JacTableSet *set, const double *ctrl, double *out);

// ---------------------------------------------------------------------------------------------------------
// Jacobians of a mesh.

// Full variant ("Normalized Jacobian") and minimum variant ("Minimal Jacobian") of the surface kinds
// (triangles, quadrilaterals of degree 1..4) and volume kinds. Return the number of kinds computed, or 2
// for a null mesh (also when a value array cannot be allocated: then nothing is attached for that kind);
// *degree receives the highest stored degree of the entry's kinds with elements. The surface entries measure
// the elements of all the surface kinds as one surface (lum_JacSurfaceMeasureOf).
int lum_ComputeSurfaceJacobians(LumObject *mesh, int *degree);
int lum_ComputeVolumeJacobians(LumObject *mesh, int *degree);
int lum_ComputeSurfaceMinJacobians(LumObject *mesh, int *degree);
int lum_ComputeVolumeMinJacobians(LumObject *mesh, int *degree);
// Jacobian degree of an element code, or -1 with "%s : no jacobian for this type of entity !\n".
int lum_Typ2JacDeg(EntTyp typ);
// Samples (full) or minimum (min) of elements 1..count of one kind into values (1-based blocks of
// `samples` values, or one value per element for the minimum). A surface kind is measured as the surface of
// its own elements.
void lum_ComputeJacobiansOfTyp(LumObject *mesh, const double *crd, EntTyp typ, int count, const int *nodes,
                               int samples, double *values);
void lum_ComputeMinJacobiansOfTyp(LumObject *mesh, const double *crd, EntTyp typ, int count, const int *nodes,
                                  int samples, double *values);

// Argument record of the parallel bodies JacobiansPar and MinJacobiansPar.
struct JacobianParArgs {
  LumObject *mesh;
  const double *crd;
  const int *nodes;
  int typ;
  int samples;
  int *counts;      // per worker
  double **buffers; // per worker
  // Surface kinds: how their elements are measured (null: in the xy plane).
  const JacSurfaceMeasure *surface = nullptr;
};
void JacobiansPar(int first, int last, int worker, void *arg);
void MinJacobiansPar(int first, int last, int worker, void *arg);
