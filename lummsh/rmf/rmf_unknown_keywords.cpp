#include "lummsh/rmf/rmf_unknown_keywords.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include <strings.h>

namespace {

// Characters counted per read: the first read of a count is small, as the line looked for is often near;
// the reads double up to the largest.
constexpr size_t FIRST_CHUNK = 256, CHUNK = 65536;
constexpr size_t KEYWORD_TEXT = 100; // characters of a keyword's text kept

// A letter of an ASCII word, or a byte of a character beyond ASCII (a letter of another alphabet).
bool isLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || static_cast<unsigned char>(c) >= 0x80;
}

bool isKeywordCharacter(char c) {
  return isLetter(c) || (c >= '0' && c <= '9') || c == '_';
}

// Where a word ends: white space, or a comment glued to it.
bool endsWord(int c) {
  return c < 0 || RmfIsSpace(static_cast<char>(c)) || c == '#';
}

// The names of numbers that a real field reads ("nan", "inf", "infinity", in any case), which no keyword is.
bool namesNumber(const char *word, size_t length) {
  if (length == 3) return strncasecmp(word, "nan", 3) == 0 || strncasecmp(word, "inf", 3) == 0;
  return length == 8 && strncasecmp(word, "infinity", 8) == 0;
}

// The byte before `position` (0 at the start of the file); the stream then stands at `position`.
char byteBefore(RmfStream &stream, int64_t position) {
  char c = 0;
  if (position > 0 && (!stream.seek(position - 1) || stream.read(&c, 1) != 1)) RmfFail(-25);
  return c;
}

// A whole token of the scan (up to white space) written as a keyword: the word before a comment glued to it.
bool looksLikeKeyword(const char *token) {
  size_t length = 0;
  for (; !endsWord(static_cast<unsigned char>(token[length])) && token[length]; length++)
    if (!(length ? isKeywordCharacter(token[length]) : isLetter(token[length]))) return false;
  return length > 0 && !namesNumber(token, length);
}

// Whether an entry holds anything: lines, a block of no count (-1), or bytes.
bool holds(const RmfUnknownKeyword &keyword) {
  return keyword.lines != 0 || keyword.bytes > 0;
}

size_t entriesHolding(const std::vector<RmfUnknownKeyword> &list) {
  return static_cast<size_t>(std::count_if(list.begin(), list.end(), holds));
}

// The entry of `text` (ASCII) or `code` (binary) in `list`, added when fewer than RMF_UNKNOWN_KEYWORDS_NAMED
// entries hold anything; -1 beyond them. An entry that holds nothing yet (its blocks were empty) keeps its
// keyword's place in the order met, should a later block hold anything, but takes no place among those
// named: past RMF_UNKNOWN_KEYWORDS_NAMED such entries the latest is dropped (at the end of a list of empty
// keywords, where no entry moves), so that such a list keeps no more than that.
int entryOf(std::vector<RmfUnknownKeyword> &list, const std::string &text, int code) {
  for (size_t k = 0; k < list.size(); k++)
    if (list[k].code == code && list[k].text == text) return static_cast<int>(k);
  const size_t holding = entriesHolding(list);
  if (holding >= RMF_UNKNOWN_KEYWORDS_NAMED) return -1;
  if (list.size() - holding >= RMF_UNKNOWN_KEYWORDS_NAMED)
    list.erase(std::find_if_not(list.rbegin(), list.rend(), holds).base() - 1);
  list.emplace_back();
  list.back().text = text;
  list.back().code = code;
  return static_cast<int>(list.size()) - 1;
}

// Adds a block of a keyword outside the table, `lines` (-1 for a block of no count) or `bytes`, to its entry
// `k` in `list` (-1 for none), or counts it in `more` beyond those named. A block that holds nothing is
// neither added nor counted: an entry that holds nothing takes a place among those named only with a block
// that holds anything, while fewer hold anything.
void addBlock(std::vector<RmfUnknownKeyword> &list, int k, int64_t lines, int64_t bytes, int64_t *more) {
  if (lines == 0 && bytes <= 0) return;
  if (k < 0 || (!holds(list[static_cast<size_t>(k)]) && entriesHolding(list) >= RMF_UNKNOWN_KEYWORDS_NAMED)) {
    ++*more;
    return;
  }
  RmfUnknownKeyword &keyword = list[static_cast<size_t>(k)];
  if (lines < 0)
    keyword.lines = -1;
  else if (keyword.lines >= 0)
    keyword.lines += lines;
  keyword.bytes += std::max<int64_t>(bytes, 0);
}

} // namespace

