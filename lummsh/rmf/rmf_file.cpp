#include "lummsh/rmf/rmf_ascii.h"
#include "lummsh/rmf/rmf_internal.h"
#include "lummsh/rmf/rmf_unknown_keywords.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstring>
#include <new>
#include <string_view>
#include <unordered_map>

// Failure codes: see RmfGetLastError. -34 marks a count or header that the file cannot hold.
namespace {

constexpr int MAX_NAME = 1016;

// The extensions that give a file its kind, the first found in the name deciding.
struct KindExtension {
  const char *extension;
  int kind;
};
const KindExtension kindExtensions[] = {{".meshb", RmfBinary | RmfMeshFile},
                                        {".mesh", RmfAscii | RmfMeshFile},
                                        {".solb", RmfBinary | RmfSolutionFile},
                                        {".sol", RmfAscii | RmfSolutionFile}};

// The kind comes from the file name itself, never from the folders above it ("a.meshb.d/b.mesh" is ASCII).
int kindFromName(const char *path) {
  const char *name = RmfBaseName(path);
  for (const KindExtension &row : kindExtensions)
    if (strstr(name, row.extension)) return row.kind;
  return 0;
}

bool isHr(int code) {
  return !strcmp(RmfKeywordTable[code][2], "hr");
}

RmfSection newSection(int64_t lines, int64_t dataPosition, int64_t dataEnd, int realWidth) {
  RmfSection section;
  section.lineCount = lines;
  section.dataPosition = dataPosition;
  section.dataEnd = dataEnd;
  section.realWidth = realWidth;
  return section;
}

// Whether the records of keyword `code` end with a text (ReferenceStrings, Comments).
bool textRecords(int code) {
  const char *format = RmfKeywordTable[code][2];
  return format[0] && format[strlen(format) - 1] == 'c';
}

// Fails the open on the ASCII header number of keyword `code` (version, dimension, line count, solution
// header) at `position`: a real (1.0, 1e3, .5), an infinity or a NaN, or an integer too large for it is named
// as what it is, other text glued to a number (2x, 3abc, 3e+) as glued text, and anything else as a number
// missing; as the same numbers of a record refuse its read.
[[noreturn]] void failHeaderNumber(RmfFile *file, int code, int64_t position, bool glued) {
  const int failure = RmfNumberFailureAt(file, position, true, glued ? -51 : -1, nullptr);
  if (failure != -1) file->scannedKeyword = code;
  RmfFail(failure);
}

bool readNumber(RmfStream &stream, int32_t *value) {
  return stream.readInt(value);
}
bool readNumber(RmfStream &stream, int64_t *value) {
  return stream.readLong(value);
}

// Reads an ASCII header number of keyword `code` into `value`, refusing the file as failHeaderNumber says.
// After the version or the dimension, a comment may start right after the number (Dimension 3# three), as it
// starts anywhere else the text is scanned for keywords (`commentMayFollow`).
template <typename T>
void readHeaderNumber(RmfFile *file, int code, T *value, bool commentMayFollow = false) {
  RmfStream &stream = file->stream;
  if (!readNumber(stream, value)) {
    if (!stream.skipSpace()) RmfFail(-1);
    failHeaderNumber(file, code, stream.tell(), false);
  }
  if (commentMayFollow && stream.peek() == '#') return;
  if (stream.gluedText()) failHeaderNumber(file, code, stream.numberStart(), true);
}

int64_t readCount(RmfFile *file) {
  int64_t count = 0;
  if (file->ascii()) {
    readHeaderNumber(file, file->scannedKeyword, &count);
  } else if (file->version >= 4) {
    RmfReadWordPair(file, &count);
  } else {
    int32_t word;
    RmfReadWord(file, &word);
    count = word;
  }
  return count;
}

int readHeaderInt(RmfFile *file) {
  int32_t value = 0;
  if (file->ascii()) {
    readHeaderNumber(file, file->scannedKeyword, &value);
  } else {
    RmfReadWord(file, &value);
  }
  return value;
}

// Reads the header of section `code` into `info`, the stream standing right after its keyword. A section with
// lines gets its one entry in `info.sections`, reaching to the end of the file until the scan finds where
// it ends; its binary reals are `realWidth` bits wide.
void scanKeywordHeader(RmfFile *file, int code, RmfKeywordInfo &info, int realWidth) {
  file->scannedKeyword = code;
  info = RmfKeywordInfo();
  int64_t count = RmfKeywordTable[code][1][0] ? readCount(file) : 1;
  int64_t remaining = file->stream.size() - file->stream.tell();
  if (count < 0 || remaining < 0) RmfFail(-34);
  if (RmfKeywordKindOf(code) == RmfKindSolution) {
    int nbrTyp = readHeaderInt(file);
    // Each field type takes at least one byte of an ASCII file and four of a binary one.
    if (nbrTyp < 0 || nbrTyp > remaining / (file->ascii() ? 1 : 4)) RmfFail(-34);
    info.nbrTyp = nbrTyp;
    info.fieldTypes.resize(static_cast<size_t>(nbrTyp));
    for (int &type : info.fieldTypes) type = readHeaderInt(file);
    if (isHr(code)) {
      info.degree = readHeaderInt(file);
      info.nbrNod = readHeaderInt(file);
    } else {
      info.degree = 0;
      info.nbrNod = 1;
    }
  }
  info.dataPosition = file->stream.tell();
  info.lineCount = count;
  if (count == 0) {
    // Absent: nothing to expand. Numbers after an ASCII count of 0 are records it would drop, whatever
    // comment lines or blank lines come first; they are refused as numbers after the records of any other
    // count are (a binary count is checked against the bytes of its section, checkSectionSize).
    if (file->ascii() && file->stream.skipSpaceAndComments() && file->stream.numberStarts()) RmfFail(-47);
    // Text records of none: the lines after them are there to be named as those after any count's.
    if (file->ascii() && textRecords(code))
      info.sections.push_back(newSection(0, info.dataPosition, file->stream.size(), realWidth));
    file->scannedKeyword = 0;
    return;
  }
  remaining = file->stream.size() - info.dataPosition;
  // A field takes at least one byte in ASCII, four in binary; a line count must fit the file. The one line of
  // an ASCII single-line keyword has the fields of its table row: a value missing at the end of the file
  // fails the read of that value (Time, Iterations), not the open.
  int64_t maxFields = remaining / count / (file->ascii() ? 1 : 4);
  if (file->ascii() && RmfKeywordKindOf(code) == RmfKindSingle) maxFields = INT_MAX;
  RmfExpandKeyword(file, code, info, maxFields < INT_MAX ? maxFields : INT_MAX, realWidth);
  if (!file->ascii() && info.lineSize > 0 && info.lineSize * 4 > remaining / count) RmfFail(-34);
  info.sections.push_back(newSection(count, info.dataPosition, file->stream.size(), realWidth));
  file->scannedKeyword = 0;
}

// Records section `section` of keyword `code`, scanned last: a further section of an entity keyword joins the
// ones before it (its lines follow theirs, and all of them together must fit in the file from the first on,
// as the lines of one section must), any other replaces what the keyword held. Returns where the section's
// end is to be written once the next keyword is found, or null when the section adds no line.
int64_t *recordSection(RmfFile *file, int code, RmfKeywordInfo &&section) {
  RmfKeywordInfo &info = file->keywords[code];
  const int occurrences = info.occurrences + 1;
  if (RmfIsEntityKeyword(code) && info.lineCount > 0) {
    info.occurrences = occurrences;
    if (section.lineCount == 0) return nullptr;
    const int64_t perLine = std::max(info.fieldCount, 1) * (file->ascii() ? 1 : 4);
    if (section.lineCount > (file->stream.size() - info.dataPosition) / perLine - info.lineCount) {
      file->scannedKeyword = code;
      RmfFail(-34);
    }
    info.lineCount += section.lineCount;
    info.sections.push_back(section.sections.front());
    return &info.sections.back().dataEnd;
  }
  info = std::move(section);
  info.occurrences = occurrences;
  return info.sections.empty() ? nullptr : &info.sections.back().dataEnd;
}

bool isKeywordText(const char *token, int *code) {
  // The table's keywords by their text, made once: a file of many word lines asks for each of them.
  static const std::unordered_map<std::string_view, int> codes = [] {
    std::unordered_map<std::string_view, int> table;
    for (int k = RmfNbrKwd - 1; k >= 1; k--) table[RmfKeywordTable[k][0]] = k; // the first of a text wins
    return table;
  }();
  const auto found = codes.find(token);
  if (found == codes.end()) return false;
  *code = found->second;
  return true;
}

// Skips tokens up to one equal to `word`; comments are skipped whole.
bool findToken(RmfStream &stream, const char *word) {
  char token[RMF_TOKEN_SIZE];
  while (stream.skipSpaceAndComments())
    if (stream.readToken(token, sizeof token) && !strcmp(token, word)) return true;
  return false;
}

// Where the header of an ASCII file lies: the lines between the version and the Dimension keyword, whose
// words are keywords outside the table, and where the file's sections begin, after the dimension.
struct AsciiHeader {
  int64_t afterVersion, dimension, body;
};

// Whether a word may begin a keyword: a letter, or a byte of a character beyond ASCII
// (rmf_unknown_keywords.h).
bool beginsWord(int c) {
  return isalpha(c) || c >= 0x80;
}

// The scan of the lines of an ASCII file that begin with a word, in file order: the header's lines first,
// then the sections. A keyword is recognised only as the first token of a line, so that data (names in
// strings among them) never starts a section; the rest of any other line is data or comment. Each section
// ends where the next keyword begins.
class AsciiScan {
public:
  AsciiScan(RmfFile *file, const AsciiHeader &header) : file_(file), header_(header), unknown_(file) {
    unknown_.beginSegment(0, header.afterVersion, 0, nullptr);
  }

