// Tool operations that no option of lumoq4 selects, kept for any front end that wants them: a basic read and
// write of a mesh that may change its dimension, a count of elements per reference, the general usage and
// the help of every tool under the name of the post-processing front end (lumpp), and a writer of
// independent tetrahedra.
//
// The runners follow the conventions of tool_conventions.h (option scan, messages, output names, exit
// codes); like every runner they return the exit code and never end the process.
#pragma once

// Reads -in, optionally forces its dimension (-dr dim axis: 2 drops the axis, 3 inserts a zero coordinate
// at it; nothing when the mesh already has that dimension) and writes it under the ".o" name rule (-out,
// -ascii).
void usageBasicIO();
int runBasicIO(int argc, char **argv, int *readFlags);

// Prints the number of elements of the -typ kind per reference (those of -ref only, when given) and their
// sum. 2 for an unknown type name.
void usageCountEntities();
int runCountEntities(int argc, char **argv, int *readFlags);

// The tools and the basic operations of the front end, one line each.
void usageGeneral();
// The title and usage of every tool; 0.
int helpAllModes();

// Writes the n tetrahedra whose vertices are the 4n points of `crd` (three doubles each; tetrahedron k is
// made of the vertices 4k-3 to 4k) as an ASCII mesh of version 2 with every digit of the coordinates, after
// the line "write mesh: <name>". The file appears under its name only when it is whole. 0; 1 after "Error
// opening file!" when it cannot be created, or after "Error writing file <name>" when a write fails or the
// arguments give no tetrahedra to write (a null count, a negative one, no coordinates for a positive one, a
// coordinate that is not finite): the file is then left as it was.
int writeTetrahedraAscii(const char *name, const int *n, const double *const *crd);