bool RmfPassLineEnd(RmfStream &stream) {
  stream.skipLine();
  const int64_t at = stream.tell();
  if (byteBefore(stream, at) != '\r') return false;
  if (stream.peek() != '\n') return true;
  char feed;
  stream.read(&feed, 1);
  return false;
}

bool RmfReadKeywordWord(RmfStream &stream, std::string *text) {
  if (text) text->clear();
  bool keyword = isLetter(static_cast<char>(stream.peek()));
  size_t length = 0, characters = 0;
  char first[9] = {};
  for (int c; !endsWord(c = stream.peek()); length++) {
    char ch;
    stream.read(&ch, 1);
    keyword = keyword && isKeywordCharacter(ch);
    if (length < sizeof first) first[length] = ch;
    // A character beyond ASCII is one with the bytes that continue it.
    characters += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    if (text && characters <= KEYWORD_TEXT) *text += ch;
  }
  if (text && characters > KEYWORD_TEXT) *text += "...";
  return keyword && length > 0 && !namesNumber(first, std::min(length, sizeof first));
}

RmfTextLine RmfReadTextRecord(RmfStream &stream, int64_t position, int numbers, bool lineFeeds,
                              int64_t *begin, int64_t *next) {
  if (!stream.seek(position)) RmfFail(-25);
  for (;;) {
    if (!stream.skipSpace()) { // no record after the file's end
      *begin = *next = stream.size();
      return RmfTextLine::End;
    }
    if (stream.peek() != '#') break;
    RmfPassLineEnd(stream); // a comment line holds no record
  }
  *begin = stream.tell();
  // A line of numbered records that begins with a word holds none: the records end there.
  if (numbers > 0 && RmfReadKeywordWord(stream, nullptr)) {
    *next = *begin;
    return RmfTextLine::Word;
  }
  if (!stream.seek(*begin)) RmfFail(-25);
  bool record = true;
  for (int n = 0; n < numbers && record; n++) {
    int64_t value;
    stream.skipSpace();
    const int64_t number = stream.tell();
    // Numbers may go on over lines, but a word that begins a later line is a keyword: the record that does
    // not read ends before it.
    if (n > 0 && stream.atLineStart() && RmfReadKeywordWord(stream, nullptr)) {
      *next = number;
      return RmfTextLine::Unread;
    }
    if (!stream.seek(number)) RmfFail(-25);
    record = stream.readLong(&value) && !stream.gluedText();
    if (!record && !stream.seek(number)) RmfFail(-25);
  }
  // The rest of the line is the record's text, cut at a lone CR in lines that end with line feeds: the end
  // of the name is the rest of the line after it, up to the line feed.
  const bool cut = RmfPassLineEnd(stream) && lineFeeds;
  *next = stream.tell();
  if (cut && (!RmfPassLineEnd(stream) || stream.tell() == stream.size())) *next = stream.tell();
  return record ? RmfTextLine::Record : RmfTextLine::Unread;
}

void RmfUnknownKeywordScan::binarySection(int code, int64_t bytes) {
  const int k = entryOf(file_->unknownKeywords, std::string(), code);
  addBlock(file_->unknownKeywords, k, 0, bytes, &file_->moreUnknownKeywords);
}

void RmfUnknownKeywordScan::beginSegment(int code, int64_t dataPosition, int64_t lines, RmfSection *section) {
  const char *format = code ? RmfKeywordTable[code][2] : "";
  const size_t letters = strlen(format);
  section_ = section && letters && format[letters - 1] == 'c' ? section : nullptr;
  textNumbers_ = static_cast<int>(letters) - 1;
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
    lineFeeds_ = !RmfPassLineEnd(stream) && byteBefore(stream, stream.tell()) == '\n';
    section_->lineFeeds = lineFeeds_;
    if (!stream.restore(resume, lineStart)) RmfFail(-25);
  }
  counted_ = LineCount{dataPosition, 0, true}; // the rest of the header's line is the segment's first line
  hasFront_ = false;
  words_.clear();
}

