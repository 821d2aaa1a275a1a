/*
 * Round-trip tests of the keyword-file library's block and line transfers. Each test writes a file
 * through RmfOpenFile, RmfBeginKeyword and RmfWriteLine or RmfWriteBlock, closes the handle,
 * reopens the file with openRead and checks what RmfReadBlock or RmfReadLine puts in caller
 * arrays, mostly for both the binary and the ASCII encoding. writeEdges builds the shared fixture,
 * an Edges keyword whose line l holds (l, l + 1) with reference 10 l, so each slot's expected
 * content follows from its line number. Block calls take, per field, the addresses of the first
 * and the last slot, and arrays carry guard slots set to -1 to catch writes outside the range. One
 * test changes the global RmfAllowMappedReads and RmfAsciiShareBytes settings and sets them back
 * at its end.
 */
#include "file_fixtures.h"
#include "lummsh/rmf/rmf_ascii.h"
#include "lummsh/rmf/rmf_file.h"
#include "lummsh/rmf/rmf_stream.h"
#include "lummsh/rmf/rmf_transfer.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <random>

namespace {

// Loops over this run each test once in binary and once in ASCII, chosen by the file extension.
const char *const encodings[] = {".meshb", ".mesh"};

// Edges numbered so that line l is (l, l + 1) with reference 10 l. With `sections`, the lines are written in
// sections of those counts (their sum), a Time section between two of them.
void writeEdges(const std::string &name, int count, int version = 3, const std::vector<int> &sections = {}) {
  // Sized for 1-based lines: line l's two nodes sit at 2 l and 2 l + 1, and indices 0 and 1 of
  // nodes and 0 of refs are never written.
  std::vector<int> nodes(2 * (count + 1)), refs(count + 1);
  for (int l = 1; l <= count; l++) {
    nodes[2 * l] = l;
    nodes[2 * l + 1] = l + 1;
    refs[l] = 10 * l;
  }
  // The last argument is the dimension; a zero handle means the open failed.
  int64_t h = RmfOpenFile(name.c_str(), RmfWrite, version, 3);
  ASSERT_NE(h, 0);
  // before counts the lines already written, so each section's block starts at line before + 1 of
  // the arrays.
  int before = 0;
  // Without sections the whole list is one section of count lines.
  for (int part : sections.empty() ? std::vector<int>{count} : sections) {
    // A Time section goes before every section but the first, valued 0.5 times the lines written
    // so far: sections {12, 0, 7, 11} give three Time sections of 6, 6 and 9.5.
    if (before) {
      ASSERT_EQ(RmfBeginKeyword(h, RmfTime, 1), 1);
      ASSERT_EQ(RmfWriteLine(h, RmfTime, 0.5 * before), 1);
    }
    ASSERT_EQ(RmfBeginKeyword(h, RmfEdges, part), 1);
    // An empty section gets its header but no block.
    if (part) {
      ASSERT_EQ(RmfWriteBlock(h, RmfEdges, 1, part, 0, nullptr, nullptr, RmfIntVec, 2, &nodes[2 * before + 2],
                              &nodes[2 * (before + part)], RmfInt, &refs[before + 1], &refs[before + part]),
                1);
    }
    before += part;
  }
  // Fails the test when the section counts do not add up to count.
  ASSERT_EQ(before, count);
  ASSERT_EQ(RmfCloseFile(h), 1);
}

// The version and dimension read from the header are dropped; callers use only the handle.
int64_t openRead(const std::string &name) {
  int version, dim;
  return RmfOpenFile(name.c_str(), RmfRead, &version, &dim);
}

TEST(BlockTransfer, ReadsARangeOfLinesIntoTheFirstSlots) {
  ScratchDir dir;
  for (const char *ext : encodings) {
    SCOPED_TRACE(ext);
    std::string name = dir / (std::string("e") + ext);
    writeEdges(name, 30);
    int64_t h = openRead(name);
    ASSERT_NE(h, 0);
    // Eighteen slots, one guard on each side of the 16 the read fills.
    std::vector<int> nodes(2 * 18, -1), refs(18, -1);
    // From &nodes[2] to &nodes[32] is 15 pairs, one pair per line for 16 lines.
    ASSERT_EQ(RmfReadBlock(h, RmfEdges, 5, 20, 0, nullptr, nullptr, RmfIntVec, 2, &nodes[2], &nodes[32],
                           RmfInt, &refs[1], &refs[16]),
              1);
    for (int slot = 1; slot <= 16; slot++) {
      EXPECT_EQ(nodes[2 * slot], slot + 4);
      EXPECT_EQ(nodes[2 * slot + 1], slot + 5);
      EXPECT_EQ(refs[slot], 10 * (slot + 4));
    }
    // The guards keep -1, so the read writes nothing before the first slot or after the last.
    EXPECT_EQ(refs[0], -1);
    EXPECT_EQ(refs[17], -1);
    // Ranges outside the section read nothing.
    EXPECT_EQ(RmfReadBlock(h, RmfEdges, 0, 3, 0, nullptr, nullptr, RmfIntVec, 2, &nodes[2], &nodes[6], RmfInt,
                           &refs[1], &refs[3]),
              0);
    // A first line past the last, 4 to 3, also reads nothing.
    EXPECT_EQ(RmfReadBlock(h, RmfEdges, 4, 3, 0, nullptr, nullptr, RmfIntVec, 2, &nodes[2], &nodes[2], RmfInt,
                           &refs[1], &refs[1]),
              0);
    // 29 to 31 runs past the 30 lines of the section.
    EXPECT_EQ(RmfReadBlock(h, RmfEdges, 29, 31, 0, nullptr, nullptr, RmfIntVec, 2, &nodes[2], &nodes[6],
                           RmfInt, &refs[1], &refs[3]),
              0);
    // A real descriptor for an integer field is refused.
    std::vector<double> reals(64);
    EXPECT_EQ(RmfReadBlock(h, RmfEdges, 1, 2, 0, nullptr, nullptr, RmfDoubleVec, 3, &reals[3], &reals[6]), 0);
    RmfCloseFile(h);
  }
}

// Collects every (first, last) pair passed to record, in call order.
struct Calls {
  std::vector<std::pair<int64_t, int64_t>> ranges;
};

// Chunk callback for block transfers: user points to the Calls to append to, and every call
// returns 0.
int64_t record(int64_t first, int64_t last, void *user) {
  static_cast<Calls *>(user)->ranges.emplace_back(first, last);
  return 0;
}

TEST(BlockTransfer, ChunkCallbackSeesAFullAndAnEmptyChunkFor10000Lines) {
  ScratchDir dir;
  const int n = 10000;
  std::vector<int> nodes(2 * (n + 1)), refs(n + 1);
  // Both nodes and the reference of line l equal l, so any line put in a wrong slot shows in the
  // comparison.
  for (int l = 1; l <= n; l++) nodes[2 * l] = nodes[2 * l + 1] = refs[l] = l;
  Calls written, read;
  // Version 2, dimension 3, binary encoding only.
  int64_t h = RmfOpenFile((dir / "c.meshb").c_str(), RmfWrite, 2, 3);
  RmfBeginKeyword(h, RmfEdges, n);
  ASSERT_EQ(RmfWriteBlock(h, RmfEdges, 1, n, 0, nullptr, record, &written, RmfIntVec, 2, &nodes[2],
                          &nodes[2 * n], RmfInt, &refs[1], &refs[n]),
            1);
  RmfCloseFile(h);
  h = openRead(dir / "c.meshb");
  std::vector<int> back(2 * (n + 1)), backRefs(n + 1);
  ASSERT_EQ(RmfReadBlock(h, RmfEdges, 1, n, 0, nullptr, record, &read, RmfIntVec, 2, &back[2], &back[2 * n],
                         RmfInt, &backRefs[1], &backRefs[n]),
            1);
  RmfCloseFile(h);
  // A full chunk 1..10000, then an empty one, 10001..10000 with first past last, both when writing
  // and when reading.
  std::vector<std::pair<int64_t, int64_t>> expected = {{1, 10000}, {10001, 10000}};
  EXPECT_EQ(written.ranges, expected);
  EXPECT_EQ(read.ranges, expected);
  // Comparing whole vectors works because indices 0 and 1 stay zero in both the written and the
  // read arrays.
  EXPECT_EQ(back, nodes);
  EXPECT_EQ(backRefs, refs);
}

TEST(BlockTransfer, LongBinarySectionsLandInTheirSlots) {
  // Sections of many chunks (read by several threads when no callback is given), in both integer widths,
  // whole and from an inner line, with and without a callback, and through a map of slots; and the same
  // lines written in several sections of one keyword, read as one list.
  const int n = 200003;
  struct Case {
    const char *name;
    int version;
    int64_t first, last;
    bool callback, mapped;
    bool split = false; // the lines in the sections of `parts`
  };
  const std::vector<int> parts = {90001, 0, 9999, 100003};
  const Case cases[] = {
      {"32-bit, whole", 3, 1, n, false, false},
      {"64-bit, whole", 4, 1, n, false, false},
      {"32-bit, inner range", 3, 7, n - 3, false, false},
      {"64-bit, inner range", 4, 10001, n, false, false},
      {"32-bit, with a callback", 3, 1, n, true, false},
      {"32-bit, mapped in reverse", 3, 1, n, false, true},
      {"32-bit in sections, whole", 3, 1, n, false, false, true},
      {"64-bit in sections, from inside the first to inside the last", 4, 10001, n - 5, false, false, true},
      {"32-bit in sections, from the start of the third", 3, 90002, n, false, false, true},
      {"32-bit in sections, mapped in reverse", 3, 7, n, false, true, true},
      {"32-bit in sections, with a callback", 3, 3, n, true, false, true},
  };
  ScratchDir dir;
  // Each case reads either the single-section file or the sectioned one of its version.
  auto fileOf = [&](const Case &c) {
    return dir / ("long" + std::to_string(c.version) + (c.split ? "s" : "") + ".meshb");
  };
  // Four files in all: versions 3 and 4, each written whole and in sections.
  for (int version : {3, 4}) {
    writeEdges(dir / ("long" + std::to_string(version) + ".meshb"), n, version);
    writeEdges(dir / ("long" + std::to_string(version) + "s.meshb"), n, version, parts);
  }
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    int64_t h = openRead(fileOf(c));
    ASSERT_NE(h, 0);
    const int64_t lines = c.last - c.first + 1;
    // Slots 1 to lines are filled; slots 0 and lines + 1 are guards left at -1.
    std::vector<int> nodes(2 * (lines + 2), -1), refs(lines + 2, -1), map(lines);
    for (int64_t j = 0; j < lines; j++) map[j] = static_cast<int>(lines - j); // line j + 1 to slot lines - j
    Calls calls;
    // The nonzero map type goes only with a non-null map.
    const int mapType = c.mapped ? 10 : 0;
    int *slots = c.mapped ? map.data() : nullptr;
    const int ok = c.callback
                       ? RmfReadBlock(h, RmfEdges, c.first, c.last, mapType, slots, record, &calls, RmfIntVec,
                                      2, &nodes[2], &nodes[2 * lines], RmfInt, &refs[1], &refs[lines])
                       : RmfReadBlock(h, RmfEdges, c.first, c.last, mapType, slots, nullptr, RmfIntVec, 2,
                                      &nodes[2], &nodes[2 * lines], RmfInt, &refs[1], &refs[lines]);
    RmfCloseFile(h);
    EXPECT_EQ(ok, 1);
    if (ok != 1) continue; // each row goes on to the next, so that every row is reported
    int wrong = 0;
    for (int64_t slot = 1; slot <= lines; slot++) {
      // Unmapped, slot s holds file line first - 1 + s; mapped, it holds transfer line lines + 1 -
      // s, the one the map sends there.
      const int64_t line = c.first - 1 + (c.mapped ? lines + 1 - slot : slot);
      // Counts mismatches instead of one expectation per slot, so a bad case reports one number,
      // not up to 200003 failures.
      wrong += nodes[2 * slot] != line || nodes[2 * slot + 1] != line + 1 || refs[slot] != 10 * line;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(refs[0], -1);
    EXPECT_EQ(refs[lines + 1], -1);
    if (!c.split) {
      // A single section calls back once per 10000 lines plus once more: 200003 lines give 21
      // calls, and no call without a callback.
      EXPECT_EQ(calls.ranges.size(), c.callback ? static_cast<size_t>(lines / 10000 + 1) : 0u);
      continue;
    }
    // Over several sections the chunks follow each other through the lines of the transfer.
    EXPECT_EQ(calls.ranges.empty(), !c.callback);
    // Chunk ranges count lines of the transfer from 1, not file lines, so they start at 1 even
    // when c.first is 3.
    int64_t next = 1;
    for (const auto &[from, to] : calls.ranges) {
      EXPECT_EQ(from, next);
      next = to + 1;
    }
    if (c.callback) {
      // The chunks end exactly at the transfer's last line.
      EXPECT_EQ(next, lines + 1);
    }
  }
}

// A keyword whose records are entities, written in several sections (an empty one among them, another keyword
// between them), is one list: its line count is their sum, and block reads of any range, through a map, and
// line reads go through the sections in file order, by every read of either encoding. A repeated keyword of
// another kind is known by its last section.
TEST(BlockTransfer, SectionsOfAnEntityKeywordAreReadAsOneList) {
  // One way of reading the file; shareBytes is put into RmfAsciiShareBytes and defaults to the
  // global's value when the table is built.
  struct Path {
    const char *name, *extension;
    int version;
    bool swapped = false;
    bool mapped = true;
    int64_t shareBytes = RmfAsciiShareBytes;
  };
  // Only the path named as chunked on several threads sets a 16-byte share; the swapped path
  // rewrites the version-4 file in the other byte order, and the reads must still give the same
  // values.
  const Path paths[] = {
      {"ASCII, mapped", ".mesh", 2},
      {"ASCII, mapped, in chunks on several threads", ".mesh", 2, false, true, 16},
      {"ASCII, through the stream", ".mesh", 2, false, false},
      {"binary, version 2", ".meshb", 2},
      {"binary, version 4, other byte order", ".meshb", 4, true},
  };
  struct Range {
    int64_t first, last;
    bool reversed; // through a map that sends line j of the transfer to slot n + 1 - j
  };
  // {13, 13} is the first line of the third section; {10, 25} and {1, 30} cross the empty section;
  // {12, 20} starts at the last line of the first section.
  const Range ranges[] = {{1, 30, false}, {10, 25, false}, {13, 13, false}, {12, 20, true}, {1, 30, true}};
  // Saved so the global can be put back after the loops.
  const int64_t share = RmfAsciiShareBytes;
  ScratchDir dir;
  for (const Path &path : paths) {
    SCOPED_TRACE(path.name);
    const std::string name = dir / (std::string("s") + path.extension);
    // Sections of 12, 0, 7 and 11 lines with Time sections between them.
    writeEdges(name, 30, path.version, {12, 0, 7, 11});
    if (path.swapped) writeBytes(name, swapByteOrder(readBytes(name)));
    // Both settings are global rather than per handle, so they are set before openRead.
    RmfAllowMappedReads(path.mapped);
    RmfAsciiShareBytes = path.shareBytes;
    int64_t h = openRead(name);
    ASSERT_NE(h, 0);
    // 30 = 12 + 0 + 7 + 11, and the empty section is one of the 4.
    EXPECT_EQ(RmfGetKeywordInfo(h, RmfEdges), 30);
    EXPECT_EQ(RmfGetKeywordSections(h, RmfEdges), 4);
    for (const Range &r : ranges) {
      SCOPED_TRACE(testing::Message() << r.first << ".." << r.last << (r.reversed ? " reversed" : ""));
      const int64_t n = r.last - r.first + 1;
      // The map sends transfer line j + 1 to slot n - j.
      std::vector<int> nodes(2 * (n + 2), -1), refs(n + 2, -1), map(static_cast<size_t>(n));
      for (int64_t j = 0; j < n; j++) map[static_cast<size_t>(j)] = static_cast<int>(n - j);
      const int ok =
          RmfReadBlock(h, RmfEdges, r.first, r.last, r.reversed ? 10 : 0, r.reversed ? map.data() : nullptr,
                       nullptr, RmfIntVec, 2, &nodes[2], &nodes[2 * n], RmfInt, &refs[1], &refs[n]);
      EXPECT_EQ(ok, 1);
      if (ok != 1) continue;
      for (int64_t slot = 1; slot <= n; slot++) {
        const int64_t line = r.first - 1 + (r.reversed ? n + 1 - slot : slot);
        EXPECT_EQ(nodes[2 * slot], line) << slot;
        EXPECT_EQ(nodes[2 * slot + 1], line + 1) << slot;
        EXPECT_EQ(refs[slot], 10 * line) << slot;
      }
      EXPECT_EQ(refs[0], -1);
      EXPECT_EQ(refs[n + 1], -1);
    }
    // Line reads start at the first section; 30 reads in a row must step past the empty section
    // and the Time sections between them.
    ASSERT_EQ(RmfSeekKeyword(h, RmfEdges), 1);
    for (int line = 1; line <= 30; line++) {
      int ints[2] = {}, ref = 0;
      double reals[3];
      const int read = RmfReadLine(h, -RmfEdges, ints, reals, &ref);
      EXPECT_EQ(read, 1) << line;
      if (read != 1) break;
      EXPECT_EQ(ints[0], line);
      EXPECT_EQ(ints[1], line + 1);
      EXPECT_EQ(ref, 10 * line);
    }
    // Three Time sections were written; the count and the value come from the last one, whose
    // value is 0.5 x 19 = 9.5.
    EXPECT_EQ(RmfGetKeywordSections(h, RmfTime), 3);
    EXPECT_EQ(RmfGetKeywordInfo(h, RmfTime), 1);
    double time = 0;
    ASSERT_EQ(RmfSeekKeyword(h, RmfTime), 1);
    ASSERT_EQ(RmfReadLine(h, RmfTime, &time), 1);
    EXPECT_EQ(time, 9.5);
    RmfCloseFile(h);
  }
  // In ASCII: a number beyond 32 bits is reported at its line of the whole list, and numbers after the
  // records of one section are counted with the records of all.
  writeBytes(dir / "w.mesh", "MeshVersionFormatted 2\nDimension 3\nEdges\n2\n1 2 10\n2 3 20\nTime 1\n"
                             "Edges\n2\n3 4 30\n4 5 99999999999\nEdges\n1\n5 6 50 7\nEnd\n");
  for (const Path &path : paths) {
    if (path.extension != std::string(".mesh")) continue;
    SCOPED_TRACE(path.name);
    RmfAllowMappedReads(path.mapped);
    RmfAsciiShareBytes = path.shareBytes;
    int64_t h = openRead(dir / "w.mesh");
    ASSERT_NE(h, 0);
    std::vector<int> nodes(12), refs(6);
    EXPECT_EQ(RmfReadBlock(h, RmfEdges, 1, 4, 0, nullptr, nullptr, RmfIntVec, 2, &nodes[2], &nodes[8], RmfInt,
                           &refs[1], &refs[4]),
              1);
    int64_t line = 0, value = 0;
    int field = -1;
    EXPECT_EQ(RmfGetNarrowedValue(h, &line, &field, &value), 1);
    EXPECT_EQ(line, 4);
    EXPECT_EQ(field, 2);
    EXPECT_EQ(value, 99999999999);
    EXPECT_EQ(RmfReadBlock(h, RmfEdges, 1, 5, 0, nullptr, nullptr, RmfIntVec, 2, &nodes[2], &nodes[10],
                           RmfInt, &refs[1], &refs[5]),
              0);
    int64_t firstLine = 0, numbers = 0;
    // 16 numbers: 6 in each of the first two sections and 4 in the last, one more than the 15 of
    // five 3-number records; the test expects 4 as the reported first line.
    EXPECT_EQ(RmfGetSectionNumbers(h, &firstLine, &numbers), 1);
    EXPECT_EQ(firstLine, 4);
    EXPECT_EQ(numbers, 16);
    RmfCloseFile(h);
  }
  // Turns mapped reads back on and restores the saved share for the tests that follow.
  RmfAllowMappedReads(true);
  RmfAsciiShareBytes = share;
}

TEST(BlockTransfer, ConvertsIntegerAndRealWidths) {
  ScratchDir dir;
  for (const char *ext : encodings) {
    SCOPED_TRACE(ext);
    std::string name = dir / (std::string("w") + ext);
    // Version 4, dimension 2, written from 64-bit integers through RmfLongVec and RmfLong.
    int64_t h = RmfOpenFile(name.c_str(), RmfWrite, 4, 2);
    int64_t nodes[2][2] = {{(int64_t(1) << 32) + 5, -3}, {7, int64_t(1) << 33}};
    int64_t refs[2] = {-9, 4};
    RmfBeginKeyword(h, RmfEdges, 2);
    ASSERT_EQ(RmfWriteBlock(h, RmfEdges, 1, 2, 0, nullptr, nullptr, RmfLongVec, 2, nodes[0], nodes[1],
                            RmfLong, &refs[0], &refs[1]),
              1);
    RmfCloseFile(h);
    h = openRead(name);
    int32_t narrow[2][3];
    ASSERT_EQ(RmfReadBlock(h, RmfEdges, 1, 2, 0, nullptr, nullptr, RmfIntVec, 3, narrow[0], narrow[1]), 1);
    EXPECT_EQ(narrow[0][0], 5); // low 32 bits
    EXPECT_EQ(narrow[0][1], -3);
    EXPECT_EQ(narrow[0][2], -9);
    RmfCloseFile(h);
  }
  // 32-bit integers into 64-bit fields keep their sign; 32-bit reals widen exactly.
  for (const char *ext : encodings) {
    SCOPED_TRACE(ext);
    std::string name = dir / (std::string("v1") + ext);
    // Version 1 keeps reals in 32 bits, so 0.1 is checked as a float after the read widens it.
    int64_t h = RmfOpenFile(name.c_str(), RmfWrite, 1, 2);
    RmfBeginKeyword(h, RmfVertices, 1);
    RmfWriteLine(h, RmfVertices, 0.1, -2.5, -17);
    RmfCloseFile(h);
    h = openRead(name);
    double xy[2];
    int64_t ref = 0;
    // A one-line block passes the same address as its first and last slot.
    ASSERT_EQ(
        RmfReadBlock(h, RmfVertices, 1, 1, 0, nullptr, nullptr, RmfDoubleVec, 2, xy, xy, RmfLong, &ref, &ref),
        1);
    EXPECT_EQ(static_cast<float>(xy[0]), 0.1f);
    EXPECT_EQ(xy[1], -2.5);
    EXPECT_EQ(ref, -17);
    RmfCloseFile(h);
  }
}

TEST(BlockTransfer, LongLinesHaveNoFixedLimit) {
  ScratchDir dir;
  // A full matrix on degree-4 hexahedra: 125 nodes x 9 values = 1125 reals a line.
  const int n = 3, width = 1125;
  // One field, whose type is passed through this table.
  int types[] = {4};
  for (const char *ext : {".solb", ".sol"}) {
    SCOPED_TRACE(ext);
    std::string name = dir / (std::string("m") + ext);
    // Line l's 1125 values start at values[l * width]; the first width entries are unused.
    std::vector<double> values(static_cast<size_t>(width * (n + 1)));
    for (size_t k = 0; k < values.size(); k++) values[k] = static_cast<double>(k) * 0.5 - 7;
    int64_t h = RmfOpenFile(name.c_str(), RmfWrite, 3, 3);
    // Both keywords get 3 lines of the same layout, one by line writes and one by a block write,
    // so both must read back equal.
    ASSERT_EQ(RmfBeginKeyword(h, RmfHOSolAtHexahedraQ4, n, 1, types, 4, 125), 1);
    ASSERT_EQ(RmfWriteLine(h, RmfHOSolAtHexahedraQ4, &values[width]), 1);
    ASSERT_EQ(RmfWriteLine(h, RmfHOSolAtHexahedraQ4, &values[2 * width]), 1);
    ASSERT_EQ(RmfWriteLine(h, RmfHOSolAtHexahedraQ4, &values[3 * width]), 1);
    ASSERT_EQ(RmfBeginKeyword(h, RmfHOSolAtPrismsP4, n, 1, types, 4, 125), 1);
    // One matrix descriptor per node, in the list form.
    std::vector<int> kinds(125, RmfMatrix);
    std::vector<void *> firsts(125), lasts(125);
    for (int node = 0; node < 125; node++) {
      firsts[node] = &values[width + 9 * node];
      lasts[node] = &values[n * width + 9 * node];
    }
    // The list form takes the kinds, a null second array, and the arrays of first and last
    // addresses.
    ASSERT_EQ(RmfWriteBlock(h, RmfHOSolAtPrismsP4, 1, n, 0, nullptr, nullptr, RmfArgList, kinds.data(),
                            nullptr, firsts.data(), lasts.data()),
              1);
    ASSERT_EQ(RmfCloseFile(h), 1);
    h = openRead(name);
    ASSERT_NE(h, 0);
    for (int code : {RmfHOSolAtHexahedraQ4, RmfHOSolAtPrismsP4}) {
      std::vector<double> back(values.size(), 0);
      // Read back as one vector of 1125 reals per line, the 125 nine-value matrices end to end.
      ASSERT_EQ(RmfReadBlock(h, code, 1, n, 0, nullptr, nullptr, RmfDoubleVec, width, &back[width],
                             &back[n * width]),
                1);
      EXPECT_EQ(std::vector<double>(back.begin() + width, back.end()),
                std::vector<double>(values.begin() + width, values.end()));
    }
    RmfSeekKeyword(h, RmfHOSolAtHexahedraQ4);
    std::vector<double> line(width);
    ASSERT_EQ(RmfReadLine(h, RmfHOSolAtHexahedraQ4, line.data()), 1);
    EXPECT_EQ(line[width - 1], values[2 * width - 1]);
    RmfCloseFile(h);
  }
  // A version-4 line of HexahedraQ4: 126 integers of 8 bytes, 1008 bytes.
  for (const char *ext : encodings) {
    SCOPED_TRACE(ext);
    std::string name = dir / (std::string("q4") + ext);
    int nodes[126], ref = 42;
    // Entry k holds 1000 + k, so the 125th node, at index 124, is 1124.
    for (int k = 0; k < 126; k++) nodes[k] = 1000 + k;
    int64_t h = RmfOpenFile(name.c_str(), RmfWrite, 4, 3);
    RmfBeginKeyword(h, RmfHexahedraQ4, 2);
    // The negated code passes the nodes as one array and the reference through a pointer.
    ASSERT_EQ(RmfWriteLine(h, -RmfHexahedraQ4, nodes, nullptr, &ref), 1);
    ASSERT_EQ(RmfWriteLine(h, -RmfHexahedraQ4, nodes, nullptr, &ref), 1);
    ASSERT_EQ(RmfCloseFile(h), 1);
    if (!strcmp(ext, ".meshb")) {
      // The size counts the two 1008-byte lines plus fixed bytes around them.
      EXPECT_EQ(readBytes(name).size(), 24u + 4 + 8 + 8 + 2 * 1008 + 12);
    }
    h = openRead(name);
    int back[126] = {}, backRef = 0;
    RmfSeekKeyword(h, RmfHexahedraQ4);
    ASSERT_EQ(RmfReadLine(h, -RmfHexahedraQ4, back, nullptr, &backRef), 1);
    EXPECT_EQ(back[124], 1124);
    EXPECT_EQ(backRef, 42);
    std::vector<int> block(3 * 125), refs(3);
    ASSERT_EQ(RmfReadBlock(h, RmfHexahedraQ4, 1, 2, 0, nullptr, nullptr, RmfIntVec, 125, &block[125],
                           &block[250], RmfInt, &refs[1], &refs[2]),
              1);
    EXPECT_EQ(block[250 + 124], 1124);
    EXPECT_EQ(refs[2], 42);
    RmfCloseFile(h);
  }
}

TEST(BlockTransfer, NodePermutationRenumbersNodesButNotTheReference) {
  ScratchDir dir;
  // The system's TrianglesP2 order and a file that lists the edge nodes first and the vertices last.
  const int system[18] = {2, 0, 0, 0, 2, 0, 0, 0, 2, 1, 1, 0, 0, 1, 1, 1, 0, 1};
  const int fileOrder[18] = {1, 1, 0, 0, 1, 1, 1, 0, 1, 2, 0, 0, 0, 2, 0, 0, 0, 2};
  for (const char *ext : encodings) {
    SCOPED_TRACE(ext);
    std::string name = dir / (std::string("p2") + ext);
    int64_t h = RmfOpenFile(name.c_str(), RmfWrite, 2, 2);
    RmfBeginKeyword(h, RmfTrianglesP2, 1);
    // Six nodes, then the reference 99.
    RmfWriteLine(h, RmfTrianglesP2, 14, 15, 16, 11, 12, 13, 99); // file order: edge nodes, then vertices
    RmfCloseFile(h);
    h = openRead(name);
    // With the ordering set, the nodes come back as 11 to 16; the reference, last on the line, is
    // not moved.
    EXPECT_EQ(RmfSetNodesOrdering(h, RmfTrianglesP2, system, fileOrder), 1);
    int nodes[6], ref;
    ASSERT_EQ(RmfReadBlock(h, RmfTrianglesP2, 1, 1, 0, nullptr, nullptr, RmfIntVec, 6, nodes, nodes, RmfInt,
                           &ref, &ref),
              1);
    EXPECT_EQ(std::vector<int>(nodes, nodes + 6), (std::vector<int>{11, 12, 13, 14, 15, 16}));
    EXPECT_EQ(ref, 99);
    // A repeated row is no permutation: the file's order stays.
    int repeated[18];
    memcpy(repeated, fileOrder, sizeof repeated);
    // Copies the first 3-int row over the second, so two rows are equal and the table is refused.
    memcpy(repeated + 3, repeated, 3 * sizeof(int));
    EXPECT_EQ(RmfSetNodesOrdering(h, RmfTrianglesP2, system, repeated), 0);
    RmfReadBlock(h, RmfTrianglesP2, 1, 1, 0, nullptr, nullptr, RmfIntVec, 6, nodes, nodes, RmfInt, &ref,
                 &ref);
    EXPECT_EQ(nodes[0], 14);
    // Vertices take no node ordering; the call fails.
    EXPECT_EQ(RmfSetNodesOrdering(h, RmfVertices, system, fileOrder), 0);
    RmfCloseFile(h);
  }
}

TEST(LineTransfer, StringsAreCutWithoutTouchingTheCallersText) {
  ScratchDir dir;
  // 70 characters with y at index 63 and z at 64, so a cut after 64 characters keeps the y and
  // drops the z.
  std::string text(70, 'x');
  text[63] = 'y';
  text[64] = 'z';
  const std::string original = text;
  for (const char *ext : {".sol", ".solb"}) {
    SCOPED_TRACE(ext);
    std::string name = dir / (std::string("s") + ext);
    int64_t h = RmfOpenFile(name.c_str(), RmfWrite, 3, 3);
    RmfBeginKeyword(h, RmfReferenceStrings, 2);
    ASSERT_EQ(RmfWriteLine(h, RmfReferenceStrings, 62, 1, text.c_str()), 1);
    ASSERT_EQ(RmfWriteLine(h, RmfReferenceStrings, 62, 2, "Pressure"), 1);
    RmfBeginKeyword(h, RmfIRefGroups, 1);
    ASSERT_EQ(RmfWriteLine(h, RmfIRefGroups, "group", 3, 4, 5), 1);
    RmfCloseFile(h);
    // Writing a string that gets cut leaves the caller's text as it was.
    EXPECT_EQ(text, original);
    h = openRead(name);
    int code = 0, index = 0;
    char name1[256], name2[256];
    RmfSeekKeyword(h, RmfReferenceStrings);
    ASSERT_EQ(RmfReadLine(h, RmfReferenceStrings, &code, &index, name1), 1);
    ASSERT_EQ(RmfReadLine(h, RmfReferenceStrings, &code, &index, name2), 1);
    EXPECT_EQ(index, 2);
    // ASCII stores 64 characters and gives 63 back; the binary form keeps all 70.
    if (!strcmp(ext, ".sol")) {
      EXPECT_EQ(std::string(name1),
                std::string(63, 'x')); // 64 written, 63 read, the rest of the line skipped
      // A short ASCII string comes back with the line's newline.
      EXPECT_STREQ(name2, "Pressure\n");
    } else {
      EXPECT_EQ(std::string(name1), original);
      EXPECT_STREQ(name2, "Pressure");
      // A binary string takes 256 bytes and the fields after it follow.
      RmfSeekKeyword(h, RmfIRefGroups);
      char group[256];
      int a = 0, b = 0, c = 0;
      ASSERT_EQ(RmfReadLine(h, RmfIRefGroups, group, &a, &b, &c), 1);
      EXPECT_STREQ(group, "group");
      EXPECT_EQ(c, 5);
    }
    RmfCloseFile(h);
  }
  // The ASCII file holds 63 x's and the y, 64 characters, with no z.
  EXPECT_NE(readBytes(dir / "s.sol").find("62 1 " + std::string(63, 'x') + "y\n"), std::string::npos);
}

TEST(LineTransfer, AsciiNumbersMatchThePrintfFormats) {
  ScratchDir dir;
  // A fixed seed tests the same values on every run.
  std::mt19937_64 random(7);
  std::vector<double> values = {0.0,
                                -0.0,
                                1e300,
                                -1e-300,
                                4.9e-324,
                                0.1,
                                1.0 / 3,
                                123456789012345678.0,
                                std::numeric_limits<double>::infinity()};
  // Random 64-bit patterns read as doubles reach subnormals and extreme exponents; non-finite
  // patterns are dropped.
  for (int k = 0; k < 2000; k++) {
    uint64_t bits = random();
    double value;
    memcpy(&value, &bits, 8);
    if (std::isfinite(value)) values.push_back(value);
  }
  // Version 1 writes reals as floats and version 2 as doubles, checked against snprintf with 9 and
  // 17 significant digits.
  for (int version : {1, 2}) {
    std::string name = dir / "n.sol";
    int64_t h = RmfOpenFile(name.c_str(), RmfWrite, version, 2);
    int types[] = {1};
    RmfBeginKeyword(h, RmfSolAtVertices, static_cast<int64_t>(values.size()), 1, types);
    // The whole file is predicted: a blank line after each header line, the line count, then the
    // field count and the field's type, each number followed by a space.
    std::string expected = "MeshVersionFormatted " + std::to_string(version) +
                           "\n\nDimension 2\n\nSolAtVertices\n" + std::to_string(values.size()) + "\n1 1 \n";
    for (double value : values) {
      char text[64];
      if (version == 1) {
        float single = static_cast<float>(value);
        RmfWriteLine(h, RmfSolAtVertices, &single);
        snprintf(text, sizeof text, "%.9g \n", static_cast<double>(single));
      } else {
        RmfWriteLine(h, RmfSolAtVertices, &value);
        snprintf(text, sizeof text, "%.17g \n", value);
      }
      expected += text;
    }
    RmfCloseFile(h);
    // The file ends with a blank line and End.
    EXPECT_EQ(readBytes(name), expected + "\nEnd\n");
    h = openRead(name);
    // 1-based: back[1] holds the first value.
    std::vector<double> back(values.size() + 1);
    ASSERT_EQ(RmfReadBlock(h, RmfSolAtVertices, 1, static_cast<int64_t>(values.size()), 0, nullptr, nullptr,
                           RmfDouble, &back[1], &back[values.size()]),
              1);
    for (size_t k = 0; k < values.size(); k++) {
      // 9 digits give back the float, 17 the double.
      if (version == 1) {
        EXPECT_EQ(static_cast<float>(back[k + 1]), static_cast<float>(values[k])) << k;
      } else {
        EXPECT_EQ(back[k + 1], values[k]) << k;
      }
    }
    RmfCloseFile(h);
  }
}

TEST(LineTransfer, ByteFlowAndRealWidthRoundTrip) {
  ScratchDir dir;
  for (const char *ext : encodings) {
    for (int version : {2, 4}) {
      SCOPED_TRACE(std::string(ext) + std::to_string(version));
      std::string name = dir / (std::string("b") + ext);
      int64_t h = RmfOpenFile(name.c_str(), RmfWrite, version, 3);
      // 48 bits is not kept: the handle then reports 64.
      RmfSetFloatPrecision(h, 48);
      EXPECT_EQ(RmfGetFloatPrecision(h), 64);
      ASSERT_EQ(RmfWriteByteFlow(h, "hello", 5), 1);
      RmfCloseFile(h);
      h = openRead(name);
      EXPECT_EQ(RmfGetKeywordInfo(h, RmfByteFlow), 2);
      EXPECT_EQ(RmfGetKeywordInfo(h, RmfFloatingPointPrecision), 0);
      int count = 0;
      // The bytes are allocated for the caller, who releases them with free.
      char *bytes = RmfReadByteFlow(h, &count);
      ASSERT_NE(bytes, nullptr);
      EXPECT_EQ(count, 5);
      EXPECT_EQ(std::string(bytes, 5), "hello");
      free(bytes);
      RmfCloseFile(h);
    }
  }
  // A version-1 file may declare 64-bit reals; a reader gets them by asking. Its lines are read at that
  // width in any case: a line read that has not asked gets them as floats.
  std::string name = dir / "p.meshb";
  // A version-1 binary file that asks for 64-bit reals before its first keyword.
  int64_t h = RmfOpenFile(name.c_str(), RmfWrite, 1, 2);
  RmfSetFloatPrecision(h, 64);
  RmfBeginKeyword(h, RmfVertices, 1);
  RmfWriteLine(h, RmfVertices, 0.1, 0.2, 3);
  RmfCloseFile(h);
  h = openRead(name);
  float x = 0, y = 0;
  int ref = 0;
  ASSERT_EQ(RmfSeekKeyword(h, RmfVertices), 1);
  ASSERT_EQ(RmfReadLine(h, RmfVertices, &x, &y, &ref), 1);
  EXPECT_EQ(x, 0.1f);
  EXPECT_EQ(y, 0.2f);
  EXPECT_EQ(ref, 3);
  EXPECT_EQ(RmfGetFloatPrecision(h), 64);
  double xy[2];
  ASSERT_EQ(
      RmfReadBlock(h, RmfVertices, 1, 1, 0, nullptr, nullptr, RmfDoubleVec, 2, xy, xy, RmfInt, &ref, &ref),
      1);
  // The block read into doubles returns the double 0.1 exactly, so the file holds the 64-bit
  // value.
  EXPECT_EQ(xy[0], 0.1);
  RmfCloseFile(h);
}

TEST(LineTransfer, TruncatedLinesFail) {
  ScratchDir dir;
  // The second line's middle field is not a number.
  writeBytes(dir / "t.mesh", "MeshVersionFormatted 2\nDimension 2\nEdges\n2\n1 2 3\n2 x 4\n");
  int64_t h = openRead(dir / "t.mesh");
  ASSERT_NE(h, 0);
  int nodes[6], refs[3];
  // A block over both lines fails as a whole.
  EXPECT_EQ(RmfReadBlock(h, RmfEdges, 1, 2, 0, nullptr, nullptr, RmfIntVec, 2, &nodes[2], &nodes[4], RmfInt,
                         &refs[1], &refs[2]),
            0);
  RmfSeekKeyword(h, RmfEdges);
  int a, b, c;
  // Line reads succeed up to the bad line and fail on it.
  EXPECT_EQ(RmfReadLine(h, RmfEdges, &a, &b, &c), 1);
  EXPECT_EQ(RmfReadLine(h, RmfEdges, &a, &b, &c), 0);
  RmfCloseFile(h);
}

} // namespace
