#include "file_fixtures.h"
#include "lummsh/rmf/rmf_file.h"
#include "lummsh/rmf/rmf_stream.h"
#include "lummsh/rmf/rmf_transfer.h"

#include <gtest/gtest.h>

#include <fstream>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>

namespace {

// The one-vertex mesh of the format's example: vertex (0.5, 0, 2) with reference 7.
void writeOneVertex(const std::string &name, int version) {
  int64_t h = RmfOpenFile(name.c_str(), RmfWrite, version, 3);
  ASSERT_NE(h, 0);
  ASSERT_EQ(RmfBeginKeyword(h, RmfVertices, 1), 1);
  if (version >= 4)
    ASSERT_EQ(RmfWriteLine(h, RmfVertices, 0.5, 0.0, 2.0, int64_t(7)), 1);
  else
    ASSERT_EQ(RmfWriteLine(h, RmfVertices, 0.5, 0.0, 2.0, 7), 1);
  ASSERT_EQ(RmfCloseFile(h), 1);
}

TEST(KeywordFormat, ExpansionFollowsDimensionVersionAndSolutionHeader) {
  RmfLineLayout layout;
  ASSERT_TRUE(RmfExpandFormat(RmfVertices, 3, 2, 64, 0, nullptr, 0, 1000, &layout));
  EXPECT_EQ(layout.letters, "rrri");
  EXPECT_EQ(layout.words, 7);
  ASSERT_TRUE(RmfExpandFormat(RmfVertices, 2, 4, 64, 0, nullptr, 0, 1000, &layout));
  EXPECT_EQ(layout.letters, "rri");
  EXPECT_EQ(layout.words, 6);
  int types[] = {1, 2};
  ASSERT_TRUE(RmfExpandFormat(RmfSolAtVertices, 3, 2, 64, 2, types, 1, 1000, &layout));
  EXPECT_EQ(layout.letters, "rrrr");
  EXPECT_EQ(layout.kind, RmfKindSolution);
  int scalar[] = {1};
  ASSERT_TRUE(RmfExpandFormat(RmfHOSolAtTrianglesP2, 3, 2, 64, 1, scalar, 6, 1000, &layout));
  EXPECT_EQ(layout.letters, "rrrrrr");
  int metric[] = {3}, matrix[] = {4};
  ASSERT_TRUE(RmfExpandFormat(RmfSolAtVertices, 2, 2, 64, 1, metric, 1, 1000, &layout));
  EXPECT_EQ(layout.letters.size(), 3u);
  ASSERT_TRUE(RmfExpandFormat(RmfSolAtVertices, 3, 2, 64, 1, matrix, 1, 1000, &layout));
  EXPECT_EQ(layout.letters.size(), 9u);
  // A line bigger than the bound is refused before anything is built.
  EXPECT_FALSE(RmfExpandFormat(RmfHOSolAtHexahedraQ4, 3, 2, 64, 1, matrix, 125, 1000, &layout));
  ASSERT_TRUE(RmfExpandFormat(RmfHOSolAtHexahedraQ4, 3, 2, 64, 1, matrix, 125, 2000, &layout));
  EXPECT_EQ(layout.letters.size(), 1125u);
  EXPECT_EQ(layout.words, 2250);
  EXPECT_EQ(RmfKeywordKindOf(RmfTime), RmfKindSingle);
  EXPECT_EQ(RmfKeywordKindOf(RmfEnd), RmfKindSingle);
  EXPECT_EQ(RmfKeywordKindOf(RmfTriangles), RmfKindCounted);
  EXPECT_STREQ(RmfKeywordTable[RmfQuadrialteralOnGeometryFace][0], "QuadrialteralOnGeometryFace");
  EXPECT_EQ(RmfKeywordRefFlags[RmfHexahedraQ4], 1);
  EXPECT_EQ(RmfKeywordRefFlags[RmfCorners], 0);
}

TEST(KeywordFile, OneVertexBinaryMatchesTheLayoutByteForByte) {
  ScratchDir dir;
  struct Case {
    int version;
    size_t size;
    int64_t dimensionNext, verticesNext;
  };
  for (Case c : {Case{2, 68, 20, 60}, Case{3, 80, 24, 68}, Case{4, 88, 24, 76}}) {
    SCOPED_TRACE(c.version);
    std::string name = dir / "one.meshb";
    writeOneVertex(name, c.version);
    std::string data = readBytes(name);
    ASSERT_EQ(data.size(), c.size);
    EXPECT_EQ(wordAt<int32_t>(data, 0), 1);
    EXPECT_EQ(wordAt<int32_t>(data, 4), c.version);
    EXPECT_EQ(wordAt<int32_t>(data, 8), RmfDimension);
    size_t at = 12;
    auto position = [&]() {
      int64_t p = c.version >= 3 ? wordAt<int64_t>(data, at) : wordAt<int32_t>(data, at);
      at += c.version >= 3 ? 8 : 4;
      return p;
    };
    auto integer = [&]() {
      int64_t v = c.version >= 4 ? wordAt<int64_t>(data, at) : wordAt<int32_t>(data, at);
      at += c.version >= 4 ? 8 : 4;
      return v;
    };
    EXPECT_EQ(position(), c.dimensionNext);
    EXPECT_EQ(wordAt<int32_t>(data, at), 3);
    at += 4;
    EXPECT_EQ(wordAt<int32_t>(data, at), RmfVertices);
    at += 4;
    EXPECT_EQ(position(), c.verticesNext);
    EXPECT_EQ(integer(), 1);
    EXPECT_EQ(wordAt<double>(data, at), 0.5);
    EXPECT_EQ(wordAt<double>(data, at + 8), 0.0);
    EXPECT_EQ(wordAt<double>(data, at + 16), 2.0);
    at += 24;
    EXPECT_EQ(integer(), 7);
    EXPECT_EQ(static_cast<int64_t>(at), c.verticesNext);
    EXPECT_EQ(wordAt<int32_t>(data, at), RmfEnd);
    at += 4;
    EXPECT_EQ(position(), 0);
    EXPECT_EQ(at, c.size);
  }
}

TEST(KeywordFile, EmptyVersion3FileHoldsHeaderAndEnd) {
  ScratchDir dir;
  int64_t h = RmfOpenFile((dir / "empty.meshb").c_str(), RmfWrite, 3, 3);
  ASSERT_NE(h, 0);
  ASSERT_EQ(RmfCloseFile(h), 1);
  EXPECT_EQ(readBytes(dir / "empty.meshb").size(), 36u);
}

TEST(KeywordFile, OneVertexAsciiIsNineLines) {
  ScratchDir dir;
  writeOneVertex(dir / "one.mesh", 2);
  EXPECT_EQ(readBytes(dir / "one.mesh"),
            "MeshVersionFormatted 2\n\nDimension 3\n\nVertices\n1\n0.5 0 2 7 \n\nEnd\n");
}

TEST(KeywordFile, ReadsBackTheExampleInBothEncodingsAndByteOrders) {
  ScratchDir dir;
  for (int version = 1; version <= 4; version++)
    for (const char *ext : {".mesh", ".meshb", "swapped.meshb"}) {
      SCOPED_TRACE(std::to_string(version) + ext);
      std::string name = dir / (std::string("v") + ext);
      writeOneVertex(name, version);
      if (!strcmp(ext, "swapped.meshb")) writeBytes(name, swapByteOrder(readBytes(name)));
      int fileVersion = 0, dim = 0;
      int64_t h = RmfOpenFile(name.c_str(), RmfRead, &fileVersion, &dim);
      ASSERT_NE(h, 0);
      EXPECT_EQ(fileVersion, version);
      EXPECT_EQ(dim, 3);
      EXPECT_EQ(RmfGetKeywordInfo(h, RmfVertices), 1);
      EXPECT_EQ(RmfGetKeywordInfo(h, RmfDimension), 0);
      EXPECT_EQ(RmfGetKeywordInfo(h, RmfMeshVersionFormatted), 0);
      double xyz[3];
      int ref = 0;
      ASSERT_EQ(RmfReadBlock(h, RmfVertices, 1, 1, 0, nullptr, nullptr, RmfDoubleVec, 3, xyz, xyz, RmfInt,
                             &ref, &ref),
                1);
      EXPECT_EQ(xyz[0], 0.5);
      EXPECT_EQ(xyz[2], 2.0);
      EXPECT_EQ(ref, 7);
      ASSERT_EQ(RmfSeekKeyword(h, RmfVertices), 1);
      int ints[4] = {}, reference = 0;
      double reals[4] = {};
      ASSERT_EQ(RmfReadLine(h, -RmfVertices, ints, reals, &reference), 1);
      EXPECT_EQ(reals[0], 0.5);
      EXPECT_EQ(reference, 7);
      EXPECT_EQ(RmfCloseFile(h), 1);
    }
}

TEST(KeywordFile, KindComesFromTheFirstExtensionFoundInTheName) {
  ScratchDir dir;
  struct Case {
    const char *name;
    bool ascii;
  };
  for (Case c : {Case{"m.meshb", false}, Case{"m.mesh", true}, Case{"x.mesh.solb", true},
                 Case{"a.meshbak", false}, Case{"s.sol", true}, Case{"s.solb", false}}) {
    SCOPED_TRACE(c.name);
    writeOneVertex(dir / c.name, 2);
    EXPECT_EQ(readBytes(dir / c.name).substr(0, 4) == "Mesh", c.ascii);
  }
  EXPECT_EQ(RmfOpenFile((dir / "m.txt").c_str(), RmfWrite, 2, 3), 0);
  auto nameOfLength = [&](size_t length) {
    std::string prefix = dir / "";
    std::string name = prefix;
    while (name.size() + 2 + 8 <= length) name += "./";
    name += std::string(length - name.size() - 6, 'n') + ".meshb";
    return name;
  };
  int64_t accepted = RmfOpenFile(nameOfLength(1016).c_str(), RmfWrite, 2, 3);
  EXPECT_NE(accepted, 0);
  RmfCloseFile(accepted);
  EXPECT_EQ(RmfOpenFile(nameOfLength(1017).c_str(), RmfWrite, 2, 3), 0);
}

TEST(KeywordFile, RefusesBadVersionsDimensionsAndModes) {
  ScratchDir dir;
  EXPECT_EQ(RmfOpenFile((dir / "v5.meshb").c_str(), RmfWrite, 5, 3), 0);
  EXPECT_EQ(RmfOpenFile((dir / "d4.meshb").c_str(), RmfWrite, 2, 4), 0);
  EXPECT_EQ(access((dir / "v5.meshb").c_str(), F_OK), -1); // nothing created
  EXPECT_EQ(RmfOpenFile((dir / "m.meshb").c_str(), 3, 2, 3), 0);
  writeBytes(dir / "v5.mesh", "MeshVersionFormatted 5\nDimension 3\nEnd\n");
  writeBytes(dir / "d4.mesh", "MeshVersionFormatted 2\nDimension 4\nEnd\n");
  int version = -1, dim = -1;
  EXPECT_EQ(RmfOpenFile((dir / "v5.mesh").c_str(), RmfRead, &version, &dim), 0);
  EXPECT_EQ(RmfOpenFile((dir / "d4.mesh").c_str(), RmfRead, &version, &dim), 0);
  EXPECT_EQ(version, -1);
  EXPECT_EQ(dim, -1);
  std::string data = readBytes((writeOneVertex(dir / "bad.meshb", 2), dir / "bad.meshb"));
  data[0] = 2;
  writeBytes(dir / "bad.meshb", data);
  EXPECT_EQ(RmfOpenFile((dir / "bad.meshb").c_str(), RmfRead, &version, &dim), 0);
  EXPECT_EQ(RmfOpenFile((dir / "missing.meshb").c_str(), RmfRead, &version, &dim), 0);
}

TEST(KeywordFile, AsciiScanSkipsCommentsAndKnowsKeywordsOnlyAtLineStart) {
  ScratchDir dir;
  writeBytes(dir / "c.sol", "# Dimension 2 in a comment\nsome words MeshVersionFormatted 2\n"
                            "Dimension 3\n# Time\nReferenceStrings\n2\n62 1 Time\n62 2 Vertices\n"
                            "Iterations 12\n Time\n 0.25\nEnd\n");
  int version = 0, dim = 0;
  int64_t h = RmfOpenFile((dir / "c.sol").c_str(), RmfRead, &version, &dim);
  ASSERT_NE(h, 0);
  EXPECT_EQ(dim, 3);
  EXPECT_EQ(RmfGetKeywordInfo(h, RmfReferenceStrings), 2);
  EXPECT_EQ(RmfGetKeywordInfo(h, RmfVertices), 0);
  EXPECT_EQ(RmfGetKeywordInfo(h, RmfIterations), 1);
  ASSERT_EQ(RmfSeekKeyword(h, RmfTime), 1);
  double time = 0;
  ASSERT_EQ(RmfReadLine(h, RmfTime, &time), 1);
  EXPECT_EQ(time, 0.25);
  ASSERT_EQ(RmfSeekKeyword(h, RmfReferenceStrings), 1);
  int code = 0, index = 0;
  char name[64];
  ASSERT_EQ(RmfReadLine(h, RmfReferenceStrings, &code, &index, name), 1);
  EXPECT_EQ(code, 62);
  EXPECT_STREQ(name, "Time\n");
  RmfCloseFile(h);
}

// The keywords outside the table of a file, "text lines" or "code bytes" each, in file order.
std::string unknownKeywords(const std::string &name) {
  int version = 0, dim = 0;
  const int64_t h = RmfOpenFile(name.c_str(), RmfRead, &version, &dim);
  if (!h) return "no open";
  std::string out;
  for (const RmfUnknownKeyword &keyword : RmfGetUnknownKeywords(h))
    out += (keyword.text.empty() ? std::to_string(keyword.code) + " " + std::to_string(keyword.bytes)
                                 : keyword.text + " " + std::to_string(keyword.lines)) +
           "\n";
  if (const int64_t more = RmfGetMoreUnknownKeywords(h)) out += "and " + std::to_string(more) + " more\n";
  RmfCloseFile(h);
  return out;
}

// The scan records each keyword outside the table once, with the lines its sections count (ASCII: -1 where
// a section gives no count, or a count that its lines do not match) or the bytes of its sections (binary),
// wherever it stands but among the records of the section before it, counted as they are read whatever
// lines they take, or the lines of a block before it; the first 20 are named, the sections of the others
// counted. A line of reference names that begins with a word ends their records, whatever the count says;
// one that begins with a number is a record, read or not. The sections of the table are found as before.
// The mapped scan and the stream's agree, on every line end.
TEST(KeywordFile, KeywordsOutsideTheTableAreRecordedOnceWithWhatTheyHold) {
  ScratchDir dir;
  const std::string header = "MeshVersionFormatted 1\nDimension 2\n";
  const std::string square = "Vertices\n3\n0 0 1\n1 0 1\n0 1 1\nTriangles\n1\n1 2 3 0\n";
  struct Case {
    const char *what;
    std::string text;
    std::string unknown;
  };
  auto times = [](const std::string &text, int count) {
    std::string out;
    for (int k = 0; k < count; k++) out += text;
    return out;
  };
  // Keywords <stem>0 ... that count 0 lines, the count after `gap`.
  auto emptyKeywords = [](const std::string &stem, int count, const std::string &gap) {
    std::string out;
    for (int k = 0; k < count; k++) out += stem + std::to_string(k) + gap + "0\n";
    return out;
  };
  const Case cases[] = {
      {"a 2-D mesher's geometry links",
       header + "\nIdentifier\n\"square.msh;.Th;ENDOFSTRING\"\n\nGeometry\n\"square.gmsh\"\n\n" + square +
           "\nSubDomainFromMesh\n1\n3 1 1 0\n\nSubDomainFromGeom\n1\n2 1 1 "
           "0\n\nVertexOnGeometricVertex\n3\n1 1\n"
           "2 2\n3 3\n\nEdgeOnGeometricEdge\n2\n1 1\n2 2\n\nEnd\n",
       "Identifier -1\nGeometry -1\nSubDomainFromMesh 1\nVertexOnGeometricVertex 3\nEdgeOnGeometricEdge 2\n"},
      {"blank and comment lines in a block, its count on the keyword's line, a repeated keyword",
       header + square + "Links 3\n# one\n1 1\n\n2 2\n   # two\n3 3\nEnd\nLinks\n2\n4 4\n5 5\n", "Links 5\n"},
      {"a value that is no count of the lines after it, a count glued to text, a negative count",
       header + "MaximalAngle\n46\n" + square + "Spread\n3x\n1\n2\n3\nBack\n-1\nEnd\n",
       "MaximalAngle -1\nSpread -1\nBack -1\n"},
      {"one section of no count makes the keyword's lines unknown",
       header + "Links\n1\n1 1\n" + square + "Links\n\"text\"\nEnd\n", "Links -1\n"},
      {"a keyword right after another, a last one without End",
       header + "Identifier\nMarks\n2\n1\n2\n" + square + "Tail\n1\n7", "Identifier -1\nMarks 2\nTail 1\n"},
      {"words that are no keyword: numbers, text lines, words of other letters",
       header + "Vertices\n3\nnan 0 1\ninf 0 1\n0 1 1\nComments\n2\nwritten by hand\nsecond\n"
                "Triangles\n1\n1 2 3 0\nsquare.gmsh\nvertices\n1\n0 0 0\nEnd\n",
       "vertices 1\n"},
      // A word is a keyword only where a keyword can begin: not among the lines that the count of the
      // section before it tells, be that section's keyword in the table or not.
      {"reference names cut at a lone CR, in LF lines, the last one among them",
       header + square + "ReferenceStrings\n3\n62 1 tem\rperature\n62 x b\n62 2 pres\rsure\nEnd\n", ""},
      {"the lines of a keyword outside the table, a count that does not tell the lines after it",
       header + square +
           "PhysicalNames\n2\nalpha 1\nbeta 2\nMaximalAngle\n46\nSubDomainFromMesh\n1\n1 2 3\nEnd\n",
       "PhysicalNames 2\nMaximalAngle -1\nSubDomainFromMesh 1\n"},
      {"a keyword after the lines of Comments",
       header + square + "Comments\n1\nwritten by hand\nSubDomainFromMesh\n1\n1 2 3\nEnd\n",
       "SubDomainFromMesh 1\n"},
      // A section of the table ends where its records end, counted in numbers and texts, whatever lines they
      // take.
      {"records packed on one line", header + square + "Corners\n3\n1 2 3\nFooKw\n1\n5\nEnd\n", "FooKw 1\n"},
      {"the vertices on one line",
       header + "Vertices\n3\n0 0 1 1 0 1 0 1 1\nFooKw\n1\n5\nTriangles\n1\n1 2 3 0\nEnd\n", "FooKw 1\n"},
      {"records on the keyword's own line", header + square + "Corners 3 1 2 3\nFooKw\n1\n5\nEnd\n",
       "FooKw 1\n"},
      {"elements packed, then a block of names",
       header + "Vertices\n3\n0 0 1\n1 0 1\n0 1 1\nTriangles 1 1 2 3 0\nPhysicalNames\n1\nwall 2\nEnd\n",
       "PhysicalNames 1\n"},
      {"required vertices packed, then a block of names",
       header + square + "RequiredVertices 3\n1 2 3\nPhysicalNames\n2\nalpha 1\nbeta 2\nEnd\n",
       "PhysicalNames 2\n"},
      {"edges packed", header + square + "Edges 2\n1 2 1 2 3 1\nSubDomainFromMesh\n1\n1 2 3\nEnd\n",
       "SubDomainFromMesh 1\n"},
      {"a section whose records do not read ends where a word stands",
       header + square + "Corners\n5\n1 2\nFooKw\n1\n5\nEnd\n", "FooKw 1\n"},
      {"reference names in lone-CR lines after a line feed, then a keyword",
       header + square + "ReferenceStrings\n2\n62 1 a\r62 2 b\rSubDomainFromMesh\r1\r1 2 3\rEnd\r",
       "SubDomainFromMesh 1\n"},
      {"reference names on the keyword's line and across lines, a word where the third should be",
       header + square +
           "ReferenceStrings 3 62 1 a\n62\n2 b\nVertexOnGeometricVertex 1\n62 1x c\n62 3 "
           "c\nFooKw\n1\n5\nEnd\n",
       "VertexOnGeometricVertex -1\nFooKw 1\n"},
      // A line that begins with a number is a record, whether it reads or not; one that begins with a word is
      // none, and a keyword.
      {"reference names whose record does not read, then a block",
       header + square + "ReferenceStrings\n1\n62 1x temp\nSubDomainFromMesh\n2\n1 2 3\n4 5 6\nEnd\n",
       "SubDomainFromMesh 2\n"},
      {"reference names whose index is a word, then a block",
       header + square + "ReferenceStrings\n1\n62 x b\nSubDomainFromMesh\n2\n1 2 3\n4 5 6\nEnd\n",
       "SubDomainFromMesh 2\n"},
      {"reference names whose index is a real, then a block",
       header + square + "ReferenceStrings\n1\n62 1.0 temp\nSubDomainFromMesh\n2\n1 2 3\n4 5 6\nEnd\n",
       "SubDomainFromMesh 2\n"},
      {"reference names whose line begins with a word, then a block",
       header + square + "ReferenceStrings\n1\nwall 2\nSubDomainFromMesh\n2\n1 2 3\n4 5 6\nEnd\n",
       "wall -1\nSubDomainFromMesh 2\n"},
      {"fewer reference names than the count, then a keyword",
       header + square + "ReferenceStrings\n3\n62 1 a\nFooKw\n1\n5\nEnd\n", "FooKw 1\n"},
      {"a record over two lines whose second begins with a word",
       header + square + "ReferenceStrings\n2\n62 1 a\n62\nFooKw\n1\n5\nEnd\n", "FooKw 1\n"},
      {"keywords between the version and the dimension",
       "MeshVersionFormatted 1\nFooKw\n1\n5\nBar\nDimension 2\n" + square + "End\n", "FooKw 1\nBar -1\n"},
      {"a comment glued to a keyword", header + square + "FooKw#c\nBar# c\n1\n5\nEnd\n",
       "FooKw -1\nBar -1\n"},
      {"words with letters beyond ASCII",
       header + square + "Temp\xC3\xA9rature\n1\n5\n\xC3\x89tiquette\nEnd\n",
       "Temp\xC3\xA9rature 1\n\xC3\x89tiquette -1\n"},
      {"a keyword of 101 characters beyond ASCII", header + square + "K" + times("\xC3\xA9", 100) + "\nEnd\n",
       "K" + times("\xC3\xA9", 99) + "... -1\n"},
      {"a word right after ReferenceStrings 0", header + square + "ReferenceStrings\n0\npressure\nEnd\n",
       "pressure -1\n"},
      {"a keyword of 101 characters", header + square + std::string(101, 'K') + "\n1\n5\nEnd\n",
       std::string(100, 'K') + "... 1\n"},
      {"more than 20 keywords, two of them met again",
       header + square +
           [] {
             std::string words;
             for (int k = 1; k <= 25; k++) words += "Word" + std::to_string(k) + (k == 3 ? " 1\n5\n" : "\n");
             return words + "Word3\nWord24\nEnd\n";
           }(),
       [] {
         std::string named;
         for (int k = 1; k <= 20; k++) named += "Word" + std::to_string(k) + " -1\n";
         return named + "and 6 more\n";
       }()},
      // A keyword whose blocks hold nothing (a count of 0) is neither named nor counted, and takes no place
      // among the 20 named; one met again with lines keeps its place in the order first met.
      {"twenty empty keywords, then one with a line",
       header + square + emptyKeywords("Kw", 20, "\n") + "Bar\n1\n5\nEnd\n", "Bar 1\n"},
      {"twenty empty keywords with their counts on their lines, after packed records",
       header + square + "Corners 3 1 2 3\n" + emptyKeywords("Kw", 20, " ") + "Bar 1\n5\nEnd\n", "Bar 1\n"},
      {"twenty empty keywords after reference names, then one with a line",
       header + square + "ReferenceStrings\n1\n62 1 a\n" + emptyKeywords("Kw", 20, "\n") + "Bar\n1\n5\nEnd\n",
       "Bar 1\n"},
      {"an empty keyword met again with lines", header + square + "Xa\n0\nBar\n1\n5\nXa\n2\n1\n2\nEnd\n",
       "Xa 2\nBar 1\n"},
      {"an empty keyword between each of 25 with a line",
       header + square +
           [] {
             std::string blocks;
             for (int k = 1; k <= 25; k++)
               blocks += "Kw" + std::to_string(k) + " 0\nW" + std::to_string(k) + " 1\n5\n";
             return blocks + "End\n";
           }(),
       [] {
         std::string named;
         for (int k = 1; k <= 20; k++) named += "W" + std::to_string(k) + " 1\n";
         return named + "and 5 more\n";
       }()},
      {"an empty keyword met again with lines once 20 others are named",
       header + square + "Xa 0\n" +
           [] {
             std::string blocks;
             for (int k = 1; k <= 20; k++) blocks += "W" + std::to_string(k) + " 1\n5\n";
             return blocks;
           }() +
           "Xa 1\n5\nEnd\n",
       [] {
         std::string named;
         for (int k = 1; k <= 20; k++) named += "W" + std::to_string(k) + " 1\n";
         return named + "and 1 more\n";
       }()},
  };
  // Every line end: LF as written, CRLF, lone CR, and a mix of the three where the text holds no lone CR of
  // its own and no text records (in these, a lone CR before a line feed cuts a name).
  auto withLineEnds = [](const std::string &text, int form) {
    const char *const ends[] = {"\n", "\r\n", "\r"};
    std::string out;
    int line = 0;
    for (char c : text) out += c != '\n' ? std::string(1, c) : ends[form < 3 ? form : line++ % 3];
    return out;
  };
  for (const Case &c : cases)
    for (int form = 0; form < 4; form++) {
      if (form && c.text.find('\r') != std::string::npos) continue;
      if (form == 3 && (c.text.find("ReferenceStrings") != std::string::npos ||
                        c.text.find("Comments") != std::string::npos))
        continue;
      SCOPED_TRACE(std::string(c.what) + ", line ends " + std::to_string(form));
      writeBytes(dir / "u.mesh", withLineEnds(c.text, form));
      EXPECT_EQ(unknownKeywords(dir / "u.mesh"), c.unknown);
      RmfAllowMappedReads(false);
      EXPECT_EQ(unknownKeywords(dir / "u.mesh"), c.unknown);
      RmfAllowMappedReads(true);
      int version, dim;
      const int64_t h = RmfOpenFile((dir / "u.mesh").c_str(), RmfRead, &version, &dim);
      ASSERT_NE(h, 0);
      EXPECT_EQ(RmfGetKeywordLines(h, RmfTriangles), 1);
      RmfCloseFile(h);
    }
  // Binary: codes outside the table with the bytes after their next positions, a code met twice once.
  auto word = [](int32_t value) { return std::string(reinterpret_cast<const char *>(&value), 4); };
  std::string data = word(1) + word(2) + word(3) + word(20) + word(3);
  auto section = [&](int code, const std::string &body, bool last = false) {
    const int32_t next = last ? 0 : static_cast<int32_t>(data.size() + 8 + body.size());
    data += word(code) + word(next) + body;
  };
  section(RmfVertices, word(1) + std::string(24, '\0') + word(7));
  section(250, word(1) + word(2) + word(3));
  section(0, "");
  section(1000, word(5));
  section(250, word(4));
  const size_t end = data.size();
  section(RmfEnd, "", true);
  writeBytes(dir / "u.meshb", data);
  EXPECT_EQ(unknownKeywords(dir / "u.meshb"), "250 16\n1000 4\n");
  // Sections that hold no byte are neither named nor counted: twenty of them take no place among those
  // named, and a code met again with bytes keeps its place.
  data.resize(end);
  section(300, "");
  section(265, word(1) + word(2));
  section(300, word(5));
  for (int code = 301; code <= 320; code++) section(code, "");
  for (int code = 400; code < 420; code++) section(code, word(code));
  section(RmfEnd, "", true);
  writeBytes(dir / "u.meshb", data);
  std::string named = "250 16\n1000 4\n300 4\n265 8\n";
  for (int code = 400; code < 416; code++) named += std::to_string(code) + " 4\n";
  EXPECT_EQ(unknownKeywords(dir / "u.meshb"), named + "and 4 more\n");
}

TEST(KeywordFile, LaterSectionReplacesEarlierAndSingleKeywordsHaveOneLine) {
  ScratchDir dir;
  int64_t h = RmfOpenFile((dir / "t.solb").c_str(), RmfWrite, 2, 2);
  ASSERT_EQ(RmfBeginKeyword(h, RmfTime, 5), 1);
  ASSERT_EQ(RmfWriteLine(h, RmfTime, 1.5), 1);
  ASSERT_EQ(RmfBeginKeyword(h, RmfTime, 0), 1);
  ASSERT_EQ(RmfWriteLine(h, RmfTime, 2.5), 1);
  ASSERT_EQ(RmfCloseFile(h), 1);
  int version, dim;
  h = RmfOpenFile((dir / "t.solb").c_str(), RmfRead, &version, &dim);
  ASSERT_NE(h, 0);
  EXPECT_EQ(RmfGetKeywordInfo(h, RmfTime), 1);
  double time = 0;
  RmfSeekKeyword(h, RmfTime);
  RmfReadLine(h, RmfTime, &time);
  EXPECT_EQ(time, 2.5);
  RmfCloseFile(h);
}

TEST(KeywordFile, SolutionHeaderIsRecordedAndReported) {
  ScratchDir dir;
  for (const char *name : {"s.sol", "s.solb"}) {
    SCOPED_TRACE(name);
    int types[] = {1, 3};
    int64_t h = RmfOpenFile((dir / name).c_str(), RmfWrite, 2, 3);
    ASSERT_EQ(RmfBeginKeyword(h, RmfHOSolAtTrianglesP2, 2, 2, types, 2, 6), 1);
    std::vector<double> line(42);
    for (int l = 0; l < 2; l++) {
      for (size_t k = 0; k < line.size(); k++) line[k] = l * 100 + static_cast<double>(k) / 4;
      ASSERT_EQ(RmfWriteLine(h, RmfHOSolAtTrianglesP2, line.data()), 1);
    }
    int bad[] = {7};
    EXPECT_EQ(RmfBeginKeyword(h, RmfSolAtVertices, 1, 1, bad), 0);
    ASSERT_EQ(RmfCloseFile(h), 1);
    int version, dim;
    h = RmfOpenFile((dir / name).c_str(), RmfRead, &version, &dim);
    ASSERT_NE(h, 0);
    EXPECT_EQ(RmfGetNumberOfFieldTypes(h, RmfHOSolAtTrianglesP2), 2);
    int nbrTyp = 0, solSiz = 0, read[2] = {}, degree = 0, nbrNod = 0;
    EXPECT_EQ(RmfGetKeywordInfo(h, RmfHOSolAtTrianglesP2, &nbrTyp, &solSiz, read, &degree, &nbrNod), 2);
    EXPECT_EQ(nbrTyp, 2);
    EXPECT_EQ(solSiz, 42);
    EXPECT_EQ(read[1], 3);
    EXPECT_EQ(degree, 2);
    EXPECT_EQ(nbrNod, 6);
    std::vector<double> values(3 * 42, -1);
    ASSERT_EQ(RmfReadBlock(h, RmfHOSolAtTrianglesP2, 1, 2, 0, nullptr, nullptr, RmfDoubleVec, 42, &values[42],
                           &values[84]),
              1);
    EXPECT_EQ(values[42 + 41], 41.0 / 4);
    EXPECT_EQ(values[84 + 1], 100.25);
    RmfCloseFile(h);
  }
}

// Corrupt and truncated files: each must fail to open (or its transfer fail) and never crash.
TEST(KeywordFile, RefusesCountsAndPositionsTheFileCannotHold) {
  ScratchDir dir;
  std::string name = dir / "v.meshb";
  writeOneVertex(name, 3);
  std::string good = readBytes(name);
  int version, dim;
  auto opens = [&](const std::string &data) {
    writeBytes(name, data);
    int64_t h = RmfOpenFile(name.c_str(), RmfRead, &version, &dim);
    if (h) RmfCloseFile(h);
    return h != 0;
  };
  EXPECT_TRUE(opens(good));
  for (size_t cut = 1; cut < good.size(); cut++) EXPECT_FALSE(opens(good.substr(0, cut))) << cut;
  std::string big = good;
  int32_t huge = 1 << 30;
  memcpy(&big[36], &huge, 4); // line count of Vertices
  EXPECT_FALSE(opens(big));
  std::string negative = good;
  int32_t minus = -1;
  memcpy(&negative[36], &minus, 4);
  EXPECT_FALSE(opens(negative));
  std::string backwards = good;
  int64_t earlier = 20;
  memcpy(&backwards[72], &earlier, 8); // End's next position does not grow
  EXPECT_FALSE(opens(backwards));
  writeBytes(dir / "big.mesh", "MeshVersionFormatted 4\nDimension 3\nVertices\n3000000000\n0 0 0 1\nEnd\n");
  EXPECT_EQ(RmfOpenFile((dir / "big.mesh").c_str(), RmfRead, &version, &dim), 0);
  writeBytes(dir / "sol.sol", "MeshVersionFormatted 2\nDimension 3\nSolAtVertices\n1\n2000000000 1\n");
  EXPECT_EQ(RmfOpenFile((dir / "sol.sol").c_str(), RmfRead, &version, &dim), 0);
  writeBytes(dir / "nod.sol",
             "MeshVersionFormatted 2\nDimension 3\nHOSolAtTrianglesP2\n1\n1 4\n2 2000000000\n1\n");
  EXPECT_EQ(RmfOpenFile((dir / "nod.sol").c_str(), RmfRead, &version, &dim), 0);
  // Sections of one list, each within what the file holds after it, but not together.
  std::string lines;
  for (int l = 0; l < 10; l++) lines += "1 2 3\n";
  writeBytes(dir / "sum.mesh", "MeshVersionFormatted 2\nDimension 3\nEdges\n20\n1 2 3\nEdges\n20\n" + lines);
  EXPECT_EQ(RmfOpenFile((dir / "sum.mesh").c_str(), RmfRead, &version, &dim), 0);
}

TEST(KeywordFile, FailedWritesAndClosesAreReported) {
  ScratchDir dir;
  // A device is no file to write: it is refused when opened.
  std::string full = dir / "full.meshb";
  ASSERT_EQ(symlink("/dev/full", full.c_str()), 0);
  RmfOpenError error;
  EXPECT_EQ(RmfOpenForWriting(full.c_str(), 3, 3, &error), 0);
  EXPECT_EQ(error.code, -7);
  // Writes beyond the file-size limit (its signal ignored, as the programs do) fail, and so does the close;
  // the file is not left under its name. In a child process, which alone has the limit.
  std::string name = dir / "big.meshb";
  fflush(stdout);
  pid_t pid = fork();
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {100000, 100000};
    setrlimit(RLIMIT_FSIZE, &limit);
    int64_t h = RmfOpenFile(name.c_str(), RmfWrite, 3, 3);
    if (!h) _exit(2);
    std::vector<double> xyz(3 * 100001, 1.0);
    std::vector<int> ref(100001, 1);
    RmfBeginKeyword(h, RmfVertices, 100000);
    int block = RmfWriteBlock(h, RmfVertices, 1, 100000, 0, nullptr, nullptr, RmfDoubleVec, 3, &xyz[3],
                              &xyz[300000], RmfInt, &ref[1], &ref[100000]);
    int closed = RmfCloseFile(h);
    _exit(block && closed ? 1 : 0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(access(name.c_str(), F_OK), -1);
}

// A reader that goes on in small steps, stepping back now and then into bytes it has read (up to half the
// window) and on a little past what the stream holds, reads each byte from the system once: the file is
// rewritten behind the reads, so that a byte read from the system again would come back changed.
TEST(KeywordStream, StepsBackIntoBytesReadFindThemHeld) {
  ScratchDir dir;
  const std::string name = dir / "steps.mesh";
  constexpr int64_t SIZE = int64_t(3) << 20, STEP = 1000, PIECE = 16;
  writeBytes(name, std::string(SIZE, 'a'));
  const int writer = open(name.c_str(), O_WRONLY);
  ASSERT_GE(writer, 0);
  RmfStream stream;
  ASSERT_TRUE(stream.openRead(name.c_str()));
  const std::string changed(STEP + PIECE, 'b');
  int64_t rewritten = 0;
  auto expectHeld = [&](int64_t at) {
    char piece[PIECE];
    ASSERT_TRUE(stream.seek(at));
    ASSERT_EQ(stream.read(piece, PIECE), size_t(PIECE));
    EXPECT_EQ(std::string(piece, PIECE), std::string(PIECE, 'a')) << "at " << at;
  };
  for (int64_t k = 0; (k + 1) * STEP + PIECE <= SIZE && !HasFailure(); k++) {
    // Everything delivered so far is changed in the file.
    const int64_t delivered = k ? (k - 1) * STEP + PIECE : 0;
    ASSERT_EQ(pwrite(writer, changed.data(), static_cast<size_t>(delivered - rewritten), rewritten),
              delivered - rewritten);
    rewritten = delivered;
    expectHeld(k * STEP);
    for (int64_t back : {1, 300})
      if (k >= back) expectHeld((k - back) * STEP);
  }
  close(writer);
}

// The bytes this process has read from the system so far (-1 when it cannot be told).
int64_t bytesRead() {
  std::ifstream io("/proc/self/io");
  std::string field;
  int64_t value = -1;
  while (io >> field >> value)
    if (field == "rchar:") return value;
  return -1;
}

// A reader that goes to and fro between two places farther apart than the window, each going on in small
// steps (the scan, between the keyword it decides and the line it reached), reads each byte of the file from
// the system about once.
TEST(KeywordStream, GoesToAndFroBetweenTwoPlacesFarApartReadingEachOnce) {
  if (bytesRead() < 0) GTEST_SKIP() << "/proc/self/io cannot be read";
  ScratchDir dir;
  const std::string name = dir / "far.mesh";
  constexpr int64_t SIZE = int64_t(8) << 20, GAP = int64_t(3) << 20, STEP = 100, PIECE = 16;
  writeBytes(name, std::string(SIZE, 'a'));
  RmfStream stream;
  ASSERT_TRUE(stream.openRead(name.c_str()));
  const int64_t before = bytesRead();
  char piece[PIECE];
  for (int64_t at = 0; at + GAP + PIECE <= SIZE; at += STEP)
    for (const int64_t place : {at + GAP, at}) {
      ASSERT_TRUE(stream.seek(place));
      ASSERT_EQ(stream.read(piece, PIECE), size_t(PIECE));
    }
  EXPECT_LT(bytesRead() - before, 2 * SIZE);
}

} // namespace
