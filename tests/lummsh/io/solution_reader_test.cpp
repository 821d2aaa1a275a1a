#include "lummsh/io/solution_reader.h"
#include "solution_fixtures.h"

#include "lummsh/rmf/rmf.h"

#include <gtest/gtest.h>

namespace {

// Opens the solution file `name` for `object`, mapped or through the stream: what the reader printed.
std::string openedSolution(LumObject *object, const std::string &name, bool mapped) {
  LumStatus status{};
  RmfAllowMappedReads(mapped);
  const std::string printed =
      capturedOutput([&] { EXPECT_EQ(lum_OpenSolution(object, name.c_str(), &status), LUM_SUCCESS); });
  RmfAllowMappedReads(true);
  return printed;
}

std::string asciiFile(int dim, const std::string &body, int version = 2) {
  return "MeshVersionFormatted " + std::to_string(version) + "\n\nDimension " + std::to_string(dim) + "\n\n" +
         body + "\nEnd\n";
}

TEST(SolutionReader, TriesTheStemThenSolbThenSol) {
  ScratchDir dir;
  CountedObject object(2);
  object.count(LUM_TYP_VER, 1);
  LumStatus status{};
  std::string body = "SolAtVertices\n1\n1 1\n4.5\n";
  writeBytes(dir / "case.sol", asciiFile(2, body));
  // A mesh name is cut before ".mesh"; the stem alone has no extension and does not open.
  ASSERT_EQ(lum_OpenSolution(object.get(), (dir / "case.meshb").c_str(), &status), LUM_SUCCESS);
  EXPECT_EQ(std::string(status.detail), dir / "case.sol");
  { SolutionFileWriter(dir / "case.solb", 2).solution(RmfSolAtVertices, 1, {1}, {7.5}); }
  ASSERT_EQ(lum_OpenSolution(object.get(), (dir / "case").c_str(), &status), LUM_SUCCESS);
  EXPECT_EQ(std::string(status.detail), dir / "case.solb");
  EXPECT_EQ(object->Ver.sol->values[1], 7.5);
  // A name that holds an extension is opened as it is.
  ASSERT_EQ(lum_OpenSolution(object.get(), (dir / "case.sol").c_str(), &status), LUM_SUCCESS);
  EXPECT_EQ(object->Ver.sol->values[1], 4.5);
  // A name holding ".sol" that does not open fails at once, without the two suffixes.
  writeBytes(dir / "missing.sol.solb", asciiFile(2, body));
  ASSERT_EQ(lum_OpenSolution(object.get(), (dir / "missing.sol").c_str(), &status), LUM_FAILURE);
  EXPECT_EQ(std::string(status.message),
            "Cannot open solution file " + (dir / "missing.sol") + ".[sol[b]]\n");
  ASSERT_EQ(lum_OpenSolution(object.get(), (dir / "none").c_str(), &status), LUM_FAILURE);
  EXPECT_EQ(std::string(status.message), "Cannot open solution file " + (dir / "none") + ".[sol[b]]\n");
}

TEST(SolutionReader, ChecksArgumentsAndDimension) {
  ScratchDir dir;
  CountedObject object(3);
  LumStatus status{};
  EXPECT_EQ(lum_OpenSolution(nullptr, "a.sol", &status), LUM_FAILURE);
  EXPECT_STREQ(status.message, "NULL (LumObject) parameter on input\n");
  EXPECT_EQ(lum_OpenSolution(object.get(), nullptr, &status), LUM_FAILURE);
  EXPECT_STREQ(status.message, "NULL (Solution Name) parameter on input\n");
  EXPECT_EQ(lum_OpenSolution(object.get(), "a.sol", nullptr), LUM_FAILURE);
  writeBytes(dir / "flat.sol", asciiFile(2, "SolAtVertices\n1\n1 1\n1\n"));
  EXPECT_EQ(lum_OpenSolution(object.get(), (dir / "flat.sol").c_str(), &status), LUM_FAILURE);
  EXPECT_STREQ(status.message, "Invalid solution dimension 2 should be 3 \n");
}

TEST(SolutionReader, ReadsFieldsWithTimeIterationAndNames) {
  ScratchDir dir;
  CountedObject object(2);
  object.count(LUM_TYP_VER, 2).count(LUM_TYP_TRI, 1);
  std::string body = "Iterations\n12\nTime\n0.25\n"
                     "SolAtVertices\n2\n2 1 2\n1 10 11\n2 20 21\n"
                     "SolAtTriangles\n1\n1 3\n5 6 7\n"
                     "ReferenceStrings\n4\n62 2 velocity\n64 1 stress\n5 1 not a solution\n62 3 extra\n";
  writeBytes(dir / "f.sol", asciiFile(2, body));
  LumStatus status{};
  std::string out = capturedOutput(
      [&] { ASSERT_EQ(lum_OpenSolution(object.get(), (dir / "f.sol").c_str(), &status), LUM_SUCCESS); });
  // The line naming a third vertex field of two is named in a warning; the reading succeeds.
  EXPECT_EQ(out,
            "  %% WARNING: ReferenceStrings in solution file " + (dir / "f.sol") +
                ": the record \"62 3 extra\" names field 3 of SolAtVertices, which has 2 fields: the name is "
                "not used\n");
  EXPECT_EQ(object->time, 0.25);
  EXPECT_EQ(object->iteration, 12);
  const LumSolution *pressure = object->Ver.sol, *velocity = pressure->next;
  ASSERT_EQ(listLength(pressure), 2);
  EXPECT_EQ(pressure->fieldTyp, LUM_SCALAR);
  EXPECT_EQ(velocity->fieldTyp, LUM_VECTOR);
  EXPECT_STREQ(pressure->name, "");
  EXPECT_STREQ(velocity->name, "velocity");
  for (const LumSolution *f : {pressure, velocity}) {
    EXPECT_EQ(f->ownsValues, 1);
    EXPECT_EQ(f->dim, 2);
    EXPECT_EQ(f->nbrEnt, 2);
    EXPECT_EQ(f->degree, 0);
    EXPECT_EQ(f->nbrNod, 1);
    EXPECT_EQ(f->iteration, 12);
    EXPECT_EQ(f->time, 0.25);
  }
  EXPECT_EQ(pressure->values[2], 2);
  EXPECT_EQ(velocity->values[2], 10);
  EXPECT_EQ(velocity->values[5], 21);
  const LumSolution *stress = object.list(LUM_TYP_TRI);
  ASSERT_NE(stress, nullptr);
  EXPECT_EQ(stress->fieldTyp, LUM_METRIC);
  EXPECT_STREQ(stress->name, "stress");
  EXPECT_EQ(stress->values[3], 5); // a 2-D metric is kept as filed
  EXPECT_EQ(stress->values[5], 7);
}

// A ReferenceStrings line that begins with a number is a record: one that does not read (a word where the
// index belongs, an index with text glued to it) is named in a warning, skipped and counted, and the records
// after it name their fields; the end of a name cut at a lone carriage return in a file of LF lines is named
// and skipped. A line that begins with a word ends the records: records that the section does not hold,
// records naming a field the file does not hold, and every line after the records are named too, the
// keywords outside the table there once each with their lines there, the first 20. None is lost in silence,
// in a file mapped or read through the stream; comment lines, which hold no record, are passed over without
// a warning; a warning that the file may give once per line is given five times, the others counted.
TEST(SolutionReader, ReferenceStringsThatDoNotReadAreNamedAndTheOthersRead) {
  ScratchDir dir;
  const std::string name = dir / "n.sol";
  const std::string warning = "  %% WARNING: ReferenceStrings in solution file " + name + ": ";
  auto repeat = [](const std::string &text, int times) {
    std::string out;
    for (int k = 0; k < times; k++) out += text;
    return out;
  };
  // The warnings of lines "62 k x" for k from `from` to `to`.
  auto repeatedLines = [&](const std::string &what, int from, int to) {
    std::string out;
    for (int k = from; k <= to; k++)
      out += warning + "the line \"62 " + std::to_string(k) + " x\" " + what + "\n";
    return out;
  };
  struct Case {
    const char *what;
    std::string strings; // the ReferenceStrings section after its keyword
    std::string first, second;
    std::string printed;
  };
  const Case cases[] = {
      {"a name cut at a lone CR, a record after it", "2\n62 1 tem\rperature\n62 2 pres\n", "tem", "pres",
       warning + "the line \"perature\" does not read as a record and is skipped\n"},
      {"the last name cut at a lone CR", "2\n62 1 a\n62 2 tem\rperature\n", "a", "tem",
       warning + "the line \"perature\" follows the last record and is not read\n"},
      {"a word where the index belongs", "3\n62 1 a\n62 x b\n62 2 c\n", "a", "c",
       warning + "the line \"62 x b\" does not read as a record and is skipped\n"},
      {"fewer records than the count", "4\n62 1 a\n62 2 b\n", "a", "b",
       warning + "records 3 to 4 do not read\n"},
      {"comment lines between the records and after the last",
       "2\n62 1 a\n# the second name\n62 2 b\n# names end here\n", "a", "b", ""},
      // The lines after the count's records are named, whether they read as records or not.
      {"a fragment read as the last record, a record after the count", "2\n62 1 tem\r5 6 x\n62 2 pres\n",
       "tem", "", warning + "the line \"62 2 pres\" follows the last record and is not read\n"},
      {"a count smaller than the records, a comment and a fragment among those after it",
       "1\n62 1 a\n62 2 b\n# more\n62 3 c\rd\n", "a", "",
       warning + "the line \"62 2 b\" follows the last record and is not read\n" + warning +
           "the line \"62 3 c\" follows the last record and is not read\n" + warning +
           "the keyword d follows the last record and is not read\n"},
      // After them, a line that begins with a word begins a keyword outside the table: it is named once with
      // its lines, and so is every other keyword up to the next keyword of the table, as the scan found them.
      {"the end of the last name on a line of its own", "1\n62 1 tem\nperature\n62 2 pres\n", "tem", "",
       warning + "the keyword perature follows the last record and is not read\n"},
      {"the last name cut at a CR, in CR lines", "1\r62 1 tem\rperature\r", "tem", "",
       warning + "the keyword perature follows the last record and is not read\n"},
      {"a block of a word and its count after the last record", "1\n62 1 a\nSubDomainFromMesh 1\n1 2 3\n",
       "a", "",
       warning + "the keyword SubDomainFromMesh and its 1 line follow the last record and are not read\n"},
      {"a long block, then another",
       "1\n62 1 a\n62 2 b\nSubDomainFromMesh 1000\n" + repeat("1 2 3\n", 1000) +
           "PhysicalNames\n2\nalpha 1\nbeta 2\n",
       "a", "",
       warning + "the line \"62 2 b\" follows the last record and is not read\n" + warning +
           "the keyword SubDomainFromMesh and its 1000 lines follow the last record and are not read\n" +
           warning + "the keyword PhysicalNames and its 2 lines follow the last record and are not read\n"},
      {"a word after a count of 0", "0\n# none\npressure\n", "", "",
       warning + "the keyword pressure follows a count of 0 and is not read\n"},
      // Of a warning given once per line, the first five are given and the others counted.
      {"many lines after the last record",
       "1\n62 1 a\n62 2 x\n62 3 x\n62 4 x\n62 5 x\n62 6 x\n62 7 x\n62 8 x\n62 9 x\n", "a", "",
       repeatedLines("follows the last record and is not read", 2, 6) + warning +
           "3 more lines follow the last record and are not read\n"},
      {"many lines that begin with a word", "2\n62 1 a\n" + repeat("x y z\n", 7) + "62 2 b\n", "a", "",
       warning + "record 2 does not read\n" + warning +
           "the keyword x follows the last record and is not read\n"},
      {"many records that do not read", "9\n62 1 a\n" + repeat("62 x z\n", 7) + "62 2 b\n", "a", "b",
       repeat(warning + "the line \"62 x z\" does not read as a record and is skipped\n", 5) + warning +
           "2 more lines do not read as records and are skipped\n"},
      {"six records that do not read", "8\n62 1 a\n" + repeat("62 x z\n", 6) + "62 2 b\n", "a", "b",
       repeat(warning + "the line \"62 x z\" does not read as a record and is skipped\n", 5) + warning +
           "1 more line does not read as a record and is skipped\n"},
      {"an index with text glued to it", "2\n62 1x temp\n62 1 a\n62 2.0 b\n62 2 c\n", "a", "",
       warning + "the line \"62 1x temp\" does not read as a record and is skipped\n" + warning +
           "the line \"62 2.0 b\" follows the last record and is not read\n" + warning +
           "the line \"62 2 c\" follows the last record and is not read\n"},
      {"six lines after the last record", "1\n62 1 a\n" + repeat("62 2 x\n", 6), "a", "",
       repeat(warning + "the line \"62 2 x\" follows the last record and is not read\n", 5) + warning +
           "1 more line follows the last record and is not read\n"},
      // A record that does not read counts against the count: a word after it begins a keyword.
      {"a record that does not read, then a block", "1\n62 1x temp\nSubDomainFromMesh\n2\n1 2 3\n4 5 6\n", "",
       "",
       warning + "the line \"62 1x temp\" does not read as a record and is skipped\n" + warning +
           "the keyword SubDomainFromMesh and its 2 lines follow the last record and are not read\n"},
      {"a line that begins with a word where records are still to come", "3\n62 1 a\nFooKw\n62 2 b\n", "a",
       "",
       warning + "records 2 to 3 do not read\n" + warning +
           "the keyword FooKw follows the last record and is not read\n"},
      {"a keyword where the first record should be", "2\nFooKw 1\n62 2 b\n", "", "",
       warning + "records 1 to 2 do not read\n" + warning +
           "the keyword FooKw and its 1 line follow a count of 2 and are not read\n"},
      // A message counts the lines it speaks of: those of the block after the records, not the keyword's
      // lines in the whole file.
      {"a keyword after the records that the file repeats",
       "1\n62 1 a\nSubDomainFromMesh 2\n1\n2\nTime\n1\nSubDomainFromMesh 3\n1\n2\n3\n", "a", "",
       warning + "the keyword SubDomainFromMesh and its 2 lines follow the last record and are not read\n"},
      // Of the keywords after the records, the first 20 are named and the others counted.
      {"a different word on every line after the records",
       "1\n62 1 a\n" +
           [] {
             std::string words;
             for (int k = 1; k <= 21; k++) words += "w" + std::to_string(k) + "\n";
             return words;
           }(),
       "a", "",
       [&] {
         std::string named;
         for (int k = 1; k <= 20; k++)
           named +=
               warning + "the keyword w" + std::to_string(k) + " follows the last record and is not read\n";
         return named + warning + "1 more keyword follows the last record and is not read\n";
       }()},
      {"a record naming a field beyond the count", "2\n62 1 a\n62 3 pres\n", "a", "",
       warning +
           "the record \"62 3 pres\" names field 3 of SolAtVertices, which has 2 fields: the name is not "
           "used\n"},
  };
  for (const Case &c : cases)
    for (bool mapped : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (mapped ? ", mapped" : ", through the stream"));
      writeBytes(name, asciiFile(3, "SolAtVertices\n2\n2 1 1\n1 5\n2 6\nReferenceStrings\n" + c.strings));
      CountedObject object(3);
      object.count(LUM_TYP_VER, 2);
      EXPECT_EQ(openedSolution(object.get(), name, mapped), c.printed);
      ASSERT_EQ(listLength(object->Ver.sol), 2);
      EXPECT_EQ(std::string(object->Ver.sol->name), c.first);
      EXPECT_EQ(std::string(object->Ver.sol->next->name), c.second);
    }
}

