/*
 * Tests that build small 2-D mesh files, reopen them and load their boundary polygons, inner
 * polygons and polyhedra into polygon tables. Each table case writes the sections through
 * writeAndOpen, creates the tables from the read handle, calls the read functions, then closes the
 * file before using the accessors and the tessellator. The cases check how item spans come from
 * consecutive headers, the cut at 256 entries, refusal of entries outside their tables or beyond
 * 32 bits, and the numbering quality measure.
 */
#include "file_fixtures.h"
#include "lummsh/rmf/rmf_file.h"
#include "lummsh/rmf/rmf_polygons.h"
#include "lummsh/rmf/rmf_transfer.h"

#include <gtest/gtest.h>

namespace {

// One keyword's data, given as a flat list that writeAndOpen splits into lines.
struct Section {
  int code;
  std::vector<int> values; // one or two integers a line, by the keyword
};

// A 2-D file with `vertices` vertices and the given polygon sections.
int64_t writeAndOpen(const std::string &name, int vertices, const std::vector<Section> &sections) {
  // Version 2 and dimension 2; vertex v sits at (v, 0) with reference 0, so vertex numbers 1 to
  // `vertices` are valid for the polygon lists.
  int64_t h = RmfOpenFile(name.c_str(), RmfWrite, 2, 2);
  RmfBeginKeyword(h, RmfVertices, vertices);
  for (int v = 1; v <= vertices; v++) RmfWriteLine(h, RmfVertices, double(v), 0.0, 0);
  for (const Section &s : sections) {
    // The length of column 2 of the keyword's table row gives the integers per line, so headers
    // {1, 11, 4, 12} become the two lines (1, 11) and (4, 12).
    int width = static_cast<int>(strlen(RmfKeywordTable[s.code][2]));
    RmfBeginKeyword(h, s.code, static_cast<int64_t>(s.values.size()) / width);
    for (size_t k = 0; k < s.values.size(); k += width) {
      if (width == 2)
        RmfWriteLine(h, s.code, s.values[k], s.values[k + 1]);
      else
        RmfWriteLine(h, s.code, s.values[k]);
    }
  }
  RmfCloseFile(h);
  int version, dim;
  // The caller must close the returned read handle.
  return RmfOpenFile(name.c_str(), RmfRead, &version, &dim);
}

// Headers start at entries 1 and 4 of a 6-entry list, so polygon 1 spans entries 1 to 3 and
// polygon 2 spans entries 4 to 6.
TEST(PolygonTables, ItemsRunToTheNextHeaderAndTheLastToTheEnd) {
  ScratchDir dir;
  int64_t h = writeAndOpen(
      dir / "p.meshb", 6,
      {{RmfBoundaryPolygonHeaders, {1, 11, 4, 12}}, {RmfBoundaryPolygonVertices, {1, 2, 3, 4, 5, 6}}});
  RmfPolygonTables *t = RmfNewPolygonTables(h);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(RmfReadBoundaryPolygons(t), 1);
  EXPECT_EQ(RmfReadInnerPolygons(t), 0);
  // The accessors below run after the file is closed, so the tables keep their own data.
  RmfCloseFile(h);
  int out[RMF_MAX_POLYGON_ENTRIES];
  ASSERT_EQ(RmfGetBoundaryPolygon(t, 1, out), 3);
  EXPECT_EQ(out[2], 3);
  ASSERT_EQ(RmfGetBoundaryPolygon(t, 2, out), 3);
  EXPECT_EQ(out[0], 4);
  // Index 5 holds the second field of header 2, so the header fields are stored two per item
  // starting at index 2.
  EXPECT_EQ(t->BndHdr[5], 12);
  // Polygon 3 does not exist; inner polygons and polyhedra were never read.
  EXPECT_EQ(RmfGetBoundaryPolygon(t, 3, out), 0);
  EXPECT_EQ(RmfGetInnerPolygon(t, 1, out), 0);
  EXPECT_EQ(RmfGetPolyhedronFaces(t, 1, out), 0);
  int triangles[3 * 254], flags[3 * 254];
  // The triangle polygon 1 gives a single triangle whose three flags are all 1.
  ASSERT_EQ(RmfTessellatePolygon(t, 1, 1, triangles, flags), 1);
  EXPECT_EQ(std::vector<int>(flags, flags + 3), (std::vector<int>{1, 1, 1}));
  testing::internal::CaptureStdout();
  EXPECT_EQ(RmfTessellatePolygon(t, 3, 1, triangles, flags), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "  Warning in RmfTessellatePolygon: unknown mode 3 \n");
  RmfFreePolygonTables(t);
}

// Inner headers start at entries 1 and 5 of 1,2,3,4,2,3,5, giving polygons 1,2,3,4 and 2,3,5.
// Polyhedron 1 lists faces 1 and -2.
TEST(PolygonTables, InnerPolygonsReverseAndPolyhedraListFaces) {
  ScratchDir dir;
  int64_t h = writeAndOpen(dir / "i.mesh", 5,
                           {{RmfInnerPolygonHeaders, {1, 0, 5, 0}},
                            {RmfInnerPolygonVertices, {1, 2, 3, 4, 2, 3, 5}},
                            {RmfPolyhedraHeaders, {1, 9}},
                            {RmfPolyhedraFaces, {1, -2}}});
  RmfPolygonTables *t = RmfNewPolygonTables(h);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->NmbBndHdr, 0);
  ASSERT_EQ(RmfReadInnerPolygons(t), 1);
  RmfCloseFile(h);
  int out[RMF_MAX_POLYGON_ENTRIES];
  // A negative number returns inner polygon 2 in reverse order.
  ASSERT_EQ(RmfGetInnerPolygon(t, -2, out), 3);
  EXPECT_EQ(std::vector<int>(out, out + 3), (std::vector<int>{5, 3, 2}));
  ASSERT_EQ(RmfGetPolyhedronFaces(t, 1, out), 2);
  EXPECT_EQ(out[1], -2);
  int triangles[3 * 254], flags[3 * 254];
  // The quad 1,2,3,4 is cut along 1-3 into a fan. The zero flags fall where that diagonal lies:
  // between vertices 1 and 3 of each triangle.
  ASSERT_EQ(RmfTessellatePolygon(t, 2, 1, triangles, flags), 2);
  EXPECT_EQ(std::vector<int>(triangles, triangles + 6), (std::vector<int>{1, 2, 3, 1, 3, 4}));
  EXPECT_EQ(std::vector<int>(flags, flags + 6), (std::vector<int>{1, 0, 1, 1, 1, 0}));
  RmfFreePolygonTables(t);
}

