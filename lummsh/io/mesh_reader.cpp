#include "lummsh/io/mesh_io.h"

#include "lummsh/core/core.h"
#include "lummsh/io/file_names.h"
#include "lummsh/io/reference_strings.h"
#include "lummsh/rmf/rmf.h"

#include <algorithm>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Whether a number of numbers[0..count) lies outside 1..limit: four at a time, without a branch.
bool anyOutside(const int *numbers, size_t count, int limit) {
  if (limit <= 0) return count > 0;
  size_t i = 0;
  bool bad = false;
#if defined(__SSE2__)
  // v - 1 > limit - 1 as unsigned numbers, compared as signed ones with the top bits flipped.
  const __m128i one = _mm_set1_epi32(1), flip = _mm_set1_epi32(INT_MIN),
                top = _mm_set1_epi32((limit - 1) ^ INT_MIN);
  __m128i outside = _mm_setzero_si128();
  for (; i + 4 <= count; i += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(numbers + i));
    outside = _mm_or_si128(outside, _mm_cmpgt_epi32(_mm_xor_si128(_mm_sub_epi32(v, one), flip), top));
  }
  bad = _mm_movemask_epi8(outside) != 0;
#endif
  for (; i < count; i++) bad |= static_cast<unsigned>(numbers[i]) - 1u >= static_cast<unsigned>(limit);
  return bad;
}

constexpr double MEBIBYTE = 1048576.0;

// Gmsh's serendipity elements (its incomplete second order): no kind has their node counts, and its files
// write them under the linear keyword.
const struct {
  int shape, nodes;
  const char *name;
} kSerendipity[] = {{LUM_QUA, 8, "quadrilaterals"}, {LUM_HEX, 20, "hexahedra"}};

// One read of one file into one object. Each step returns false after it has set the status.
class MeshReading {
public:
  MeshReading(LumObject *object, int64_t file, int version, const std::string &name, const int *flags,
              bool basic, LumStatus *status)
      : object_(object), file_(file), version_(version), name_(name), flags_(flags), basic_(basic),
        status_(status) {}

  bool run() {
    readOrderings();
    if (!readVertices()) return false;
    const LumKind *edges = lum_KindOfTyp(LUM_TYP_EDG);
    if (wanted(RmfEdges) && !readElements(*edges)) return false;
    if (!basic_) {
      if (wanted(RmfCorners) && !readCorners()) return false;
      if (wanted(RmfRidges) && !readRidges()) return false;
    }
    if (!readNormals()) return false;
    if (!basic_ && wanted(RmfNormalAtVertices) && !readNormalsAtVertices()) return false;
    for (const LumKind &kind : lumElementKinds()) {
      if (kind.typ == LUM_TYP_EDG) continue;
      if (wanted(kind.keyword) && !readElements(kind)) return false;
    }
    return basic_ || readPolygons();
  }

private:
  bool wanted(int code) const { return basic_ || !flags_ || flags_[code]; }

  // The element kind of the shape of keyword `code` whose records have `nodes` nodes, of a higher degree;
  // null when there is none.
  static const LumKind *higherDegreeKind(int code, int nodes) {
    const LumKind *written = lum_KindOfKeyword(code);
    if (!written) return nullptr;
    for (const LumKind &kind : lumElementKinds())
      if (kind.shape == written->shape && kind.degree > written->degree && kind.nodes == nodes) return &kind;
    return nullptr;
  }

  // The serendipity element of the shape of keyword `code` whose records have `nodes` nodes; null when
  // there is none.
  static const char *serendipityName(int code, int nodes) {
    const LumKind *written = lum_KindOfKeyword(code);
    if (!written || written->degree != 1) return nullptr;
    for (const auto &element : kSerendipity)
      if (element.shape == written->shape && element.nodes == nodes) return element.name;
    return nullptr;
  }

