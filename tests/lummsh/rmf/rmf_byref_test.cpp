/*
 * Tests the by-reference entry points: a two-vertex mesh is written through pointer arguments
 * under a name padded with trailing blanks and given its full length, then reopened to read the
 * block back, seek and read one line. It also checks that blank or zero-length names and an
 * out-of-range keyword code are refused.
 */
#include "file_fixtures.h"
#include "lummsh/rmf/rmf_byref.h"
#include "lummsh/rmf/rmf_file.h"
#include "lummsh/rmf/rmf_transfer.h"

#include <gtest/gtest.h>

namespace {

TEST(ByReference, OpensTrimmedNamesAndMovesBlocksThroughArrays) {
  ScratchDir dir;
  std::string name = dir / "m.meshb";
  std::string padded = name + "     ";
  int mode = 0, version = 2, dim = 3; // any mode but 1 writes
  // The passed length covers the trailing blanks, yet the open succeeds, so they are trimmed.
  int64_t h = RmfOpenFileByRef(padded.c_str(), &mode, &version, &dim, static_cast<int>(padded.size()));
  ASSERT_NE(h, 0);
  int code = RmfVertices, count = 2;
  ASSERT_EQ(RmfBeginKeywordByRef(&h, &code, &count, nullptr, nullptr, nullptr, nullptr), 1);
  double rows[2][4] = {{1, 2, 3, -1}, {4, 5, 6, -1}};
  int ints[2][4] = {}, refs[2] = {7, 8};
  int first = 1, last = 2, map = 0;
  // Each field is given by the addresses of its first and last rows, so rows[0] and rows[1] set a
  // stride of four doubles.
  ASSERT_EQ(RmfWriteBlockByRef(&h, &code, &first, &last, &map, nullptr, ints[0], ints[1], rows[0], rows[1],
                               &refs[0], &refs[1]),
            1);
  ASSERT_EQ(RmfCloseFileByRef(&h), 1);

  mode = 1;
  h = RmfOpenFileByRef(padded.c_str(), &mode, &version, &dim, static_cast<int>(padded.size()));
  ASSERT_NE(h, 0);
  EXPECT_EQ(dim, 3);
  // With null field arguments only the line count, here 2, is reported.
  EXPECT_EQ(RmfGetKeywordInfoByRef(&h, &code, nullptr, nullptr, nullptr, nullptr, nullptr), 2);
  double back[2][4] = {{0, 0, 0, -5}, {0, 0, 0, -5}};
  int backRefs[2] = {};
  ASSERT_EQ(RmfReadBlockByRef(&h, &code, &first, &last, &map, nullptr, ints[0], ints[1], back[0], back[1],
                              &backRefs[0], &backRefs[1]),
            1);
  EXPECT_EQ(back[1][2], 6);
  EXPECT_EQ(back[1][3], -5); // the slot of the integer field is left alone
  EXPECT_EQ(backRefs[1], 8);
  // Seeking returns to the section's first line, so the line read holds vertex 1 and reference 7.
  ASSERT_EQ(RmfSeekKeywordByRef(&h, &code), 1);
  double line[4] = {};
  int lineInts[4] = {}, lineRef = 0;
  ASSERT_EQ(RmfReadLineByRef(&h, &code, lineInts, line, &lineRef), 1);
  EXPECT_EQ(line[0], 1);
  EXPECT_EQ(lineRef, 7);
  RmfCloseFileByRef(&h);
  // Five blanks trim to nothing, and a length of 0 leaves no name; both fail.
  EXPECT_EQ(RmfOpenFileByRef("     ", &mode, &version, &dim, 5), 0);
  EXPECT_EQ(RmfOpenFileByRef(name.c_str(), &mode, &version, &dim, 0), 0);
  int bad = 228;
  EXPECT_EQ(RmfSeekKeywordByRef(&h, &bad), 0);
}

} // namespace
