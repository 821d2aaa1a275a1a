// Block transfer, node permutations and chunk transfers.
#include "lummsh/core/core.h"
#include "lummsh/rmf/rmf_ascii.h"
#include "lummsh/rmf/rmf_internal.h"
#include "lummsh/rmf/rmf_transfer.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

constexpr int64_t CHUNK_LINES = 10000;
// Binary reads of at least this many chunks per thread, into consecutive slots and without a callback, are
// shared between up to READ_THREADS threads (no more than the idle cores) ...
constexpr int64_t PARALLEL_CHUNKS = 8;
constexpr int64_t READ_THREADS = 4;
// ... when a chunk takes no more than this many bytes (each thread holds one).
constexpr int64_t PARALLEL_BUFFER = int64_t(4) << 20;

// Number types on either side of a transfer, as RmfDataType element codes.
bool isReal(int type) {
  return type == RmfFloat || type == RmfDouble;
}
int typeSize(int type) {
  return type == RmfFloat || type == RmfInt ? 4 : 8;
}

// One expanded field of the caller's side.
struct CallerField {
  int type;    // RmfFloat, RmfDouble, RmfInt or RmfLong
  char *first; // address in the first line (slot 1)
  int64_t stride;
};

// Consecutive file fields that go to consecutive caller addresses with one conversion: moved together.
struct Run {
  int64_t fileOffset; // bytes into the file line
  int fileType;
  int callerType;
  int count;
  char *first;
  int64_t stride;
};

// Parses the descriptors of a block transfer into one CallerField per expanded field.
std::vector<CallerField> parseDescriptors(RmfFile *file, const RmfKeywordInfo &info, int64_t lines,
                                          va_list &args) {
  std::vector<CallerField> fields(static_cast<size_t>(info.fieldCount));
  size_t covered = 0;
  auto add = [&](int type, int count, void *firstLine, void *lastLine) {
    int element = type;
    if (type >= RmfFloatVec && type <= RmfLongVec) {
      element = type - 4;
    } else if (type >= RmfScalar && type <= RmfMatrix) {
      element = file->version == 1 ? RmfFloat : RmfDouble;
      count = file->fieldShapeSizes[type - 1];
    } else if (type >= RmfFloat && type <= RmfLong) {
      count = 1;
    } else {
      RmfFail(-40);
    }
    if (count < 1 || !firstLine) RmfFail(-40);
    char *first = static_cast<char *>(firstLine);
    intptr_t span = reinterpret_cast<intptr_t>(lastLine) - reinterpret_cast<intptr_t>(firstLine);
    int64_t stride = lines > 1 ? static_cast<int64_t>(span) / (lines - 1) : 0;
    for (int c = 0; c < count && covered < fields.size(); c++)
      fields[covered++] = {element, first + c * typeSize(element), stride};
  };
  while (covered < fields.size()) {
    int type = va_arg(args, int);
    if (type == RmfArgList) {
      const int *types = va_arg(args, const int *);
      const int *counts = va_arg(args, const int *);
      void **firsts = va_arg(args, void **);
      void **lasts = va_arg(args, void **);
      if (!types || !firsts || !lasts) RmfFail(-40);
      for (int d = 0; covered < fields.size(); d++)
        add(types[d], counts ? counts[d] : 1, firsts[d], lasts[d]);
      break;
    }
    int count = type >= RmfFloatVec && type <= RmfLongVec ? va_arg(args, int) : 1;
    void *firstLine = va_arg(args, void *);
    void *lastLine = va_arg(args, void *);
    add(type, count, firstLine, lastLine);
  }
  // Reals go to real fields and integers to integer fields; strings and "n" letters have no block form.
  for (size_t f = 0; f < fields.size(); f++) {
    char letter = info.letters[f];
    if ((letter != 'i' && letter != 'r') || (letter == 'r') != isReal(fields[f].type)) RmfFail(-40);
  }
  return fields;
}

// The number type of a field of `letter` in the file, its reals being `realWidth` bits wide.
int fileType(const RmfFile *file, char letter, int realWidth) {
  if (letter == 'r') return realWidth == 64 ? RmfDouble : RmfFloat;
  return file->version >= 4 ? RmfLong : RmfInt;
}