  bool readError(int code) {
    // An ASCII keyword whose lines hold more numbers than its records (Gmsh writes its 27-node hexahedra
    // under Hexahedra): where the nodes make an element of a higher degree, the message names its keyword and
    // the ordering block that gives the writer's node order; where they make a serendipity element, which
    // has no keyword, it names that element and the complete one to make instead; where each line holds one
    // record and numbers follow the last, it names the numbers of the section and of its records. A number
    // with text glued to it (7.25 read as a reference, 1.25-3.5) is named with its record.
    RmfLineLayout layout;
    if (RmfGetLastError(file_) == -47 &&
        RmfExpandFormat(code, object_->dim, version_, 64, 0, nullptr, 1, INT_MAX, &layout)) {
      const int numbers = RmfGetNumbersPerLine(file_);
      const LumKind *kind = higherDegreeKind(code, numbers - 1);
      int64_t firstLine = 0, section = 0;
      RmfGetSectionNumbers(file_, &firstLine, &section);
      const int64_t records = RmfGetKeywordLines(file_, code);
      const char *serendipity = kind ? nullptr : serendipityName(code, numbers - 1);
      const LumKind *complete =
          serendipity ? lum_KindOfShapeDegree(lum_KindOfKeyword(code)->shape, 2) : nullptr;
      if (complete)
        lum_SetStatus(status_,
                      "Error while reading %s in mesh file %s: its lines hold %d numbers where a record has "
                      "%zu; elements of %d nodes are serendipity %s (Gmsh's incomplete second order), which "
                      "no keyword holds: make complete ones of %d nodes (Gmsh: Mesh.SecondOrderIncomplete = "
                      "0) and write them under %s (see \"Meshes from Gmsh\" in the README)\n",
                      RmfKeywordTable[code][0], name_.c_str(), numbers, layout.letters.size(), numbers - 1,
                      serendipity, complete->nodes, RmfKeywordTable[complete->keyword][0]);
      else if (!kind && firstLine == static_cast<int64_t>(layout.letters.size()))
        // Lines of one record each, and numbers after the last one.
        lum_SetStatus(status_,
                      "Error while reading %s in mesh file %s: it holds %" PRId64
                      " numbers where its %" PRId64 " records have %" PRId64 "\n",
                      RmfKeywordTable[code][0], name_.c_str(), section, records,
                      records * static_cast<int64_t>(layout.letters.size()));
      else if (kind)
        lum_SetStatus(
            status_,
            "Error while reading %s in mesh file %s: its lines hold %d numbers where a record has "
            "%zu; write elements of %d nodes under %s, with their node order under %s (see \"Meshes from "
            "Gmsh\" in the README)\n",
            RmfKeywordTable[code][0], name_.c_str(), numbers, layout.letters.size(), kind->nodes,
            RmfKeywordTable[kind->keyword][0], RmfKeywordTable[kind->ordering][0]);
      else
        lum_SetStatus(status_,
                      "Error while reading %s in mesh file %s: its lines hold %d numbers where a record has "
                      "%zu\n",
                      RmfKeywordTable[code][0], name_.c_str(), numbers, layout.letters.size());
    } else {
      SetKeywordReadError(status_, file_, code, "mesh", name_.c_str());
    }
    return false;
  }

  // Line count of a keyword, checked against INT_MAX; -1 after an error.
  int count(int code) {
    int64_t lines = RmfGetKeywordLines(file_, code);
    if (lines > INT_MAX - 1) {
      readError(code);
      return -1;
    }
    return static_cast<int>(lines);
  }

  template <typename T> T *allocate(int64_t slots, const char *label, double megabytes) {
    T *array = lum_NewRawArray<T>(static_cast<size_t>(slots));
    if (!array) lum_SetStatus(status_, "Allocation failed for %s-arrays, size %lg Mb\n", label, megabytes);
    return array;
  }

  // Version-4 files hold 64-bit integers: they are read in 64 bits, piece by piece, and checked before they
  // are narrowed. ASCII integers are narrowed by the read, which reports the first that did not fit: every
  // integer read from a file is checked, vertex references included.
  // Binary files of versions 1 to 3 hold 32-bit integers and are read straight.
  bool wideIntegers() const { return version_ >= 4 && !RmfIsAsciiFile(file_); }