  // The word that begins the line at `at`, the stream standing on it.
  void lineStart(int64_t at) {
    if (at < header_.dimension) return unknown_.word(readToken() ? token_ : nullptr, at);
    if (at < header_.body) return; // the Dimension keyword
    enterBody();
    char *token = readToken() ? token_ : nullptr;
    int code = 0;
    // A word too long for a token is no keyword of the table.
    if (!token || !isKeywordText(token, &code)) return unknown_.word(token, at);
    // A keyword of the table starts a section, which ends the one being passed (whose end `openEnd_` points
    // to).
    if (openEnd_) *openEnd_ = at;
    unknown_.endSegment(at);
    RmfKeywordInfo section;
    scanKeywordHeader(file_, code, section, file_->realWidth);
    const int64_t dataPosition = section.dataPosition, lines = section.lineCount;
    openEnd_ = recordSection(file_, code, std::move(section));
    std::vector<RmfSection> &sections = file_->keywords[code].sections;
    unknown_.beginSegment(code, dataPosition, lines,
                          textRecords(code) && !sections.empty() ? &sections.back() : nullptr);
  }

  void finish() {
    enterBody();
    unknown_.endSegment(file_->stream.size());
  }

private:
  bool readToken() { return file_->stream.readToken(token_, sizeof token_); }

