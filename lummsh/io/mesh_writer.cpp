/*
 * Writes a mesh object to a file through the Rmf keyword-block calls. lum_WriteMeshVersion checks
 * its arguments, opens the file with the object's dimension, and hands the handle to a
 * MeshWriting. That writer emits keywords in a fixed order: vertices, corners, linear edges,
 * normals, normal-at-vertex pairs, ridges, higher-degree edges, then each other shape at degrees 1
 * to 4. The first failing step sets the status and ends the run, and the partly written file is
 * then discarded rather than closed. lum_WriteMeshHolds reports which keyword codes this writer
 * can emit.
 */
#include "lummsh/io/mesh_io.h"

#include "lummsh/core/core.h"
#include "lummsh/io/file_names.h"
#include "lummsh/rmf/rmf.h"

#include <cerrno>
#include <string>

namespace {

// One write of one object; each step returns false after it has set the status.
class MeshWriting {
public:
  // Only pointers are kept, so the object, name and status must outlive run().
  MeshWriting(const LumObject *object, int64_t file, const char *name, LumStatus *status)
      : object_(object), file_(file), name_(name), status_(status) {}

  bool run() {
    const LumObject *o = object_;
    int dim = o->dim;
    // Vertices need both coordinates and references; otherwise the keyword is still begun, with
    // count 0, and no block follows. Arrays are 1-based with stride 3, so vertex 1 starts at
    // crdVer[3] and the last vertex at crdVer[3 * nbrVer].
    int nbrVer = o->crdVer && o->Ver.ref ? o->Ver.nbr : 0;
    if (!begin(RmfVertices, nbrVer) ||
        (nbrVer &&
         !RmfWriteBlock(file_, RmfVertices, 1, nbrVer, 0, nullptr, nullptr, RmfDoubleVec, dim, &o->crdVer[3],
                        &o->crdVer[3 * nbrVer], RmfInt, &o->Ver.ref[1], &o->Ver.ref[nbrVer])))
      return writeError(RmfVertices);
    const LumEntityArrays &cor = o->Cor;
    if (present(cor) &&
        !(begin(RmfCorners, cor.nbr) && RmfWriteBlock(file_, RmfCorners, 1, cor.nbr, 0, nullptr, nullptr,
                                                      RmfInt, &cor.nod[1], &cor.nod[cor.nbr])))
      return writeError(RmfCorners);
    // Linear edges are written before normals and ridges, while edges of degree 2 to 4 come after
    // the ridges.
    if (!writeElements(LUM_EDGE, 1)) return false;
    int nbrNor = o->crdNor ? o->nbrNor : 0;
    if (nbrNor && !(begin(RmfNormals, nbrNor) &&
                    RmfWriteBlock(file_, RmfNormals, 1, nbrNor, 0, nullptr, nullptr, RmfDoubleVec, dim,
                                  &o->crdNor[3], &o->crdNor[3 * nbrNor])))
      return writeError(RmfNormals);
    // Each row is two ints from index 2, so 5 pairs run from norAtVer[2] to norAtVer[10].
    int pairs = o->norAtVer ? o->nbrNorAtVer : 0;
    if (pairs && !(begin(RmfNormalAtVertices, pairs) &&
                   RmfWriteBlock(file_, RmfNormalAtVertices, 1, pairs, 0, nullptr, nullptr, RmfIntVec, 2,
                                 &o->norAtVer[2], &o->norAtVer[2 * pairs])))
      return writeError(RmfNormalAtVertices);
    const LumEntityArrays &rid = o->Rid;
    if (present(rid) &&
        !(begin(RmfRidges, rid.nbr) && RmfWriteBlock(file_, RmfRidges, 1, rid.nbr, 0, nullptr, nullptr,
                                                     RmfInt, &rid.nod[1], &rid.nod[rid.nbr])))
      return writeError(RmfRidges);
    for (int degree = 2; degree <= 4; degree++)
      if (!writeElements(LUM_EDGE, degree)) return false;
    // Six shapes at four degrees make 24 calls, and each one does nothing when its kind has no
    // entities.
    for (int shape : {LUM_TRI, LUM_QUA, LUM_TET, LUM_PYR, LUM_PRI, LUM_HEX})
      for (int degree = 1; degree <= 4; degree++)
        if (!writeElements(shape, degree)) return false;
    return true;
  }

private:
  // An array counts only when it has a positive count and node storage.
  static bool present(const LumEntityArrays &arrays) { return arrays.nbr > 0 && arrays.nod; }

  bool begin(int code, int64_t count) { return RmfBeginKeyword(file_, code, count); }