  // A value of line `line` (1-based) and column `j` that does not fit in 32 bits; false after the status.
  bool wideValue(int code, int64_t line, int j, int vertexColumns, int64_t value) {
    if (j < vertexColumns)
      lum_SetStatus(status_,
                    "Error while reading %s in mesh file %s: vertex %" PRId64 " of line %" PRId64
                    " outside 1..%d\n",
                    RmfKeywordTable[code][0], name_.c_str(), value, line, object_->Ver.nbr);
    else
      lum_SetStatus(status_,
                    "Error while reading %s in mesh file %s: number %" PRId64 " of line %" PRId64
                    " does not fit in 32 bits\n",
                    RmfKeywordTable[code][0], name_.c_str(), value, line);
    return false;
  }

  // Lines 1..n of an integer keyword: `columns` integers per line into values[line * columns + j] and, when
  // `refs` is given, the line's last integer into refs[line]. The first `vertexColumns` columns are vertex
  // numbers (named so in the message). False after the status is set.
  bool readIntegers(int code, int n, int columns, int vertexColumns, int *values, int *refs) {
    int64_t last = int64_t(columns) * n;
    if (!wideIntegers()) {
      bool ok = refs ? RmfReadBlock(file_, code, 1, n, 0, nullptr, nullptr, RmfIntVec, columns,
                                    &values[columns], &values[last], RmfInt, &refs[1], &refs[n])
                     : RmfReadBlock(file_, code, 1, n, 0, nullptr, nullptr, RmfIntVec, columns,
                                    &values[columns], &values[last]);
      if (!ok) return readError(code);
      int64_t line = 0, value = 0;
      int j = 0;
      if (RmfGetNarrowedValue(file_, &line, &j, &value))
        return wideValue(code, line, j, vertexColumns, value);
      return true;
    }
    const int width = columns + (refs ? 1 : 0);
    // Lines are staged piece by piece to bound the memory.
    const int64_t piece = 65536;
    std::vector<int64_t> staged;
    for (int64_t first = 1; first <= n; first += piece) {
      int64_t lines = std::min<int64_t>(n - first + 1, piece);
      staged.resize(static_cast<size_t>(lines * width));
      int64_t *a = staged.data(), *z = a + (lines - 1) * width;
      bool ok = refs ? RmfReadBlock(file_, code, first, first + lines - 1, 0, nullptr, nullptr, RmfLongVec,
                                    columns, a, z, RmfLong, a + columns, z + columns)
                     : RmfReadBlock(file_, code, first, first + lines - 1, 0, nullptr, nullptr, RmfLongVec,
                                    columns, a, z);
      if (!ok) return readError(code);
      for (int64_t l = 0; l < lines; l++)
        for (int j = 0; j < width; j++) {
          int64_t value = staged[static_cast<size_t>(l * width + j)];
          if (value < INT_MIN || value > INT_MAX) return wideValue(code, first + l, j, vertexColumns, value);
          if (j < columns)
            values[(first + l) * columns + j] = static_cast<int>(value);
          else
            refs[first + l] = static_cast<int>(value);
        }
    }
    return true;
  }

  // A vertex with a coordinate that is no finite number refuses the file: nothing drawn or computed from it
  // would mean anything. False after the status names the first such vertex.
  template <typename Real> bool finiteCoordinates(const Real *xyz, int n) {
    for (int v = 1; v <= n; v++)
      for (int c = 0; c < object_->dim; c++)
        if (!std::isfinite(xyz[3 * int64_t(v) + c])) {
          lum_SetStatus(
              status_,
              "Error while reading Vertices in mesh file %s: vertex %d has a non-finite coordinate\n",
              name_.c_str(), v);
          return false;
        }
    return true;
  }

