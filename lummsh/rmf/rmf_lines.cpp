// Line transfer, the real width and the byte flow.
#include "lummsh/rmf/rmf_internal.h"
#include "lummsh/rmf/rmf_transfer.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int ASCII_STRING = 64;   // characters of an ASCII string field, terminator included
constexpr int BINARY_STRING = 256; // bytes of a binary string field

// PerField takes one variadic pointer per field. Solution takes one array of reals for the whole
// line. Arrays takes an int array, a double array and a reference pointer, and is chosen by a
// negative keyword code in lineTransfer.
enum class Form { PerField, Solution, Arrays };

// The bytes of a binary field of `letter`, reals being `realWidth` bits wide.
int64_t letterBytes(const RmfFile *file, char letter, int realWidth) {
  // Integers take 8 bytes from version 4 on and 4 before. A letter other than i, r or c takes 0
  // bytes, so it adds nothing to a binary line's size and never moves the byte cursor.
  switch (letter) {
  case 'i':
    return file->version >= 4 ? 8 : 4;
  case 'r':
    return realWidth == 64 ? 8 : 4;
  case 'c':
    return BINARY_STRING;
  default:
    return 0;
  }
}

// The values of one field as read, before they go to the caller's argument.
struct Value {
  int64_t integer = 0;
  double real = 0;
  float single = 0;
};

// Reads field `letter` at the stream (ASCII) or at `bytes` of the line buffer (binary, where reals are
// `realWidth` bits wide). A real is delivered in both widths.
Value readField(RmfFile *file, char letter, const unsigned char *&bytes, char *text, int realWidth) {
  Value value;
  // ASCII fields are parsed straight from the stream; the byte cursor is not used on this path and
  // may be null.
  if (file->ascii()) {
    RmfStream &stream = file->stream;
    bool ok = true;
    if (letter == 'i') {
      ok = stream.readLong(&value.integer);
      // Before version 4 integers are 32-bit, so the 64-bit parse is narrowed to 32 bits here.
      if (file->version < 4) value.integer = static_cast<int32_t>(value.integer);
    } else if (letter == 'r') {
      // The ASCII real width follows the width in force, not the `realWidth` argument. A single is
      // widened so that both members hold the value.
      if (file->realWidth == 32) {
        ok = stream.readFloat(&value.single);
        value.real = value.single;
      } else {
        ok = stream.readDouble(&value.real);
      }
    } else if (letter == 'c') {
      char discard[ASCII_STRING];
      // With no caller buffer the text goes to a local array and is dropped. A failed string read
      // fails at once with -2.
      if (!stream.readRestOfLine(text ? text : discard, ASCII_STRING)) RmfFail(-2);
    }
    // ok stays true for strings and unknown letters, so only a failed number parse reaches -1.
    if (!ok) RmfFail(-1);
    return value;
  }
  // Binary bytes come from the line buffer that readLine already filled. Numbers are copied to an
  // 8-byte scratch first, which aligns them and lets them be byte-reversed when the file's order
  // differs from the host's.
  int64_t size = letterBytes(file, letter, realWidth);
  unsigned char field[8];
  if (letter == 'i' || letter == 'r') {
    memcpy(field, bytes, static_cast<size_t>(size));
    if (file->swapped()) RmfSwapBytes(field, static_cast<int>(size));
  }
  if (letter == 'i') {
    if (size == 8) {
      memcpy(&value.integer, field, 8);
    } else {
      int32_t word;
      memcpy(&word, field, 4);
      value.integer = word;
    }
  } else if (letter == 'r') {
    if (size == 8) {
      memcpy(&value.real, field, 8);
      value.single = static_cast<float>(value.real);
    } else {
      memcpy(&value.single, field, 4);
      value.real = value.single;
    }
  } else if (letter == 'c' && text) {
    memcpy(text, bytes, BINARY_STRING);
    text[BINARY_STRING - 1] = 0; // the caller's 256 bytes always end a text
  }
  // The cursor advances by the field's full size even when text is null, which keeps the later
  // fields in place.
  bytes += size;
  return value;
}