  // The header's lines end at the Dimension keyword; the lines after the dimension begin a segment.
  void enterBody() {
    if (inBody_) return;
    inBody_ = true;
    unknown_.endSegment(header_.dimension);
    unknown_.beginSegment(0, header_.body, 0, nullptr);
  }

  RmfFile *file_;
  AsciiHeader header_;
  RmfUnknownKeywordScan unknown_;
  bool inBody_ = false;
  int64_t *openEnd_ = nullptr; // the end of the section being passed
  char token_[RMF_TOKEN_SIZE];
};

void scanAsciiStream(RmfFile *file, const AsciiHeader &header) {
  RmfStream &stream = file->stream;
  AsciiScan scan(file, header);
  if (!stream.restore(header.afterVersion, false)) RmfFail(-25);
  while (stream.skipSpace()) {
    const int c = stream.peek();
    const int64_t at = stream.tell();
    if (at >= header.dimension && at < header.body) { // the Dimension keyword and its number
      if (!stream.restore(header.body, false)) RmfFail(-25);
      continue;
    }
    if (c == '#' || !stream.atLineStart() || !beginsWord(c)) {
      stream.skipLine();
      continue;
    }
    scan.lineStart(at);
  }
  scan.finish();
}

// The same scan over the mapped file, looking only at the lines that begin with a word, found window by
// window.
void scanAscii(RmfFile *file, const AsciiHeader &header) {
  RmfStream &stream = file->stream;
  const char *data = stream.mapped();
  if (!data) return scanAsciiStream(file, header);
  constexpr int64_t WINDOW = int64_t(4) << 20;
  AsciiScan scan(file, header);
  const int64_t from = header.afterVersion, size = stream.size();
  const int threads = lum_IdleCores();
  std::vector<std::vector<int64_t>> found;
  for (int64_t begin = from; begin < size; begin += std::min(WINDOW, size - begin)) {
    RmfFindWordLines(data, from, begin, begin + std::min(WINDOW, size - begin), threads, &found);
    for (const std::vector<int64_t> &share : found)
      for (int64_t at : share) {
        if (at < stream.tell() && at >= header.dimension) continue; // inside a header just read
        if (!stream.seek(at)) RmfFail(-25);
        scan.lineStart(at);
      }
  }
  scan.finish();
  if (stream.shrank()) RmfFail(-48);
}

// The bytes of one line of a binary section whose reals are `realWidth` bits wide.
int64_t binaryLineBytes(const RmfFile *file, const std::string &letters, int realWidth) {
  int64_t bytes = 0;
  for (char letter : letters)
    bytes += letter == 'i'   ? (file->version >= 4 ? 8 : 4)
             : letter == 'r' ? realWidth / 8
             : letter == 'c' ? 256
                             : 0;
  return bytes;
}

// Whether a further section begins at `at`, past the records of a section whose next position is 0: a keyword
// code other than End and a next position that the scan would follow from there. Other bytes there (padding,
// text appended to the file, an End never chained) are no section.
bool sectionFollows(RmfFile *file, int64_t at) {
  const int64_t size = file->stream.size(), header = 4 + (file->version >= 3 ? 8 : 4);
  if (size - at < header) return false;
  if (!file->stream.seek(at)) RmfFail(-25);
  int32_t code;
  RmfReadWord(file, &code);
  const int64_t next = RmfReadPosition(file);
  return code >= 1 && code < RmfNbrKwd && code != RmfEnd &&
         (next == 0 || (next >= at + header && next <= size));
}

// The records of a binary section fill the bytes up to the next section's code word exactly, as every
// writer lays them out: a smaller count (0 among them) would leave records unread, a larger one would take
// the next section's bytes for records. A section with a next position of 0 is the last one read: its
// records must lie in the file, and what follows them is not read, unless it is a further section (a next
// position set to 0 would drop it and every section after it). Reals are as wide as the
// FloatingPointPrecision section read before says, as the writer wrote them. Sections whose format has no
// field (End, Reserved) hold nothing the reader takes: the scan steps over whatever bytes they carry.
void checkSectionSize(RmfFile *file, int code, RmfKeywordInfo &info, int64_t next, int realWidth) {
  if (!RmfKeywordTable[code][2][0]) return;
  const int64_t end = next ? next : file->stream.size();
  int64_t records = info.lineCount, lineBytes = binaryLineBytes(file, info.letters, realWidth);
  if (code == RmfByteFlow) { // a line holding the byte count comes before the count's words
    records++;
    lineBytes = file->version >= 4 ? 8 : 4;
  }
  const int64_t room = end - info.dataPosition;
  if (!info.sections.empty()) info.sections.front().dataEnd = end;
  // Lines of no byte, and sections of no line (whose letters are not expanded), hold nothing.
  const int64_t used = lineBytes && records ? records * lineBytes : 0;
  file->scannedKeyword = code;
  if (next) {
    const bool filled =
        lineBytes && records ? room >= 0 && room % lineBytes == 0 && room / lineBytes == records : room == 0;
    if (!filled) RmfFail(-49);
  } else {
    if (used > room) RmfFail(-34);
    if (sectionFollows(file, info.dataPosition + used)) RmfFail(-50);
  }
  file->scannedKeyword = 0;
}

void scanBinary(RmfFile *file) {
  int64_t size = file->stream.size();
  int64_t previous = -1;
  int realWidth = file->realWidth; // as the sections met so far were written
  RmfUnknownKeywordScan unknown(file);
  for (;;) {
    int32_t code;
    RmfReadWord(file, &code);
    int64_t next = RmfReadPosition(file);
    if (next > size) RmfFail(-24);
    if (next != 0 && next <= previous) RmfFail(-30);
    previous = next;
    if (code >= 1 && code < RmfNbrKwd) {
      RmfKeywordInfo section;
      scanKeywordHeader(file, code, section, realWidth);
      if (code == RmfFloatingPointPrecision) {
        int64_t width = 0;
        if (file->version >= 4) {
          RmfReadWordPair(file, &width);
        } else {
          int32_t word;
          RmfReadWord(file, &word);
          width = word;
        }
        if (width == 32 || width == 64) realWidth = static_cast<int>(width);
      }
      checkSectionSize(file, code, section, next, realWidth);
      recordSection(file, code, std::move(section));
    } else {
      unknown.binarySection(code, (next ? next : size) - file->stream.tell());
    }
    if (next == 0 || code == RmfEnd) return;
    if (!file->stream.seek(next)) RmfFail(-25);
  }
}

// Whether a file named as binary holds text (an ASCII file saved under a binary name): its first bytes, up to
// 64, are all printable characters or white space.
bool holdsText(RmfStream &stream) {
  unsigned char head[64];
  if (!stream.seek(0)) return false;
  const size_t got = stream.read(head, sizeof head);
  for (size_t k = 0; k < got; k++)
    if (!(isprint(head[k]) || RmfIsSpace(static_cast<char>(head[k])))) return false;
  return got > 0;
}

void openForReading(RmfFile *file, const char *name, int *versionOut, int *dimensionOut) {
  if (!file->stream.openRead(name)) RmfFail(file->stream.notRegular() ? -7 : file->ascii() ? -13 : -8);
  int version = 0, dimension = 0;
  AsciiHeader header{};
  if (file->ascii()) {
    RmfStream &stream = file->stream;
    if (!findToken(stream, "MeshVersionFormatted")) RmfFail(-14);
    readHeaderNumber(file, RmfMeshVersionFormatted, &version, true);
    if (version < 1 || version > 4) RmfFail(-15);
    file->version = version;
    header.afterVersion = stream.tell();
    if (!findToken(stream, "Dimension")) RmfFail(-16);
    header.dimension = stream.tell() - static_cast<int64_t>(strlen("Dimension"));
    readHeaderNumber(file, RmfDimension, &dimension, true);
    header.body = stream.tell();
  } else {
    int32_t endian = 0;
    if (file->stream.read(&endian, 4) != 4) RmfFail(-3);
    if (endian != 1 && endian != 16777216) RmfFail(holdsText(file->stream) ? -52 : -9);
    file->endianCode = endian;
    RmfReadWord(file, &version);
    if (version < 1 || version > 4) RmfFail(-10);
    file->version = version;
    int32_t code;
    RmfReadWord(file, &code);
    if (code != RmfDimension) RmfFail(-12);
    // The scan does not follow this position (the next section comes right after the dimension), but one
    // beyond the end of the file is refused as any other is.
    if (RmfReadPosition(file) > file->stream.size()) RmfFail(-24);
    RmfReadWord(file, &dimension);
  }
  if (dimension != 2 && dimension != 3) RmfFail(-17);
  file->dimension = dimension;
  *versionOut = version;
  *dimensionOut = dimension;
  file->realWidth = version == 1 ? 32 : 64;
  if (file->ascii())
    scanAscii(file, header);
  else
    scanBinary(file);
}

void openForWriting(RmfFile *file, const char *name, int version, int dimension) {
  if (version < 1 || version > 4) RmfFail(-18);
  if (dimension != 2 && dimension != 3) RmfFail(-20);
  file->version = version;
  file->dimension = dimension;
  file->realWidth = version == 1 ? 32 : 64;
  if (!file->stream.openWrite(name)) RmfFail(file->stream.notRegular() ? -7 : file->ascii() ? -23 : -22);
  if (file->ascii()) {
    char header[80];
    snprintf(header, sizeof header, "%s %d\n\n%s %d\n", "MeshVersionFormatted", version, "Dimension",
             dimension);
    if (!file->stream.writeText(header)) RmfFail(-28);
  } else {
    int32_t word = 1;
    RmfWriteWord(file, &word);
    RmfWriteWord(file, &version);
    if (!RmfBeginKeyword(reinterpret_cast<int64_t>(file), RmfDimension, 0)) RmfFail(-28);
    RmfWriteWord(file, &dimension);
  }
}

void writePosition(RmfFile *file, int64_t position) {
  if (file->version >= 3) {
    RmfWriteWordPair(file, &position);
  } else {
    int32_t word = static_cast<int32_t>(position);
    RmfWriteWord(file, &word);
  }
}

void beginKeyword(RmfFile *file, int code, int64_t count, va_list &args) {
  RmfKeywordInfo &info = file->keywords[code];
  info = RmfKeywordInfo();
  int kind = RmfKeywordKindOf(code);
  if (kind == RmfKindSolution) {
    int nbrTyp = va_arg(args, int);
    const int *types = va_arg(args, const int *);
    if (nbrTyp < 0 || (nbrTyp > 0 && !types)) RmfFail(-19);
    info.nbrTyp = nbrTyp;
    info.fieldTypes.assign(types, types + nbrTyp);
    // Types outside 1..4 would be written as 1 while their lines hold no value for them.
    for (int type : info.fieldTypes)
      if (type < 1 || type > 4) RmfFail(-19);
    if (isHr(code)) {
      info.degree = va_arg(args, int);
      info.nbrNod = va_arg(args, int);
    } else {
      info.nbrNod = 1;
    }
  }
  RmfExpandKeyword(file, code, info, INT_MAX, file->realWidth);
  if (kind == RmfKindSingle) count = 1;
  if (count < 0 || (file->version < 4 && count > INT_MAX)) RmfFail(-19);
  info.lineCount = count;

  RmfStream &stream = file->stream;
  if (file->ascii()) {
    bool ok = stream.writeText("\n") && stream.writeText(RmfKeywordTable[code][0]) && stream.writeText("\n");
    if (kind != RmfKindSingle) ok = ok && stream.writeInt(count, '\n');
    if (kind == RmfKindSolution) {
      ok = ok && stream.writeInt(info.nbrTyp, ' ');
      for (int type : info.fieldTypes) ok = ok && stream.writeInt(type, ' ');
      ok = ok && stream.writeText("\n");
      if (isHr(code)) ok = ok && stream.writeInt(info.degree, ' ') && stream.writeInt(info.nbrNod, '\n');
    }
    if (!ok) RmfFail(-28);
  } else {
    int64_t here = stream.tell();
    if (file->pendingNextPosition) {
      if (file->version < 3 && here > INT32_MAX) RmfFail(-25); // no 32-bit position reaches it
      bool ok;
      if (file->version >= 3) {
        ok = stream.patch(file->pendingNextPosition, &here, 8);
      } else {
        int32_t word = static_cast<int32_t>(here);
        ok = stream.patch(file->pendingNextPosition, &word, 4);
      }
      if (!ok) RmfFail(-28);
    }
    RmfWriteWord(file, &code);
    file->pendingNextPosition = stream.tell();
    writePosition(file, 0);
    if (kind != RmfKindSingle) {
      if (file->version >= 4) {
        RmfWriteWordPair(file, &count);
      } else {
        int32_t word = static_cast<int32_t>(count);
        RmfWriteWord(file, &word);
      }
    }
    if (kind == RmfKindSolution) {
      RmfWriteWord(file, &info.nbrTyp);
      for (int type : info.fieldTypes) RmfWriteWord(file, &type);
      if (isHr(code)) {
        RmfWriteWord(file, &info.degree);
        RmfWriteWord(file, &info.nbrNod);
      }
    }
  }
  info.dataPosition = stream.tell();
}

} // namespace

