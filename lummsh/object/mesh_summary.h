// Bounding boxes and mesh summaries: whole-object services.
//
// Boxes are xmin, xmax, ymin, ymax, zmin, zmax, with minimum and maximum that ignore a NaN operand; the
// summaries print through lum_Printf.
#pragma once

#include "lummsh/object/mesh_object.h"

#include <initializer_list>
#include <string>

// The box of all vertices (crdVer, else crdVerFlt); six zeros without vertices.
int lum_GetBoundingBox(LumObject *object, double bbox[6], LumStatus *status);
// The box of every node of the valid edges, triangles and quadrilaterals of degrees 1 to 4, else of all
// vertices. With fromParameterFile set it prints a line and leaves bbox to the parameter file.
int lum_GetSurfaceBoundingBox(LumObject *object, double bbox[6], int fromParameterFile, LumStatus *status);
// The dimension and the count of every kind the object holds; 2 for an object without a mesh.
int lum_PrintMeshInfo(LumObject *object, LumStatus *status);
// The lines that lum_PrintMeshInfo prints, appended to *text instead.
int lum_AppendMeshInfo(LumObject *object, std::string *text, LumStatus *status);
// The refusal of an operation that handles only the `handled` element kinds, for a mesh that holds none of
// them: "  ERROR: nothing to do: this tool handles only[ (degree 1)] <their labels><handledMore> \n" and
// "  The mesh has <the kinds it holds, or no element><meshMore> \n". "" when the mesh holds one of them.
std::string lum_HandledKindsRefusal(const LumObject *object, std::initializer_list<EntTyp> handled,
                                    const std::string &handledMore = "", const std::string &meshMore = "");
// n right-aligned in 15 characters with blanks between thousands groups, in a new 200-character buffer
// (caller frees): 1234567 gives "      1 234 567".
char *lum_FormatInteger(int n);
// n with commas between thousands groups: 1234567 prints 1,234,567, -1234 prints -1,234.
void lum_PrintGroupedDigits(int n);
void lum_PrintGroupedInteger(int n);
// One line per vertex field with its minimum and maximum: the values of a scalar, the selected component or
// length (selector) of a vector, the determinant of a metric or matrix.
int lum_PrintVertexSolutionRanges(LumObject *object, int selector, LumStatus *status);
// The count of entities drawn through the curved path: every kind of degree 2 to 4, and the degree-1
// quadrilaterals, pyramids, prisms and hexahedra.
int lum_GetNumberOfHOEntities(LumObject *object, LumStatus *status);
// Replaces the vertices, triangles and edges of the object by those of nbrPatch surface patches (vertices,
// single-precision normals 1-based, triangles numbered from 1 in the patch, one reference per patch) and
// nbrLine polylines (vertices, one reference per line); vertices take the reference of their block.
int lum_SetMeshFromPatches(LumObject *object, int *dim, int nbrPatch, int nbrLine,
                           const double *const *patchCrd, const float *const *patchNor,
                           const int *patchNbrVer, const int *patchNbrTri, const int *const *patchTri,
                           const int *patchRef, const int *lineNbrVer, const double *const *lineCrd,
                           const int *lineRef, LumStatus *status);