// Groups the fields, in file order, into runs; `destination[f]` is the caller field that file field f fills.
// The file's reals are `realWidth` bits wide.
std::vector<Run> makeRuns(const RmfFile *file, const RmfKeywordInfo &info,
                          const std::vector<CallerField> &fields, const std::vector<int> &destination,
                          int realWidth, int64_t *lineBytes) {
  std::vector<Run> runs;
  int64_t offset = 0;
  for (size_t f = 0; f < fields.size(); f++) {
    const CallerField &to = fields[static_cast<size_t>(destination[f])];
    int from = fileType(file, info.letters[f], realWidth);
    if (!runs.empty()) {
      Run &run = runs.back();
      if (run.fileType == from && run.callerType == to.type && run.stride == to.stride &&
          run.first + run.count * typeSize(to.type) == to.first) {
        run.count++;
        offset += typeSize(from);
        continue;
      }
    }
    runs.push_back({offset, from, to.type, 1, to.first, to.stride});
    offset += typeSize(from);
  }
  *lineBytes = offset;
  return runs;
}

template <typename From, typename To> void convert(const char *source, char *target, int count) {
  for (int v = 0; v < count; v++) {
    From value;
    memcpy(&value, source + v * sizeof(From), sizeof(From));
    To converted = static_cast<To>(value);
    memcpy(target + v * sizeof(To), &converted, sizeof(To));
  }
}

// Moves `count` values between the file type and the caller type (or back when `toFile`).
void move(int fileType, int callerType, const char *source, char *target, int count, bool toFile) {
  if (fileType == callerType) {
    memcpy(target, source, static_cast<size_t>(count * typeSize(fileType)));
    return;
  }
  int from = toFile ? callerType : fileType, to = toFile ? fileType : callerType;
  if (from == RmfInt && to == RmfLong)
    convert<int32_t, int64_t>(source, target, count);
  else if (from == RmfLong && to == RmfInt)
    convert<int64_t, int32_t>(source, target, count);
  else if (from == RmfFloat && to == RmfDouble)
    convert<float, double>(source, target, count);
  else if (from == RmfDouble && to == RmfFloat)
    convert<double, float>(source, target, count);
}

// Copies one run of `lines` consecutive lines of a chunk, without conversion, to the caller's consecutive
// slots: `Bytes` per line fixed at compile time (0: `bytes` at run time), so that the copy is a few moves.
template <size_t Bytes>
void copyRun(const char *line, int64_t lineBytes, char *target, int64_t stride, int64_t lines, size_t bytes) {
  for (int64_t i = 0; i < lines; i++, line += lineBytes, target += stride)
    memcpy(target, line, Bytes ? Bytes : bytes);
}

// Moves one run of `lines` consecutive lines of a chunk to the caller's slots from `slot` (0-based) on.
void moveRun(const Run &run, const char *chunk, int64_t lineBytes, int64_t lines, int64_t slot) {
  const char *line = chunk + run.fileOffset;
  char *target = run.first + slot * run.stride;
  if (run.fileType != run.callerType) {
    for (int64_t i = 0; i < lines; i++, line += lineBytes, target += run.stride)
      move(run.fileType, run.callerType, line, target, run.count, false);
    return;
  }
  // Runs of 1 to 8 words (4 to 32 bytes) are copied at their size; longer ones at run time.
  using Copy = void (*)(const char *, int64_t, char *, int64_t, int64_t, size_t);
  static constexpr Copy byWords[] = {copyRun<0>,  copyRun<4>,  copyRun<8>,  copyRun<12>, copyRun<16>,
                                     copyRun<20>, copyRun<24>, copyRun<28>, copyRun<32>};
  const size_t bytes = static_cast<size_t>(run.count) * static_cast<size_t>(typeSize(run.fileType));
  const size_t words = bytes % 4 == 0 && bytes / 4 < std::size(byWords) ? bytes / 4 : 0;
  byWords[words](line, lineBytes, target, run.stride, lines, bytes);
}

// The caller's slot of the j-th line of a transfer: j, or the j-th entry of the map (map[j - 1]).
int64_t slotOf(int mapType, const void *map, int64_t j) {
  if (mapType == 10) return static_cast<const int32_t *>(map)[j - 1];
  if (mapType == 11) return static_cast<const int64_t *>(map)[j - 1];
  return j;
}

void printChunkFailure(const RmfAioBlock &block, int64_t number, int64_t chunks, int64_t lines,
                       bool reading) {
  if (reading) {
    lum_Printf("block      = %" PRId64 " / %" PRId64 "\n", number, chunks);
    lum_Printf("size       = %" PRId64 " lines\n", lines);
  }
  lum_Printf("aio_fildes = %p\n", reinterpret_cast<void *>(static_cast<intptr_t>(block.aio_fildes)));
  lum_Printf("aio_buf    = %p\n", block.aio_buf);
  lum_Printf("aio_offset = %" PRId64 "\n", block.aio_offset);
  lum_Printf("aio_nbytes = %" PRId64 "\n", block.aio_nbytes);
  lum_Printf("errno      = %d\n", errno);
}

