// Keywords outside the keyword table, as the scan of a file opened for reading meets them.
//
// The scan passes over such a keyword: in a binary file it steps over the section through its next position,
// in an ASCII file over every word that starts no section of the table. So that a program can name what it
// passes over, the scan records the first RMF_UNKNOWN_KEYWORDS_NAMED of them that hold anything once each, in
// the order first met, with what its sections hold, and counts the sections of the others that hold anything
// (a list of words may hold a different one on every line: telling them apart would keep each name); a
// section that holds nothing (no byte, a count of 0 lines) is neither recorded nor counted:
// - binary: its code and the bytes of its sections after their code and next position (a code outside the
//   table has no header the scan could read);
// - ASCII: its text (cut after 100 characters) and the lines its sections count. A word is a keyword only
//   where a keyword can begin: it begins a line, is written as the table's keywords are (a letter, then
//   letters, digits or '_'; a byte beyond ASCII is a letter, so that a word of any alphabet is one), up to
//   white space or a comment glued to it ("FooKw#c"), reads as no number ("nan", "inf"), and stands past the
//   records of the section of the table before it. Records are counted as a reader reads them, in numbers
//   and texts, not in lines: a section whose records hold numbers only ends where a word stands (a word is
//   no number), whatever lines its records take. A section whose records end with a text (ReferenceStrings,
//   Comments) ends after its count of records, each its numbers and the rest of the line where they end; a
//   comment line holds none. A line of ReferenceStrings that begins with a word holds no record: the
//   records end there, whatever the count says, and the word is a keyword; any other line is a record,
//   whether its numbers read or not. The lines of a section whose count's line ends with a line feed end
//   with one: a lone carriage return there ends a record's text, as a reader takes it, and what follows it
//   up to that line feed is the end of the name it cut ("62 1 tem\rperature\n"); a lone carriage return that
//   another one follows first is a line end (the records go on in lines that end so).
//   After the records, words that begin lines are keywords one after the other, each with the number of 0 or
//   more that follows it: a count that tells its lines when exactly that many lines hold data (neither blank
//   nor a comment) after the count's line up to the next keyword; the words on those lines are its data and
//   no keyword. A keyword with no count, or a count that its lines do not match, hides no word: its lines
//   are -1, and the next word that begins a line is a keyword of its own.
// The sections of the table are found as before: a keyword outside the table ends none of them. The words
// between the version and the dimension of the header are a segment of their own.
//
// A keyword with a count is decided once the line after its lines is met. Meanwhile the scan keeps one bit
// per line, whether a word begins it, from that keyword on; the keyword that comes next when the count does
// not match is read again from the file, from where the one before it begins. A count larger than the rest
// of the file could hold is decided at once. So the scan keeps nothing per line but while a count waits, and
// reads each byte of a segment a bounded number of times.
#pragma once

#include "lummsh/rmf/rmf_internal.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Whether the word at the stream is written as a keyword (see above); its text, cut after 100 characters
// ("..." then added), goes to `text` when not null. The stream stands right after the word.
bool RmfReadKeywordWord(RmfStream &stream, std::string *text);

// Past the line end that ends the line at the stream: true when it is a lone carriage return.
bool RmfPassLineEnd(RmfStream &stream);

// What a line of a section of text records holds (RmfReadTextRecord).
enum class RmfTextLine {
  End,    // no record: the file ends first
  Word,   // no record: a line of ReferenceStrings that begins with a word, where the records end
  Record, // a record whose numbers read
  Unread, // a record whose numbers do not read
};

// The record of a section of text records that begins at `position`, at the start of a line, comment lines
// passed over: `numbers` numbers before its text (2 for ReferenceStrings, 0 for Comments), `lineFeeds` when
// the section's count's line ends with a line feed (see above). `begin` receives where the record's line, or
// the word, begins, `next` where the next record may begin. Moves the stream.
RmfTextLine RmfReadTextRecord(RmfStream &stream, int64_t position, int numbers, bool lineFeeds,
                              int64_t *begin, int64_t *next);

