// Values along lines: plot over a segment, plane sections of surface triangles, normals at the vertices of
// boundary edges of a planar mesh.
//
// Each operation samples the vertex fields of a LumObject, orders the samples into chains and writes text
// tables for plotting (a "#" header, one row per point, a row of "NaN" between two chains) and a small ASCII
// mesh of the sampled polylines. Working data lives in vectors that grow with the samples; nothing is kept
// after a call. Output files are opened in the current directory under the names given; every write is
// checked.
#pragma once

#include "lummsh/editing/output_group.h"
#include "lummsh/object/mesh_object.h"

#include <string>

class LumOutputGroup;

// Result of an operation whose output file could not be opened or written ("Error opening file!").
constexpr int LUM_FILE_ERROR = 1;
// Result of a plot over line, a plane extraction or edge normals that found nothing to write, for the
// reason it printed.
constexpr int LUM_NOTHING_PLOTTED = 3;

// The elements plot over line samples in a mesh: the degree-1 triangles and quadrilaterals of a planar mesh,
// the tetrahedra of a volume mesh, and the degree-1 triangles and quadrilaterals of a mesh stored with three
// coordinates that has no tetrahedra and whose triangles and quadrilaterals have all their vertices at one z
// (as Gmsh writes a planar mesh).
enum class LumLineSampling { None, Planar, Volume };
// None when the mesh holds nothing to sample; `refusal` (when given) then receives the message that says
// which kinds are handled and which the mesh has.
LumLineSampling lum_LineSamplingOf(const LumObject *object, std::string *refusal = nullptr);

// Samples every vertex field along the segment P1 P2 into the table `fileName` and the mesh "edges.mesh".
// Each element whose whole chord lies on the segment gives its two ends, interpolated over the element, and
// the chords are merged along the segment: one sample per distinct point, one polyline per stretch that
// they cover, in order from P1 (an element holding P1 or P2 inside gives nothing, as its chord reaches
// beyond the segment). Each sample is the point of the segment where it lies, with its length from P1 in
// space; a sample at a mesh vertex takes the vertex's values and, in a volume mesh, its place. A planar mesh
// is cut in x and y, so there the vertex gives x and y and the segment the height, but for the vertices of a
// mesh edge along which the segment runs, which keep their own. Both files are written together, or neither.
// Results: 0 written; 2 for a mesh of another dimension than 2 or 3 (nothing printed); LUM_FILE_ERROR when
// a file cannot be written; LUM_NOTHING_PLOTTED when the mesh holds nothing to sample, when P1 and P2
// coincide, when they lie so far from the mesh that the line cannot be placed on it (within 1e-6 of the
// mesh's extent), or when the segment crosses no element from side to side (the message is printed, and
// also given in `why`). What the writes printed about the locks of their folder (a wait for another process)
// is given in `why` too, as the output group's report says it. The files wait for a locked folder from
// `lockWait` when given (which a window tells to say the wait as it begins), else from a wait of their own.
int PlotOverLine(LumObject *object, const double P1[3], const double P2[3], const char *fileName,
                 std::string *why = nullptr, LumOutputGroup::LockWait *lockWait = nullptr);
// The same through the planar elements (distances in x and y) or the tetrahedra, whatever the mesh's kinds.
int PlotOverLine2D(LumObject *object, const double P1[3], const double P2[3], const char *fileName,
                   std::string *why = nullptr, LumOutputGroup::LockWait *lockWait = nullptr);
int PlotOverLine3D(LumObject *object, const double P1[3], const double P2[3], const char *fileName,
                   std::string *why = nullptr, LumOutputGroup::LockWait *lockWait = nullptr);

// Whether the points of a plot over line overflow single precision in use, by the rule of a cut plane's
// values: every coordinate a float, and the values of the plane through P1 normal to P2 - P1 (by which the
// sampler places each point along the segment) finite in single precision on the box of the object's
// vertices and of P1 and P2 (lumPlaneDrawable). A planar mesh is cut in x and y, and only those count; the
// heights of its ends are refused only when their difference overflows a double (the rows' heights and
// lengths would). 0 when they fit; else which point is named for it, the one farther outside the vertices'
// box: 1 for P1, 2 for P2, 3 for both when they are as far (and for heights too far apart). `reason` (when
// given) receives what overflows, to be said with the points.
int lum_LinePointsOverflow(const LumObject *object, const double P1[3], const double P2[3],
                           const char **reason = nullptr);

// One cut plane a x + b y + c z + d = 0 and the triangle references it cuts.
struct LumCutPlane {
  double coef[4];
  int nbrRefs;
  const int *refs;
};

// Cuts the degree-1 triangles of the listed references with each plane, writes "%s_%d.dat" (base, plane
// number from 0) for each plane with points when the mesh has vertex fields, and "edges.mesh" with every
// section. 0; LUM_FILE_ERROR when a file cannot be written or would replace an input of `outputs`;
// LUM_NOTHING_PLOTTED, after a message, when no plane gives a point (planes without points beside others
// that have some only get no table) or when a section cannot be chained; LUM_FAILURE when memory runs out.
// The files appear together: staged in `outputs` when given (its owner commits them), else committed here
// once all are written.
int lum_ExtractPlaneSections(LumObject *object, int nbrPlanes, const LumCutPlane *planes, const char *base,
                             LumOutputGroup *outputs = nullptr);

// Unit normals at the vertices of the edges (type 3) of the listed references of a planar mesh, oriented
// away from the centroid of those vertices; writes "normals_vertices_edges.dat" and "normals.mesh" (segments
// of length d along the normals), together as above. The output name is not used. 0; LUM_FILE_ERROR when
// a file cannot be written or would replace an input of `outputs`; LUM_NOTHING_PLOTTED, after a message,
// when no edge has the references, none of them has a normal, or the normals cancel at every vertex;
// LUM_FAILURE without an object or when memory runs out.
int ExtrNormalsFromEdgesAtVertices2D(LumObject *object, int nbrRefs, const int *refs, double d,
                                     const char *outName, LumOutputGroup *outputs = nullptr);