  void readOrderings() {
    for (int e = 0; e < LUM_NBR_ELEMENT_KINDS; e++) {
      const LumKind &entry = *lum_KindsByShape()[e];
      if (!RmfGetKeywordLines(file_, entry.ordering)) continue;
      int n = lum_ShapeNodeCount(entry.shape, entry.degree), c = lum_LatticeDim(entry.shape);
      std::vector<int> rows(static_cast<size_t>(n * c));
      bool ok = RmfReadBlock(file_, entry.ordering, 1, n, 0, nullptr, nullptr, RmfIntVec, c, &rows[0],
                             &rows[static_cast<size_t>(c * (n - 1))]) &&
                RmfSetNodesOrdering(file_, entry.keyword, DefaultNodeOrdering(entry.shape, entry.degree),
                                    rows.data());
      if (!ok)
        lum_Printf("  %%%% Error while reading %s Nodes Ordering. Default ordering used.  \n",
                   entry.orderingName);
    }
  }

  bool readVertices() {
    int n = count(RmfVertices);
    if (n < 0) return false;
    LumEntityArrays &ver = object_->Ver;
    ver.max = ver.nbr = n;
    // The basic read keeps single-precision coordinates.
    return basic_ ? readCoordinates(object_->crdVerFlt, RmfFloatVec, n)
                  : readCoordinates(object_->crdVer, RmfDoubleVec, n);
  }

  template <typename Real> bool readCoordinates(Real *&target, int type, int n) {
    LumEntityArrays &ver = object_->Ver;
    const double megabytes = (n + 1) * 3.0 * sizeof(Real) / MEBIBYTE; // the size the messages report
    Real *xyz = allocate<Real>(3 * (int64_t(n) + 1), "vertex", megabytes);
    if (!(target = xyz)) return false;
    if (!(ver.ref = allocate<int>(n + 1, "vertex", megabytes))) return false;
    if (n && !readVertexLines(xyz, type, n)) return false;
    if (object_->dim == 2)
      for (int v = 1; v <= n; v++) xyz[3 * v + 2] = 0;
    return finiteCoordinates(xyz, n);
  }

  // Lines 1..n of Vertices: the coordinates straight into `xyz`, the references into Ver.ref, refused as
  // element references are when they do not fit in 32 bits. The 64-bit references of version-4 files are
  // staged in pieces large enough for the threaded binary read. False after the status is set.
  template <typename Real> bool readVertexLines(Real *xyz, int type, int n) {
    int *refs = object_->Ver.ref;
    const int dim = object_->dim;
    if (!wideIntegers()) {
      if (!RmfReadBlock(file_, RmfVertices, 1, n, 0, nullptr, nullptr, type, dim, &xyz[3], &xyz[3 * n],
                        RmfInt, &refs[1], &refs[n]))
        return readError(RmfVertices);
      int64_t line = 0, value = 0;
      if (RmfGetNarrowedValue(file_, &line, nullptr, &value))
        return wideValue(RmfVertices, line, dim, 0, value);
      return true;
    }
    const int64_t piece = int64_t(1) << 20;
    std::vector<int64_t> staged;
    for (int64_t first = 1; first <= n; first += piece) {
      const int64_t last = std::min<int64_t>(n, first + piece - 1);
      staged.resize(static_cast<size_t>(last - first + 1));
      if (!RmfReadBlock(file_, RmfVertices, first, last, 0, nullptr, nullptr, type, dim, &xyz[3 * first],
                        &xyz[3 * last], RmfLong, &staged.front(), &staged.back()))
        return readError(RmfVertices);
      for (int64_t v = first; v <= last; v++) {
        const int64_t value = staged[static_cast<size_t>(v - first)];
        if (value < INT_MIN || value > INT_MAX) return wideValue(RmfVertices, v, dim, 0, value);
        refs[v] = static_cast<int>(value);
      }
    }
    return true;
  }

  // Every vertex number must name a vertex read.
  bool verticesExist(int code, const int *numbers, int64_t first, int64_t last, int stride, int width) {
    int nbrVer = object_->Ver.nbr;
    // Whole lines of vertex numbers: one branch-free pass, the line looked for only when one is wrong.
    if (width == stride &&
        !anyOutside(numbers + first * stride, static_cast<size_t>((last - first + 1) * stride), nbrVer))
      return true;
    for (int64_t e = first; e <= last; e++)
      for (int k = 0; k < width; k++) {
        int v = numbers[e * stride + k];
        if (v < 1 || v > nbrVer) {
          lum_SetStatus(status_,
                        "Error while reading %s in mesh file %s: vertex %d of line %d outside 1..%d\n",
                        RmfKeywordTable[code][0], name_.c_str(), v, static_cast<int>(e), nbrVer);
          return false;
        }
      }
    return true;
  }