void RmfFail(int code) {
  throw RmfFailure{code};
}

void RmfSwapBytes(void *value, int bytes) {
  auto *b = static_cast<unsigned char *>(value);
  for (int i = 0; i < bytes / 2; i++) std::swap(b[i], b[bytes - 1 - i]);
}

void RmfReadWord(RmfFile *file, void *word) {
  if (file->stream.read(word, 4) != 4) RmfFail(-26);
  if (file->swapped()) RmfSwapBytes(word, 4);
}

void RmfReadWordPair(RmfFile *file, void *pair) {
  if (file->stream.read(pair, 8) != 8) RmfFail(-27);
  if (file->swapped()) RmfSwapBytes(pair, 8);
}

int64_t RmfReadPosition(RmfFile *file) {
  if (file->version >= 3) {
    int64_t position;
    RmfReadWordPair(file, &position);
    return position;
  }
  int32_t word;
  RmfReadWord(file, &word);
  return word;
}

void RmfWriteWord(RmfFile *file, const void *word) {
  if (!file->stream.write(word, 4)) RmfFail(-28);
}

void RmfWriteWordPair(RmfFile *file, const void *pair) {
  if (!file->stream.write(pair, 8)) RmfFail(-29);
}

void RmfExpandKeyword(const RmfFile *file, int code, RmfKeywordInfo &info, int64_t maxFields, int realWidth) {
  RmfLineLayout layout;
  if (!RmfExpandFormat(code, file->dimension, file->version, realWidth, info.nbrTyp, info.fieldTypes.data(),
                       info.nbrNod, maxFields, &layout))
    RmfFail(-34);
  info.kind = layout.kind;
  info.fieldCount = static_cast<int>(layout.letters.size());
  info.lineSize = layout.words;
  info.letters = std::move(layout.letters);
}

