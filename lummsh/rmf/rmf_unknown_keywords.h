// Keywords outside the keyword table, as the scan of a file opened for reading meets them.
//
// The scan passes over such a keyword: in a binary file it steps over the section through its next position,
// in an ASCII file over every word that starts no section of the table. So that a program can name what it
// passes over, the scan records each of them once, in the order first met, with what its sections hold:
// - binary: its code and the bytes of its sections after their code and next position (a code outside the
//   table has no header the scan could read);
// - ASCII: its text (cut after 100 characters) and the lines its sections count. A word is a keyword only
//   where a keyword can begin: it begins a line, is written as the table's keywords are (a letter, then
//   letters, digits or '_'), reads as no number ("nan", "inf"), and stands past the records of the section
//   of the table before it. Records are counted as a reader reads them, in numbers and texts, not in lines:
//   a section whose records hold numbers only ends where a word stands (a word is no number), whatever lines
//   its records take; a section whose records end with a text (ReferenceStrings, Comments) ends after its
//   count of records, each its numbers and the rest of the line where they end. A line of such a section
//   where a number does not read is no record and is passed over, as a reader skips it; a comment line holds
//   none. The lines of a section whose count's line ends with a line feed end with one: a lone carriage
//   return there ends a record's text, as a reader takes it, and what follows it up to that line feed is the
//   end of the name it cut ("62 1 tem\rperature\n"); a lone carriage return that another one follows first is
//   a line end (the records go on in lines that end so).
//   After the records, words that begin lines are keywords one after the other, each with the number of 0 or
//   more that follows it: a count that tells its lines when exactly that many lines hold data (neither blank
//   nor a comment) after the count's line up to the next keyword; the words on those lines are its data and
//   no keyword. A keyword with no count, or a count that its lines do not match, hides no word: its lines
//   are -1, and the next word that begins a line is a keyword of its own.
// The sections of the table are found as before: a keyword outside the table ends none of them.
//
// A keyword with a count is decided once the line after its lines is met: the words that begin lines in the
// meantime wait for it, and none else, so that a file of word lines keeps nothing per line.
#pragma once

#include "lummsh/rmf/rmf_internal.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Whether the word at the stream is written as a keyword of the table is (see above); its text, cut after 100
// characters ("..." then added), goes to `text` when not null. The stream stands right after the word.
bool RmfReadKeywordWord(RmfStream &stream, std::string *text);

class RmfUnknownKeywordScan {
public:
  // The ASCII scan begins where the file's stream stands (after the header).
  explicit RmfUnknownKeywordScan(RmfFile *file);

  // Binary: a section of `code`, outside the table, holding `bytes` after its next position.
  void binarySection(int code, int64_t bytes);
  // ASCII: a keyword of the table begins at `at`: the segment of the keyword before it ends there.
  void endSegment(int64_t at);
  // ASCII: the header of a keyword of the table is read, its `lines` records beginning at `dataPosition`;
  // `section` is its section as recorded when its records end with a text (null otherwise), where the scan
  // notes where they end and the keywords outside the table after them. The stream keeps its position.
  void beginSegment(int code, int64_t dataPosition, int64_t lines, RmfSection *section);
  // ASCII: a word that is no keyword of the table begins a line at `at`, the stream standing right after it
  // (`token` its text, or null when it is too long for a token). A keyword's count is read; otherwise the
  // stream keeps its position.
  void word(const char *token, int64_t at);
  // ASCII: the end of the file ends the segment.
  void finish();

private:
  // A keyword outside the table: where it begins, the data line it begins (counted from the segment's
  // start), the line of its count and the count (-1 when none follows it).
  struct Candidate {
    int64_t at, line, countLine, count;
  };

  // The index of the keyword's entry, made when it is met first.
  size_t entry(const std::string &text, int code);
  // Whether a word at `at` stands past the records of the section that begins the segment.
  bool pastRecords(int64_t at);
  // Reads the next record of a section of text records, or the line that is none.
  void readTextRecord();
  // Counts the data lines of the segment that begin before `to`.
  void countLinesTo(int64_t to);
  // Names the keywords whose lines are known, up to one that waits for lines still to come; `ended`: the
  // segment ends with data line `endLine`.
  void walk(bool ended, int64_t endLine);

  RmfFile *file_;
  std::map<std::pair<std::string, int>, size_t> index_; // (text, code) -> entry
  std::vector<int64_t> listedIn_;                       // entry -> the last segment that listed it
  std::deque<Candidate> waiting_; // the keyword being decided, then the words its lines may hold
  bool frontNamed_ = false;       // the first of them is named, as entry frontEntry_
  size_t frontEntry_ = 0;
  std::vector<char> chunk_; // the characters being counted
  // The segment, and its section when its records end with a text.
  int64_t segment_ = 0;
  RmfSection *section_ = nullptr;
  int textLetters_ = 0;     // the numbers before each record's text
  int64_t recordsLeft_ = 0; // the records of the section not yet read
  int64_t nextRecord_ = 0;  // where the next record, or the lines after the records, begin
  bool lineFeeds_ = false;  // the count's line ends with a line feed
  // The data lines of the segment.
  int64_t counted_ = 0;   // the characters counted so far reach up to here
  int64_t lines_ = 0;     // the data lines begun so far
  bool lineStart_ = true; // no character but blanks yet on the current line
};