// The numbers on the line of a section's first record, counted through the stream as rmf_ascii.cpp counts
// them in memory.
int64_t streamFirstLineNumbers(RmfFile *file, const RmfSection &section) {
  RmfStream &stream = file->stream;
  if (!stream.seek(section.dataPosition)) return 0;
  char token[RMF_NUMBER_WINDOW];
  int64_t count = 0;
  while (stream.skipSpace() && !(count > 0 && stream.atLineStart())) {
    const int c = stream.peek();
    if (!(isdigit(c) || c == '+' || c == '-' || c == '.')) break;
    stream.readToken(token, sizeof token);
    count++;
  }
  return count;
}

// Fails the read of line `line` on the number at `position` (read into an integer field or not) that the
// field does not take, or on text glued to it (`glued`); a number refused for what it is, or with text glued
// to it, is noted with its token (RmfNumberFailure).
[[noreturn]] void failNumber(RmfFile *file, int64_t line, int64_t position, bool integerField, bool glued) {
  std::string token;
  const int code = RmfNumberFailureAt(file, position, integerField, glued ? -51 : -1, &token);
  if (code != -1) {
    file->refusedLine = line;
    file->refusedToken = token;
  }
  RmfFail(code);
}

// Through the stream's window, token by token: the read of files that cannot be mapped. Lines first..last of
// `section`, whose first line is line `before` + 1 of the keyword.
void readAsciiStream(RmfFile *file, const RmfKeywordInfo &info, const RmfSection &section, int64_t before,
                     const std::vector<CallerField> &fields, const std::vector<int> &destination,
                     int64_t first, int64_t last, int mapType, const void *map, RmfBlockCallback callback,
                     void *user) {
  RmfStream &stream = file->stream;
  if (!stream.seek(section.dataPosition)) RmfFail(-25);
  int64_t slot = 1;
  for (int64_t line = 1; line <= last; line++) {
    int64_t offset = slotOf(mapType, map, slot) - 1;
    for (size_t f = 0; f < fields.size(); f++) {
      const CallerField &to = fields[static_cast<size_t>(destination[f])];
      char *target = to.first + offset * to.stride;
      bool ok;
      switch (to.type) {
      case RmfFloat:
        ok = stream.readFloat(reinterpret_cast<float *>(target));
        break;
      case RmfDouble:
        ok = stream.readDouble(reinterpret_cast<double *>(target));
        break;
      case RmfInt: {
        // Read whole and kept to its low 32 bits, as from a binary file; the first such value is reported.
        int64_t value = 0;
        ok = stream.readLong(&value);
        int32_t low = static_cast<int32_t>(value);
        memcpy(target, &low, 4);
        const int k = destination[f];
        if (ok && low != value && line >= first &&
            (!file->narrowedLine || (file->narrowedLine == before + line && k < file->narrowedField))) {
          file->narrowedLine = before + line;
          file->narrowedField = k;
          file->narrowedValue = value;
        }
        break;
      }
      default:
        ok = stream.readLong(reinterpret_cast<int64_t *>(target));
        break;
      }
      const bool integer = to.type == RmfInt || to.type == RmfLong;
      // A failed read leaves the stream where the number was looked for, past white space.
      if (!ok) {
        if (!stream.skipSpace()) RmfFail(-1);
        failNumber(file, before + line, stream.tell(), integer, false);
      }
      if (stream.gluedText()) failNumber(file, before + line, stream.numberStart(), integer, true);
    }
    if (line >= first) slot++;
    if (callback) callback(1, section.lineCount, user);
  }
  if (last == section.lineCount) {
    auto startsNumber = [&] {
      const int c = stream.peek();
      return isdigit(c) || c == '+' || c == '-' || c == '.';
    };
    int64_t after = 0;
    for (double value; stream.skipSpace() && startsNumber() && stream.readDouble(&value);) after++;
    if (after) {
      // The numbers of the whole keyword: its records' and those after the records of this section.
      const int64_t firstLine = streamFirstLineNumbers(file, section);
      const int64_t numbers = info.fieldCount * info.lineCount + after;
      file->firstLineNumbers = firstLine;
      file->sectionNumbers = numbers;
      file->numbersPerLine =
          RmfNumbersPerRecord(firstLine, numbers, static_cast<size_t>(info.fieldCount), info.lineCount);
      RmfFail(-47);
    }
    if (stream.skipSpace() && startsNumber()) RmfFail(-1); // a sign or a point that begins no number
  }
}