namespace {

// Opens `name` in `mode`; `open` reads or writes the header. 0 with the failure in `error` when it fails.
template <typename Open> int64_t openFile(const char *name, int mode, RmfOpenError *error, Open open) {
  RmfOpenError ignored;
  if (!error) error = &ignored;
  *error = RmfOpenError();
  if (!name) return 0;
  auto *file = new (std::nothrow) RmfFile;
  if (!file) {
    error->code = -37;
    return 0;
  }
  int ok = RmfGuard(file, [&] {
    if (strlen(name) > MAX_NAME) RmfFail(-4);
    file->kindFlags = kindFromName(name);
    if (!file->kindFlags) RmfFail(-5);
    file->mode = mode;
    open(file);
    int d = file->dimension;
    file->fieldShapeSizes[0] = 1;
    file->fieldShapeSizes[1] = d;
    file->fieldShapeSizes[2] = d * (d + 1) / 2;
    file->fieldShapeSizes[3] = d * d;
  });
  if (!ok) {
    error->code = file->lastError;
    error->keyword = file->scannedKeyword;
    error->systemError = file->stream.systemError();
    delete file;
    return 0;
  }
  return reinterpret_cast<int64_t>(file);
}

} // namespace

int64_t RmfOpenForReading(const char *name, int *version, int *dimension, RmfOpenError *error) {
  int version0 = 0, dimension0 = 0;
  return openFile(name, RmfRead, error, [&](RmfFile *file) {
    openForReading(file, name, version ? version : &version0, dimension ? dimension : &dimension0);
  });
}

