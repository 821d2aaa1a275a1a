// Fuzz target of the mesh-file readers: the input is written to a file (binary when it starts with an
// endian word, ASCII otherwise) and read as the command-line tools read it (the mesh reader listing the
// keywords a written mesh would not hold), the mesh read is written and read again, and every keyword of the
// library is read. The same input is then read as a solution file into the mesh read from it, through the
// three solution readers, and what they read is written and read again.
// Built with clang's libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer
// (tools/sanitizer_checks.sh).
#include "lummsh/io/mesh_io.h"
#include "lummsh/rmf/rmf.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string scratchName(bool binary, const char *role = "mesh") {
  static const std::string stem = "/tmp/lum_fuzz_" + std::to_string(getpid());
  return stem + "_" + role + "." + role + (binary ? "b" : "");
}

void writeInput(const std::string &name, const uint8_t *data, size_t size) {
  if (FILE *file = fopen(name.c_str(), "wb")) {
    fwrite(data, 1, size, file);
    fclose(file);
  }
}

// The input as a solution file of `object` (the mesh read from the same input): the solution reader, the
// two vertex-field readers, then a write of what was read and a second read of that.
void readAsSolution(LumObject *object, const uint8_t *data, size_t size, bool binary) {
  std::string name = scratchName(binary, "sol");
  writeInput(name, data, size);
  LumStatus status;
  lum_OpenSolution(object, name.c_str(), &status);
  std::string copy = scratchName(!binary, "sol");
  if (lum_WriteSolution(object, copy.c_str(), -1, &status) == LUM_SUCCESS)
    lum_OpenSolution(object, copy.c_str(), &status);
  unlink(copy.c_str());
  LumObject *vertexFields = nullptr;
  lum_NewInterface(&vertexFields);
  const int fields[] = {3, 1, 9};
  lum_OpenSolutionFields(vertexFields, name.c_str(), 3, fields, &status);
  lum_OpenSolutionFromTwoFiles(vertexFields, name.c_str(), name.c_str(), &status);
  lum_FreeInterface(&vertexFields);
  unlink(name.c_str());
}

// Reads a few lines of every keyword the file has, by line and by block, into arrays as wide as the file.
void readEveryKeyword(const std::string &name, size_t size) {
  int version = 0, dim = 0;
  int64_t h = RmfOpenFile(name.c_str(), RmfRead, &version, &dim);
  if (!h) return;
  std::vector<int> ints(size + 16);
  std::vector<double> reals(size + 16);
  std::vector<int> types(size + 16);
  for (int code = 1; code < RmfNbrKwd; code++) {
    int nbrTyp = 0, solSiz = 0, degree = 0, nbrNod = 0;
    int64_t lines = RmfGetKeywordInfo(h, code, &nbrTyp, &solSiz, types.data(), &degree, &nbrNod);
    if (!lines || !RmfSeekKeyword(h, code)) continue;
    int reference = 0;
    for (int l = 0; l < 3 && l < lines; l++) RmfReadLine(h, -code, ints.data(), reals.data(), &reference);
    if (RmfKeywordKindOf(code) == RmfKindSolution && solSiz > 0) {
      RmfSeekKeyword(h, code);
      std::vector<double> line(static_cast<size_t>(solSiz));
      RmfReadLine(h, code, line.data());
      if (lines <= 64) {
        std::vector<double> block(static_cast<size_t>(solSiz) * static_cast<size_t>(lines + 1));
        RmfReadBlock(h, code, 1, lines, 0, nullptr, nullptr, RmfDoubleVec, solSiz, &block[solSiz],
                     &block[static_cast<size_t>(solSiz) * static_cast<size_t>(lines)]);
      }
    }
  }
  RmfGetFloatPrecision(h);
  int bytes = 0;
  free(RmfReadByteFlow(h, &bytes));
  RmfPolygonTables *tables = RmfNewPolygonTables(h);
  RmfReadBoundaryPolygons(tables);
  RmfReadInnerPolygons(tables);
  int out[RMF_MAX_POLYGON_ENTRIES];
  if (tables)
    for (int i = -2; i <= 3; i++) {
      RmfGetBoundaryPolygon(tables, i, out);
      RmfGetInnerPolygon(tables, i, out);
      RmfGetPolyhedronFaces(tables, i, out);
    }
  RmfFreePolygonTables(tables);
  RmfCloseFile(h);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  bool binary = size >= 4 && (!memcmp(data, "\1\0\0\0", 4) || !memcmp(data, "\0\0\0\1", 4));
  std::string name = scratchName(binary);
  writeInput(name, data, size);
  LumObject *object = nullptr;
  lum_NewInterface(&object);
  LumStatus status;
  std::vector<LumKeywordLines> notKept;
  if (lum_OpenMeshListingNotKept(object, name.c_str(), &notKept, &status) == LUM_SUCCESS) {
    const std::string copy = scratchName(!binary); // the mesh in the other encoding
    if (lum_WriteMesh(object, copy.c_str(), &status) == LUM_SUCCESS) {
      LumObject *again = nullptr;
      lum_NewInterface(&again);
      lum_OpenMeshListingNotKept(again, copy.c_str(), &notKept, &status);
      lum_FreeInterface(&again);
    }
    unlink(copy.c_str());
  }
  readAsSolution(object, data, size, binary);
  lum_FreeInterface(&object);
  lum_NewInterface(&object);
  lum_OpenMeshBasic(object, name.c_str(), &status);
  lum_FreeInterface(&object);
  readEveryKeyword(name, size);
  unlink(name.c_str());
  return 0;
}