// Lines first..last of `section`, whose first line is line `before` + 1 of the keyword.
void readAsciiBlock(RmfFile *file, const RmfKeywordInfo &info, const RmfSection &section, int64_t before,
                    const std::vector<CallerField> &fields, const std::vector<int> &destination,
                    int64_t first, int64_t last, int mapType, const void *map, RmfBlockCallback callback,
                    void *user) {
  const char *data = file->stream.mapped();
  if (!data)
    return readAsciiStream(file, info, section, before, fields, destination, first, last, mapType, map,
                           callback, user);
  std::vector<RmfAsciiField> list(fields.size());
  for (size_t f = 0; f < fields.size(); f++) {
    const CallerField &to = fields[static_cast<size_t>(destination[f])];
    list[f] = {to.type, destination[f], to.first, to.stride};
  }
  const RmfAsciiSection bytes{data + section.dataPosition, data + section.dataEnd,
                              section.dataEnd == file->stream.size(), section.lineCount};
  const RmfAsciiOutcome outcome =
      RmfReadAsciiSection(bytes, list, first, last, mapType, map, callback, user, lum_IdleCores());
  // The first narrowed value of the transfer, by line of the keyword: that of an earlier section stands.
  if (outcome.narrowedLine && !file->narrowedLine) {
    file->narrowedLine = before + outcome.narrowedLine;
    file->narrowedField = outcome.narrowedField;
    file->narrowedValue = outcome.narrowedValue;
  }
  // Numbers after the records of this section: counted with the records of the whole keyword.
  const int64_t others = static_cast<int64_t>(fields.size()) * (info.lineCount - section.lineCount);
  file->firstLineNumbers = outcome.firstLineNumbers;
  file->sectionNumbers = outcome.code == -47 ? outcome.sectionNumbers + others : outcome.sectionNumbers;
  file->numbersPerLine =
      outcome.code == -47
          ? RmfNumbersPerRecord(outcome.firstLineNumbers, file->sectionNumbers, fields.size(), info.lineCount)
          : 0;
  if (file->stream.shrank()) RmfFail(-48);
  if (outcome.stop && !file->stream.seek(outcome.stop - data)) RmfFail(-25);
  if (outcome.refusedNumber) {
    char token[RMF_REFUSED_NUMBER_TEXT];
    RmfTokenText(outcome.refusedNumber, data + section.dataEnd, token, sizeof token);
    file->refusedLine = before + outcome.refusedLine;
    file->refusedToken = token;
  }
  if (outcome.code) RmfFail(outcome.code);
}

// Turns chunk k of a binary read (`count` lines read into `chunk`) into the caller's slots: bytes reversed
// for a file of the other byte order, then the runs moved.
void convertChunk(const RmfFile *file, const std::vector<Run> &runs, const std::vector<int> &sizes,
                  int64_t lineBytes, char *chunk, int64_t count, int64_t k, int mapType, const void *map) {
  char *line = chunk;
  if (file->swapped())
    for (int64_t i = 0; i < count; i++, line += lineBytes) {
      char *field = line;
      for (int size : sizes) {
        RmfSwapBytes(field, size);
        field += size;
      }
    }
  if (mapType != 10 && mapType != 11) {
    // Consecutive slots: each run is moved for the whole chunk at once.
    for (const Run &run : runs) moveRun(run, chunk, lineBytes, count, k * CHUNK_LINES);
    return;
  }
  line = chunk;
  for (int64_t i = 0; i < count; i++, line += lineBytes) {
    int64_t offset = slotOf(mapType, map, k * CHUNK_LINES + i + 1) - 1;
    for (const Run &run : runs)
      move(run.fileType, run.callerType, line + run.fileOffset, run.first + offset * run.stride, run.count,
           false);
  }
}

struct FreeChunk {
  void operator()(char *p) const { free(p); }
};
using ChunkBuffer = std::unique_ptr<char, FreeChunk>;

