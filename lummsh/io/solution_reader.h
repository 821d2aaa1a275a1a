// Reading solution fields (".sol" ASCII, ".solb" binary) into a LumObject whose mesh is already read.
//
// Every solution keyword of the file becomes the object's list of its kind: one LumSolution record per field,
// values at vertices, one value set per element (SolAt keywords, degree 0), or values at the nodes of curved
// elements (HOSolAt keywords, solution degree 0 to 10 with the node count of that degree). A SolAt keyword
// and the HO keyword of element degree 1 fill the same list, the HO keyword last. Values given at other node
// positions (the NodesPositions keyword after an HO keyword) are converted to the default nodes
// (node_position_conversion.h). Names come from ReferenceStrings. 3-D metrics are filed
// m11 m12 m22 m13 m23 m33 and held m11 m12 m13 m22 m23 m33.
//
// Everything read is checked before it is used: line counts against the object's entity counts, solution
// headers against their element kind and degree. A file that fails leaves the object as it was and the call
// returns LUM_FAILURE with the reason in the status (for a file that exists but whose header cannot be read,
// "Error while reading solution file <name>: <reason>"). A keyword whose header is unusable is only
// rejected: its list is emptied, the reason is in the status and printed as a warning, and the call still
// succeeds, unless no field at all is read ("Error while reading solution file <name>: no solution field
// read"). A Time or Iterations value that does not read (a word, nothing, text glued to the number, an
// iteration beyond 32 bits) is ignored with a warning naming the keyword and the text. A file without End is
// read with a warning that it may be truncated.
#pragma once

#include "lummsh/object/mesh_object.h"

#include <cstdint>
#include <string>
#include <vector>

// Entry of the object API: passes its arguments to lum_OpenSolutionLibRmfio.
int lum_OpenSolution(LumObject *object, const char *name, LumStatus *status);

// A name whose file name holds ".mesh" is cut before it; the name is tried as it is, then (unless its file
// name holds ".sol") with ".solb" and ".sol" appended. The status detail receives the name opened.
int lum_OpenSolutionLibRmfio(LumObject *object, const char *name, LumStatus *status);
// The file names the solution reader tries for `name`, in order (see lum_OpenSolutionLibRmfio).
std::vector<std::string> lum_SolutionFileCandidates(const char *name);
// Whether `status`, after a failed lum_OpenSolution of `name`, says that no file of its names exists ("Cannot
// open solution file <name>.[sol[b]]", however the status cuts it), as opposed to one that exists and cannot
// be opened or read. A message cut within the name cannot tell them apart: it is taken for a missing file.
bool lum_SolutionMissing(const char *name, const LumStatus &status);

// The records of one solution keyword whose header the caller has read (NbrTyp fields of the given types,
// SolSiz values per line, `count` lines, degree and nbrNod of an HO keyword): a new list the caller owns, or
// null when the keyword is rejected (warning printed or reason in the status) or cannot be read.
LumSolution *ReadSolutionRecord(int64_t file, int version, int code, int nbrTyp, int solSiz, const int *types,
                                int count, int degree, int nbrNod, int dim, int iteration, double time,
                                LumStatus *status);

// Names the object's fields from the ReferenceStrings lines of the file `name` (integers are 64-bit in
// version 4); a line that does not read is named in a warning (see ForEachReferenceString). Returns 0.
int ReadSolutionNames(int64_t file, int version, LumObject *object, const char *name);
// Names record `index` (from 1) of the list that solution keyword `code` fills: 0, or 2 with a message.
int SetSolutionNameByKeyword(LumObject *object, int code, int index, const char *text);

// The vertex fields of two files, those of the first file first, become the object's vertex list. The
// object takes the first file's dimension; both files must have the same dimension and line count, and that
// count must be the object's vertex count when the object has vertices.
int lum_OpenSolutionFromTwoFiles(LumObject *object, const char *name1, const char *name2, LumStatus *status);
// The vertex list becomes the fields numbered fields[0..n-1] (from 1) of the file's SolAtVertices, in that
// order; numbers outside the file's fields are skipped with a message. The object takes the file's dimension.
int lum_OpenSolutionFields(LumObject *object, const char *name, int n, const int *fields, LumStatus *status);