int64_t RmfOpenForWriting(const char *name, int version, int dimension, RmfOpenError *error) {
  return openFile(name, RmfWrite, error,
                  [&](RmfFile *file) { openForWriting(file, name, version, dimension); });
}

int64_t RmfOpenFile(const char *name, int mode, ...) {
  if (mode != RmfRead && mode != RmfWrite) return 0;
  va_list args;
  va_start(args, mode);
  int64_t handle;
  if (mode == RmfRead) {
    int *version = va_arg(args, int *);
    int *dimension = va_arg(args, int *);
    handle = RmfOpenForReading(name, version, dimension, nullptr);
  } else {
    int version = va_arg(args, int);
    int dimension = va_arg(args, int);
    handle = RmfOpenForWriting(name, version, dimension, nullptr);
  }
  va_end(args);
  return handle;
}

int RmfNumberFailureAt(RmfFile *file, int64_t position, bool integerField, int otherwise,
                       std::string *token) {
  char text[RMF_NUMBER_WINDOW];
  const size_t got = file->stream.seek(position) ? file->stream.read(text, sizeof text) : 0;
  if (token) {
    char shown[RMF_REFUSED_NUMBER_TEXT];
    RmfTokenText(text, text + got, shown, sizeof shown);
    *token = shown;
  }
  return RmfNumberFailure(text, text + got, got < sizeof text, integerField, otherwise);
}

const char *RmfKindExtension(const char *path) {
  const char *name = RmfBaseName(path);
  for (const KindExtension &row : kindExtensions)
    if (strstr(name, row.extension)) return row.extension;
  return "";
}

const char *RmfBaseName(const char *path) {
  const char *slash = strrchr(path, '/');
  return slash ? slash + 1 : path;
}

const char *RmfErrorText(int code) {
  switch (code) {
  case -1:
    return "a number is missing";
  case -2:
    return "a text field is missing";
  case -3:
    return "the byte-order word is missing";
  case -4:
    return "the file name is too long";
  case -5:
    return "the name has none of the extensions .meshb, .mesh, .solb, .sol";
  case -7:
    return "not a regular file";
  case -8:
  case -13:
  case -22:
  case -23:
    return "the file cannot be opened";
  case -9:
    return "the byte-order word is neither 1 nor 16777216";
  case -10:
  case -15:
    return "the version is not 1 to 4";
  case -12:
    return "the first keyword is not Dimension";
  case -14:
    return "no MeshVersionFormatted keyword";
  case -16:
    return "no Dimension keyword";
  case -17:
    return "the dimension is not 2 or 3";
  case -24:
    return "a keyword position lies beyond the end of the file";
  case -25:
    return "a keyword position cannot be reached";
  case -26:
  case -27:
    return "the file ends inside a header";
  case -30:
    return "a keyword position does not follow the one before";
  case -32:
  case -33:
    return "the size of the file cannot be found";
  case -34:
    return "a line count or solution header that the file cannot hold";
  case -37:
    return "out of memory";
  case -47:
    return "numbers go on after the records of a keyword";
  case -48:
    return "the file shrank while it was read";
  case -49:
    return "a line count that does not match the bytes up to the next keyword";
  case -50:
    return "a keyword position of 0 where the file goes on";
  case -51:
    return "a number with text glued to it";
  case -52:
    return "the file holds text where a binary file is expected";
  case -53:
    return "a real number where an integer is expected";
  case -54:
    return "a number that is not finite";
  case -55:
    return "an integer too large";
  default:
    return "the header cannot be read";
  }
}