// A read of many chunks into consecutive slots with no callback: the chunks are cut into `shares` contiguous
// ranges, run on up to `threads` threads, each reading and converting its own, so that the copies out of the
// page cache, the conversions and the first touch of the caller's arrays run side by side. Every line lands
// in its own slot, so the result is that of the serial read; a failed chunk read fails the transfer with the
// message of the first failed chunk.
void readChunksInParallel(RmfFile *file, const std::vector<Run> &runs, const std::vector<int> &sizes,
                          int64_t lineBytes, int64_t offset, int64_t lines, int shares, int threads) {
  const int64_t chunks = lines / CHUNK_LINES + 1;
  const size_t bufferBytes = static_cast<size_t>(CHUNK_LINES * lineBytes);
  struct Outcome {
    int code = 0;        // 0, -37 (no buffer) or -41 (a chunk read failed)
    int64_t chunk = -1;  // the failed chunk
    RmfAioBlock block{}; // its transfer
    int error = 0;       // errno after it
  };
  std::vector<Outcome> outcomes(static_cast<size_t>(shares));
  auto share = [&](int t) {
    Outcome &outcome = outcomes[static_cast<size_t>(t)];
    ChunkBuffer buffer(static_cast<char *>(lum_LargeAlloc(bufferBytes)));
    if (!buffer) {
      outcome.code = -37;
      return;
    }
    for (int64_t k = chunks * t / shares; k < chunks * (t + 1) / shares; k++) {
      const int64_t count = k == chunks - 1 ? lines % CHUNK_LINES : CHUNK_LINES;
      if (!count) continue;
      RmfAioBlock block{file->stream.descriptor(), offset + k * CHUNK_LINES * lineBytes, buffer.get(),
                        count * lineBytes, 0};
      if (RmfAioRead(&block) != 0) {
        outcome = {-41, k, block, errno};
        return;
      }
      convertChunk(file, runs, sizes, lineBytes, buffer.get(), count, k, 0, nullptr);
    }
  };
  std::vector<std::thread> workers;
  std::vector<int> unthreaded;
  for (int t = 1; t < shares; t++) {
    bool started = false;
    if (t < threads) try {
        workers.emplace_back(share, t);
        started = true;
      } catch (const std::system_error &) {
      }
    if (!started) unthreaded.push_back(t); // no idle core or no thread to be had: this share runs here
  }
  share(0);
  for (int t : unthreaded) share(t);
  for (std::thread &worker : workers) worker.join();
  for (const Outcome &outcome : outcomes) {
    if (outcome.code == -41) {
      const int64_t count = outcome.chunk == chunks - 1 ? lines % CHUNK_LINES : CHUNK_LINES;
      errno = outcome.error;
      printChunkFailure(outcome.block, outcome.chunk + 1, chunks, count, true);
      RmfFail(-41);
    }
    if (outcome.code) RmfFail(outcome.code);
  }
}

void readBinaryBlock(RmfFile *file, const std::vector<Run> &runs, int64_t lineBytes, int64_t dataPosition,
                     int64_t first, int64_t last, int mapType, const void *map, RmfBlockCallback callback,
                     void *user) {
  int64_t lines = last - first + 1;
  // Field sizes in file order, for byte reversal.
  std::vector<int> sizes;
  for (const Run &run : runs)
    sizes.insert(sizes.end(), static_cast<size_t>(run.count), typeSize(run.fileType));
  int64_t chunks = lines / CHUNK_LINES + 1;
  // Shared reads go by the same path on one thread when no other core is idle.
  const int64_t shares = std::min(chunks / PARALLEL_CHUNKS, READ_THREADS);
  if (!callback && mapType != 10 && mapType != 11 && shares > 1 && CHUNK_LINES * lineBytes <= PARALLEL_BUFFER)
    return readChunksInParallel(file, runs, sizes, lineBytes, dataPosition + (first - 1) * lineBytes, lines,
                                static_cast<int>(shares),
                                static_cast<int>(std::min(shares, static_cast<int64_t>(lum_IdleCores()))));

  size_t bufferBytes = static_cast<size_t>(std::min(lines, CHUNK_LINES) * lineBytes);
  // Two chunk buffers, read into before they are looked at: no need to clear them.
  ChunkBuffer bufferA(static_cast<char *>(lum_LargeAlloc(bufferBytes ? bufferBytes : 1)));
  if (!bufferA) RmfFail(-37);
  ChunkBuffer bufferB(static_cast<char *>(lum_LargeAlloc(bufferBytes ? bufferBytes : 1)));
  if (!bufferB) RmfFail(-38);
  RmfAioBlock block{file->stream.descriptor(), dataPosition + (first - 1) * lineBytes, nullptr, 0, 0};
  auto issue = [&](int64_t k, char *buffer) {
    int64_t count = k == chunks - 1 ? lines % CHUNK_LINES : CHUNK_LINES;
    block.aio_buf = buffer;
    block.aio_nbytes = count * lineBytes;
    if (RmfAioRead(&block) != 0) {
      printChunkFailure(block, k + 1, chunks, count, true);
      RmfFail(-41);
    }
  };
  char *current = bufferA.get(), *other = bufferB.get();
  issue(0, current);
  for (int64_t k = 0; k < chunks; k++) {
    int64_t count = block.aio_nbytes / lineBytes;
    block.aio_offset += block.aio_nbytes;
    std::swap(current, other); // `other` now holds chunk k
    if (k + 1 < chunks) issue(k + 1, current);
    convertChunk(file, runs, sizes, lineBytes, other, count, k, mapType, map);
    if (callback) callback(k * CHUNK_LINES + 1, k * CHUNK_LINES + count, user);
  }
}

