#include "lummsh/rmf/rmf_keywords.h"

#include "lummsh/core/core.h"

#include <cstring>

int RmfKeywordKindOf(int code) {
  if (code < 1 || code >= RmfNbrKwd) return RmfKindAbsent;
  if (!RmfKeywordTable[code][1][0]) return RmfKindSingle;
  const char *format = RmfKeywordTable[code][2];
  if (!strcmp(format, "sr") || !strcmp(format, "hr")) return RmfKindSolution;
  return RmfKindCounted;
}

int RmfFieldTypeSize(int dim, int fieldType) {
  switch (fieldType) {
  case 1:
    return 1;
  case 2:
    return dim;
  case 3:
    return dim * (dim + 1) / 2;
  case 4:
    return dim * dim;
  default:
    return 0;
  }
}

bool RmfExpandFormat(int code, int dim, int version, int realWidth, int nbrTyp, const int *fieldTypes,
                     int nbrNod, int64_t maxFields, RmfLineLayout *layout) {
  int kind = RmfKeywordKindOf(code);
  if (kind == RmfKindAbsent) return false;
  const char *format = RmfKeywordTable[code][2];

  int64_t nodeSize = 0;
  if (kind == RmfKindSolution)
    for (int t = 0; t < nbrTyp; t++) nodeSize += RmfFieldTypeSize(dim, fieldTypes[t]);
  int64_t copies = !strcmp(format, "hr") && nbrNod >= 2 ? nbrNod : 1;

  // Count first, so that a header from a file cannot make the expansion outgrow what the file holds.
  int64_t count = 0;
  for (const char *c = format; *c; c++) {
    if ((*c == 'd' || *c == 's' || *c == 'h') && c[1]) {
      count += *c == 'd' ? dim : nodeSize;
      c++;
    } else {
      count++;
    }
  }
  if (count > maxFields || count * copies > maxFields) return false;

  std::string letters;
  letters.reserve(static_cast<size_t>(count * copies));
  for (const char *c = format; *c; c++) {
    if ((*c == 'd' || *c == 's' || *c == 'h') && c[1]) {
      letters.append(static_cast<size_t>(*c == 'd' ? dim : nodeSize), c[1]);
      c++;
    } else {
      letters += *c;
    }
  }
  int64_t words = 0;
  for (char letter : letters) {
    if (letter == 'i')
      words += version >= 4 ? 2 : 1;
    else if (letter == 'r')
      words += realWidth == 64 ? 2 : 1;
    else if (letter == 'c')
      words += 64;
  }
  if (copies > 1 && !letters.empty()) { // a line of no value stays empty, whatever nbrNod says
    std::string one = letters;
    for (int64_t n = 1; n < copies; n++) letters += one;
    words *= copies;
  }
  layout->kind = kind;
  layout->letters = std::move(letters);
  layout->words = words;
  return true;
}