  bool readElements(const LumKind &kind) {
    int code = kind.keyword;
    int n = count(code);
    if (n < 0) return false;
    int k = kind.nodes;
    LumEntityArrays &arrays = lum_Arrays(object_, kind);
    arrays.max = arrays.nbr = n;
    const char *label = kind.allocationLabel;
    double megabytes = (n + 1.0) * k * 4 / MEBIBYTE;
    if (!(arrays.nod = allocate<int>((int64_t(n) + 1) * k, label, megabytes))) return false;
    if (!(arrays.ref = allocate<int>(int64_t(n) + 1, label, megabytes))) return false;
    if (!n) return true;
    if (!readIntegers(code, n, k, k, arrays.nod, arrays.ref)) return false;
    return verticesExist(code, arrays.nod, 1, n, k, k);
  }

  bool readCorners() {
    int n = count(RmfCorners);
    if (n < 0) return false;
    LumEntityArrays &cor = object_->Cor;
    cor.max = cor.nbr = n;
    double megabytes = (n + 1.0) * 4 / MEBIBYTE;
    if (!(cor.nod = allocate<int>(int64_t(n) + 1, "corners", megabytes))) return false;
    if (!(cor.ref = allocate<int>(int64_t(n) + 1, "corners", megabytes))) return false;
    if (!n) return true;
    if (!readIntegers(RmfCorners, n, 1, 1, cor.nod, nullptr)) return false;
    if (!verticesExist(RmfCorners, cor.nod, 1, n, 1, 1)) return false;
    for (int c = 1; c <= n; c++) cor.ref[c] = object_->Ver.ref[cor.nod[c]];
    return true;
  }

  bool readRidges() {
    int n = count(RmfRidges);
    if (n < 0) return false;
    LumEntityArrays &rid = object_->Rid;
    rid.max = rid.nbr = n;
    double megabytes = (n + 1.0) * 4 / MEBIBYTE;
    if (!(rid.nod = allocate<int>(int64_t(n) + 1, "ridges", megabytes))) return false;
    if (!(rid.ref = allocate<int>(int64_t(n) + 1, "ridges", megabytes))) return false;
    if (!n) return true;
    if (!readIntegers(RmfRidges, n, 1, 0, rid.nod, nullptr)) return false;
    // A ridge names an edge: it takes that edge's reference, 0 when there is no such edge.
    const LumEntityArrays &edg = object_->Edg;
    for (int r = 1; r <= n; r++) {
      int e = rid.nod[r];
      rid.ref[r] = e >= 1 && e <= edg.nbr && edg.ref ? edg.ref[e] : 0;
    }
    return true;
  }

  bool readNormals() {
    int dim = object_->dim;
    if (basic_) {
      if (RmfGetKeywordLines(file_, RmfNormals) == 0 || version_ != 1 || dim != 3) return true;
      int n = count(RmfNormals);
      if (n < 0) return false;
      object_->nbrNor = n;
      float *xyz = allocate<float>(3 * (int64_t(n) + 1), "normal", (n + 1) * 12.0 / MEBIBYTE);
      if (!(object_->crdNorFlt = xyz)) return false;
      if (!RmfReadBlock(file_, RmfNormals, 1, n, 0, nullptr, nullptr, RmfFloatVec, 3, &xyz[3], &xyz[3 * n]))
        return readError(RmfNormals);
      return true;
    }
    if (!wanted(RmfNormals)) return true;
    int n = count(RmfNormals);
    if (n < 0) return false;
    object_->maxNor = object_->nbrNor = n;
    double *xyz = allocate<double>(3 * (int64_t(n) + 1), "normal", (n + 1) * 24.0 / MEBIBYTE);
    if (!(object_->crdNor = xyz)) return false;
    if (!n) return true;
    if (!RmfReadBlock(file_, RmfNormals, 1, n, 0, nullptr, nullptr, RmfDoubleVec, dim, &xyz[3], &xyz[3 * n]))
      return readError(RmfNormals);
    if (dim == 2)
      for (int v = 1; v <= n; v++) xyz[3 * v + 2] = 0;
    normalsRead_ = true;
    return true;
  }

