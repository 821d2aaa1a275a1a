// Solution inventory: counts, names, degrees and sizes of the solution fields of a LumObject.
//
// The functions that go through every element list visit the 28 lists of edges, triangles, quadrilaterals,
// tetrahedra, pyramids, prisms and hexahedra, each at degrees 1 to 4 (the "list order"). Name buffers are
// the caller's: slots of LUM_SOLUTION_NAME_SIZE characters, slot k (from 1) at character
// k * LUM_SOLUTION_NAME_SIZE, slot 0 untouched. A null object gives 0 or null.
#pragma once

#include "lummsh/object/mesh_object.h"

#include <string>

// The largest degree of a record of the 28 element lists; 0 without element fields.
int lum_GetMaxSolutionDegree(LumObject *object);
int lum_GetNumberOfVertexSolutions(LumObject *object);
// Copies the name of the k-th vertex field into slot k; nothing for a null buffer.
void lum_GetVertexSolutionNames(LumObject *object, char *names);
// The largest record count of the 28 element lists (and, with polygon tables, of the polygon lists).
int lum_GetMaxNumberOfElementSolutions(LumObject *object);
// Fills slot k, when still empty, with the name of the k-th field of each element list in list order.
void lum_GetElementSolutionNames(LumObject *object, char *names);
// d = 2: the largest record count of the edge lists; d = 3: of the triangle and quadrilateral lists; else 0.
int lum_GetMaxNumberOfBoundarySolutions(LumObject *object, int d);

// Kinds 101 (corners) to 129; other kinds print "Warning: <function>: case not considered" (no line end).
int lum_GetNumberOfFields(LumObject *object, SolTyp sol);
// The sum of the component counts of the kind's fields in the object's dimension.
int lum_GetTotalSizeOfFields(LumObject *object, SolTyp sol);
LumSolution *lum_GetSolutionByTyp(LumObject *object, SolTyp sol);
// For the first n records of the kind's list (no more than it holds): nbrEnt becomes `nbrEnt` and the values
// are resized to components[k - 1] * nbrNod * (nbrEnt + 1) doubles for record k, keeping the leading values
// (new ones are 0). Returns 0; a failed resize leaves that record as it was and returns 2.
int lum_reallocSolutionByTyp(LumObject *object, SolTyp sol, int n, int nbrEnt, int nbrNod,
                             const int *components);

// Prints time, iteration and the degree of each element list that holds fields; 2 for a null object or
// status.
int lum_PrintSolutionInfo(LumObject *object, LumStatus *status);
// The lines that lum_PrintSolutionInfo prints, appended to *text instead.
int lum_AppendSolutionInfo(LumObject *object, std::string *text, LumStatus *status);
