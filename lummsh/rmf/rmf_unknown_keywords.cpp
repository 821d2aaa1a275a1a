#include "lummsh/rmf/rmf_unknown_keywords.h"

#include <algorithm>
#include <cstring>

#include <strings.h>

namespace {

constexpr size_t CHUNK = 65536; // characters counted per read

bool isLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Written as the table's keywords are, and no number that a real field would read.
bool looksLikeKeyword(const char *token) {
  if (!isLetter(token[0])) return false;
  for (const char *c = token; *c; c++)
    if (!isLetter(*c) && !(*c >= '0' && *c <= '9') && *c != '_') return false;
  return strcasecmp(token, "nan") != 0 && strcasecmp(token, "inf") != 0 && strcasecmp(token, "infinity") != 0;
}

} // namespace

RmfUnknownKeywordScan::RmfUnknownKeywordScan(RmfFile *file) : file_(file) {
  if (file->ascii()) startSegment(file->stream.tell(), 0, false);
}

size_t RmfUnknownKeywordScan::entry(const std::string &text, int code) {
  std::vector<RmfUnknownKeyword> &list = file_->unknownKeywords;
  const auto [at, added] = index_.emplace(std::make_pair(text, code), list.size());
  if (added) {
    list.emplace_back();
    list.back().text = text;
    list.back().code = code;
  }
  return at->second;
}

void RmfUnknownKeywordScan::binarySection(int code, int64_t bytes) {
  file_->unknownKeywords[entry(std::string(), code)].bytes += std::max<int64_t>(bytes, 0);
}

void RmfUnknownKeywordScan::startSegment(int64_t position, int64_t zone, bool textRecords) {
  zone_ = zone;
  counted_ = position;
  lines_ = 0;
  lineStart_ = true; // the rest of the header's line is the segment's first line
  lineFeedOnly_ = textRecords ? -1 : 0;
}

void RmfUnknownKeywordScan::knownSection(int code, int64_t at, int64_t dataPosition, int64_t lines) {
  if (!candidates_.empty()) {
    countLinesTo(at);
    decide(lines_);
  }
  const char *format = RmfKeywordTable[code][2];
  const size_t letters = strlen(format);
  startSegment(dataPosition, letters ? std::max<int64_t>(lines, 0) : 0,
               letters && format[letters - 1] == 'c');
}

void RmfUnknownKeywordScan::word(const char *token, int64_t at) {
  if (!looksLikeKeyword(token)) return;
  countLinesTo(at);
  // Inside a line (after a carriage return that ends no line here), or among the lines of the section before.
  if (!lineStart_ || lines_ < zone_) return;
  const int64_t line = lines_;
  RmfStream &stream = file_->stream;
  const int64_t after = stream.tell();
  int64_t count = 0;
  if (stream.readLong(&count) && !stream.gluedText() && count >= 0) {
    countLinesTo(stream.numberStart());
    candidates_.push_back({at, line, lineStart_ ? lines_ : lines_ - 1, count});
    return;
  }
  candidates_.push_back({at, line, line, -1});
  // What follows is no count: the scan goes on right after the word (a word on the next line may be a
  // keyword).
  if (!stream.seek(after)) RmfFail(-25);
}

void RmfUnknownKeywordScan::finish() {
  if (candidates_.empty()) return;
  countLinesTo(file_->stream.size());
  decide(lines_);
}

void RmfUnknownKeywordScan::countLinesTo(int64_t to) {
  RmfStream &stream = file_->stream;
  to = std::min(to, stream.size());
  if (to <= counted_) return;
  const int64_t resume = stream.tell();
  const bool lineStart = stream.atLineStart();
  std::vector<char> &chunk = chunk_;
  chunk.resize(CHUNK + 1); // once a scan
  while (counted_ < to) {
    // One character more than those counted, when the file has it: a carriage return's next one.
    const size_t wanted = static_cast<size_t>(std::min<int64_t>(to - counted_, CHUNK));
    const size_t ahead = counted_ + static_cast<int64_t>(wanted) < stream.size() ? 1 : 0;
    if (!stream.seek(counted_)) RmfFail(-25);
    const size_t got = stream.read(chunk.data(), wanted + ahead);
    if (got < wanted) RmfFail(-48); // the file shrank while it was read
    for (size_t k = 0; k < wanted; k++) {
      if (!lineStart_ && lineFeedOnly_ >= 0) {
        // The rest of a line begun holds nothing to count: on to its end.
        const char *from = chunk.data() + k;
        const void *feed = memchr(from, '\n', wanted - k);
        size_t rest = feed ? static_cast<size_t>(static_cast<const char *>(feed) - from) : wanted - k;
        if (!lineFeedOnly_)
          if (const void *cr = memchr(from, '\r', rest))
            rest = static_cast<size_t>(static_cast<const char *>(cr) - from);
        k += rest;
        if (k == wanted) break;
      }
      countCharacter(chunk[k], k + 1 < got ? static_cast<unsigned char>(chunk[k + 1]) : -1);
    }
    counted_ += static_cast<int64_t>(wanted);
  }
  if (!stream.restore(resume, lineStart)) RmfFail(-25);
}

void RmfUnknownKeywordScan::countCharacter(char c, int next) {
  if (c == '\n' || c == '\r') {
    // The first line end of a section of text records tells how its lines end.
    if (lineFeedOnly_ < 0) lineFeedOnly_ = c == '\n' || next == '\n' ? 1 : 0;
    if (c == '\n' || lineFeedOnly_ == 0) {
      lineStart_ = true;
      return;
    }
  }
  if (!lineStart_ || RmfIsSpace(c)) return;
  lineStart_ = false;
  if (c != '#') lines_++;
}

void RmfUnknownKeywordScan::decide(int64_t endLine) {
  RmfStream &stream = file_->stream;
  const int64_t resume = stream.tell();
  const bool lineStart = stream.atLineStart();
  const size_t count = candidates_.size();
  for (size_t i = 0; i < count;) {
    const Candidate &c = candidates_[i];
    char token[RMF_TOKEN_SIZE];
    if (!stream.seek(c.at) || !stream.readToken(token, sizeof token)) RmfFail(-25);
    RmfUnknownKeyword &keyword = file_->unknownKeywords[entry(token, 0)];
    if (c.count < 0) {
      keyword.lines = -1;
      i++;
      continue;
    }
    // The words on the lines its count tells wait for the keyword after those lines: its section ends there.
    const int64_t last = c.count > INT64_MAX - c.countLine ? INT64_MAX : c.countLine + c.count;
    const size_t after = static_cast<size_t>(
        std::upper_bound(candidates_.begin() + static_cast<std::ptrdiff_t>(i) + 1, candidates_.end(), last,
                         [](int64_t line, const Candidate &other) { return line < other.line; }) -
        candidates_.begin());
    const int64_t end = after < count ? candidates_[after].line : endLine;
    if (end - c.countLine - 1 == c.count) {
      if (keyword.lines >= 0) keyword.lines += c.count;
      i = after;
    } else {
      // The count tells no lines: the next word is a keyword of its own.
      keyword.lines = -1;
      i++;
    }
  }
  candidates_.clear();
  if (!stream.restore(resume, lineStart)) RmfFail(-25);
}

const std::vector<RmfUnknownKeyword> *RmfGetUnknownKeywords(int64_t handle) {
  const RmfFile *file = RmfFileOf(handle);
  return file ? &file->unknownKeywords : nullptr;
}
