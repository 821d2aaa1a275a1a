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
// Every value or token refused prints a "## ERROR" line and is counted: a file with a refusal was not read as
// written, which the batch modes treat as a file that cannot be read. So is a file of tokens none of which
// was understood (binary garbage, a file of another kind); the closing word "End" of keyword files is known.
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

  // Values of `keyword`. On failure the matching message is printed and false returned; the value is
  // unchanged.
  bool readInt(const char *keyword, int &value);
  bool readDouble(const char *keyword, double &value, LumRealRange range = LumRealRange::Finite);
  // A count of list values: as readInt, and a negative count prints the integer message and reads as 0.
  bool readCount(const char *keyword, int &count);
  // A value token as it stands (the caller lower-cases it if needed); false, silently, when none is left.
  bool readWord(std::string &word);

  // Prints a "## ERROR" line about a value of the file and counts it.
  void refuse(const char *format, ...) __attribute__((format(printf, 2, 3)));
  int refusals() const { return refusals_; }
  // Tells the reader that a keyword of the file was recognised.
  void keywordKnown() { understood_ = true; }
  // At the end of the file: tokens were read but none understood. Refused as "nothing in NAME was understood
  // as `what`".
  void refuseIfNothingUnderstood(const char *name, const char *what);

private:
  FILE *file_;
  bool atEnd_ = false;
  int refusals_ = 0;
  bool tokensRead_ = false, understood_ = false;
};

// Whole-token conversions: true when all of `token` is one number of the kind.
bool lum_TokenToInt(const std::string &token, int &value);
bool lum_TokenToDouble(const std::string &token, double &value);
void lum_LowerCase(std::string &text);
