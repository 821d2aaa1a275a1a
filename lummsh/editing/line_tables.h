// What the line extractions share: the vertex fields as table columns, checked text output, the row order of
// chains with their separators, and the ASCII mesh of a polyline.
#pragma once

#include "lummsh/core/core.h"
#include "lummsh/object/mesh_object.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// The reference groups of lum_GetEntitiesByReference, freed with lum_FreeRefEntitiesArray.
struct RefGroupsDeleter {
  void operator()(RefEntityList *groups) const { lum_FreeRefEntitiesArray(groups); }
};
using RefGroups = std::unique_ptr<RefEntityList, RefGroupsDeleter>;

// The vertex fields as K table columns: Scalar 1, Vector 2 or 3, Metric 3 or 6, Matrix 4 or 9 columns for a
// planar or a volume mesh. A field of another kind prints a warning and gives no column.
struct VertexColumns {
  struct Field {
    const double *values;
    int width;
  };
  std::vector<Field> fields;
  int K = 0;

  // Appends to `out` the K values mixed from n vertices with their weights.
  void mix(int n, const int *vertices, const double *weights, std::vector<double> &out) const;
};
VertexColumns lum_CollectVertexColumns(LumObject *object);

// A text file written with checks: any failed write or close is remembered with its reason. The text goes
// to a temporary file renamed over the name by close(), so that a failed write leaves the old file whole.
class CheckedFile {
public:
  // Writes `path` (a staged name, or the target itself); the messages name `shown` (the target; `path`
  // when null).
  explicit CheckedFile(const char *path, const char *shown = nullptr)
      : file_(path), shown_(shown  ? shown
                            : path ? path
                                   : "") {}
  CheckedFile(const CheckedFile &) = delete;
  CheckedFile &operator=(const CheckedFile &) = delete;
  bool isOpen() const { return file_.get() != nullptr; }
  void print(const char *format, ...) __attribute__((format(printf, 2, 3)));
  // Closes the file and gives it its name; true when it was open and every write, the close and the rename
  // succeeded. A file never closed is removed.
  bool close();
  // Why the file could not be opened, written or closed: "Error opening file! <shown>: <the system's
  // reason>\n" (lum_FileFailure).
  std::string failure() const;
  // Prints the failure and returns LUM_FILE_ERROR.
  int reportError() const;

private:
  LumReplacingFile file_;
  std::string shown_;
  bool ok_ = true;
};

// The rows of a chain order: the points of the filled positions of `list` (n positions), each marked when it
// does not continue the row before it through a segment (the ball of each point holds its two segments).
struct ChainRows {
  std::vector<int> points;
  std::vector<char> newChain;
};
ChainRows lum_ChainRows(int n, const int *list, const int *ball);

// Writes a row of "NaN": `lead` of them, then one per column, then "  \n".
void lum_PrintNaNRow(CheckedFile &file, int lead, int K);

// A polyline mesh: vertices (x, y, z and a reference each), corners (vertex numbers from 1), edges (two
// vertex numbers from 1 and a reference each).
struct LineMesh {
  int dim = 3;
  std::vector<double> crd;
  std::vector<int> verRefs;
  bool withCorners = true;
  std::vector<int> corners;
  std::vector<int> edges;
};
// Prints the mesh in the ASCII keyword format, coordinates to 17 significant digits (they read back as the
// same doubles).
void lum_PrintLineMesh(CheckedFile &file, const LineMesh &mesh);
// Writes the mesh to the file `path`, named `shown` in the messages (`path` when null); 0, or LUM_FILE_ERROR
// after the message.
int lum_WriteLineMesh(const char *path, const LineMesh &mesh, const char *shown = nullptr);
