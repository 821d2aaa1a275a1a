// The modes that main runs itself (conversion, analytic solution, normals at edge vertices), the surface
// completion driver they share with the main window, and the plane-file reader of -extr.
//
// main prints the banner before calling a mode and passes the mode's usage printer, which the mode prints on
// every run. Like the runners of tools.h they return the exit code and never end the process.
#pragma once

#include "lummsh/object/mesh_object.h"

class LumOutputGroup;

int runConvert(int argc, char **argv, void (*usage)());
int runSolana(int argc, char **argv, void (*usage)());
int runNormalsVerEdg(int argc, char **argv, void (*usage)());

// Completes the object with its missing surface elements and their solutions, then writes the mesh (and the
// solutions when a name is given) when a mesh name is given, staged in `outputs` when given (its owner
// commits them), else together. 0, or 2 when the completion or a write failed.
int launchSurfaceReconstruction(LumObject *object, const char *meshName, const char *solName,
                                LumOutputGroup *outputs = nullptr);

// Reads the planes of a -extr parameter file and writes their sections ("%s_%d.dat" from outBase,
// "edges.mesh"), staged in `outputs` when given (else together). 0; 1 when the file cannot be opened, when
// its plane and reference counts differ, when no plane of it can be read, or when an output cannot be
// written or would replace a file of `outputs`' inputs; otherwise the code of lum_ExtractPlaneSections (not
// 0 when its planes find nothing to write).
int extrFromParameterFile(LumObject *object, const char *parameterFile, const char *outBase,
                          LumOutputGroup *outputs = nullptr);