  bool readNormalsAtVertices() {
    int n = count(RmfNormalAtVertices);
    if (n < 0) return false;
    object_->nbrNorAtVer = n;
    int *pairs = allocate<int>(2 * (int64_t(n) + 1), "normal", (n + 1) * 8.0 / MEBIBYTE);
    if (!(object_->norAtVer = pairs)) return false;
    if (!n) return true;
    if (!readIntegers(RmfNormalAtVertices, n, 2, 1, pairs, nullptr)) return false;
    if (!verticesExist(RmfNormalAtVertices, pairs, 1, n, 2, 1)) return false;
    if (normalsRead_)
      for (int p = 1; p <= n; p++)
        if (pairs[2 * p + 1] < 1 || pairs[2 * p + 1] > object_->nbrNor) {
          lum_SetStatus(status_,
                        "Error while reading %s in mesh file %s: normal %d of line %d outside 1..%d\n",
                        "NormalAtVertices", name_.c_str(), pairs[2 * p + 1], p, object_->nbrNor);
          return false;
        }
    return true;
  }

  bool readPolygons() {
    RmfPolygonTables *tables = RmfNewPolygonTables(file_);
    object_->polygons = tables;
    if (!tables) return true;
    // A table that does not read is named by its keyword; one that reads but does not fit, by its headers.
    auto failed = [&](int headers) { return readError(tables->failedCode ? tables->failedCode : headers); };
    if (tables->BndHdr && !RmfReadBoundaryPolygons(tables)) return failed(RmfBoundaryPolygonHeaders);
    if (tables->InrHdr && !RmfReadInnerPolygons(tables)) return failed(RmfInnerPolygonHeaders);
    return true;
  }

  LumObject *object_;
  int64_t file_;
  int version_;
  std::string name_; // the file read, as the messages name it (lum_ShownName)
  const int *flags_;
  bool basic_;
  LumStatus *status_;
  bool normalsRead_ = false;
};

void releaseMesh(LumObject *object) {
  lum_FreeObjectArrays(object);
  RmfFreePolygonTables(object->polygons);
  object->polygons = nullptr;
}

// The keywords with lines in `file` that a mesh written after its read will not hold (see
// lum_OpenMeshListingNotKept). Fields-less keywords (End, Reserved) hold nothing; of the keywords outside
// the table, those whose sections count no line or hold no byte neither.
void listNotKept(int64_t file, int version, const int *flags, std::vector<LumKeywordLines> *notKept) {
  for (int code = 1; code < RmfNbrKwd; code++) {
    const int64_t lines = RmfGetKeywordLines(file, code);
    if (lines <= 0 || !RmfKeywordTable[code][2][0]) continue;
    // The read flags skip the keywords the reader takes into arrays besides the vertices.
    const bool flagged = lum_KindOfKeyword(code) || code == RmfCorners || code == RmfRidges ||
                         code == RmfNormals || code == RmfNormalAtVertices;
    const bool read = !flagged || !flags || flags[code];
    if (read && lum_WriteMeshHolds(code)) continue;
    // The records of ReferenceStrings that an ASCII file holds may end before its count.
    const int64_t there = code == RmfReferenceStrings && RmfIsAsciiFile(file) && RmfSeekKeyword(file, code)
                              ? WalkReferenceStrings(file, version, lines, {}, {})
                              : lines;
    notKept->push_back({code, there, {}, 0, 0, there < lines ? lines : 0});
  }
  for (const RmfUnknownKeyword &keyword : RmfGetUnknownKeywords(file))
    notKept->push_back(
        {keyword.code, keyword.text.empty() ? -1 : keyword.lines, keyword.text, keyword.bytes});
  if (const int64_t more = RmfGetMoreUnknownKeywords(file)) notKept->push_back({0, -1, {}, 0, more});
}