void writeAsciiBlock(RmfFile *file, const RmfKeywordInfo &info, const std::vector<CallerField> &fields,
                     int mapType, const void *map, RmfBlockCallback callback, void *user) {
  RmfStream &stream = file->stream;
  if (callback) callback(1, info.lineCount, user);
  size_t last = fields.size() - 1;
  for (int64_t line = 1; line <= info.lineCount; line++) {
    int64_t offset = slotOf(mapType, map, line) - 1;
    for (size_t f = 0; f <= last; f++) {
      const char *source = fields[f].first + offset * fields[f].stride;
      char after = f == last ? '\n' : ' ';
      bool ok;
      switch (fields[f].type) {
      case RmfFloat: {
        float value;
        memcpy(&value, source, 4);
        ok = stream.writeReal(value, 9, after);
        break;
      }
      case RmfDouble: {
        double value;
        memcpy(&value, source, 8);
        ok = stream.writeReal(value, 17, after);
        break;
      }
      case RmfInt: {
        int32_t value;
        memcpy(&value, source, 4);
        ok = stream.writeInt(value, after);
        break;
      }
      default: {
        int64_t value;
        memcpy(&value, source, 8);
        ok = stream.writeInt(value, after);
        break;
      }
      }
      if (!ok) RmfFail(-45);
    }
  }
}

void writeBinaryBlock(RmfFile *file, const RmfKeywordInfo &info, const std::vector<Run> &runs,
                      int64_t lineBytes, int mapType, const void *map, RmfBlockCallback callback,
                      void *user) {
  int64_t lines = info.lineCount;
  int64_t chunks = lines / CHUNK_LINES + 1;
  std::vector<char> buffer;
  try {
    buffer.resize(static_cast<size_t>(std::min(lines, CHUNK_LINES) * lineBytes));
  } catch (const std::exception &) {
    RmfFail(-43);
  }
  for (int64_t k = 0; k < chunks; k++) {
    int64_t count = k == chunks - 1 ? lines % CHUNK_LINES : CHUNK_LINES;
    if (callback) callback(k * CHUNK_LINES + 1, k * CHUNK_LINES + count, user);
    char *line = buffer.data();
    for (int64_t i = 0; i < count; i++, line += lineBytes) {
      int64_t offset = slotOf(mapType, map, k * CHUNK_LINES + i + 1) - 1;
      for (const Run &run : runs)
        move(run.fileType, run.callerType, run.first + offset * run.stride, line + run.fileOffset, run.count,
             true);
    }
    if (!file->stream.write(buffer.data(), static_cast<size_t>(count * lineBytes))) {
      RmfAioBlock block{file->stream.descriptor(), file->stream.tell(), buffer.data(), count * lineBytes, -1};
      printChunkFailure(block, k + 1, chunks, count, false);
      RmfFail(-45);
    }
  }
}

// Checks and parses a block transfer's arguments; false for the argument errors that return 0 silently.
bool prepare(RmfFile *file, int code, int64_t lines, va_list &args, std::vector<CallerField> *fields) {
  const RmfKeywordInfo &info = file->keywords[code];
  if (!info.lineCount || (info.kind != RmfKindCounted && info.kind != RmfKindSolution) || info.fieldCount < 1)
    return false;
  *fields = parseDescriptors(file, info, lines, args);
  return true;
}

std::vector<int> destinations(const RmfKeywordInfo &info, bool permute) {
  std::vector<int> destination(static_cast<size_t>(info.fieldCount));
  for (int f = 0; f < info.fieldCount; f++) {
    bool node = permute && f < static_cast<int>(info.permutation.size()) && f != info.fieldCount - 1;
    int k = node ? info.permutation[static_cast<size_t>(f)] : f;
    destination[static_cast<size_t>(f)] = k >= 0 && k < info.fieldCount ? k : f;
  }
  return destination;
}

