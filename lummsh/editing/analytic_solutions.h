// Closed-form scalar fields for test solutions with known values.
//
// Each field is a pure function of a point (x, y, z) and, for some, a length p; lum_WriteAnalyticSolution
// puts `AnalyticTest` at the vertices and writes it, lum_ConstructAnalyticSolution evaluates a field chosen
// by keyword at the solution nodes of the triangles and quadrilaterals.
#pragma once

#include "lummsh/object/mesh_object.h"

double AnalyticMode(double x, double y, double z, double p);
double AnalyticGaussRad(double x, double y, double z, double p);
double AnalyticGaussRad1(double x, double y, double z, double p);
double AnalyticSolQ1(double x, double y, double z);
double AnalyticSolQ2(double x, double y, double z);
double AnalyticSolP1(double x, double y, double z);
double AnalyticSolP2(double x, double y, double z);
double AnalyticPlaneWave(double x, double p);
double AnalyticSolKav(double x, double y, double z);
double AnalyticTest(double x, double y, double z, double p);

// Puts AnalyticTest at every vertex as a new scalar vertex field, in front of the object's vertex fields,
// and writes the vertex fields to solName (keyword and degree are only printed). 0, or 2 when the file
// cannot be written.
int lum_WriteAnalyticSolution(LumObject *obj, const char *solName, const char *keyword, int degree, double p,
                              LumStatus *status);
// Evaluates the field of `keyword` ("Mode", "GaussRad", ..., case-sensitive) at the degree-`degree` solution
// nodes of every triangle and quadrilateral kind; the values are not kept. 0; 2 for an unknown keyword or a
// degree outside 0..10, before anything is computed.
int lum_ConstructAnalyticSolution(LumObject *obj, const char *name, const char *keyword, int degree, double p,
                                  LumStatus *status);