bool RmfUnknownKeywordScan::pastRecords(int64_t at) {
  if (!section_) return true;
  if (recordsLeft_ && nextRecord_ <= at) {
    RmfStream &stream = file_->stream;
    const int64_t resume = stream.tell();
    const bool lineStart = stream.atLineStart();
    while (recordsLeft_ && nextRecord_ <= at) {
      int64_t begin, next;
      const RmfTextLine line =
          RmfReadTextRecord(stream, nextRecord_, textNumbers_, lineFeeds_, &begin, &next);
      if (line == RmfTextLine::End || line == RmfTextLine::Word) {
        recordsLeft_ = 0;
        nextRecord_ = begin;
      } else {
        recordsLeft_--;
        nextRecord_ = next;
      }
    }
    if (!stream.restore(resume, lineStart)) RmfFail(-25);
    if (!recordsLeft_) {
      section_->recordsEnd = nextRecord_;
      // The data lines are counted from there on.
      counted_.at = std::max(counted_.at, nextRecord_);
      counted_.lineStart = true;
    }
  }
  return !recordsLeft_ && nextRecord_ <= at;
}

void RmfUnknownKeywordScan::word(const char *token, int64_t at) {
  RmfStream &stream = file_->stream;
  // A word too long for a token is read again whole; the stream then stands right after it.
  if (token ? !looksLikeKeyword(token) : !stream.seek(at) || !RmfReadKeywordWord(stream, nullptr)) return;
  const int64_t resume = stream.tell();
  if (!pastRecords(at)) return;
  countLines(&counted_, at, -1);
  latestLine_ = counted_.lines;
  latestAt_ = at;
  if (hasFront_)
    markWord(latestLine_);
  else
    makeFront(at, latestLine_);
  resolve(false, 0);
  if (!stream.restore(resume, false)) RmfFail(-25);
}

void RmfUnknownKeywordScan::endSegment(int64_t at) {
  if (!hasFront_) return;
  RmfStream &stream = file_->stream;
  const int64_t resume = stream.tell();
  const bool lineStart = stream.atLineStart();
  countLines(&counted_, at, -1);
  resolve(true, counted_.lines);
  if (!stream.restore(resume, lineStart)) RmfFail(-25);
}

int64_t RmfUnknownKeywordScan::countLines(LineCount *count, int64_t to, int64_t stopLine) {
  RmfStream &stream = file_->stream;
  to = std::min(to, stream.size());
  if (to <= count->at) return -1;
  const int64_t resume = stream.tell();
  const bool lineStart = stream.atLineStart();
  chunk_.resize(CHUNK); // once a scan
  int64_t found = -1;
  for (size_t read = FIRST_CHUNK; count->at < to && found < 0; read = std::min(2 * read, CHUNK)) {
    const size_t wanted = static_cast<size_t>(std::min<int64_t>(to - count->at, static_cast<int64_t>(read)));
    if (!stream.seek(count->at)) RmfFail(-25);
    if (stream.read(chunk_.data(), wanted) < wanted) RmfFail(-48); // the file shrank while it was read
    size_t k = 0;
    for (; k < wanted; k++) {
      const char c = chunk_[k];
      if (c == '\n' || c == '\r') {
        count->lineStart = true;
      } else if (count->lineStart && !RmfIsSpace(c)) {
        if (c != '#' && count->lines == stopLine) {
          found = count->at + static_cast<int64_t>(k);
          break;
        }
        count->lineStart = false;
        if (c != '#') count->lines++;
      } else if (!count->lineStart) {
        // The rest of a line begun holds nothing to count: on to its end.
        const char *from = chunk_.data() + k, *end = chunk_.data() + wanted;
        const void *feed = memchr(from, '\n', static_cast<size_t>(end - from));
        const char *stop = feed ? static_cast<const char *>(feed) : end;
        const void *cr = memchr(from, '\r', static_cast<size_t>(stop - from));
        k = static_cast<size_t>((cr ? static_cast<const char *>(cr) : stop) - chunk_.data()) - 1;
      }
    }
    count->at += static_cast<int64_t>(k);
  }
  if (!stream.restore(resume, lineStart)) RmfFail(-25);
  return found;
}

void RmfUnknownKeywordScan::makeFront(int64_t at, int64_t line) {
  RmfStream &stream = file_->stream;
  if (!stream.seek(at)) RmfFail(-25);
  std::string text;
  RmfReadKeywordWord(stream, &text);
  Front front;
  front.at = at;
  front.line = front.countLine = line;
  // Its count, on its line or the next one that holds anything; one larger than the rest of the file could
  // hold (a character and a line end a line) matches no lines.
  const bool below = stream.skipSpace() && stream.atLineStart();
  int64_t count = 0;
  if (stream.readLong(&count) && !stream.gluedText() && count >= 0 &&
      count <= (stream.size() - stream.tell()) / 2) {
    front.count = count;
    front.countLine = line + below;
  }
  front.named = entryOf(file_->unknownKeywords, text, 0);
  if (section_) front.listed = entryOf(section_->keywordsAfter, text, 0);
  front_ = front;
  hasFront_ = true;
  cursor_ = LineCount{at, line, true};
  dropWordsBefore(line);
}