// Lines first..last of one section of a keyword (its first line is line `before` + 1 of the keyword) into the
// caller's slots 1.. of `fields` (or map[j]).
void readSection(RmfFile *file, const RmfKeywordInfo &info, const RmfSection &section, int64_t before,
                 const std::vector<CallerField> &fields, const std::vector<int> &destination, int64_t first,
                 int64_t last, int mapType, const void *map, RmfBlockCallback callback, void *user) {
  if (file->ascii())
    return readAsciiBlock(file, info, section, before, fields, destination, first, last, mapType, map,
                          callback, user);
  // The section's reals are read at the width it was written with, whatever width the caller's line
  // transfers use.
  int64_t lineBytes = 0;
  std::vector<Run> runs = makeRuns(file, info, fields, destination, section.realWidth, &lineBytes);
  // The lines read stay in their section.
  if (lineBytes > 0 && last > (section.dataEnd - section.dataPosition) / lineBytes) RmfFail(-49);
  readBinaryBlock(file, runs, lineBytes, section.dataPosition, first, last, mapType, map, callback, user);
}

// The caller's fields with slot 1 moved `shift` slots on: where a later span of a transfer begins.
std::vector<CallerField> shiftedFields(const std::vector<CallerField> &fields, int64_t shift) {
  std::vector<CallerField> shifted = fields;
  for (CallerField &field : shifted) field.first += shift * field.stride;
  return shifted;
}

// The map of a transfer from its entry `shift` on (mapType 10 or 11).
const void *shiftedMap(int mapType, const void *map, int64_t shift) {
  return mapType == 10 ? static_cast<const void *>(static_cast<const int32_t *>(map) + shift)
                       : static_cast<const void *>(static_cast<const int64_t *>(map) + shift);
}

// The caller's callback, called by the read of one span of a transfer over several sections: binary reads
// give the lines of the span, made lines of the transfer; ASCII reads give the keyword's line count.
struct SpanCallback {
  RmfBlockCallback callback;
  void *user;
  int64_t shift;
  bool ascii;
  int64_t lineCount;
  static int64_t call(int64_t first, int64_t last, void *self) {
    const SpanCallback &span = *static_cast<const SpanCallback *>(self);
    return span.ascii ? span.callback(1, span.lineCount, span.user)
                      : span.callback(first + span.shift, last + span.shift, span.user);
  }
};

} // namespace

int RmfReadBlock(int64_t handle, int code, int64_t first, int64_t last, int mapType, void *map,
                 RmfBlockCallback callback, ...) {
  RmfFile *file = RmfFileOf(handle);
  if (!file || file->mode != RmfRead || code < 1 || code >= RmfNbrKwd) return 0;
  const RmfKeywordInfo &info = file->keywords[code];
  if (first < 1 || first > last || last > info.lineCount) return 0;
  if ((mapType == 10 || mapType == 11) && !map) return 0;
  va_list args;
  va_start(args, callback);
  void *user = callback ? va_arg(args, void *) : nullptr;
  int ok = RmfGuard(file, [&] {
    std::vector<CallerField> fields;
    if (!prepare(file, code, last - first + 1, args, &fields)) RmfFail(-40);
    std::vector<int> destination = destinations(info, true);
    file->numbersPerLine = 0;
    file->firstLineNumbers = file->sectionNumbers = 0;
    file->narrowedLine = 0;
    file->refusedLine = 0;
    file->lineCursor = RmfLineCursor();
    if (info.sections.size() == 1) {
      readSection(file, info, info.sections.front(), 0, fields, destination, first, last, mapType, map,
                  callback, user);
      return;
    }
    // Sections one after the other, each giving the lines of the transfer it holds to the caller's slots
    // that follow those of the sections before it.
    int64_t before = 0; // lines of the keyword in the sections before
    for (const RmfSection &section : info.sections) {
      const int64_t from = std::max(first, before + 1), to = std::min(last, before + section.lineCount);
      if (from <= to) {
        const int64_t shift = from - first; // lines of the transfer before this span
        const bool mapped = mapType == 10 || mapType == 11;
        SpanCallback span{callback, user, shift, file->ascii(), info.lineCount};
        readSection(file, info, section, before, mapped ? fields : shiftedFields(fields, shift), destination,
                    from - before, to - before, mapType, mapped ? shiftedMap(mapType, map, shift) : map,
                    callback ? SpanCallback::call : nullptr, &span);
      }
      before += section.lineCount;
      if (before >= last) break;
    }
  });
  va_end(args);
  return ok;
}

