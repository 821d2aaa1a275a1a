// Keywords outside the keyword table, as the scan of a file opened for reading meets them.
//
// The scan passes over such a keyword: in a binary file it steps over the section through its next position,
// in an ASCII file over every word that starts no section of the table. So that a program can name what it
// passes over, the scan records each of them once, in the order first met, with what its sections hold:
// - binary: its code and the bytes of its sections after their code and next position (a code outside the
//   table has no header the scan could read);
// - ASCII: its text and the lines its sections count. A word is a keyword only where a keyword can begin:
//   it begins a line, is written as the table's keywords are (a letter, then letters, digits or '_'), reads
//   as no number ("nan", "inf"), and stands past the lines that the section before it holds, as far as that
//   section's count tells them. The lines are those holding data (neither blank nor a comment), from the rest
//   of the header's line on. Of a section of the table the count is its line count (Comments,
//   ReferenceStrings: their records may begin with any word); of a keyword outside the table it is the whole
//   number of 0 or more that follows the word, and it tells the lines when exactly that many lines follow the
//   count's line up to the next keyword. A section whose count tells no lines ("Identifier" and a quoted
//   text, a section of one value, a count that its lines do not match) hides no word, and its keyword's lines
//   are -1. A section whose records end with a text (ReferenceStrings, Comments) and whose header's line ends
//   with a line feed holds lines that end with one: a lone carriage return in it ends a record's text, as a
//   reader takes it, but begins no keyword (a name cut at a lone CR: "62 1 tem\rperature").
// The sections of the table are found as before: a keyword outside the table ends none of them.
//
// A keyword outside the table with a count is decided once what follows its lines is known: the words of its
// segment (from one keyword of the table to the next) wait until the segment ends, each with the line it
// stands on, so that every word is counted over once however the counts nest.
#pragma once

#include "lummsh/rmf/rmf_internal.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class RmfUnknownKeywordScan {
public:
  // The ASCII scan begins where the file's stream stands (after the header).
  explicit RmfUnknownKeywordScan(RmfFile *file);

  // Binary: a section of `code`, outside the table, holding `bytes` after its next position.
  void binarySection(int code, int64_t bytes);
  // ASCII: a keyword of the table began at `at` and its header is read: its `lines` begin at `dataPosition`.
  // It ends the segment of the keyword before it. The stream keeps its position.
  void knownSection(int code, int64_t at, int64_t dataPosition, int64_t lines);
  // ASCII: a word that is no keyword of the table begins a line at `at`, the stream standing right after it.
  // A keyword's count is read; otherwise the stream keeps its position.
  void word(const char *token, int64_t at);
  // ASCII: the end of the file ends the segment.
  void finish();

private:
  // A word that may be a keyword outside the table: where it begins, the data line it begins (counted from
  // the segment's start), the line of its count and the count (-1 when none follows it).
  struct Candidate {
    int64_t at, line, countLine, count;
  };

  // The index of the keyword's entry, made when it is met first.
  size_t entry(const std::string &text, int code);
  // Counts the data lines of the segment that begin before `to`.
  void countLinesTo(int64_t to);
  // Takes one character of the segment, `next` being the one after it (-1 at the end of the file).
  void countCharacter(char c, int next);
  // Decides the words of the segment, which ends with data line `endLine` (the keyword of the table after
  // it, or the end of the file).
  void decide(int64_t endLine);
  // Starts a segment at `position`: the lines of a section of `zone` lines, whose records end with a text
  // when `textRecords`.
  void startSegment(int64_t position, int64_t zone, bool textRecords);

  RmfFile *file_;
  std::map<std::pair<std::string, int>, size_t> index_; // (text, code) -> entry
  std::vector<Candidate> candidates_;                   // the words of the segment, in file order
  std::vector<char> chunk_;                             // the characters being counted
  // The segment and its line count.
  int64_t zone_ = 0;      // the lines that the section beginning the segment holds
  int64_t counted_ = 0;   // the characters counted so far reach up to here
  int64_t lines_ = 0;     // the data lines begun so far
  bool lineStart_ = true; // no character but blanks yet on the current line
  int lineFeedOnly_ = 0;  // 1: a lone carriage return ends no line; -1: decided at the first line end
};
