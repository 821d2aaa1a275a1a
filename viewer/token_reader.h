// The token reader shared by the parameter file and the state file.
//
// Both files are streams of white-space separated tokens; line breaks carry no meaning. A token holds at most
// 255 characters: a longer one is consumed whole, refused with a message and reported as `TooLong` (only its
// first 255 characters are kept, so memory stays bounded whatever the file holds). Keywords are compared
// lower-cased; a keyword token beginning with "#" is skipped by the callers. A number is read only when the
// whole token is one: an integer in base 10 that fits in 32 bits, a real in the usual floating-point
// notation, never NaN, and finite in the precision it is kept in unless an infinity means something there.
// Failed values print one of the shared messages with the keyword and the offending token.
//
// Every value or token refused prints a "## ERROR" line and is counted; the reading goes on as the file's
// rules say (a token that is no keyword is skipped without a word). A refused value of the view (the camera,
// the scene box, a plane) is also counted apart: the view cannot be drawn as the file asks, and a batch
// picture is not taken. A file holding bytes that no text holds (control characters other than blanks) is
// not read at all.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

constexpr size_t LUM_MAX_TOKEN = 255;

// A file closed when it goes out of scope.
struct LumFileCloser {
  void operator()(FILE *file) const { fclose(file); }
};
using LumFile = std::unique_ptr<FILE, LumFileCloser>;

// What a real value may be.
enum class LumRealRange {
  Finite,       // a finite double
  FiniteSingle, // kept as a float: finite and at most FLT_MAX in magnitude
  NotNaN,       // any number, infinities included (an infinite bound is no bound)
  Any,          // any number, NaN included: the caller judges it
};

// What a refused value costs: a setting keeps what it held; a value of the view leaves a view that cannot be
// drawn as the file asks.
enum class LumValueUse { Setting, View };

// The outcome of reading one value: true when it was read. `refused`: a number was read but refused for its
// range (the reading goes on); otherwise the value was absent or no number of its kind.
struct LumValueRead {
  bool read = false, refused = false;
  explicit operator bool() const { return read; }
};

enum class LumTokenStatus {
  None,    // nothing left to read
  Read,    // a token was read
  TooLong, // a token of more than LUM_MAX_TOKEN characters was refused
};

class LumTokenReader {
public:
  explicit LumTokenReader(FILE *file) : file_(file) {}

  // Reads the next token into `token`. `atEnd()` tells afterwards whether the read reached the end of the
  // file.
  LumTokenStatus next(std::string &token);
  bool atEnd() const { return atEnd_; }

  // The next keyword: a token lower-cased. Returns false at the end of the file, after a failed read, or when
  // the read reached the end of the file (a keyword that is the very last token, without a final new line,
  // is not processed). Over-long tokens and tokens beginning with "#" are skipped here.
  bool nextKeyword(std::string &keyword);

  // True when the file holds text only; the file is read from its start again afterwards.
  bool holdsText();

  // Values of `keyword`. On failure the matching message is printed and false returned; the value is
  // unchanged.
  bool readInt(const char *keyword, int &value);
  LumValueRead readDouble(const char *keyword, double &value, LumRealRange range = LumRealRange::Finite,
                          LumValueUse use = LumValueUse::Setting);
  // A count of list values: as readInt, and a negative count prints the integer message and reads as 0.
  bool readCount(const char *keyword, int &count);
  // A value token as it stands (the caller lower-cases it if needed); false, silently, when none is left.
  bool readWord(std::string &word);

  // Prints a "## ERROR" line about a value of the file and counts it, as a refusal of the view for
  // LumValueUse::View.
  void refuse(LumValueUse use, const char *format, ...) __attribute__((format(printf, 3, 4)));
  int refusals() const { return refusals_; }
  int viewRefusals() const { return viewRefusals_; }

private:
  FILE *file_;
  bool atEnd_ = false;
  int refusals_ = 0, viewRefusals_ = 0;
};

// The message of a file that holds no text, which is not read: "## ERROR: Lumoq: NAME is not a text file:
// nothing in it is read as WHAT".
void lum_RefuseBinaryFile(const char *name, const char *what);

// Whole-token conversions: true when all of `token` is one number of the kind.
bool lum_TokenToInt(const std::string &token, int &value);
bool lum_TokenToDouble(const std::string &token, double &value);
void lum_LowerCase(std::string &text);
