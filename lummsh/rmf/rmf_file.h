// Keyword file access: opening a mesh or solution file, locating its keyword sections, beginning sections.
//
// An open file is an RmfFile held by callers as a 64-bit handle (0 means failure). The role and encoding come
// from the file name (the path after its last '/'): the first of ".meshb", ".mesh", ".solb", ".sol" found in
// it. Only regular files open; a file is written under a temporary name and takes its own when it is closed
// with every write done (rmf_stream.h). Opening for reading checks the
// header and records every section (line count, solution header, position of its first line), so that a
// keyword is reached with one seek in any order. A keyword of entities that the file repeats (one section
// per block of cells, as some converters write) is one list of all its sections, in file order; of any
// other repeated keyword the last section stands. Opening for writing writes the header; each section is then
// begun with RmfBeginKeyword and filled with exactly its line count of lines (rmf_transfer.h), and
// RmfCloseFile ends the file.
//
// Everything read is checked against what the file can hold: line counts and solution headers against the
// file size, positions against the file's end (the Dimension's too, which the scan does not follow), and in
// a binary file the records of each section against the bytes up to the next one (its reals as wide as a
// FloatingPointPrecision section before it states, and read so). A next position of 0 ends
// the scan: bytes after that section's records are not read, unless they begin a further section (which the
// 0 would drop); sections whose format has no field (Reserved) may carry any bytes. The lines of an ASCII
// file end with LF, CRLF or a lone CR: a keyword starts a line, a comment ends at its line end. In an ASCII
// file, text glued to a header number (2x, 3abc, 3.5; a comment may follow the version and the dimension
// right away) and numbers after a line count of 0 (comment lines and blank lines before them or not) are
// refused. A file that fails a check does not open. Unlike the lum_ functions, these return 1 (or a handle,
// or a count) on success and 0 on failure.
#pragma once

#include "lummsh/rmf/rmf_keywords.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum RmfMode : int { RmfRead = 1, RmfWrite = 2 };