// After field `letter` of an ASCII line: text glued to a number fails the read (7.25 or 7abc read as an
// integer, 1.25-3.5), before a string too ("62 1x temp" is no index followed by a name).
void checkNumberEnd(RmfFile *file, char letter) {
  if (file->ascii() && (letter == 'i' || letter == 'r') && file->stream.gluedText()) RmfFail(-51);
}

// Before a line read of a keyword of several sections: past the last line of a section, the stream moves to
// the first line of the next one.
void followSections(RmfFile *file, int code) {
  RmfLineCursor &cursor = file->lineCursor;
  // Only the keyword that the cursor is following steps through sections; any other code reads on
  // from wherever the stream stands.
  if (cursor.code != code) return;
  const std::vector<RmfSection> &sections = file->keywords[code].sections;
  while (cursor.lines >= sections[cursor.section].lineCount && cursor.section + 1 < sections.size()) {
    cursor.section++;
    cursor.lines = 0;
    if (!file->stream.seek(sections[cursor.section].dataPosition)) RmfFail(-25);
  }
  cursor.lines++;
}

// The width of the binary reals of the section that a line read of `code` stands in: the width the scan found
// for it, while the caller's arguments take the width in force.
int sectionRealWidth(const RmfFile *file, int code) {
  const std::vector<RmfSection> &sections = file->keywords[code].sections;
  // With no sections recorded, the width in force is used. Otherwise the cursor's section is used
  // when this keyword is being followed, and the first section when it is not.
  if (sections.empty()) return file->realWidth;
  const RmfLineCursor &cursor = file->lineCursor;
  return sections[cursor.code == code ? cursor.section : 0].realWidth;
}

// Reads one line of keyword `code`, taking the caller's pointers from `args` in the layout of
// `form`. An ASCII line is parsed field by field from the stream. A binary line is read whole into
// lineBuffer, sized from the letters at the section's width, and then decoded from there.
void readLine(RmfFile *file, int code, Form form, va_list &args) {
  RmfKeywordInfo &info = file->keywords[code];
  followSections(file, code);
  const int width = sectionRealWidth(file, code);
  const unsigned char *bytes = nullptr;
  if (file->ascii()) {
    file->lineReadStart = file->stream.tell();
  } else {
    size_t lineBytes = 0;
    for (char letter : info.letters) lineBytes += static_cast<size_t>(letterBytes(file, letter, width));
    // The buffer only grows, so it is reused from line to line.
    if (file->lineBuffer.size() < lineBytes) file->lineBuffer.resize(lineBytes);
    if (file->stream.read(file->lineBuffer.data(), lineBytes) != lineBytes)
      RmfFail(info.letters.find('c') != std::string::npos ? -3 : -26);
    bytes = file->lineBuffer.data();
  }
  // Every field is read as a real whatever its letter. The caller's array element follows the
  // width in force, not the section's width, so a 64-bit section read under 32-bit precision is
  // narrowed to float.
  if (form == Form::Solution) {
    void *values = va_arg(args, void *);
    for (int f = 0; f < info.fieldCount; f++) {
      Value value = readField(file, 'r', bytes, nullptr, width);
      checkNumberEnd(file, 'r');
      if (file->realWidth == 32)
        static_cast<float *>(values)[f] = value.single;
      else
        static_cast<double *>(values)[f] = value.real;
    }
    return;
  }
  int *ints = nullptr, *reference = nullptr;
  double *reals = nullptr;
  if (form == Form::Arrays) {
    ints = va_arg(args, int *);
    reals = va_arg(args, double *);
    reference = va_arg(args, int *);
  }
  int last = info.fieldCount - 1;
  for (int f = 0; f <= last; f++) {
    char letter = info.letters[static_cast<size_t>(f)];
    if (form == Form::Arrays) {
      Value value = readField(file, letter, bytes, nullptr, width);
      checkNumberEnd(file, letter);
      if (letter == 'i') {
        // With a reference flag, the last integer field goes to `reference`. Other integers go to
        // ints[f], indexed by field position, and are dropped when the array is null.
        int *target = RmfKeywordRefFlags[code] && f == last ? reference : ints ? ints + f : nullptr;
        if (target) *target = static_cast<int>(value.integer);
      } else if (letter == 'r' && reals) {
        // Reals are also indexed by field position: for a line i i r, the real lands in reals[2].
        reals[f] = value.real;
      }
      // In this form, strings are read and dropped.
      continue;
    }
    if (letter == 'c') {
      // A string takes one char* argument, which may be null to drop the text.
      readField(file, letter, bytes, va_arg(args, char *), width);
      continue;
    }
    // Other letters take no argument and read nothing.
    if (letter != 'i' && letter != 'r') continue;
    void *target = va_arg(args, void *);
    Value value = readField(file, letter, bytes, nullptr, width);
    checkNumberEnd(file, letter);
    if (letter == 'i') {
      // The target type follows the version for integers and the width in force for reals,
      // matching what writeLine takes.
      if (file->version >= 4)
        *static_cast<int64_t *>(target) = value.integer;
      else
        *static_cast<int32_t *>(target) = static_cast<int32_t>(value.integer);
    } else if (file->realWidth == 32) {
      *static_cast<float *>(target) = value.single;
    } else {
      *static_cast<double *>(target) = value.real;
    }
  }
}