void RmfUnknownKeywordScan::resolve(bool ended, int64_t endLine) {
  while (hasFront_) {
    const Front front = front_;
    // A count tells the lines after the count's line when the next keyword begins the line after them: a
    // word on it, or the segment's end.
    bool counted = false;
    int64_t following = -1; // the data line of the next keyword
    if (front.count >= 0) {
      const int64_t next =
          front.count >= INT64_MAX - front.countLine ? INT64_MAX : front.countLine + front.count + 1;
      if (next <= latestLine_) {
        counted = wordAt(next);
        if (counted) following = next;
      } else if (!ended) {
        break;
      } else {
        counted = next == endLine;
      }
    }
    settle(counted);
    if (!counted) following = nextWord(front.line);
    if (following < 0) {
      hasFront_ = false;
      words_.clear();
      break;
    }
    const int64_t at =
        following == latestLine_ ? latestAt_ : countLines(&cursor_, file_->stream.size(), following);
    if (at < 0) RmfFail(-25);
    makeFront(at, following);
  }
}

void RmfUnknownKeywordScan::settle(bool counted) {
  const int64_t lines = counted ? front_.count : -1;
  addBlock(file_->unknownKeywords, front_.named, lines, 0, &file_->moreUnknownKeywords);
  if (section_) addBlock(section_->keywordsAfter, front_.listed, lines, 0, &section_->moreKeywordsAfter);
}

bool RmfUnknownKeywordScan::wordAt(int64_t line) const {
  const int64_t k = line - bitsFrom_;
  if (k < 0 || k >= static_cast<int64_t>(words_.size()) * 64) return false;
  return words_[static_cast<size_t>(k / 64)] >> (k % 64) & 1;
}

void RmfUnknownKeywordScan::markWord(int64_t line) {
  const int64_t k = line - bitsFrom_;
  if (k < 0) return;
  const size_t word = static_cast<size_t>(k / 64);
  if (word >= words_.size()) words_.resize(word + 1, 0);
  words_[word] |= uint64_t(1) << (k % 64);
}

int64_t RmfUnknownKeywordScan::nextWord(int64_t after) const {
  int64_t k = std::max<int64_t>(after + 1 - bitsFrom_, 0);
  for (size_t word = static_cast<size_t>(k / 64); word < words_.size(); word++) {
    const uint64_t bits =
        word == static_cast<size_t>(k / 64) ? words_[word] >> (k % 64) << (k % 64) : words_[word];
    if (bits) return bitsFrom_ + static_cast<int64_t>(word) * 64 + __builtin_ctzll(bits);
  }
  return -1;
}

void RmfUnknownKeywordScan::dropWordsBefore(int64_t line) {
  if (words_.empty()) {
    bitsFrom_ = line;
    return;
  }
  // Whole words below the line, once they make half of those kept: each bit is moved a bounded number of
  // times.
  const size_t drop =
      std::min(static_cast<size_t>(std::max<int64_t>(line - bitsFrom_, 0) / 64), words_.size());
  if (drop && 2 * drop >= words_.size()) {
    words_.erase(words_.begin(), words_.begin() + static_cast<std::ptrdiff_t>(drop));
    bitsFrom_ += static_cast<int64_t>(drop) * 64;
  }
}

std::vector<RmfUnknownKeyword> RmfKeywordsHolding(const std::vector<RmfUnknownKeyword> &list) {
  std::vector<RmfUnknownKeyword> holding;
  std::copy_if(list.begin(), list.end(), std::back_inserter(holding), holds);
  return holding;
}

std::vector<RmfUnknownKeyword> RmfGetUnknownKeywords(int64_t handle) {
  const RmfFile *file = RmfFileOf(handle);
  return file ? RmfKeywordsHolding(file->unknownKeywords) : std::vector<RmfUnknownKeyword>();
}

int64_t RmfGetMoreUnknownKeywords(int64_t handle) {
  const RmfFile *file = RmfFileOf(handle);
  return file ? file->moreUnknownKeywords : 0;
}