// Mode RmfRead: two further arguments, int* receiving the version and int* receiving the dimension.
// Mode RmfWrite: two further arguments, the version (int, 1 to 4) and the dimension (int, 2 or 3).
int64_t RmfOpenFile(const char *name, int mode, ...);
// Ends a written file (the End section), closes it and frees the record. 0 when a write or the close failed;
// the file then does not take its name (what the name held stays), and errno holds the system's reason (0
// when the failure was none of the system's).
int RmfCloseFile(int64_t handle);
// Why an open failed: the negative failure code, the keyword whose section header was being read when it
// failed (0 when none), and the system's reason when the file could not be opened, created or written (an
// errno value; 0 otherwise).
struct RmfOpenError {
  int code = 0;
  int keyword = 0;
  int systemError = 0;
};
// RmfOpenFile in each mode, with the failure in `error` (may be null).
int64_t RmfOpenForReading(const char *name, int *version, int *dimension, RmfOpenError *error);
int64_t RmfOpenForWriting(const char *name, int version, int dimension, RmfOpenError *error);
// A short text of a failure code, for messages: "the version is not 1 to 4", "not a regular file", ...
const char *RmfErrorText(int code);
// The part of a path after its last '/': the file name whose extension decides the file's kind.
const char *RmfBaseName(const char *path);
// The extension of that file name that decides the kind (".meshb", ".mesh", ".solb" or ".sol"); "" when it
// holds none. Any name holding it (and no extension that comes before it in that list) has the same kind.
const char *RmfKindExtension(const char *path);
// 1 for a file of the ASCII encoding.
int RmfIsAsciiFile(int64_t handle);
// Abandons a file opened for writing: closes it and removes what was written; the name keeps what it held.
int RmfDiscardFile(int64_t handle);
// Line count of a keyword, 0 when absent or outside 1..227. For a solution keyword three further arguments
// receive int* NbrTyp, int* SolSiz (values per line) and the field types (int array of NbrTyp entries); "hr"
// keywords two more: int* degree, int* nbrNod. They must be passed (null where unwanted) whenever `code` may
// be a solution keyword: a caller that only wants the count of any keyword uses RmfGetKeywordLines.
int64_t RmfGetKeywordInfo(int64_t handle, int code, ...);
// Line count of a keyword of any kind, 0 when absent or outside 1..227.
int64_t RmfGetKeywordLines(int64_t handle, int code);
// The sections of a keyword in a file opened for reading, of any line count (0 when the file has none). The
// lines of an entity keyword (RmfIsEntityKeyword) that the file repeats are those of all its sections, in
// file order: RmfGetKeywordInfo gives their sum, and line and block reads go from one section to the next.
// Of any other keyword the last section replaces the ones before.
int RmfGetKeywordSections(int64_t handle, int code);
// A keyword of a file read that the keyword table does not hold, which the scan passes over (see
// rmf_unknown_keywords.h for how an ASCII scan tells it).
struct RmfUnknownKeyword {
  std::string text;  // ASCII: the keyword as written; binary: empty
  int code = 0;      // binary: its code, outside 1..227; ASCII: 0
  int64_t lines = 0; // ASCII: the lines its sections count; -1 when one of them gives no count
  int64_t bytes = 0; // binary: the bytes of its sections after their code and next position
};
// The keywords outside the table that a file read names: the first ones met that hold anything (lines, a
// block of no count, bytes), each once (its sections together), in the order the file first has them; the
// others that hold anything are counted (RmfGetMoreUnknownKeywords), as a list of words may hold a
// different one on every line. A keyword whose blocks hold nothing (a count of 0 lines, no bytes) is neither
// named nor counted, and takes no place among those named.
constexpr size_t RMF_UNKNOWN_KEYWORDS_NAMED = 20;
// The keywords outside the table named of a file opened for reading; none for no file.
std::vector<RmfUnknownKeyword> RmfGetUnknownKeywords(int64_t handle);
// The sections that hold anything (lines, or a line of no count; bytes) of the keywords outside the table of
// a file opened for reading beyond those named; 0 for no file.
int64_t RmfGetMoreUnknownKeywords(int64_t handle);
// NbrTyp of a solution keyword (0 when absent): the size of the field-type array RmfGetKeywordInfo fills.
int RmfGetNumberOfFieldTypes(int64_t handle, int code);
// Moves to the first line of a keyword: 1, or 0 when it is absent or the move fails.
int RmfSeekKeyword(int64_t handle, int code);
// The text where the lines of a keyword begin in an ASCII file, for messages about a value that does not
// read: its first word, at most capacity - 1 characters, non-printing ones shown as '?'; "" when the next
// keyword or the end of the file comes first. 1 when `text` is filled; 0 for a binary file or an absent
// keyword.
int RmfGetValueText(int64_t handle, int code, char *text, size_t capacity);
// After a line read of keyword `code` of an ASCII file that failed: what stands where the read began, white
// space skipped. 1: a record that does not read; 2: a line that holds no record, a comment or, in a section
// of text records whose count's line ends with a line feed, the end of a name cut at a lone CR (see
// rmf_unknown_keywords.h). Its text (its line from there, at most capacity - 1 characters without the line
// end, non-printing ones shown as '?') goes to `text`, and the stream moves past the line where the read
// failed (but to a keyword outside the table that begins a later line), so that a reader may go on with the
// records after it. 0 when no record stands there: the section ends, or (a section of text records) its
// records end at a line that begins with a keyword outside the table, where the stream then stands; `text`
// is then "". 0 also for a binary file and an absent keyword.
int RmfSkipUnreadLine(int64_t handle, int code, char *text, size_t capacity);
// After the line reads of the records of keyword `code` of an ASCII file: the next line of its section that
// holds data (blank lines and comments are skipped), up to the next keyword of the table, whatever it holds.
// Its text goes to `text` as RmfSkipUnreadLine gives it, and the stream moves past it: 1, or 2 when it
// begins a keyword outside the table (a word that begins a line past where the scan found the records of a
// section of text records end: RmfKeywordsAfterRecords). 0 at the end of the section, for a binary file and
// an absent keyword.
int RmfSkipLineAfterRecords(int64_t handle, int code, char *text, size_t capacity);
// Moves to where the records of keyword `code` would begin when its ASCII section of text records counts
// none, so that RmfSkipLineAfterRecords gives the lines there: 1, or 0 when the file has no such section.
int RmfSeekEmptySection(int64_t handle, int code);
// The keywords outside the table that the scan found after the records of the last section of keyword
// `code` of an ASCII file, up to the next keyword of the table, the first RMF_UNKNOWN_KEYWORDS_NAMED that
// hold anything each once with the lines of their blocks there, in file order (see rmf_unknown_keywords.h),
// and in `more` (may be null) the blocks of the others that hold anything; none when its records do not end
// with a text. A block of a count of 0 lines is neither named nor counted.
std::vector<RmfUnknownKeyword> RmfKeywordsAfterRecords(int64_t handle, int code, int64_t *more = nullptr);
// Writes a section header. Solution keywords take two further arguments, NbrTyp (int) and the field types
// (const int*), and "hr" keywords two more, the degree (int) and nbrNod (int). A single-line keyword always
// has one line, whatever `count` says. 1 on success, 0 for a code outside 1..227 or a failed write.
int RmfBeginKeyword(int64_t handle, int code, int64_t count, ...);
// The negative code of the last failure inside the file's operations (0 when none); for diagnostics.
int RmfGetLastError(int64_t handle);
// The system's reason of the first failed write of a file opened for writing (an errno value; 0 when none).
int RmfGetSystemError(int64_t handle);

// Turns the mapped reads on or off for the files opened afterwards (on by default): with them off, ASCII
// files are read through the stream's window alone, as a check of the mapped reads against it.
void RmfAllowMappedReads(bool allow);
