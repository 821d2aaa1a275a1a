// Surface check and completion.
//
// Volume meshes often come with an incomplete surface: boundary faces without surface elements, surface
// elements without the solutions the volume elements carry. The check completes both, per degree 1 to 4,
// on the four volume kinds of the degree in the order tetrahedra, pyramids, prisms, hexahedra:
//   1. every boundary face of every volume reference that has no surface element becomes one, with the
//      reference of its volume elements (each reference is closed on its own, so a face between two
//      references is added once per side, oriented out of each);
//   2. every surface element, old and new, gets for each field of the volume solutions a new field record
//      holding the values of the volume element it lies on, aligned with its own node order;
//   3. the completed mesh and solutions are written when asked.
// The object is completed in place. Surface solution records already in the object stay where they are (with
// zeros on the new surface elements); the new records follow them at the end of their list. Values without a
// source (a surface element on no volume face, a field a volume kind does not have or that does not fit) are
// 0 and are never read from a field that is not there.
#pragma once

#include "lummsh/object/mesh_object.h"

// The whole check. Writes the mesh (and the solutions, with a name) only when `write` is 1; verbose prints
// the summaries. Returns 0, or 2 for a null object.
int checksurfMesh(LumObject *object, const char *meshName, const char *solName, int write, int verbose);

// Adds into `temp` (an object without vertices, numbered on `object`'s vertices) the missing surface elements
// of one degree's four volume kinds (counts and EntTyp in slot order), filling the Srf2Vol rows of the
// existing surface elements on the way. Returns the number added, 2 for a degree outside 1 to 4.
int addSurfaceMeshFromVolumeObjects(LumObject *object, const int counts[4], const EntTyp volTyps[4],
                                    int *triSrf2Vol, int *quaSrf2Vol, LumObject *temp, int verbose,
                                    LumStatus *status);

// Adds one surface solution record per volume field index to the triangle and quadrilateral lists of the
// degree (for each surface kind whose Srf2Vol table is given, zero-filled, count + 1 rows). Returns 0.
int addSurfaceSolutionsFromVolumeObjects(LumObject *object, const int counts[4], const EntTyp volTyps[4],
                                         const SolTyp solTyps[4], int *triSrf2Vol, int *quaSrf2Vol,
                                         LumStatus *status);

// The missing surface elements of one degree and the volume values on them, without changing the object.
// Faces come per volume kind, per reference (ascending), in the order of lum_GetSurfaceFacesByTypAndRef:
// packed node lists (no row 0) and references. Values come per volume kind, per reference, per field of the
// kind, per face: the field's components at each face node. fieldTyps[i - 1] is the FieldTyp of field i of
// the last kind that has it, for i = 1 .. *nbrFields. Every array is new (the caller frees). Returns the
// number of faces collected; -1, nothing handed out and the status set, when memory runs out.
int getSurfaceMeshAndSolutionsFromVolumeObjects(LumObject *object, const int counts[4],
                                                const EntTyp volTyps[4], const SolTyp solTyps[4],
                                                int *triSrf2Vol, int *quaSrf2Vol, int *nbrFields,
                                                int **fieldTyps, int *nbrTri, int **triNodes, int **triRefs,
                                                double **triValues, int *nbrQua, int **quaNodes,
                                                int **quaRefs, double **quaValues, LumStatus *status);
