#include "lummsh/rmf/rmf_unknown_keywords.h"

#include <algorithm>
#include <cstring>

#include <strings.h>

namespace {

constexpr size_t CHUNK = 65536;      // characters counted per read
constexpr size_t KEYWORD_TEXT = 100; // characters of a keyword's text kept

bool isLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isKeywordCharacter(char c) {
  return isLetter(c) || (c >= '0' && c <= '9') || c == '_';
}

// The byte before `position` (0 at the start of the file); the stream then stands at `position`.
char byteBefore(RmfStream &stream, int64_t position) {
  char c = 0;
  if (position > 0 && (!stream.seek(position - 1) || stream.read(&c, 1) != 1)) RmfFail(-25);
  return c;
}

// Past the line end that ends the line at the stream: true when it is a lone carriage return.
bool passLineEnd(RmfStream &stream) {
  stream.skipLine();
  const int64_t at = stream.tell();
  if (byteBefore(stream, at) != '\r') return false;
  if (stream.peek() != '\n') return true;
  char feed;
  stream.read(&feed, 1);
  return false;
}

// Written as the table's keywords are, and no number that a real field would read.
bool looksLikeKeyword(const char *token) {
  if (!isLetter(token[0])) return false;
  for (const char *c = token; *c; c++)
    if (!isKeywordCharacter(*c)) return false;
  return strcasecmp(token, "nan") != 0 && strcasecmp(token, "inf") != 0 && strcasecmp(token, "infinity") != 0;
}

} // namespace

bool RmfReadKeywordWord(RmfStream &stream, std::string *text) {
  if (text) text->clear();
  bool keyword = isLetter(static_cast<char>(stream.peek()));
  size_t length = 0;
  char lower[9] = {};
  for (int c; (c = stream.peek()) >= 0 && !RmfIsSpace(static_cast<char>(c)); length++) {
    char ch;
    stream.read(&ch, 1);
    keyword = keyword && isKeywordCharacter(ch);
    if (length < sizeof lower - 1) lower[length] = ch;
    if (text && length < KEYWORD_TEXT) *text += ch;
  }
  if (text && length > KEYWORD_TEXT) *text += "...";
  // No number that a real field would read.
  return keyword &&
         (length >= sizeof lower || (strcasecmp(lower, "nan") != 0 && strcasecmp(lower, "inf") != 0 &&
                                     strcasecmp(lower, "infinity") != 0));
}

RmfUnknownKeywordScan::RmfUnknownKeywordScan(RmfFile *file) : file_(file) {
  if (file->ascii()) beginSegment(0, file->stream.tell(), 0, nullptr);
}

size_t RmfUnknownKeywordScan::entry(const std::string &text, int code) {
  std::vector<RmfUnknownKeyword> &list = file_->unknownKeywords;
  const auto [at, added] = index_.emplace(std::make_pair(text, code), list.size());
  if (added) {
    list.emplace_back();
    list.back().text = text;
    list.back().code = code;
    listedIn_.push_back(-1);
  }
  return at->second;
}

void RmfUnknownKeywordScan::binarySection(int code, int64_t bytes) {
  file_->unknownKeywords[entry(std::string(), code)].bytes += std::max<int64_t>(bytes, 0);
}

void RmfUnknownKeywordScan::endSegment(int64_t at) {
  if (waiting_.empty()) return;
  countLinesTo(at);
  walk(true, lines_);
}

void RmfUnknownKeywordScan::beginSegment(int code, int64_t dataPosition, int64_t lines, RmfSection *section) {
  segment_++;
  const char *format = code ? RmfKeywordTable[code][2] : "";
  const size_t letters = strlen(format);
  section_ = section && letters && format[letters - 1] == 'c' ? section : nullptr;
  textLetters_ = static_cast<int>(letters) - 1;
  recordsLeft_ = section_ ? std::max<int64_t>(lines, 0) : 0;
  nextRecord_ = dataPosition;
  lineFeeds_ = false;
  if (section_ && !recordsLeft_) section_->recordsEnd = dataPosition;
  if (section_ && recordsLeft_) {
    // How the count's line ends (after any blanks and a comment on it).
    RmfStream &stream = file_->stream;
    const int64_t resume = stream.tell();
    const bool lineStart = stream.atLineStart();
    if (!stream.seek(dataPosition)) RmfFail(-25);
    lineFeeds_ = !passLineEnd(stream) && byteBefore(stream, stream.tell()) == '\n';
    if (!stream.restore(resume, lineStart)) RmfFail(-25);
  }
  counted_ = dataPosition;
  lines_ = 0;
  lineStart_ = true; // the rest of the header's line is the segment's first line
}

void RmfUnknownKeywordScan::readTextRecord() {
  RmfStream &stream = file_->stream;
  if (!stream.seek(nextRecord_)) RmfFail(-25);
  for (;;) {
    if (!stream.skipSpace()) { // no record left: none after the file's end
      recordsLeft_ = 0;
      nextRecord_ = stream.size();
      return;
    }
    if (stream.peek() != '#') break;
    passLineEnd(stream); // a comment line holds no record
  }
  bool record = true;
  for (int n = 0; n < textLetters_ && record; n++) {
    int64_t value;
    stream.skipSpace();
    const int64_t number = stream.tell();
    record = stream.readLong(&value) && !stream.gluedText();
    if (!record && !stream.seek(number)) RmfFail(-25);
  }
  // The rest of the line is the record's text; a line where a number does not read is no record.
  const int64_t lineEnd = (passLineEnd(stream) && lineFeeds_ && record) ? stream.tell() : -1;
  if (lineEnd >= 0 && (!passLineEnd(stream) || stream.tell() == stream.size()))
    nextRecord_ = stream.tell(); // the end of a name cut at a lone CR, up to the line feed
  else
    nextRecord_ = lineEnd >= 0 ? lineEnd : stream.tell();
  if (record) recordsLeft_--;
}

