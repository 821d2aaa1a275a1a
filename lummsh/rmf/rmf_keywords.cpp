/*
 * Classifies keywords by their table rows and expands a keyword's field format into the letters
 * and binary size of one line. RmfKeywordKindOf reads the header kind and format of a row;
 * RmfIsEntityKeyword and RmfExpandFormat build on that kind. RmfExpandFormat first counts the
 * fields against the caller's bound, then builds the letters, then sizes the line from the version
 * and real width.
 */
#include "lummsh/rmf/rmf_keywords.h"

#include "lummsh/core/core.h"

#include <cstring>

int RmfKeywordKindOf(int code) {
  if (code < 1 || code >= RmfNbrKwd) return RmfKindAbsent;
  // An empty header kind means no line count follows the keyword, so it holds a single line.
  if (!RmfKeywordTable[code][1][0]) return RmfKindSingle;
  const char *format = RmfKeywordTable[code][2];
  if (!strcmp(format, "sr") || !strcmp(format, "hr")) return RmfKindSolution;
  return RmfKindCounted;
}

bool RmfIsEntityKeyword(int code) {
  if (RmfKeywordKindOf(code) != RmfKindCounted) return false;
  if (RmfKeywordRefFlags[code]) return true; // Vertices and the element keywords
  static constexpr int lists[] = {RmfCorners,
                                  RmfRidges,
                                  RmfRequiredVertices,
                                  RmfRequiredEdges,
                                  RmfRequiredTriangles,
                                  RmfRequiredQuadrilaterals,
                                  RmfNormals,
                                  RmfTangents,
                                  RmfNormalAtVertices,
                                  RmfTangentAtVertices,
                                  RmfTangentAtEdgeVertices,
                                  RmfNormalAtTriangleVertices,
                                  RmfNormalAtQuadrilateralVertices};
  for (int list : lists)
    if (code == list) return true;
  return false;
}

bool RmfExpandFormat(int code, int dim, int version, int realWidth, int nbrTyp, const int *fieldTypes,
                     int nbrNod, int64_t maxFields, RmfLineLayout *layout) {
  int kind = RmfKeywordKindOf(code);
  if (kind == RmfKindAbsent) return false;
  const char *format = RmfKeywordTable[code][2];

  int64_t nodeSize = 0;
  if (kind == RmfKindSolution)
    for (int t = 0; t < nbrTyp; t++) nodeSize += lum_FieldComponents(dim, fieldTypes[t]);
  // Only "hr" lines repeat, once per node, and only when nbrNod is 2 or more; 0 or 1 gives one
  // copy.
  int64_t copies = !strcmp(format, "hr") && nbrNod >= 2 ? nbrNod : 1;

  // Count first, so that a header from a file cannot make the expansion outgrow what the file holds.
  int64_t count = 0;
  for (const char *c = format; *c; c++) {
    // A group letter with a letter after it stands for that letter repeated, e.g. "dr" in
    // dimension 3 counts 3 fields; a group letter at the end of the format counts as one field.
    if ((*c == 'd' || *c == 's' || *c == 'h') && c[1]) {
      count += *c == 'd' ? dim : nodeSize;
      c++;
    } else {
      count++;
    }
  }
  // Checking before anything is built means an oversized header from a file never reserves or
  // appends a huge string.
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
  // E.g. "dri" in dimension 3, version 2, 64-bit reals gives letters "rrri" and 3*2+1 = 7 words; a
  // 'c' field takes 64 words.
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