// Writes one field: ASCII to the stream, binary appended to the line buffer.
void writeInteger(RmfFile *file, int64_t value) {
  if (file->ascii()) {
    // Each ASCII integer is followed by a space. Binary bytes are appended in host byte order.
    if (!file->stream.writeInt(value, ' ')) RmfFail(-28);
  } else if (file->version >= 4) {
    const auto *b = reinterpret_cast<const unsigned char *>(&value);
    file->lineBuffer.insert(file->lineBuffer.end(), b, b + 8);
  } else {
    int32_t word = static_cast<int32_t>(value);
    const auto *b = reinterpret_cast<const unsigned char *>(&word);
    file->lineBuffer.insert(file->lineBuffer.end(), b, b + 4);
  }
}

void writeReal(RmfFile *file, double value) {
  if (file->ascii()) {
    // 9 and 17 significant digits are enough to read a float or a double back exactly.
    if (!file->stream.writeReal(value, file->realWidth == 32 ? 9 : 17, ' ')) RmfFail(-28);
  } else if (file->realWidth == 32) {
    float single = static_cast<float>(value);
    const auto *b = reinterpret_cast<const unsigned char *>(&single);
    file->lineBuffer.insert(file->lineBuffer.end(), b, b + 4);
  } else {
    const auto *b = reinterpret_cast<const unsigned char *>(&value);
    file->lineBuffer.insert(file->lineBuffer.end(), b, b + 8);
  }
}

void writeString(RmfFile *file, const char *text) {
  if (!text) text = "";
  if (file->ascii()) {
    // Written cut to 64 characters; the caller's text is left as it is.
    size_t length = strnlen(text, ASCII_STRING);
    if (!file->stream.write(text, length)) RmfFail(-28);
  } else {
    size_t at = file->lineBuffer.size();
    // The binary field is always 256 zero-filled bytes. A text of 256 or more bytes fills it with
    // no terminator; readField puts one at byte 255.
    file->lineBuffer.resize(at + BINARY_STRING, 0);
    memcpy(file->lineBuffer.data() + at, text, strnlen(text, BINARY_STRING));
  }
}