  // The message names the keyword from the first column of the keyword table and carries the
  // file's system error. It always returns false, so callers can return its result directly.
  bool writeError(int code) {
    const std::string words =
        std::string("Error while writing ") + RmfKeywordTable[code][0] + " in mesh file";
    lum_SetStatus(status_, "%s\n", lum_FileFailure(words.c_str(), name_, RmfGetSystemError(file_)).c_str());
    return false;
  }

  // An element kind's keyword, then its *Ordering keyword with the rows of DefaultNodeOrdering.
  bool writeElements(int shape, int degree) {
    const LumKind *kind = lum_KindOfTyp(lum_ShapeDeg2Typ(shape, degree));
    const LumEntityArrays &arrays = lum_Arrays(object_, *kind);
    // Elements without references are skipped entirely rather than written without them.
    if (!present(arrays) || !arrays.ref) return true;
    // n elements of k nodes span nod[k] to nod[k * n]; for example, k = 3 and n = 10 gives nod[3]
    // to nod[30].
    int n = arrays.nbr, k = kind->nodes;
    if (!begin(kind->keyword, n) ||
        !RmfWriteBlock(file_, kind->keyword, 1, n, 0, nullptr, nullptr, RmfIntVec, k, &arrays.nod[k],
                       &arrays.nod[int64_t(k) * n], RmfInt, &arrays.ref[1], &arrays.ref[n]))
      return writeError(kind->keyword);
    // The nodes of a linear element are its vertices, in the one order every reader knows; ASCII files leave
    // their *Ordering keywords out, which other readers of ASCII files (meshio among them) refuse.
    if (degree == 1 && RmfIsAsciiFile(file_)) return true;
    // k rows of c lattice coordinates each, with the last row starting at rows[c * (k - 1)].
    const int *rows = DefaultNodeOrdering(shape, degree);
    int c = lum_LatticeDim(shape);
    if (!begin(kind->ordering, k) || !RmfWriteBlock(file_, kind->ordering, 1, k, 0, nullptr, nullptr,
                                                    RmfIntVec, c, &rows[0], &rows[c * (k - 1)]))
      return writeError(kind->ordering);
    return true;
  }

  const LumObject *object_;
  int64_t file_;
  const char *name_;
  LumStatus *status_;
};

} // namespace

// Returns 1 for the fixed keywords, for any element kind's keyword and for any kind's ordering
// keyword, and 0 for everything else.
int lum_WriteMeshHolds(int code) {
  if (code == RmfVertices || code == RmfCorners || code == RmfRidges || code == RmfNormals ||
      code == RmfNormalAtVertices || lum_KindOfKeyword(code))
    return 1;
  for (const LumKind &kind : lumElementKinds())
    if (kind.ordering == code) return 1;
  return 0;
}

int lum_WriteMeshVersion(LumObject *object, const char *name, int version, LumStatus *status) {
  errno = 0; // a failure the system gives no reason for leaves none
  if (lum_CheckFileArguments(object, name, "NULL (MshFile)   parameter on input\n", status) != LUM_SUCCESS)
    return LUM_FAILURE;
  // A zero handle means the open failed.
  int64_t file = OpenForWriting(name, "mesh", version, object->dim, status);
  if (!file) return LUM_FAILURE;
  lum_SetStatusDetail(status, "%s", name);
  // The file takes its name only when it is whole: a failure removes what was written.
  const bool written = lum_Guard(status, [&] {
                         return MeshWriting(object, file, name, status).run() ? LUM_SUCCESS : LUM_FAILURE;
                       }) == LUM_SUCCESS;
  if (!written) {
    // The system error is read before the discard and then put back in errno, so the caller sees
    // the cause of the failed write.
    const int error = RmfGetSystemError(file);
    RmfDiscardFile(file);
    errno = error;
    return LUM_FAILURE;
  }
  if (!RmfCloseFile(file)) {
    // errno is saved before the status message is built and restored afterwards.
    const int error = errno;
    lum_SetStatus(status, "%s\n", lum_FileFailure("Error while writing mesh file", name, error).c_str());
    errno = error;
    return LUM_FAILURE;
  }
  return LUM_SUCCESS;
}

int lum_WriteMeshLibRmfio(LumObject *object, const char *name, LumStatus *status) {
  // Fixes the version at 3.
  return lum_WriteMeshVersion(object, name, 3, status);
}

// The default entry point, which writes through the version-3 path.
int lum_WriteMesh(LumObject *object, const char *name, LumStatus *status) {
  return lum_WriteMeshLibRmfio(object, name, status);
}