int RmfIsAsciiFile(int64_t handle) {
  RmfFile *file = RmfFileOf(handle);
  return file && file->ascii() ? 1 : 0;
}

int RmfDiscardFile(int64_t handle) {
  RmfFile *file = RmfFileOf(handle);
  if (!file) return 0;
  file->stream.abandon();
  file->stream.close();
  delete file;
  return 1;
}

int RmfCloseFile(int64_t handle) {
  RmfFile *file = RmfFileOf(handle);
  if (!file) return 0;
  int ok = 1;
  if (file->mode == RmfWrite) ok = RmfBeginKeyword(handle, RmfEnd, 0);
  // A file whose writes did not all reach it does not take its name (the stream removes it).
  if (!file->stream.close()) ok = 0;
  const int error = file->stream.systemError();
  delete file;
  if (!ok) errno = error;
  return ok;
}

int64_t RmfGetKeywordLines(int64_t handle, int code) {
  RmfFile *file = RmfFileOf(handle);
  if (!file || code < 1 || code >= RmfNbrKwd) return 0;
  const RmfKeywordInfo &info = file->keywords[code];
  return info.kind == RmfKindAbsent ? 0 : info.lineCount;
}

int64_t RmfGetKeywordInfo(int64_t handle, int code, ...) {
  if (!RmfGetKeywordLines(handle, code)) return 0;
  const RmfKeywordInfo &info = RmfFileOf(handle)->keywords[code];
  if (info.kind == RmfKindSolution) {
    va_list args;
    va_start(args, code);
    int *nbrTyp = va_arg(args, int *);
    int *solSiz = va_arg(args, int *);
    int *types = va_arg(args, int *);
    if (nbrTyp) *nbrTyp = info.nbrTyp;
    if (solSiz) *solSiz = info.fieldCount;
    if (types) std::copy(info.fieldTypes.begin(), info.fieldTypes.end(), types);
    if (isHr(code)) {
      int *degree = va_arg(args, int *);
      int *nbrNod = va_arg(args, int *);
      if (degree) *degree = info.degree;
      if (nbrNod) *nbrNod = info.nbrNod;
    }
    va_end(args);
  }
  return info.lineCount;
}

int RmfGetKeywordSections(int64_t handle, int code) {
  RmfFile *file = RmfFileOf(handle);
  if (!file || file->mode != RmfRead || code < 1 || code >= RmfNbrKwd) return 0;
  return file->keywords[code].occurrences;
}

int RmfGetNumberOfFieldTypes(int64_t handle, int code) {
  RmfFile *file = RmfFileOf(handle);
  if (!file || code < 1 || code >= RmfNbrKwd || !file->keywords[code].lineCount) return 0;
  return file->keywords[code].nbrTyp;
}

int RmfSeekKeyword(int64_t handle, int code) {
  RmfFile *file = RmfFileOf(handle);
  if (!file || code < 1 || code >= RmfNbrKwd) return 0;
  const RmfKeywordInfo &info = file->keywords[code];
  if (!info.lineCount || info.kind == RmfKindAbsent) return 0;
  // Line reads of a keyword of several sections go on from one section to the next.
  file->lineCursor = info.sections.size() > 1 ? RmfLineCursor{code, 0, 0} : RmfLineCursor();
  return file->stream.seek(info.dataPosition) ? 1 : 0;
}

int RmfGetValueText(int64_t handle, int code, char *text, size_t capacity) {
  if (!text || capacity == 0) return 0;
  text[0] = 0;
  RmfFile *file = RmfFileOf(handle);
  if (!file || !file->ascii() || !RmfSeekKeyword(handle, code)) return 0;
  RmfStream &stream = file->stream;
  if (!stream.skipSpace()) return 1;
  const bool lineStart = stream.atLineStart();
  char line[RMF_TOKEN_SIZE];
  if (!stream.readRestOfLine(line, sizeof line)) return 1;
  line[strcspn(line, " \t\r\n\v\f")] = 0;
  int next = 0;
  if (lineStart && isKeywordText(line, &next)) return 1; // the next section
  RmfTokenText(line, line + strlen(line), text, capacity);
  return 1;
}

namespace {

// The section of ASCII keyword `code` of a file read that line reads stand in; null for a binary file, a file
// written or an absent keyword.
const RmfSection *lineReadSection(RmfFile *file, int code) {
  if (!file || !file->ascii() || file->mode != RmfRead || code < 1 || code >= RmfNbrKwd) return nullptr;
  const std::vector<RmfSection> &sections = file->keywords[code].sections;
  if (sections.empty()) return nullptr;
  return &sections[file->lineCursor.code == code ? file->lineCursor.section : 0];
}

// The byte at `position` of a file read (0 when there is none); moves the stream.
char byteAt(RmfStream &stream, int64_t position) {
  char c = 0;
  return stream.seek(position) && stream.read(&c, 1) == 1 ? c : 0;
}

// Reads the rest of the line at the stream, past its line end, into `text` for messages (at most capacity - 1
// characters, without the line end, non-printing ones shown as '?').
void readLineText(RmfStream &stream, char *text, size_t capacity) {
  char line[RMF_TOKEN_SIZE];
  if (!stream.readRestOfLine(line, sizeof line) || !text || !capacity) return;
  size_t n = 0;
  for (const char *c = line; *c && *c != '\n' && *c != '\r' && n + 1 < capacity; c++, n++)
    text[n] = isprint(static_cast<unsigned char>(*c)) ? *c : '?';
  text[n] = 0;
}

// The start of the two skips of a line: `text` emptied, the file and the section of keyword `code` whose
// records are being read by lines (nullptr when there is none).
const RmfSection *lineSkipSection(int64_t handle, int code, char *text, size_t capacity, RmfFile *&file) {
  if (text && capacity) text[0] = 0;
  file = RmfFileOf(handle);
  return lineReadSection(file, code);
}

} // namespace