void writeLine(RmfFile *file, int code, Form form, va_list &args) {
  RmfKeywordInfo &info = file->keywords[code];
  // Binary fields gather in lineBuffer so the whole line is written in one call at the end. ASCII
  // fields go to the stream as they come.
  file->lineBuffer.clear();
  if (form == Form::Solution) {
    const void *values = va_arg(args, const void *);
    for (int f = 0; f < info.fieldCount; f++)
      writeReal(file, file->realWidth == 32 ? static_cast<const float *>(values)[f]
                                            : static_cast<const double *>(values)[f]);
  } else {
    const int *ints = nullptr, *reference = nullptr;
    const double *reals = nullptr;
    if (form == Form::Arrays) {
      ints = va_arg(args, const int *);
      reals = va_arg(args, const double *);
      reference = va_arg(args, const int *);
    }
    int last = info.fieldCount - 1;
    for (int f = 0; f <= last; f++) {
      char letter = info.letters[static_cast<size_t>(f)];
      if (letter == 'i') {
        int64_t value;
        if (form == Form::Arrays) {
          const int *source = RmfKeywordRefFlags[code] && f == last ? reference : ints ? ints + f : nullptr;
          value = source ? *source : 0;
        } else {
          // The variadic type must match the version: int64_t from version 4 on, int before.
          value = file->version >= 4 ? va_arg(args, int64_t) : va_arg(args, int);
        }
        writeInteger(file, value);
      } else if (letter == 'r') {
        // In Arrays form, a null reals array writes 0. In per-field form, a float argument arrives
        // promoted to double.
        double value = form == Form::Arrays ? (reals ? reals[f] : 0.0) : va_arg(args, double);
        // Rounding to float first makes the ASCII text show the value as a float holds it, as the
        // binary path does when it narrows.
        if (form == Form::Arrays && file->realWidth == 32) value = static_cast<float>(value);
        writeReal(file, value);
      } else if (letter == 'c') {
        // Strings cannot be supplied in Arrays form, so an empty field is written.
        writeString(file, form == Form::Arrays ? "" : va_arg(args, const char *));
      }
    }
  }
  // ASCII ends the line with a newline, and binary writes the gathered bytes. A failure here gives
  // -30, while a failed ASCII field gives -28.
  bool ok = file->ascii() ? file->stream.writeText("\n")
                          : file->stream.write(file->lineBuffer.data(), file->lineBuffer.size());
  if (!ok) RmfFail(-30);
}

// This is the shared front of line reads and writes. A bad handle or keyword returns 0 before any
// guard. Otherwise the transfer runs under RmfGuard, whose result is returned, and an absent
// keyword transfers nothing.
template <typename Transfer> int lineTransfer(int64_t handle, int code, va_list &args, Transfer transfer) {
  RmfFile *file = RmfFileOf(handle);
  int keyword = code < 0 ? -code : code;
  if (!file || keyword < 1 || keyword >= RmfNbrKwd) return 0;
  const RmfKeywordInfo &info = file->keywords[keyword];
  Form form = code < 0 ? Form::Arrays : info.kind == RmfKindSolution ? Form::Solution : Form::PerField;
  return RmfGuard(file, [&] {
    if (info.kind == RmfKindAbsent) return;
    transfer(file, keyword, form, args);
  });
}

} // namespace

int RmfReadLine(int64_t handle, int code, ...) {
  va_list args;
  va_start(args, code);
  int ok = lineTransfer(handle, code, args, readLine);
  va_end(args);
  return ok;
}

int RmfWriteLine(int64_t handle, int code, ...) {
  RmfFile *file = RmfFileOf(handle);
  int keyword = code < 0 ? -code : code;
  if (file && keyword >= 1 && keyword < RmfNbrKwd && file->keywords[keyword].kind == RmfKindAbsent) {
    // Nothing to write for a keyword never begun; an ASCII line still ends.
    return file->ascii() && !file->stream.writeText("\n") ? 0 : 1;
  }
  va_list args;
  va_start(args, code);
  int ok = lineTransfer(handle, code, args, writeLine);
  va_end(args);
  return ok;
}

int RmfGetFloatPrecision(int64_t handle) {
  RmfFile *file = RmfFileOf(handle);
  if (!file) return 0;
  // The stored value is read only in read mode and only when the keyword is found; otherwise the
  // width in force is returned unchanged. A stored value other than 32 or 64 is ignored.
  if (file->mode == RmfRead && RmfSeekKeyword(handle, RmfFloatingPointPrecision)) {
    RmfGuard(file, [&] {
      const unsigned char *bytes = nullptr;
      unsigned char word[8];
      if (!file->ascii()) {
        // In a binary file the integer is read into a local word, because readField takes binary
        // bytes from memory.
        size_t size = static_cast<size_t>(letterBytes(file, 'i', file->realWidth));
        if (file->stream.read(word, size) != size) RmfFail(-26);
        bytes = word;
      }
      Value value = readField(file, 'i', bytes, nullptr, file->realWidth);
      checkNumberEnd(file, 'i');
      if (value.integer == 32 || value.integer == 64) file->realWidth = static_cast<int>(value.integer);
    });
  }
  return file->realWidth;
}