// A keyword outside the table after the ReferenceStrings records whose block counts 0 lines is neither named
// nor counted, and takes no place among the 20 named, whatever the layout and the line ends; a count larger
// than the records there is named.
TEST(SolutionReader, EmptyKeywordsAfterTheRecordsAreNeitherNamedNorCounted) {
  ScratchDir dir;
  const std::string name = dir / "n.sol";
  const std::string warning = "  %% WARNING: ReferenceStrings in solution file " + name + ": ";
  const std::string bar =
      warning + "the keyword Bar and its 1 line follow the last record and are not read\n";
  // Keywords Kw0 ... that count 0 lines, the count after `gap`.
  auto empties = [](int count, const std::string &gap) {
    std::string out;
    for (int k = 0; k < count; k++) out += "Kw" + std::to_string(k) + gap + "0\n";
    return out;
  };
  struct Case {
    const char *what;
    std::string strings; // from the ReferenceStrings keyword on
    std::string printed;
  };
  const Case cases[] = {
      {"twenty empty keywords, then one with a line",
       "ReferenceStrings\n1\n62 1 a\n" + empties(20, "\n") + "Bar\n1\n5\n", bar},
      {"their counts on their lines, the record on the keyword's line",
       "ReferenceStrings 1 62 1 a\n" + empties(20, " ") + "Bar 1\n5\n", bar},
      {"an empty keyword alone", "ReferenceStrings\n1\n62 1 a\nKw0\n0\n", ""},
      {"an empty keyword between each of 21 with a line",
       "ReferenceStrings\n1\n62 1 a\n" +
           [] {
             std::string blocks;
             for (int k = 1; k <= 21; k++)
               blocks += "Kw" + std::to_string(k) + " 0\nW" + std::to_string(k) + " 1\n5\n";
             return blocks;
           }(),
       [&] {
         std::string named;
         for (int k = 1; k <= 20; k++)
           named += warning + "the keyword W" + std::to_string(k) +
                    " and its 1 line follow the last record and are not read\n";
         return named + warning + "1 more keyword follows the last record and is not read\n";
       }()},
      {"fewer records than the count, then empty keywords",
       "ReferenceStrings\n3\n62 1 a\n" + empties(20, " ") + "Bar 1\n5\n",
       warning + "records 2 to 3 do not read\n" + bar},
  };
  // LF as written, CRLF and lone CR (a mix would cut names: a lone CR before a line feed cuts a record's
  // text in a section whose count's line ends with a line feed).
  auto withLineEnds = [](const std::string &text, int form) {
    const char *const ends[] = {"\n", "\r\n", "\r"};
    std::string out;
    for (char c : text) out += c != '\n' ? std::string(1, c) : ends[form];
    return out;
  };
  for (const Case &c : cases)
    for (int form = 0; form < 3; form++)
      for (bool mapped : {true, false}) {
        SCOPED_TRACE(std::string(c.what) + ", line ends " + std::to_string(form) +
                     (mapped ? ", mapped" : ", through the stream"));
        writeBytes(name, withLineEnds(asciiFile(3, "SolAtVertices\n2\n2 1 1\n1 5\n2 6\n" + c.strings), form));
        CountedObject object(3);
        object.count(LUM_TYP_VER, 2);
        EXPECT_EQ(openedSolution(object.get(), name, mapped), c.printed);
        ASSERT_EQ(listLength(object->Ver.sol), 2);
        EXPECT_EQ(std::string(object->Ver.sol->name), "a");
      }
}

