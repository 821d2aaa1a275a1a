// Reading and writing the mesh of a LumObject in the keyword file format (".meshb" binary, ".mesh" ASCII).
//
// The reader empties the object, then fills the vertices, corners, ridges, normals and every element kind of
// degree 1 to 4 (each with one block transfer straight into the object's arrays, nodes renumbered into
// DefaultNodeOrdering by the *Ordering keywords the file declares) and the polygon tables. Everything read
// is checked: counts against INT_MAX and the file, integers of ASCII and version-4 files against 32 bits
// before they are narrowed, element vertices against the vertex count, polygon tables against their lists.
// A file that fails leaves the object empty and the call returns 2 with the reason in the status (a header
// that cannot be read: "Error while reading mesh file <name>: <reason>"). A vertex with a non-finite
// coordinate refuses the file; a file without End is read with a warning that it may be truncated. The
// vertices or elements of a keyword written in several sections are read from all of them, in file order;
// any other keyword the file repeats is read from its last section, with a warning (WarnOfOpenedFile).
// Writers write under a temporary name and rename when the file is whole; only regular files are read or
// written. The writer writes version 3 (or the version asked for) with the ordering keyword after each
// element keyword, and checks every write and the close. A file that cannot be created, written or closed
// is named in the status with the system's reason ("Error while writing mesh file <name>: No space left on
// device"); after a failed write errno holds that reason (LUM_NOT_REGULAR_FILE for a name that is no regular
// file, 0 when the failure was none of the system's), for lum_FileFailure.
#pragma once

#include "lummsh/object/mesh_object.h"

#include <cstdint>
#include <string>
#include <vector>

// Entry points of the object API: they pass their arguments to the bodies below.
int lum_OpenMesh(LumObject *object, const char *name, LumStatus *status);
int lum_OpenMeshBasic(LumObject *object, const char *name, LumStatus *status);
int lum_WriteMesh(LumObject *object, const char *name, LumStatus *status);

// A name that cannot be opened as given and whose file name holds no ".mesh" is tried with ".meshb", then
// ".mesh" appended. Keywords whose entry in object->kwdReadFlags is 0 are skipped; a read of an object
// without flags makes them (all 1) and stores them in the object, where a caller may edit them before the
// next read.
int lum_OpenMeshLibRmfio(LumObject *object, const char *name, LumStatus *status);
// Vertices in single precision (crdVerFlt), normals only from 3-D version-1 files, no corners, ridges,
// normals at vertices or polygons; every element keyword is read.
int lum_OpenMeshLibRmfioBasic(LumObject *object, const char *name, LumStatus *status);
// A new array of RmfNbrKwd flags, all 1, that the caller frees.
int *NewKeywordReadFlags();

// The lines of one keyword of a file. A keyword outside the keyword table (see RmfUnknownKeyword) has, read
// from an ASCII file, code 0 and its `text` (lines -1 when its block gives no count), and read from a binary
// file its code and the `bytes` of its sections (lines -1). An entry of `more` stands for the sections of the
// keywords outside the table beyond those named (code 0, lines -1). Of ReferenceStrings in an ASCII file,
// `lines` are the records there, and `declared` the count its section gives when larger (its records end
// early: WalkReferenceStrings); `declared` is 0 otherwise.
struct LumKeywordLines {
  int code;
  int64_t lines;
  std::string text = {};
  int64_t bytes = 0;
  int64_t more = 0;
  int64_t declared = 0;
};
// The records of a count that a section does not hold, after the `read` ones that it holds: "record 3 does
// not read", "records 2 to 3 do not read" (the readers' words for a count larger than the records there).
std::string lum_RecordsThatDoNotRead(int64_t read, int64_t count);
// lum_OpenMeshLibRmfio, and in `notKept` (emptied first) the keywords with lines in the file read that a mesh
// written from the object will not hold, in code order: those the object keeps nothing of, those it keeps
// and lum_WriteMesh does not write (polygons), and those its kwdReadFlags skipped; then the keywords outside
// the table that hold anything, in file order, the first RMF_UNKNOWN_KEYWORDS_NAMED met each once, and one
// entry counting the sections of the others. The tools that write the mesh they read name them.
int lum_OpenMeshListingNotKept(LumObject *object, const char *name, std::vector<LumKeywordLines> *notKept,
                               LumStatus *status);

int lum_WriteMeshLibRmfio(LumObject *object, const char *name, LumStatus *status);
// 1 for the keywords whose lines lum_WriteMesh writes from the object's arrays (vertices, corners, edges,
// normals, normals at vertices, ridges, every element kind), and for the *Ordering keywords, whose node
// orders the reader applies to the elements and the writer declares anew; 0 for any other code.
int lum_WriteMeshHolds(int code);
// The same in another format version (1 to 4); lum_WriteMeshLibRmfio writes version 3.
int lum_WriteMeshVersion(LumObject *object, const char *name, int version, LumStatus *status);

// 1 when both paths name one existing file (the same device and inode: through symbolic links or hard links
// alike), else 0. Tools call it to refuse an output that would overwrite one of their inputs.
int lum_SameFile(const char *a, const char *b);

// The rest of the area.
#include "lummsh/io/file_names.h"
#include "lummsh/io/node_position_conversion.h"
#include "lummsh/io/polygon_tessellation.h"
#include "lummsh/io/read_signal_handlers.h"
#include "lummsh/io/solution_reader.h"
#include "lummsh/io/solution_writer.h"
#include "lummsh/io/surface_import.h"