int readMesh(LumObject *object, const char *name, bool basic, LumStatus *status,
             std::vector<LumKeywordLines> *notKept = nullptr) {
  if (lum_CheckFileArguments(object, name, "NULL (MshFile)   parameter on input\n", status) != LUM_SUCCESS)
    return LUM_FAILURE;
  // The read flags belong to the object: made on its first read, a caller may edit them before the next.
  if (!basic && !object->kwdReadFlags && !(object->kwdReadFlags = NewKeywordReadFlags())) {
    lum_SetStatus(status, "Allocation failed for the keyword read flags\n");
    return LUM_FAILURE;
  }
  // Candidates: the name as given, then with ".meshb" and ".mesh" when its file name holds no ".mesh".
  std::vector<std::string> candidates = {name};
  if (!FileNameHolds(name, ".mesh")) {
    candidates.push_back(std::string(name) + ".meshb");
    candidates.push_back(std::string(name) + ".mesh");
  }
  int version = 0, dim = 0;
  std::string opened;
  bool unreadable = false;
  int64_t file = OpenFirstReadable(candidates, "mesh", &version, &dim, &opened, &unreadable, status);
  if (!file) {
    if (unreadable) return LUM_FAILURE;
    const std::string tried = FileNameHolds(name, ".mesh") ? name : std::string(name) + ".[mesh[b]]";
    lum_SetStatus(status, "Cannot open mesh file %s\n", lum_ShownName(tried).c_str());
    return LUM_FAILURE;
  }
  lum_SetStatusDetail(status, "%s", opened.c_str());
  if (!FileHoldsKeywords(file)) {
    lum_SetStatus(status, "Error while reading mesh file %s: it holds no keyword\n",
                  lum_ShownName(opened).c_str());
    RmfCloseFile(file);
    return LUM_FAILURE;
  }
  WarnOfOpenedFile(file, opened);
  releaseMesh(object);
  object->dim = dim;
  // An exception from a container is a failed read: the file is closed and the object emptied below.
  // The messages name the file as the tools do: quoted when it would not show on one line.
  bool ok = lum_Guard(status, [&] {
              const std::string shown = lum_ShownName(opened);
              if (!MeshReading(object, file, version, shown, object->kwdReadFlags, basic, status).run())
                return LUM_FAILURE;
              if (notKept) listNotKept(file, version, object->kwdReadFlags, notKept);
              return LUM_SUCCESS;
            }) == LUM_SUCCESS;
  RmfCloseFile(file);
  if (!ok) {
    releaseMesh(object);
    return LUM_FAILURE;
  }
  return LUM_SUCCESS;
}

} // namespace

int *NewKeywordReadFlags() {
  int *flags = lum_NewRawArray<int>(RmfNbrKwd);
  if (flags)
    for (int k = 0; k < RmfNbrKwd; k++) flags[k] = 1;
  return flags;
}

int lum_OpenMeshLibRmfio(LumObject *object, const char *name, LumStatus *status) {
  return readMesh(object, name, false, status);
}

int lum_OpenMeshListingNotKept(LumObject *object, const char *name, std::vector<LumKeywordLines> *notKept,
                               LumStatus *status) {
  if (notKept) notKept->clear();
  return readMesh(object, name, false, status, notKept);
}

int lum_OpenMeshLibRmfioBasic(LumObject *object, const char *name, LumStatus *status) {
  if (!object) return lum_ReportNullObject(status);
  return readMesh(object, name, true, status);
}

int lum_OpenMesh(LumObject *object, const char *name, LumStatus *status) {
  return lum_OpenMeshLibRmfio(object, name, status);
}

int lum_OpenMeshBasic(LumObject *object, const char *name, LumStatus *status) {
  return lum_OpenMeshLibRmfioBasic(object, name, status);
}