// The entries of a list of keywords outside the table that hold anything (lines, a block of no count, or
// bytes), in order: the scan keeps the others only for their place (see entryOf).
std::vector<RmfUnknownKeyword> RmfKeywordsHolding(const std::vector<RmfUnknownKeyword> &list);

class RmfUnknownKeywordScan {
public:
  explicit RmfUnknownKeywordScan(RmfFile *file) : file_(file) {}

  // Binary: a section of `code`, outside the table, holding `bytes` after its next position.
  void binarySection(int code, int64_t bytes);
  // ASCII: a segment begins: the header of a keyword of the table is read, its `lines` records beginning at
  // `dataPosition`, or (`code` 0) the lines of the header begin there. `section` is the keyword's section as
  // recorded when its records end with a text (null otherwise), where the scan notes where they end and the
  // keywords outside the table after them. The stream keeps its position.
  void beginSegment(int code, int64_t dataPosition, int64_t lines, RmfSection *section);
  // ASCII: a word that is no keyword of the table begins a line at `at`, the stream standing right after it
  // (`token` its text, or null when it is too long for a token). The stream then stands right after the
  // word, or after its count.
  void word(const char *token, int64_t at);
  // ASCII: the segment ends at `at` (a keyword of the table, or the end of the header's lines or of the
  // file).
  void endSegment(int64_t at);

private:
  // Data lines (neither blank nor a comment) counted from a place on: the lines begun before `at`, and
  // whether no character but blanks stands yet on the line of `at`.
  struct LineCount {
    int64_t at = 0, lines = 0;
    bool lineStart = true;
  };
  // The keyword being decided: where it begins, its data line, the line of its count and the count (-1 when
  // none follows it, or one the rest of the file cannot hold), its entries in the file's list and in the
  // section's (-1 when beyond those named).
  struct Front {
    int64_t at = 0, line = 0, countLine = 0, count = -1;
    int named = -1, listed = -1;
  };

  // Counts the data lines of `count` that begin before `to`; with `stopLine` >= 0, stops where data line
  // `stopLine` begins and returns that place (-1 otherwise).
  int64_t countLines(LineCount *count, int64_t to, int64_t stopLine);
  // Whether a word at `at` stands past the records of the section that begins the segment.
  bool pastRecords(int64_t at);
  // The keyword at `at`, data line `line`, becomes the front: named, its count read.
  void makeFront(int64_t at, int64_t line);
  // Decides the front and those after it, up to one that waits for lines still to come; `ended`: the
  // segment ends with data line `endLine`.
  void resolve(bool ended, int64_t endLine);
  // Adds a block of the front (its count's lines, or -1) to its entries, or counts it beyond them.
  void settle(bool counted);
  // The word lines after the front, one bit each from data line `bitsFrom_`.
  bool wordAt(int64_t line) const;
  void markWord(int64_t line);
  int64_t nextWord(int64_t after) const; // -1 when none
  void dropWordsBefore(int64_t line);

  RmfFile *file_;
  std::vector<char> chunk_; // the characters being counted
  // The segment, and its section when its records end with a text.
  RmfSection *section_ = nullptr;
  int textNumbers_ = 0;     // the numbers before each record's text
  int64_t recordsLeft_ = 0; // the records of the section not yet read
  int64_t nextRecord_ = 0;  // where the next record, or the lines after the records, begin
  bool lineFeeds_ = false;  // the count's line ends with a line feed
  LineCount counted_;       // the data lines of the segment up to the latest word
  // The keyword being decided, the latest word that begins a line (its data line and place), and the words
  // between them.
  bool hasFront_ = false;
  Front front_;
  int64_t latestLine_ = 0, latestAt_ = 0;
  LineCount cursor_; // from the front on: where the next front is found again
  std::vector<uint64_t> words_;
  int64_t bitsFrom_ = 0;
};
