// Capping drivers: the section of every volume kind by a plane or a cylinder, gathered into one mesh and
// written with its vertex solutions.
//
// The tetrahedra, pyramids, prisms and hexahedra are cut in that order; the first section that has vertices
// becomes the result and the later ones are appended to it (their vertices after its own). The solution
// file is named after the mesh file: the file name (not its folders) cut at its first ".mesh", else at its
// first ".sol", with ".solb" appended when no ".sol" remains.
//
// The mesh and its solution appear together or not at all: they are staged in `outputs` when it is given
// (the caller commits it with its other files, see output_group.h), else in a group of their own committed
// when both are written. The lines that say them written ("  %% Mesh written in <name>", the mesh's counts,
// the same for the solution) are printed by that commit once both took their names, never for files that a
// failed commit or a failed write left unwritten.
#pragma once

#include "lummsh/object/mesh_object.h"

#include <string>

class LumOutputGroup;

// 0 (also when nothing is cut, then nothing is written); 2 when no object can be made, when the solution
// file would overwrite the mesh file, or when the mesh or the solution cannot be written. With connected
// set, each section's references become its connected component numbers.
int lum_CappingByPlaneAndWrite(LumObject *obj, const char *outName, const double plane[4], int connected,
                               LumOutputGroup *outputs = nullptr);
// The same for the cylinder of the radius about the axis through the centre; the axis is normalised on a
// copy when it is longer than 1e-8.
int lum_CappingByRadialDistanceAndWrite(LumObject *obj, const char *outName, double axis[3],
                                        const double centre[3], double radius,
                                        LumOutputGroup *outputs = nullptr);
// The solution file name of a capping mesh file name.
std::string CappingSolutionName(const std::string &outName);