TEST(SolutionReader, HighOrderEdgeFieldsReplaceTheSolAtEdgesFields) {
  ScratchDir dir;
  CountedObject object(3);
  object.count(LUM_TYP_EDG, 2);
  appendRecord(object.list(LUM_TYP_EDG), 3, LUM_SCALAR, 2, 0, 1, 0.0, "old");
  std::string body = "SolAtEdges\n2\n2 1 1\n10 11\n20 21\n"
                     "HOSolAtEdgesP1\n2\n1 2\n1 2\n1 2 3 4 5 6\n7 8 9 10 11 12\n";
  writeBytes(dir / "e.sol", asciiFile(3, body));
  LumStatus status{};
  ASSERT_EQ(lum_OpenSolution(object.get(), (dir / "e.sol").c_str(), &status), LUM_SUCCESS);
  const LumSolution *edges = object.list(LUM_TYP_EDG);
  ASSERT_EQ(listLength(edges), 1);
  EXPECT_EQ(edges->fieldTyp, LUM_VECTOR);
  EXPECT_EQ(edges->degree, 1);
  EXPECT_EQ(edges->nbrNod, 2);
  // Entity e, node n, component c at (e * 2 + n) * 3 + c.
  EXPECT_EQ(edges->values[(1 * 2 + 1) * 3 + 2], 6);
  EXPECT_EQ(edges->values[(2 * 2 + 0) * 3 + 0], 7);
  EXPECT_EQ(edges->values[(2 * 2 + 1) * 3 + 1], 11);
}