TEST(PolygonTables, LongPolygonsAreCutAndMissingPartsGiveNoTables) {
  ScratchDir dir;
  // 300 vertices in one polygon exceed the 256 entries an accessor returns.
  std::vector<int> many(300);
  for (int k = 0; k < 300; k++) many[k] = k + 1;
  int64_t h = writeAndOpen(dir / "l.meshb", 300,
                           {{RmfBoundaryPolygonHeaders, {1, 0}}, {RmfBoundaryPolygonVertices, many}});
  RmfPolygonTables *t = RmfNewPolygonTables(h);
  ASSERT_EQ(RmfReadBoundaryPolygons(t), 1);
  RmfCloseFile(h);
  int out[RMF_MAX_POLYGON_ENTRIES];
  EXPECT_EQ(RmfGetBoundaryPolygon(t, 1, out), 256);
  // The first 256 entries are kept in order.
  EXPECT_EQ(out[255], 256);
  RmfFreePolygonTables(t);
  // Headers with no vertex list give no tables. A zero handle gives none either.
  h = writeAndOpen(dir / "n.meshb", 3, {{RmfBoundaryPolygonHeaders, {1, 0}}});
  EXPECT_EQ(RmfNewPolygonTables(h), nullptr);
  RmfCloseFile(h);
  EXPECT_EQ(RmfNewPolygonTables(0), nullptr);
}

