// The open-file record of the keyword file library, shared by its source files only.
//
// An internal failure throws RmfFailure with a negative code; every public operation catches it, records the
// code and returns 0, so a failure anywhere below abandons the operation at once while the RAII members
// release what it held.
#pragma once

#include "lummsh/rmf/rmf_file.h"
#include "lummsh/rmf/rmf_keywords.h"
#include "lummsh/rmf/rmf_stream.h"

#include <cstdint>
#include <string>
#include <vector>

// The buffer of a word of an ASCII file (at most 100 characters): a keyword's text, and the word of a keyword
// outside the table, which the scan reads where it meets it and again where it decides it.
constexpr int RMF_TOKEN_SIZE = 101;

enum RmfKindFlag : int { RmfAscii = 1, RmfBinary = 2, RmfMeshFile = 4, RmfSolutionFile = 8 };

// One section of a keyword in a file opened for reading: its line count and where its lines lie.
struct RmfSection {
  int64_t lineCount = 0;
  int64_t dataPosition = 0; // the first line
  int64_t dataEnd = 0;      // where the next keyword begins, or the end of the file
  // The width of its reals in a binary file: the file's default, or what a FloatingPointPrecision section
  // before it states (as the writer lays them out). Its lines are read at this width, whatever width the
  // caller's line transfers use.
  int realWidth = 64;
  // ASCII, a section whose records end with a text: where its records end as the scan found it (-1 when no
  // word after them asked), whether its count's line ends with a line feed, and the keywords outside the
  // table after them up to the next keyword of the table, the first RMF_UNKNOWN_KEYWORDS_NAMED that hold
  // anything each once with the lines of their blocks there, and the blocks of the others that hold anything
  // (the list keeps the keywords met that hold nothing yet for their places: RmfKeywordsHolding).
  int64_t recordsEnd = -1;
  bool lineFeeds = false;
  std::vector<RmfUnknownKeyword> keywordsAfter;
  int64_t moreKeywordsAfter = 0;
};

struct RmfKeywordInfo {
  int kind = RmfKindAbsent;
  int degree = 0;
  int nbrNod = 0;
  int fieldCount = 0;   // expanded letters of one line (SolSiz for solutions)
  int64_t lineSize = 0; // binary line size in 4-byte words (at the real width the section was scanned at)
  int nbrTyp = 0;
  std::vector<int> fieldTypes;
  std::vector<int> permutation; // file node j goes to system node permutation[j]; empty for none
  int64_t lineCount = 0;        // in a file read: the lines of every section of `sections`
  int64_t dataPosition = 0;     // the first line (of the first section)
  // In a file read, the sections with lines, in file order: the one section of the keyword, or every section
  // of an entity keyword that the file repeats (RmfIsEntityKeyword), read as one list.
  std::vector<RmfSection> sections;
  int occurrences = 0; // the sections of the keyword met in the file, of any line count
  std::string letters;
};

// Where line reads of a keyword of several sections stand: the section and the lines of it read.
struct RmfLineCursor {
  int code = 0; // 0 when line reads follow no such keyword
  size_t section = 0;
  int64_t lines = 0;
};

struct RmfFile {
  int dimension = 0;
  int version = 0;
  int mode = 0;
  int kindFlags = 0;
  int endianCode = 1; // 16777216 when the file's byte order is the reverse of ours
  int realWidth = 64;
  int fieldShapeSizes[4] = {};
  int64_t pendingNextPosition = 0; // where the last begun section's next position is written
  int lastError = 0;
  int scannedKeyword = 0; // the keyword whose section header is being read while opening
  // Found by the last ASCII block read: of a section refused for numbers after its records, the numbers per
  // record, on the line of the first record and in the whole section; and the first value (line, caller
  // field, value) kept to its low 32 bits.
  int numbersPerLine = 0;
  int64_t firstLineNumbers = 0;
  int64_t sectionNumbers = 0;
  int64_t narrowedLine = 0;
  int narrowedField = 0;
  int64_t narrowedValue = 0;
  // Found by the last ASCII block read that failed on a number its field does not take or on text glued to
  // a number: the 1-based line of the number and its token.
  int64_t refusedLine = 0;
  std::string refusedToken;
  RmfKeywordInfo keywords[RmfNbrKwd];
  // Met by the scan of a file read: the first RMF_UNKNOWN_KEYWORDS_NAMED keywords outside the table that hold
  // anything (and those met that hold nothing yet, for their places: RmfKeywordsHolding), and the sections of
  // the others that hold anything.
  std::vector<RmfUnknownKeyword> unknownKeywords;
  int64_t moreUnknownKeywords = 0;
  RmfLineCursor lineCursor;
  int64_t lineReadStart = 0; // in an ASCII file, where the last line read began
  RmfStream stream;
  std::vector<unsigned char> lineBuffer;

  bool ascii() const { return kindFlags & RmfAscii; }
  bool swapped() const { return endianCode != 1; }
};

struct RmfFailure {
  int code;
};
[[noreturn]] void RmfFail(int code);

inline RmfFile *RmfFileOf(int64_t handle) {
  return reinterpret_cast<RmfFile *>(handle);
}

// Word-level reading and writing (binary files).
void RmfReadWord(RmfFile *file, void *word);
void RmfReadWordPair(RmfFile *file, void *pair);
int64_t RmfReadPosition(RmfFile *file);
void RmfWriteWord(RmfFile *file, const void *word);
void RmfWriteWordPair(RmfFile *file, const void *pair);
void RmfSwapBytes(void *value, int bytes);

// The failure of an ASCII read refused at the number that begins at `position` (RmfNumberFailure on the token
// there, `otherwise` for a token that is no whole number its field refuses); `token`, when given, receives
// the token's text for a message (RMF_REFUSED_NUMBER_TEXT - 1 characters at most). Moves the stream.
int RmfNumberFailureAt(RmfFile *file, int64_t position, bool integerField, int otherwise, std::string *token);

// Expands a keyword's format for this file and records kind, letters, field count and line size (with reals
// `realWidth` bits wide) in `info`.
void RmfExpandKeyword(const RmfFile *file, int code, RmfKeywordInfo &info, int64_t maxFields, int realWidth);

// Runs `body` as a public operation: 1 on success, 0 after a failure (its code kept in lastError).
template <typename Body> int RmfGuard(RmfFile *file, Body body) {
  try {
    body();
    return 1;
  } catch (const RmfFailure &failure) {
    file->lastError = failure.code;
  } catch (const std::bad_alloc &) {
    file->lastError = -37;
  }
  return 0;
}