TEST(SolutionReader, CountMismatchFailsAndLeavesTheObjectAsItWas) {
  ScratchDir dir;
  CountedObject object(2);
  object.count(LUM_TYP_VER, 2).count(LUM_TYP_EDG, 2);
  LumSolution *before = appendRecord(object->Ver.sol, 2, LUM_SCALAR, 2, 0, 1, 100.0);
  object->time = 9.0;
  std::string body = "Time\n1.5\nSolAtVertices\n2\n1 1\n1\n2\nSolAtEdges\n3\n1 1\n1\n2\n3\n";
  writeBytes(dir / "c.sol", asciiFile(2, body));
  LumStatus status{};
  ASSERT_EQ(lum_OpenSolution(object.get(), (dir / "c.sol").c_str(), &status), LUM_FAILURE);
  EXPECT_STREQ(status.message, "Invalid number of solution  3 should be 2 for SolAtEdges \n");
  EXPECT_EQ(object->Ver.sol, before);
  EXPECT_EQ(object->Ver.sol->values[1], 101.0);
  EXPECT_EQ(object->time, 9.0);
}

TEST(SolutionReader, ThreeDimensionalMetricsExchangeTheirThirdAndFourthComponents) {
  ScratchDir dir;
  for (const char *name : {"m.sol", "m.solb"}) {
    SCOPED_TRACE(name);
    CountedObject object(3);
    object.count(LUM_TYP_VER, 1);
    SolutionFileWriter(dir / name, 3).solution(RmfSolAtVertices, 1, {3, 1}, {1, 2, 3, 4, 5, 6, 7});
    LumStatus status{};
    ASSERT_EQ(lum_OpenSolution(object.get(), (dir / name).c_str(), &status), LUM_SUCCESS);
    const double *m = object->Ver.sol->values + 6;
    EXPECT_EQ(std::vector<double>(m, m + 6), (std::vector<double>{1, 2, 4, 3, 5, 6}));
    EXPECT_EQ(object->Ver.sol->next->values[1], 7);
  }
}

