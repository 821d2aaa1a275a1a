// Keywords outside the keyword table, as the scan of a file opened for reading meets them.
//
// The scan passes over such a keyword: in a binary file it steps over the section through its next position,
// in an ASCII file over every word that starts no section of the table. So that a program can name what it
// passes over, the scan records each of them once, in the order first met, with what its sections hold:
// - binary: its code and the bytes of its sections after their code and next position (a code outside the
//   table has no header the scan could read);
// - ASCII: its text and the lines its sections count. A word that begins a line is taken for a keyword when
//   it is written as the table's are (a letter, then letters, digits or '_'), reads as no number ("nan",
//   "inf") and does not stand among the lines of a keyword whose records begin with a text (Comments,
//   IRefGroups), which may begin with any word. Its section counts lines when a whole number of 0 or more
//   follows the word and exactly that many lines holding data (neither blank nor a comment) follow the
//   count's line, up to the next keyword; any other section ("Identifier" and a quoted text, a section of
//   one value) gives no count, and the keyword's lines are then -1.
// The sections of the table are found as before: a keyword outside the table ends none of them.
#pragma once

#include "lummsh/rmf/rmf_internal.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

class RmfUnknownKeywordScan {
public:
  explicit RmfUnknownKeywordScan(RmfFile *file) : file_(file) {}

  // Binary: a section of `code`, outside the table, holding `bytes` after its next position.
  void binarySection(int code, int64_t bytes);
  // ASCII: a keyword of the table began at `at` and its header, of `lines` lines, is read. It ends the
  // section pending. The stream keeps its position.
  void knownSection(int code, int64_t at, int64_t lines);
  // ASCII: a word that is no keyword of the table begins a line at `at`, the stream standing right after it.
  // A keyword's count is read; otherwise the stream keeps its position.
  void word(const char *token, int64_t at);
  // ASCII: the end of the file ends the section pending.
  void finish();

private:
  // The index of the keyword's entry, made when it is met first.
  size_t entry(const std::string &text, int code);
  // Ends the section pending at `end`: its lines join its keyword's.
  void closePending(int64_t end);
  // The lines holding data from the line after `from` up to `to`.
  int64_t dataLines(int64_t from, int64_t to);

  static constexpr size_t NONE = static_cast<size_t>(-1);
  RmfFile *file_;
  std::map<std::pair<std::string, int>, size_t> index_; // (text, code) -> entry
  bool textLines_ = false;                              // the lines of a text keyword go on
  size_t pending_ = NONE;                               // the entry of the ASCII section being passed
  int64_t pendingCount_ = 0, pendingFrom_ = 0;          // its count, and where the count ends
};