bool RmfUnknownKeywordScan::pastRecords(int64_t at) {
  if (!section_) return true;
  if (recordsLeft_ && nextRecord_ <= at) {
    RmfStream &stream = file_->stream;
    const int64_t resume = stream.tell();
    const bool lineStart = stream.atLineStart();
    while (recordsLeft_ && nextRecord_ <= at) readTextRecord();
    if (!stream.restore(resume, lineStart)) RmfFail(-25);
    if (!recordsLeft_) {
      section_->recordsEnd = nextRecord_;
      // The data lines are counted from there on.
      counted_ = std::max(counted_, nextRecord_);
      lineStart_ = true;
    }
  }
  return !recordsLeft_ && nextRecord_ <= at;
}

void RmfUnknownKeywordScan::word(const char *token, int64_t at) {
  RmfStream &stream = file_->stream;
  // A word too long for a token is read again whole; the stream then stands right after it.
  if (token ? !looksLikeKeyword(token) : !stream.seek(at) || !RmfReadKeywordWord(stream, nullptr)) return;
  if (!pastRecords(at)) return;
  countLinesTo(at);
  Candidate candidate{at, lines_, lines_, -1};
  const int64_t after = stream.tell();
  int64_t count = 0;
  if (stream.readLong(&count) && !stream.gluedText() && count >= 0) {
    countLinesTo(stream.numberStart());
    candidate.countLine = lineStart_ ? lines_ : lines_ - 1;
    candidate.count = count;
  } else if (!stream.seek(after)) {
    // What follows is no count: the scan goes on right after the word (a word on the next line may be a
    // keyword).
    RmfFail(-25);
  }
  waiting_.push_back(candidate);
  walk(false, 0);
}

void RmfUnknownKeywordScan::finish() {
  endSegment(file_->stream.size());
}

void RmfUnknownKeywordScan::countLinesTo(int64_t to) {
  RmfStream &stream = file_->stream;
  to = std::min(to, stream.size());
  if (to <= counted_) return;
  const int64_t resume = stream.tell();
  const bool lineStart = stream.atLineStart();
  chunk_.resize(CHUNK); // once a scan
  while (counted_ < to) {
    const size_t wanted = static_cast<size_t>(std::min<int64_t>(to - counted_, CHUNK));
    if (!stream.seek(counted_)) RmfFail(-25);
    if (stream.read(chunk_.data(), wanted) < wanted) RmfFail(-48); // the file shrank while it was read
    for (size_t k = 0; k < wanted; k++) {
      const char c = chunk_[k];
      if (c == '\n' || c == '\r') {
        lineStart_ = true;
      } else if (lineStart_ && !RmfIsSpace(c)) {
        lineStart_ = false;
        if (c != '#') lines_++;
      } else if (!lineStart_) {
        // The rest of a line begun holds nothing to count: on to its end.
        const char *from = chunk_.data() + k, *end = chunk_.data() + wanted;
        const void *feed = memchr(from, '\n', static_cast<size_t>(end - from));
        const char *stop = feed ? static_cast<const char *>(feed) : end;
        const void *cr = memchr(from, '\r', static_cast<size_t>(stop - from));
        k = static_cast<size_t>((cr ? static_cast<const char *>(cr) : stop) - chunk_.data()) - 1;
      }
    }
    counted_ += static_cast<int64_t>(wanted);
  }
  if (!stream.restore(resume, lineStart)) RmfFail(-25);
}

void RmfUnknownKeywordScan::walk(bool ended, int64_t endLine) {
  RmfStream &stream = file_->stream;
  const int64_t resume = stream.tell();
  const bool lineStart = stream.atLineStart();
  while (!waiting_.empty()) {
    const Candidate c = waiting_.front();
    if (!frontNamed_) {
      std::string text;
      if (!stream.seek(c.at)) RmfFail(-25);
      RmfReadKeywordWord(stream, &text);
      frontEntry_ = entry(text, 0);
      if (section_ && listedIn_[frontEntry_] != segment_) {
        listedIn_[frontEntry_] = segment_;
        section_->keywordsAfter.push_back(frontEntry_);
      }
      frontNamed_ = true;
    }
    // A count tells the lines after the count's line when the next keyword begins the line after them:
    // the words on them wait for that line (a word on it, another line, or the segment's end).
    size_t decided = 1;
    bool counted = false;
    if (c.count >= 0) {
      const int64_t next = c.count >= INT64_MAX - c.countLine ? INT64_MAX : c.countLine + c.count + 1;
      if (waiting_.back().line >= next) {
        const auto first =
            std::lower_bound(waiting_.begin() + 1, waiting_.end(), next,
                             [](const Candidate &other, int64_t line) { return other.line < line; });
        counted = first->line == next;
        if (counted) decided = static_cast<size_t>(first - waiting_.begin());
      } else if (!ended) {
        break;
      } else {
        counted = endLine == next;
        if (counted) decided = waiting_.size();
      }
    }
    RmfUnknownKeyword &keyword = file_->unknownKeywords[frontEntry_];
    if (!counted)
      keyword.lines = -1;
    else if (keyword.lines >= 0)
      keyword.lines += c.count;
    waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(decided));
    frontNamed_ = false;
  }
  if (!stream.restore(resume, lineStart)) RmfFail(-25);
}

const std::vector<RmfUnknownKeyword> *RmfGetUnknownKeywords(int64_t handle) {
  const RmfFile *file = RmfFileOf(handle);
  return file ? &file->unknownKeywords : nullptr;
}
