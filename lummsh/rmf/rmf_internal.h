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

enum RmfKindFlag : int { RmfAscii = 1, RmfBinary = 2, RmfMeshFile = 4, RmfSolutionFile = 8 };

struct RmfKeywordInfo {
  int kind = RmfKindAbsent;
  int degree = 0;
  int nbrNod = 0;
  int fieldCount = 0;   // expanded letters of one line (SolSiz for solutions)
  int64_t lineSize = 0; // binary line size in 4-byte words
  int nbrTyp = 0;
  std::vector<int> fieldTypes;
  std::vector<int> permutation; // file node j goes to system node permutation[j]; empty for none
  int64_t lineCount = 0;
  int64_t dataPosition = 0;
  int64_t dataEnd = 0; // where the next keyword begins, or the end of the file
  std::string letters;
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
  // Found by the last ASCII block read that failed on text glued to a number: the 1-based line of the
  // number and its token.
  int64_t gluedLine = 0;
  std::string gluedToken;
  // Sections found with a line count of 0, which leave their keyword absent.
  int64_t emptySections = 0;
  RmfKeywordInfo keywords[RmfNbrKwd];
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

// Expands a keyword's format for this file and records kind, letters, field count and line size.
void RmfExpandKeyword(RmfFile *file, int code, int64_t maxFields);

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
