/*
 * Collects the vertex solutions of an object as table columns and interpolates them at points from
 * weighted vertices. CheckedFile wraps a replacing file so that the first failed write silences
 * every later print, and close reports whether the file was open, every write succeeded and the
 * commit succeeded. lum_ChainRows orders points into rows and marks where a new chain begins.
 * lum_WriteLineMesh opens a file, prints a polyline mesh into it and closes it, reporting any open
 * or close failure through the same message.
 */
#include "lummsh/editing/line_tables.h"

#include "lummsh/editing/line_extraction.h"

#include <cstdarg>

VertexColumns lum_CollectVertexColumns(LumObject *object) {
  VertexColumns columns;
  int dim = 3;
  LumStatus status{};
  lum_GetDimension(object, &dim, &status);
  const int nbrFields = lum_GetNumberOfVertexSolutions(object);
  for (int i = 1; i <= nbrFields; i++) {
    int nbrEnt = 0, fieldTyp = 0, iteration = 0, degree = 0, nbrNod = 0;
    double time = 0;
    double *values = lum_GetSolutionArray(object, 100, i, &nbrEnt, &fieldTyp, &iteration, &time, &degree,
                                          &nbrNod, &status);
    // A solution whose array is null is skipped without a warning and adds no column.
    if (!values) continue;
    int width = 0;
    switch (fieldTyp) {
    case LUM_SCALAR:
      width = 1;
      break;
    case LUM_VECTOR:
      width = dim == 2 ? 2 : 3;
      break;
    case LUM_METRIC:
      width = dim == 2 ? 3 : 6;
      break;
    case LUM_MATRIX:
      width = dim == 2 ? 4 : 9;
      break;
    default:
      lum_Printf("Warning: the following solution type is unknown   %d \n", fieldTyp);
      // This continue belongs to the for loop, so an unknown kind adds neither a field nor width
      // to K.
      continue;
    }
    columns.fields.push_back({values, width});
    columns.K += width;
  }
  return columns;
}

void VertexColumns::mix(int n, const int *vertices, const double *weights, std::vector<double> &out) const {
  for (const Field &field : fields)
    for (int c = 0; c < field.width; c++) {
      double value = 0;
      for (int k = 0; k < n; k++)
        value += weights[k] * field.values[static_cast<int64_t>(vertices[k]) * field.width + c];
      out.push_back(value);
    }
}

void CheckedFile::print(const char *format, ...) {
  // Once a write has failed, later prints are dropped, so ok_ keeps the first failure.
  if (!file_.get() || !ok_) return;
  va_list args;
  va_start(args, format);
  ok_ = file_.vprint(format, args);
  va_end(args);
}

bool CheckedFile::close() {
  // commit is called only for an open file in which no write failed.
  return file_.get() && ok_ && file_.commit();
}

std::string CheckedFile::failure() const {
  return lum_FileFailure("Error opening file!", shown_, file_.error()) + "\n";
}

int CheckedFile::reportError() const {
  lum_Printf("%s", failure().c_str());
  return LUM_FILE_ERROR;
}

ChainRows lum_ChainRows(int n, const int *list, const int *ball) {
  ChainRows rows;
  // Without a list or a ball array the rows are empty.
  if (!list || !ball) return rows;
  auto joined = [ball](int u, int v) {
    for (int a = 0; a < 2; a++)
      for (int b = 0; b < 2; b++)
        if (ball[2 * u + a] >= 0 && ball[2 * u + a] == ball[2 * v + b]) return true;
    return false;
  };
  for (int i = 0; i < n; i++) {
    const int v = list[i];
    if (v < 0) continue;
    // The first kept point gets 0 because nothing precedes it. A later point gets 1 only when it
    // shares no segment with the previous kept point. Example: points 4 and 5 sharing segment 7
    // get 0 and 0.
    rows.newChain.push_back(!rows.points.empty() && !joined(rows.points.back(), v));
    rows.points.push_back(v);
  }
  return rows;
}

void lum_PrintNaNRow(CheckedFile &file, int lead, int K) {
  for (int k = 0; k < lead + K; k++) file.print("NaN ");
  file.print("  \n");
}

void lum_PrintLineMesh(CheckedFile &file, const LineMesh &mesh) {
  const size_t nbrVer = mesh.verRefs.size();
  // Version 2, as every ASCII mesh is written: the numbers here are 32-bit, and Gmsh and meshio refuse an
  // ASCII version 3.
  file.print("MeshVersionFormatted 2\n  \nDimension\n%d\n\nVertices \n%zu \n", mesh.dim, nbrVer);
  for (size_t v = 0; v < nbrVer; v++) {
    // crd holds three values per vertex even when dim is 2, so the stride stays 3.
    const double *X = &mesh.crd[3 * v];
    if (mesh.dim == 2)
      file.print("%.17g %.17g %d \n", X[0], X[1], mesh.verRefs[v]);
    else
      file.print("%.17g %.17g %.17g %d \n", X[0], X[1], X[2], mesh.verRefs[v]);
  }
  if (mesh.withCorners) {
    file.print("\nCorners \n%zu \n", mesh.corners.size());
    for (int c : mesh.corners) file.print("%d \n", c);
  }
  // edges holds three ints per edge, so the count is size / 3, and the loop stops before any
  // incomplete triple.
  file.print("\nEdges \n%zu \n", mesh.edges.size() / 3);
  for (size_t e = 0; e + 2 < mesh.edges.size(); e += 3)
    file.print("%d %d %d\n", mesh.edges[e], mesh.edges[e + 1], mesh.edges[e + 2]);
  file.print("\nEnd \n\n");
}

int lum_WriteLineMesh(const char *path, const LineMesh &mesh, const char *shown) {
  CheckedFile file(path, shown);
  // Open and close failures both print the failure message and return LUM_FILE_ERROR.
  if (!file.isOpen()) return file.reportError();
  lum_PrintLineMesh(file, mesh);
  if (!file.close()) return file.reportError();
  return 0;
}