TEST(SolutionReader, VersionOneTimeIsAFloatWidened) {
  ScratchDir dir;
  CountedObject object(2);
  object.count(LUM_TYP_VER, 1);
  SolutionFileWriter(dir / "v1.solb", 2, 1).time(0.1).solution(RmfSolAtVertices, 1, {1}, {0.5});
  LumStatus status{};
  ASSERT_EQ(lum_OpenSolution(object.get(), (dir / "v1.solb").c_str(), &status), LUM_SUCCESS);
  EXPECT_EQ(object->time, static_cast<double>(0.1f));
  EXPECT_EQ(object->Ver.sol->time, static_cast<double>(0.1f));
  EXPECT_EQ(object->Ver.sol->values[1], 0.5);
}

// High-order headers whose degree or node count do not fit the element kind are rejected: the list is
// emptied, the reason is in the status and the rest of the file is read.
TEST(SolutionReader, RejectsHighOrderHeadersThatDoNotFitTheirElement) {
  ScratchDir dir;
  struct Case {
    const char *header;
    const char *message;
  } cases[] = {
      {"11 78",
       "Invalid degree of solution for Type HOSolAtTrianglesP2 : 11 and it should be between 0 and 10 \n"},
      {"-1 1",
       "Invalid degree of solution for Type HOSolAtTrianglesP2 : -1 and it should be between 0 and 10 \n"},
      {"2 5", "Invalid number of nodes of solution for Type HOSolAtTrianglesP2 : 5 and it should be 6 \n"},
      {"3 6", "Invalid number of nodes of solution for Type HOSolAtTrianglesP2 : 6 and it should be 10 \n"},
      {"2 0", "Invalid size of solution for Type HOSolAtTrianglesP2 : 0 and it should be 1 \n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.header);
    CountedObject object(2);
    object.count(LUM_TYP_VER, 1).count(lum_ShapeDeg2Typ(LUM_TRI, 2), 1);
    appendRecord(object.list(lum_ShapeDeg2Typ(LUM_TRI, 2)), 2, LUM_SCALAR, 1, 2, 6, 0.0);
    int nodes = atoi(strchr(c.header, ' ') + 1);
    std::string values;
    for (int v = 0; v < std::max(nodes, 1); v++) values += "1 ";
    std::string body = std::string("HOSolAtTrianglesP2\n1\n1 1\n") + c.header + "\n" + values +
                       "\nSolAtVertices\n1\n1 1\n8\n";
    writeBytes(dir / "t.sol", asciiFile(2, body));
    LumStatus status{};
    ASSERT_EQ(lum_OpenSolution(object.get(), (dir / "t.sol").c_str(), &status), LUM_SUCCESS);
    EXPECT_STREQ(status.message, c.message);
    EXPECT_EQ(object.list(lum_ShapeDeg2Typ(LUM_TRI, 2)), nullptr);
    ASSERT_NE(object->Ver.sol, nullptr);
    EXPECT_EQ(object->Ver.sol->values[1], 8);
  }
}

TEST(SolutionReader, UnreadableSizesAndTypesAreWarnedAbout) {
  ScratchDir dir;
  CountedObject object(2);
  object.count(LUM_TYP_VER, 1).count(LUM_TYP_EDG, 1);
  // A field of an unknown type holds no value; the scalar after it is read.
  writeBytes(dir / "u.sol", asciiFile(2, "SolAtVertices\n1\n2 7 1\n3.5\nSolAtEdges\n1\n1 9\n\n"));
  LumStatus status{};
  std::string out = capturedOutput(
      [&] { ASSERT_EQ(lum_OpenSolution(object.get(), (dir / "u.sol").c_str(), &status), LUM_SUCCESS); });
  EXPECT_EQ(out, "Warning: the following solution type is unknown   7 \n"
                 "Warning: the size of the solution is invalid \n"
                 "Please check your solution file \n"
                 "In particular, check that your type of each solution is good \n"
                 "1 for a scalar, 2 for a vector, 3 for symmetric matrix and 4 for a full matrix \n");
  ASSERT_EQ(listLength(object->Ver.sol), 2);
  EXPECT_EQ(object->Ver.sol->fieldTyp, 7);
  EXPECT_EQ(object->Ver.sol->next->values[1], 3.5);
  EXPECT_EQ(object.list(LUM_TYP_EDG), nullptr);
}

TEST(SolutionReader, HugeNodeCountsOfLinesWithoutValuesAreRejectedAtOnce) {
  ScratchDir dir;
  CountedObject object(2);
  object.count(LUM_TYP_EDG, 1);
  writeBytes(dir / "h.sol", asciiFile(2, "HOSolAtEdgesP1\n1\n1 9\n1 2000000000\n\n"));
  LumStatus status{};
  std::string out = capturedOutput(
      [&] { ASSERT_EQ(lum_OpenSolution(object.get(), (dir / "h.sol").c_str(), &status), LUM_FAILURE); });
  EXPECT_EQ(out.rfind("Warning: the size of the solution is invalid \n", 0), 0u) << out;
  // That keyword was the file's only field.
  EXPECT_EQ(std::string(status.message),
            "Error while reading solution file " + (dir / "h.sol") + ": no solution field read\n");
  EXPECT_EQ(object.list(LUM_TYP_EDG), nullptr);
}

TEST(SolutionReader, TruncatedFilesFailWithTheirMessage) {
  ScratchDir dir;
  CountedObject object(2);
  object.count(LUM_TYP_VER, 3);
  writeBytes(dir / "t.sol", asciiFile(2, "SolAtVertices\n3\n1 2\n1 2\n3 4\n5\n"));
  LumStatus status{};
  ASSERT_EQ(lum_OpenSolution(object.get(), (dir / "t.sol").c_str(), &status), LUM_FAILURE);
  EXPECT_EQ(std::string(status.message),
            "Error while reading SolAtVertices in solution file " + (dir / "t.sol") + "\n");
  EXPECT_EQ(object->Ver.sol, nullptr);
  // A binary file cut short does not open: its counts no longer fit.
  { SolutionFileWriter(dir / "t.solb", 2).solution(RmfSolAtVertices, 3, {1}, {1, 2, 3}); }
  std::string bytes = readBytes(dir / "t.solb");
  writeBytes(dir / "t.solb", bytes.substr(0, bytes.size() - 20));
  ASSERT_EQ(lum_OpenSolution(object.get(), (dir / "t.solb").c_str(), &status), LUM_FAILURE);
}

TEST(SolutionReader, PositionsKeywordsAreCheckedAndIgnoredWithoutTheirSolution) {
  ScratchDir dir;
  CountedObject object(2);
  object.count(LUM_TYP_EDG, 1);
  std::string positions = "HOSolAtEdgesP1NodesPositions\n3\n0 1\n1 0\n0.5 0.5\n";
  writeBytes(dir / "p.sol", asciiFile(2, "HOSolAtEdgesP1\n1\n1 1\n1 2\n5 6\n" + positions));
  LumStatus status{};
  ASSERT_EQ(lum_OpenSolution(object.get(), (dir / "p.sol").c_str(), &status), LUM_FAILURE);
  EXPECT_STREQ(
      status.message,
      "Invalid number of solution reference nodes  3 should be 2 for HOSolAtEdgesP1NodesPositions \n");
  EXPECT_EQ(object.list(LUM_TYP_EDG), nullptr);
  writeBytes(dir / "q.sol", asciiFile(2, "SolAtEdges\n1\n1 1\n5\n" + positions));
  ASSERT_EQ(lum_OpenSolution(object.get(), (dir / "q.sol").c_str(), &status), LUM_SUCCESS);
  EXPECT_EQ(object.list(LUM_TYP_EDG)->values[1], 5);
}

TEST(SolutionReader, ReadsPolygonSolutionsWhenTheObjectHasPolygonTables) {
  ScratchDir dir;
  CountedObject object(3);
  std::string body = "SolAtBoundaryPolygons\n2\n1 1\n1.5\n2.5\nSolAtPolyhedra\n1\n1 1\n7\n";
  writeBytes(dir / "g.sol", asciiFile(3, body));
  LumStatus status{};
  // No tables: nothing is read, and a file of which no field is read is refused.
  ASSERT_EQ(lum_OpenSolution(object.get(), (dir / "g.sol").c_str(), &status), LUM_FAILURE);
  EXPECT_EQ(std::string(status.message),
            "Error while reading solution file " + (dir / "g.sol") + ": no solution field read\n");
  EXPECT_EQ(object->solBoundaryPolygons, nullptr);
  object->polygons = static_cast<RmfPolygonTables *>(calloc(1, sizeof(RmfPolygonTables)));
  object->polygons->NmbBndHdr = 2;
  ASSERT_EQ(lum_OpenSolution(object.get(), (dir / "g.sol").c_str(), &status), LUM_SUCCESS);
  ASSERT_NE(object->solBoundaryPolygons, nullptr);
  EXPECT_EQ(object->solBoundaryPolygons->values[2], 2.5);
  EXPECT_EQ(object->solPolyhedra, nullptr); // the tables hold no polyhedra
  object->polygons->NmbBndHdr = 3;
  ASSERT_EQ(lum_OpenSolution(object.get(), (dir / "g.sol").c_str(), &status), LUM_FAILURE);
  EXPECT_STREQ(status.message, "Invalid number of solution  2 should be 3 for RmfSolAtBoundaryPolygons \n");
}

TEST(SolutionReader, NamesAreSetByKeywordAndIndex) {
  CountedObject object(2);
  appendRecord(object.list(LUM_TYP_TRI), 2, LUM_SCALAR, 1, 0, 1, 0.0);
  appendRecord(object.list(LUM_TYP_TRI), 2, LUM_SCALAR, 1, 1, 3, 0.0);
  EXPECT_EQ(SetSolutionNameByKeyword(object.get(), RmfSolAtTriangles, 2, "b"), LUM_SUCCESS);
  EXPECT_EQ(SetSolutionNameByKeyword(object.get(), RmfHOSolAtTrianglesP1, 1, "a"), LUM_SUCCESS);
  EXPECT_STREQ(object.list(LUM_TYP_TRI)->name, "a");
  EXPECT_STREQ(object.list(LUM_TYP_TRI)->next->name, "b");
  std::string out = capturedOutput([&] {
    EXPECT_EQ(SetSolutionNameByKeyword(object.get(), RmfTriangles, 1, "x"), LUM_FAILURE);
    EXPECT_EQ(SetSolutionNameByKeyword(object.get(), RmfSolAtTriangles, 0, "x"), LUM_FAILURE);
    EXPECT_EQ(SetSolutionNameByKeyword(object.get(), 4000, 1, "x"), LUM_FAILURE);
    EXPECT_EQ(SetSolutionNameByKeyword(object.get(), RmfSolAtPolyhedra, 1, "x"), LUM_FAILURE);
  });
  EXPECT_EQ(out, " ERROR: Keyword Triangles (= 6) is not of solution type\n"
                 " ERROR: Solution # 0 corresponding to keyword SolAtTriangles (= 64) does not exists\n"
                 " ERROR: Keyword unknown (= 4000) is not of solution type\n");
}

} // namespace
