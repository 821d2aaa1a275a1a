#include "lummsh/rmf/rmf_unknown_keywords.h"

#include <algorithm>

#include <strings.h>

namespace {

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

void RmfUnknownKeywordScan::knownSection(int code, int64_t at, int64_t lines) {
  closePending(at);
  textLines_ = lines > 0 && RmfKeywordTable[code][2][0] == 'c';
}

void RmfUnknownKeywordScan::word(const char *token, int64_t at) {
  if (textLines_ || !looksLikeKeyword(token)) return;
  closePending(at);
  const size_t keyword = entry(token, 0);
  RmfStream &stream = file_->stream;
  const int64_t after = stream.tell();
  int64_t count = 0;
  if (stream.readLong(&count) && !stream.gluedText() && count >= 0) {
    pending_ = keyword;
    pendingCount_ = count;
    pendingFrom_ = stream.tell();
    return;
  }
  file_->unknownKeywords[keyword].lines = -1;
  // What follows is no count: the scan goes on right after the word (a word on the next line may be a
  // keyword).
  if (!stream.seek(after)) RmfFail(-25);
}

void RmfUnknownKeywordScan::finish() {
  closePending(file_->stream.size());
}

void RmfUnknownKeywordScan::closePending(int64_t end) {
  if (pending_ == NONE) return;
  RmfUnknownKeyword &keyword = file_->unknownKeywords[pending_];
  pending_ = NONE;
  if (keyword.lines < 0) return;
  const int64_t lines = dataLines(pendingFrom_, end);
  keyword.lines = lines == pendingCount_ ? keyword.lines + lines : -1;
}

int64_t RmfUnknownKeywordScan::dataLines(int64_t from, int64_t to) {
  RmfStream &stream = file_->stream;
  const int64_t resume = stream.tell();
  if (!stream.seek(from)) RmfFail(-25);
  stream.skipLine(); // the rest of the count's line
  int64_t lines = 0;
  while (stream.tell() < to && stream.skipSpace() && stream.tell() < to) {
    if (stream.peek() != '#') lines++;
    stream.skipLine();
  }
  if (!stream.seek(resume)) RmfFail(-25);
  return lines;
}

const std::vector<RmfUnknownKeyword> *RmfGetUnknownKeywords(int64_t handle) {
  const RmfFile *file = RmfFileOf(handle);
  return file ? &file->unknownKeywords : nullptr;
}