int RmfWriteBlock(int64_t handle, int code, int64_t /*first*/, int64_t /*last*/, int mapType, void *map,
                  RmfBlockCallback callback, ...) {
  RmfFile *file = RmfFileOf(handle);
  if (!file || file->mode != RmfWrite || code < 1 || code >= RmfNbrKwd) return 0;
  const RmfKeywordInfo &info = file->keywords[code];
  if ((mapType == 10 || mapType == 11) && !map) return 0;
  va_list args;
  va_start(args, callback);
  void *user = callback ? va_arg(args, void *) : nullptr;
  int ok = RmfGuard(file, [&] {
    std::vector<CallerField> fields;
    if (!prepare(file, code, info.lineCount, args, &fields)) RmfFail(-40);
    if (file->ascii()) {
      writeAsciiBlock(file, info, fields, mapType, map, callback, user);
    } else {
      int64_t lineBytes = 0;
      std::vector<Run> runs =
          makeRuns(file, info, fields, destinations(info, false), file->realWidth, &lineBytes);
      writeBinaryBlock(file, info, runs, lineBytes, mapType, map, callback, user);
    }
  });
  va_end(args);
  return ok;
}

int RmfSetNodesOrdering(int64_t handle, int code, const int *systemOrder, const int *fileOrder) {
  RmfFile *file = RmfFileOf(handle);
  const LumKind *entry = lum_KindOfKeyword(code);
  if (!file || !entry || !systemOrder || !fileOrder) return 0;
  // Coordinates per node: the integers of a line of the *Ordering keyword.
  int c = static_cast<int>(strlen(RmfKeywordTable[entry->ordering][2]));
  int m = lum_ShapeNodeCount(entry->shape, entry->degree);
  RmfKeywordInfo &info = file->keywords[code];
  std::vector<int> permutation(static_cast<size_t>(m), -1);
  for (int i = 0; i < m; i++)
    for (int j = 0; j < m; j++)
      if (!memcmp(systemOrder + c * i, fileOrder + c * j, sizeof(int) * static_cast<size_t>(c)))
        permutation[static_cast<size_t>(j)] = i;
  std::vector<bool> seen(static_cast<size_t>(m), false);
  for (int value : permutation) {
    if (value < 0 || seen[static_cast<size_t>(value)]) {
      info.permutation.clear(); // the file's own order stays in force
      return 0;
    }
    seen[static_cast<size_t>(value)] = true;
  }
  info.permutation = std::move(permutation);
  return 1;
}

int RmfAioRead(RmfAioBlock *block) {
  char *data = static_cast<char *>(block->aio_buf);
  int64_t done = 0;
  while (done < block->aio_nbytes) {
    ssize_t got = pread(block->aio_fildes, data + done, static_cast<size_t>(block->aio_nbytes - done),
                        block->aio_offset + done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += got;
  }
  block->status = done == block->aio_nbytes ? 0 : -1;
  return block->status;
}

int RmfAioWrite(RmfAioBlock *block) {
  const char *data = static_cast<const char *>(block->aio_buf);
  int64_t done = 0;
  while (done < block->aio_nbytes) {
    ssize_t put = pwrite(block->aio_fildes, data + done, static_cast<size_t>(block->aio_nbytes - done),
                         block->aio_offset + done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    done += put;
  }
  block->status = done == block->aio_nbytes ? 0 : -1;
  return block->status;
}

int RmfAioError(RmfAioBlock *block) {
  return block->status;
}
int64_t RmfAioReturn(RmfAioBlock *block) {
  return block->aio_nbytes;
}

int RmfGetNumbersPerLine(int64_t handle) {
  RmfFile *file = RmfFileOf(handle);
  return file ? file->numbersPerLine : 0;
}

int RmfGetSectionNumbers(int64_t handle, int64_t *firstLine, int64_t *section) {
  RmfFile *file = RmfFileOf(handle);
  if (!file || !file->sectionNumbers) return 0;
  if (firstLine) *firstLine = file->firstLineNumbers;
  if (section) *section = file->sectionNumbers;
  return 1;
}

int RmfGetRefusedNumber(int64_t handle, int64_t *line, char *text, size_t capacity) {
  RmfFile *file = RmfFileOf(handle);
  if (!file || !file->refusedLine) return 0;
  if (line) *line = file->refusedLine;
  if (text && capacity) snprintf(text, capacity, "%s", file->refusedToken.c_str());
  return 1;
}

int RmfGetNarrowedValue(int64_t handle, int64_t *line, int *field, int64_t *value) {
  RmfFile *file = RmfFileOf(handle);
  if (!file || !file->narrowedLine) return 0;
  if (line) *line = file->narrowedLine;
  if (field) *field = file->narrowedField;
  if (value) *value = file->narrowedValue;
  return 1;
}
