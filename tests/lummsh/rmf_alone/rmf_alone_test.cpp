// Linked with the keyword-file library and the core only: no mesh object, no readers.
#include "lummsh/rmf/rmf.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

TEST(KeywordFileAlone, WritesAndReadsTrianglesWithoutTheMeshObject) {
  // mkdtemp replaces the X's in place, so pattern then holds the new directory's path.
  char pattern[] = "/tmp/lum_rmf_alone_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  // The same content is written and read in binary and in ASCII.
  for (const char *name : {"/t.meshb", "/t.mesh"}) {
    const std::string path = std::string(pattern) + name;
    int64_t h = RmfOpenFile(path.c_str(), RmfWrite, 2, 3);
    ASSERT_NE(h, 0);
    ASSERT_EQ(RmfBeginKeyword(h, RmfVertices, 3), 1);
    // Vertex i gets x = i, y = 2 i, z = 0.25 and reference i + 1.
    for (int i = 0; i < 3; i++) ASSERT_EQ(RmfWriteLine(h, RmfVertices, 1.0 * i, 2.0 * i, 0.25, i + 1), 1);
    ASSERT_EQ(RmfBeginKeyword(h, RmfTriangles, 1), 1);
    ASSERT_EQ(RmfWriteLine(h, RmfTriangles, 1, 2, 3, 9), 1);
    ASSERT_EQ(RmfCloseFile(h), 1);

    int version = 0, dim = 0;
    h = RmfOpenFile(path.c_str(), RmfRead, &version, &dim);
    ASSERT_NE(h, 0);
    EXPECT_EQ(version, 2);
    EXPECT_EQ(dim, 3);
    ASSERT_EQ(RmfGetKeywordInfo(h, RmfVertices), 3);
    ASSERT_EQ(RmfGetKeywordInfo(h, RmfTriangles), 1);
    ASSERT_EQ(RmfSeekKeyword(h, RmfVertices), 1);
    int ints[4] = {}, ref = 0;
    double reals[4] = {};
    for (int i = 0; i < 3; i++) {
      // With the negated code the coordinates go to reals and the reference to ref.
      ASSERT_EQ(RmfReadLine(h, -RmfVertices, ints, reals, &ref), 1);
      EXPECT_EQ(reals[0], 1.0 * i);
      EXPECT_EQ(reals[2], 0.25);
      EXPECT_EQ(ref, i + 1);
    }
    ASSERT_EQ(RmfSeekKeyword(h, RmfTriangles), 1);
    ASSERT_EQ(RmfReadLine(h, -RmfTriangles, ints, reals, &ref), 1);
    EXPECT_EQ(ints[0], 1);
    EXPECT_EQ(ints[2], 3);
    EXPECT_EQ(ref, 9);
    EXPECT_EQ(RmfCloseFile(h), 1);
  }
  // Removes the directory and both files through the shell; the result is not checked.
  std::system((std::string("rm -rf ") + pattern).c_str());
}