namespace {

// clang-format off
const RmfElementKeyword elementKeywords[] = {
  {LUM_EDGE, 1, RmfEdges,            RmfEdgesP1Ordering,          "Edges",            RmfSolAtEdges,          RmfHOSolAtEdgesP1,          RmfHOSolAtEdgesP1NodesPositions},
  {LUM_EDGE, 2, RmfEdgesP2,          RmfEdgesP2Ordering,          "EdgesP2",          RmfSolAtEdges,          RmfHOSolAtEdgesP2,          RmfHOSolAtEdgesP2NodesPositions},
  {LUM_EDGE, 3, RmfEdgesP3,          RmfEdgesP3Ordering,          "EdgesP3",          RmfSolAtEdges,          RmfHOSolAtEdgesP3,          RmfHOSolAtEdgesP3NodesPositions},
  {LUM_EDGE, 4, RmfEdgesP4,          RmfEdgesP4Ordering,          "EdgesP4",          RmfSolAtEdges,          RmfHOSolAtEdgesP4,          RmfHOSolAtEdgesP4NodesPositions},
  {LUM_TRI,  1, RmfTriangles,        RmfTrianglesP1Ordering,      "Triangles",        RmfSolAtTriangles,      RmfHOSolAtTrianglesP1,      RmfHOSolAtTrianglesP1NodesPositions},
  {LUM_TRI,  2, RmfTrianglesP2,      RmfTrianglesP2Ordering,      "TrianglesP2",      RmfSolAtTriangles,      RmfHOSolAtTrianglesP2,      RmfHOSolAtTrianglesP2NodesPositions},
  {LUM_TRI,  3, RmfTrianglesP3,      RmfTrianglesP3Ordering,      "TrianglesP3",      RmfSolAtTriangles,      RmfHOSolAtTrianglesP3,      RmfHOSolAtTrianglesP3NodesPositions},
  {LUM_TRI,  4, RmfTrianglesP4,      RmfTrianglesP4Ordering,      "TrianglesP4",      RmfSolAtTriangles,      RmfHOSolAtTrianglesP4,      RmfHOSolAtTrianglesP4NodesPositions},
  {LUM_QUA,  1, RmfQuadrilaterals,   RmfQuadrilateralsQ1Ordering, "QuadrilateralsQ1", RmfSolAtQuadrilaterals, RmfHOSolAtQuadrilateralsQ1, RmfHOSolAtQuadrilateralsQ1NodesPositions},
  {LUM_QUA,  2, RmfQuadrilateralsQ2, RmfQuadrilateralsQ2Ordering, "QuadrilateralsQ2", RmfSolAtQuadrilaterals, RmfHOSolAtQuadrilateralsQ2, RmfHOSolAtQuadrilateralsQ2NodesPositions},
  {LUM_QUA,  3, RmfQuadrilateralsQ3, RmfQuadrilateralsQ3Ordering, "QuadrilateralsQ3", RmfSolAtQuadrilaterals, RmfHOSolAtQuadrilateralsQ3, RmfHOSolAtQuadrilateralsQ3NodesPositions},
  {LUM_QUA,  4, RmfQuadrilateralsQ4, RmfQuadrilateralsQ4Ordering, "QuadrilateralsQ4", RmfSolAtQuadrilaterals, RmfHOSolAtQuadrilateralsQ4, RmfHOSolAtQuadrilateralsQ4NodesPositions},
  {LUM_TET,  1, RmfTetrahedra,       RmfTetrahedraP1Ordering,     "TetrahedraP1",     RmfSolAtTetrahedra,     RmfHOSolAtTetrahedraP1,     RmfHOSolAtTetrahedraP1NodesPositions},
  {LUM_TET,  2, RmfTetrahedraP2,     RmfTetrahedraP2Ordering,     "TetrahedraP2",     RmfSolAtTetrahedra,     RmfHOSolAtTetrahedraP2,     RmfHOSolAtTetrahedraP2NodesPositions},
  {LUM_TET,  3, RmfTetrahedraP3,     RmfTetrahedraP3Ordering,     "TetrahedraP3",     RmfSolAtTetrahedra,     RmfHOSolAtTetrahedraP3,     RmfHOSolAtTetrahedraP3NodesPositions},
  {LUM_TET,  4, RmfTetrahedraP4,     RmfTetrahedraP4Ordering,     "TetrahedraP4",     RmfSolAtTetrahedra,     RmfHOSolAtTetrahedraP4,     RmfHOSolAtTetrahedraP4NodesPositions},
  {LUM_PYR,  1, RmfPyramids,         RmfPyramidsP1Ordering,       "PyramidsP1",       RmfSolAtPyramids,       RmfHOSolAtPyramidsP1,       RmfHOSolAtPyramidsP1NodesPositions},
  {LUM_PYR,  2, RmfPyramidsP2,       RmfPyramidsP2Ordering,       "PyramidsP2",       RmfSolAtPyramids,       RmfHOSolAtPyramidsP2,       RmfHOSolAtPyramidsP2NodesPositions},
  {LUM_PYR,  3, RmfPyramidsP3,       RmfPyramidsP3Ordering,       "PyramidsP3",       RmfSolAtPyramids,       RmfHOSolAtPyramidsP3,       RmfHOSolAtPyramidsP3NodesPositions},
  {LUM_PYR,  4, RmfPyramidsP4,       RmfPyramidsP4Ordering,       "PyramidsP4",       RmfSolAtPyramids,       RmfHOSolAtPyramidsP4,       RmfHOSolAtPyramidsP4NodesPositions},
  {LUM_PRI,  1, RmfPrisms,           RmfPrismsP1Ordering,         "PrismsP1",         RmfSolAtPrisms,         RmfHOSolAtPrismsP1,         RmfHOSolAtPrismsP1NodesPositions},
  {LUM_PRI,  2, RmfPrismsP2,         RmfPrismsP2Ordering,         "PrismsP2",         RmfSolAtPrisms,         RmfHOSolAtPrismsP2,         RmfHOSolAtPrismsP2NodesPositions},
  {LUM_PRI,  3, RmfPrismsP3,         RmfPrismsP3Ordering,         "PrismsP3",         RmfSolAtPrisms,         RmfHOSolAtPrismsP3,         RmfHOSolAtPrismsP3NodesPositions},
  {LUM_PRI,  4, RmfPrismsP4,         RmfPrismsP4Ordering,         "PrismsP4",         RmfSolAtPrisms,         RmfHOSolAtPrismsP4,         RmfHOSolAtPrismsP4NodesPositions},
  {LUM_HEX,  1, RmfHexahedra,        RmfHexahedraQ1Ordering,      "HexahedraQ1",      RmfSolAtHexahedra,      RmfHOSolAtHexahedraQ1,      RmfHOSolAtHexahedraQ1NodesPositions},
  {LUM_HEX,  2, RmfHexahedraQ2,      RmfHexahedraQ2Ordering,      "HexahedraQ2",      RmfSolAtHexahedra,      RmfHOSolAtHexahedraQ2,      RmfHOSolAtHexahedraQ2NodesPositions},
  {LUM_HEX,  3, RmfHexahedraQ3,      RmfHexahedraQ3Ordering,      "HexahedraQ3",      RmfSolAtHexahedra,      RmfHOSolAtHexahedraQ3,      RmfHOSolAtHexahedraQ3NodesPositions},
  {LUM_HEX,  4, RmfHexahedraQ4,      RmfHexahedraQ4Ordering,      "HexahedraQ4",      RmfSolAtHexahedra,      RmfHOSolAtHexahedraQ4,      RmfHOSolAtHexahedraQ4NodesPositions},
};
// clang-format on

} // namespace

const RmfElementKeyword *RmfElementKeywords(int *count) {
  *count = static_cast<int>(sizeof elementKeywords / sizeof elementKeywords[0]);
  return elementKeywords;
}

const RmfElementKeyword *RmfElementKeywordOfCode(int code) {
  for (const RmfElementKeyword &entry : elementKeywords)
    if (entry.element == code) return &entry;
  return nullptr;
}

const RmfElementKeyword *RmfElementKeywordOf(int shape, int degree) {
  for (const RmfElementKeyword &entry : elementKeywords)
    if (entry.shape == shape && entry.degree == degree) return &entry;
  return nullptr;
}