void RmfSetFloatPrecision(int64_t handle, int width) {
  RmfFile *file = RmfFileOf(handle);
  // Widths other than 32 or 64 are ignored. The width takes effect at once, in either mode.
  if (!file || (width != 32 && width != 64)) return;
  file->realWidth = width;
  // Only a write-mode file records the keyword, as one line holding the width.
  if (file->mode != RmfWrite || !RmfBeginKeyword(handle, RmfFloatingPointPrecision, 1)) return;
  if (file->version >= 4)
    RmfWriteLine(handle, RmfFloatingPointPrecision, static_cast<int64_t>(width));
  else
    RmfWriteLine(handle, RmfFloatingPointPrecision, width);
}

int RmfWriteByteFlow(int64_t handle, const char *bytes, int byteCount) {
  RmfFile *file = RmfFileOf(handle);
  if (!file || byteCount < 0 || (byteCount > 0 && !bytes)) return 0;
  // The first line holds the byte count, and then one integer holds each group of 4 bytes. For
  // example, 10 bytes give words = 3: two full words and one holding bytes 8 and 9.
  int words = (byteCount + 3) / 4;
  if (!RmfBeginKeyword(handle, RmfByteFlow, words)) return 0;
  auto line = [&](int32_t value) {
    return file->version >= 4 ? RmfWriteLine(handle, RmfByteFlow, static_cast<int64_t>(value))
                              : RmfWriteLine(handle, RmfByteFlow, value);
  };
  int ok = line(byteCount);
  for (int w = 0; w < byteCount / 4; w++) {
    int32_t word;
    // Full words copy bytes in memory order, so the integer written depends on the host byte
    // order.
    memcpy(&word, bytes + 4 * w, 4);
    // Because of ok && ..., no further lines are written after one fails.
    ok = ok && line(word);
  }
  if (byteCount % 4) {
    uint32_t word = 0;
    for (int k = 0; k < byteCount % 4; k++)
      word |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[4 * (byteCount / 4) + k])) << (8 * k);
    ok = ok && line(static_cast<int32_t>(word));
  }
  return ok;
}

char *RmfReadByteFlow(int64_t handle, int *byteCount) {
  RmfFile *file = RmfFileOf(handle);
  if (!file || !byteCount) return nullptr;
  int64_t words = RmfGetKeywordLines(handle, RmfByteFlow);
  // The buffer holds 4 bytes per line, and the bound keeps 4 * words within int.
  if (words <= 0 || words > INT32_MAX / 4 || !RmfSeekKeyword(handle, RmfByteFlow)) return nullptr;
  char *buffer = static_cast<char *>(malloc(static_cast<size_t>(4 * words)));
  if (!buffer) return nullptr;
  int count = 0;
  int ok = RmfGuard(file, [&] {
    auto next = [&](bool raw) {
      // The words are bytes in memory order: read without byte reversal; the count is a number.
      int saved = file->endianCode;
      if (raw) file->endianCode = 1;
      Value value;
      // The try restores endianCode before a failure propagates, so a failed read never leaves the
      // file's byte order changed.
      try {
        const unsigned char *bytes = nullptr;
        unsigned char word[8];
        if (!file->ascii()) {
          size_t size = static_cast<size_t>(letterBytes(file, 'i', file->realWidth));
          if (file->stream.read(word, size) != size) RmfFail(-26);
          bytes = word;
        }
        value = readField(file, 'i', bytes, nullptr, file->realWidth);
        checkNumberEnd(file, 'i');
      } catch (...) {
        file->endianCode = saved;
        throw;
      }
      file->endianCode = saved;
      // Only the low 32 bits are kept, even when integers are 64-bit.
      return static_cast<int32_t>(value.integer);
    };
    int64_t n = next(false);
    // The count is read with the file's byte order. A count that is negative or larger than the
    // buffer fails with -34.
    if (n < 0 || n > 4 * words) RmfFail(-34);
    count = static_cast<int>(n);
    for (int64_t w = 0; w < words; w++) {
      int32_t word = next(true);
      memcpy(buffer + 4 * w, &word, 4);
    }
  });
  // On failure the buffer is freed and *byteCount is left as it was. On success the caller owns
  // the malloc'd buffer.
  if (!ok) {
    free(buffer);
    return nullptr;
  }
  *byteCount = count;
  return buffer;
}