int RmfSkipUnreadLine(int64_t handle, int code, char *text, size_t capacity) {
  RmfFile *file = nullptr;
  const RmfSection *section = lineSkipSection(handle, code, text, capacity, file);
  if (!section) return 0;
  int kind = 0;
  RmfGuard(file, [&] {
    RmfStream &stream = file->stream;
    const int64_t failedAt = stream.tell(), start = file->lineReadStart;
    if (!stream.seek(start) || !stream.skipSpace() || stream.tell() >= section->dataEnd) return; // none left
    const int64_t at = stream.tell();
    const bool passed = stream.atLineStart(), comment = stream.peek() == '#';
    // Only blanks before it on its line: a line end passed, or one right before where the read began.
    const char before = start > 0 ? byteAt(stream, start - 1) : '\n';
    const bool lineStart = passed || before == '\n' || before == '\r';
    if (!stream.restore(at, lineStart)) RmfFail(-25);
    if (section->recordsEnd >= 0 && at >= section->recordsEnd) return; // the records end: a keyword begins it
    kind = 1;
    if (comment) {
      kind = 2;
    } else if (section->lineFeeds && !passed && before == '\r' && byteAt(stream, start) != '\n') {
      if (!stream.seek(at)) RmfFail(-25);
      // Right after a lone CR in lines that end with line feeds: the end of the name it cut when its own line
      // ends with one, as the scan takes it.
      if (!RmfPassLineEnd(stream) || stream.tell() == stream.size()) kind = 2;
    }
    if (!stream.restore(at, lineStart)) RmfFail(-25);
    readLineText(stream, text, capacity);
    // Past the line where the read failed, but to a keyword that begins a later line.
    const int64_t lineEnd = stream.tell();
    if (!stream.seek(failedAt)) RmfFail(-25);
    if (failedAt >= lineEnd && RmfReadKeywordWord(stream, nullptr)) {
      if (!stream.restore(failedAt, true)) RmfFail(-25);
      return;
    }
    if (!stream.seek(failedAt)) RmfFail(-25);
    stream.skipLine();
  });
  return kind;
}

int RmfSkipLineAfterRecords(int64_t handle, int code, char *text, size_t capacity) {
  RmfFile *file = nullptr;
  const RmfSection *section = lineSkipSection(handle, code, text, capacity, file);
  if (!section) return 0;
  RmfStream &stream = file->stream;
  while (stream.skipSpace() && stream.tell() < section->dataEnd) {
    if (stream.peek() != '#') {
      // A word that begins a line past where the scan found the records end begins a keyword outside the
      // table.
      const int64_t at = stream.tell();
      const bool lineStart = stream.atLineStart();
      const bool keyword = lineStart && section->recordsEnd >= 0 && at >= section->recordsEnd &&
                           RmfReadKeywordWord(stream, nullptr);
      if (!stream.restore(at, lineStart)) return 0;
      readLineText(stream, text, capacity);
      return keyword ? 2 : 1;
    }
    stream.skipLine();
  }
  return 0;
}

int RmfSeekEmptySection(int64_t handle, int code) {
  RmfFile *file = RmfFileOf(handle);
  const RmfSection *section = lineReadSection(file, code);
  if (!section || section->lineCount) return 0;
  file->lineCursor = RmfLineCursor();
  return file->stream.seek(section->dataPosition) ? 1 : 0;
}

std::vector<RmfUnknownKeyword> RmfKeywordsAfterRecords(int64_t handle, int code, int64_t *more) {
  if (more) *more = 0;
  const RmfSection *section = lineReadSection(RmfFileOf(handle), code);
  if (!section) return {};
  if (more) *more = section->moreKeywordsAfter;
  return RmfKeywordsHolding(section->keywordsAfter);
}

int RmfBeginKeyword(int64_t handle, int code, int64_t count, ...) {
  RmfFile *file = RmfFileOf(handle);
  if (!file || file->mode != RmfWrite || code < 1 || code >= RmfNbrKwd) return 0;
  va_list args;
  va_start(args, count);
  int ok = RmfGuard(file, [&] { beginKeyword(file, code, count, args); });
  va_end(args);
  return ok;
}

int RmfGetLastError(int64_t handle) {
  RmfFile *file = RmfFileOf(handle);
  return file ? file->lastError : 0;
}

int RmfGetSystemError(int64_t handle) {
  RmfFile *file = RmfFileOf(handle);
  return file ? file->stream.systemError() : 0;
}