TEST(PolygonTables, ReadingRefusesEntriesOutsideTheirTables) {
  ScratchDir dir;
  struct Case {
    const char *what;
    std::vector<Section> sections;
  };
  std::vector<Case> cases = {
      {"header past the list",
       {{RmfBoundaryPolygonHeaders, {1, 0, 9, 0}}, {RmfBoundaryPolygonVertices, {1, 2, 3}}}},
      {"decreasing headers",
       {{RmfBoundaryPolygonHeaders, {3, 0, 1, 0}}, {RmfBoundaryPolygonVertices, {1, 2, 3}}}},
      {"vertex 0", {{RmfBoundaryPolygonHeaders, {1, 0}}, {RmfBoundaryPolygonVertices, {1, 0, 3}}}},
      {"vertex past the count",
       {{RmfBoundaryPolygonHeaders, {1, 0}}, {RmfBoundaryPolygonVertices, {1, 2, 4}}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Every case rewrites the same file.
    int64_t h = writeAndOpen(dir / "b.meshb", 3, c.sections);
    RmfPolygonTables *t = RmfNewPolygonTables(h);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(RmfReadBoundaryPolygons(t), 0);
    RmfCloseFile(h);
    RmfFreePolygonTables(t);
  }
  int64_t h = writeAndOpen(dir / "f.meshb", 3,
                           {{RmfInnerPolygonHeaders, {1, 0}},
                            {RmfInnerPolygonVertices, {1, 2, 3}},
                            {RmfPolyhedraHeaders, {1, 0}},
                            {RmfPolyhedraFaces, {1, -2}}});
  RmfPolygonTables *t = RmfNewPolygonTables(h);
  EXPECT_EQ(RmfReadInnerPolygons(t), 0); // face 2 of 1 inner polygon
  RmfCloseFile(h);
  // The accessors skip an item whose headers do not fit, with a message.
  t->InrHdr[2] = 5;
  int out[RMF_MAX_POLYGON_ENTRIES];
  testing::internal::CaptureStdout();
  EXPECT_EQ(RmfGetInnerPolygon(t, 1, out), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "  %% Warning: inner polygon 1 refers to entries 5 to 3 of a list of 3, skipped\n");
  RmfFreePolygonTables(t);
}

// A polygon vertex of 2^32 + 1 in a 64-bit file is refused, not narrowed to vertex 1.
TEST(PolygonTables, EntriesBeyond32BitsAreRefused) {
  ScratchDir dir;
  for (const char *name : {"wide.meshb", "wide.mesh"}) {
    SCOPED_TRACE(name);
    const std::string path = dir / name;
    // Narrowed to 32 bits, 2^32 + 1 would become vertex 1, which is in range. Only the value 3 may
    // read successfully.
    for (int64_t third : {int64_t(3), (int64_t(1) << 32) + 1}) {
      // Version 4 with 64-bit integer arguments, once for the binary name and once for the ASCII
      // name.
      int64_t h = RmfOpenFile(path.c_str(), RmfWrite, 4, 2);
      ASSERT_NE(h, 0);
      RmfBeginKeyword(h, RmfVertices, 3);
      for (int v = 1; v <= 3; v++) RmfWriteLine(h, RmfVertices, double(v), 0.0, int64_t(0));
      RmfBeginKeyword(h, RmfBoundaryPolygonHeaders, 1);
      RmfWriteLine(h, RmfBoundaryPolygonHeaders, int64_t(1), int64_t(0));
      RmfBeginKeyword(h, RmfBoundaryPolygonVertices, 3);
      for (int64_t v : {int64_t(1), int64_t(2), third}) RmfWriteLine(h, RmfBoundaryPolygonVertices, v);
      // Closing returns 1 once the written file is complete.
      ASSERT_EQ(RmfCloseFile(h), 1);
      int version = 0, dim = 0;
      h = RmfOpenFile(path.c_str(), RmfRead, &version, &dim);
      ASSERT_NE(h, 0);
      RmfPolygonTables *t = RmfNewPolygonTables(h);
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(RmfReadBoundaryPolygons(t), third == 3 ? 1 : 0);
      RmfCloseFile(h);
      RmfFreePolygonTables(t);
    }
  }
}

TEST(NumberingQuality, CountsHitsOfASmallCache) {
  int elements[] = {1, 2, 3, 3, 2, 4};
  EXPECT_NEAR(RmfNumberingQuality(2, 3, elements, elements + 3), 100.0 / 3, 1e-5);
  // An empty range gives 0 when the first argument is 1 or 0, and so does a range whose end lies
  // before its start.
  EXPECT_EQ(RmfNumberingQuality(1, 3, elements, elements), 0.0f);
  EXPECT_EQ(RmfNumberingQuality(0, 3, elements, elements), 0.0f);
  EXPECT_EQ(RmfNumberingQuality(2, 3, elements + 3, elements), 0.0f);
}

} // namespace
