// Draw types: the vocabulary of everything the scene draws.
//
// A draw type (`LumDrawType`, codes 0 to LUM_DRAW_MAX) says what one drawable holds (vertices, edges, faces
// of a degree, markers, a palette) and where its elements come from (the mesh, a clipping or capping cut, the
// user cut plane, a surface rebuilt from volume elements, a custom selection). One table describes every code
// once: its name, node and vertex counts, the mesh entity type its elements are read from, whether its faces
// come from volume elements, and which element family a per-element field on it belongs to. The functions
// below only look that table up; they are pure and print their warnings on standard output.
#pragma once

#include "render/draw_type_table.h"

typedef int LumDrawType;

// The first and last codes; the last is the last row of the table.
constexpr LumDrawType LUM_DRAW_MIN = LUM_DRAW_VERTEX, LUM_DRAW_MAX = LUM_DRAW_COUNT - 1;

// The name followed by one blank ("Triangle "); "Unknown " for codes without a name.
const char *LumDrawTyp2Name(int type);
// The code of a name written without the trailing blank, or -1.
int LumDrawName2Typ(const char *name);
// Nodes of one element (0 when undefined; -1 with a warning for the polygon kinds).
int LumDrawTyp2Siz(int type);
// Vertices (corner nodes) of one element (0 with a warning when undefined; -1 for the polygon kinds).
int LumDrawTyp2SizP1(int type);
// The EntTyp of the mesh object the elements are read from (0 with a warning when there is none).
int LumDraw2MshType(int type);
// True for the face types whose elements come from volume elements (40-47, 49-64, 69-76).
bool LumDrawTypFromVolume(int type);
// Polynomial degree of a field with n values per element on this draw type, or -1.
int LumSolDeg(int type, int n);
