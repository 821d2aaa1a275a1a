// The conversion and analytic solution modes.
#include "app/tools/tools_two.h"
#include "tool_fixtures.h"

#include "lummsh/editing/editing.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

using ModeTools = ToolTest;

namespace {

// 32-bit words as the bytes of a binary file.
std::string wordsOf(std::initializer_list<int32_t> words) {
  return std::string(reinterpret_cast<const char *>(words.begin()), words.size() * sizeof(int32_t));
}

// A binary file's bytes with sections (a code and the bytes after its next position) put before its End,
// each section's next position pointing to the one after it, the last one's to End; empty when the file
// does not end with End.
std::string withSectionsBeforeEnd(std::string data,
                                  const std::vector<std::pair<int32_t, std::string>> &sections) {
  if (data.size() < 12) return std::string();
  const size_t end = data.size() - 12; // End: its code and 64-bit next position
  int32_t code;
  memcpy(&code, &data[end], 4);
  if (code != RmfEnd) return std::string();
  std::string inserted;
  for (const auto &[sectionCode, body] : sections) {
    const int64_t next = static_cast<int64_t>(end + inserted.size()) + 12 + static_cast<int64_t>(body.size());
    inserted += std::string(reinterpret_cast<const char *>(&sectionCode), 4) +
                std::string(reinterpret_cast<const char *>(&next), 8) + body;
  }
  data.insert(end, inserted);
  return data;
}

} // namespace

namespace {

Runner convert = [](int argc, char **argv, int *) { return runConvert(argc, argv, nullptr); };
Runner solana = [](int argc, char **argv, int *) { return runSolana(argc, argv, nullptr); };

// A keyword file holding the cube's tetrahedra and its vertex solution, under a name of the other format.
void writeMeshWithSolution(const std::string &name) {
  std::vector<Point> v = cubeVertices();
  writeMeshText(name + ".mesh", v, cubeTets(v));
  writeSolText(name + ".sol", v);
  LumObjectPtr object = readMesh(name + ".mesh");
  readSolution(object.get(), name + ".sol");
  LumStatus status{};
  ASSERT_EQ(lum_WriteMesh(object.get(), (name + ".meshb").c_str(), &status), LUM_SUCCESS);
  ASSERT_EQ(lum_WriteSolution(object.get(), (name + ".solb").c_str(), -1, &status), LUM_SUCCESS);
}

// "a b c" of n numbers.
std::string joined(const int *values, int n) {
  std::string text;
  for (int k = 0; k < n; k++) text += (k ? " " : "") + std::to_string(values[k]);
  return text;
}

} // namespace

TEST_F(ModeTools, ConvertWritesTheMeshAndABinarySolution) {
  // The readers take "wing.cgns" for the files wing.cgns.meshb and wing.cgns.solb.
  writeMeshWithSolution(path("wing.cgns"));
  std::filesystem::remove(path("wing.cgns.mesh"));
  std::filesystem::remove(path("wing.cgns.sol"));
  ToolResult r = runTool(convert, {"-convert", "-in", "wing.cgns", "-ascii"});
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("Output will be in ascii format \nCase of cgns file: wing.cgns\n"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("  Thank you for using the convert mode of Lumoq 4\n"), std::string::npos);
  LumObjectPtr mesh = readMesh(path("wing.mesh"));
  EXPECT_EQ(mesh->Tet.nbr, 6);
  readSolution(mesh.get(), path("wing.solb"));
  EXPECT_DOUBLE_EQ(vertexValue(mesh.get(), 1, 7), 3.0);

  r = runTool(convert, {"-convert", "-in", "wing.cgns", "-ascii", "-checksurf"});
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("Surface reconstruction mode will be used \n"), std::string::npos);
  mesh = readMesh(path("wing.mesh"));
  EXPECT_EQ(mesh->Tri.nbr, 12);
  EXPECT_TRUE(exists("wing.sol"));
}

// A converter that writes one section per block of cells repeats Triangles and Edges: every section is
// converted, in file order.
TEST_F(ModeTools, ConvertWritesEverySectionOfARepeatedKeyword) {
  const int nx = 8, ny = 4;
  std::ostringstream text;
  text << "MeshVersionFormatted 2\nDimension 3\nVertices\n" << nx * ny << "\n";
  for (int j = 0; j < ny; j++)
    for (int i = 0; i < nx; i++) text << i << " " << j << " 0 0\n";
  for (int row : {0, ny - 1}) {
    text << "Edges\n" << nx - 1 << "\n";
    for (int i = 1; i < nx; i++) text << i + nx * row << " " << i + 1 + nx * row << " " << 10 + row << "\n";
  }
  for (int j = 0; j + 1 < ny; j++) {
    text << "Triangles\n" << 2 * (nx - 1) << "\n";
    for (int i = 1; i < nx; i++) {
      const int a = i + nx * j;
      text << a << " " << a + 1 << " " << a + nx + 1 << " " << j + 1 << "\n";
      text << a << " " << a + nx + 1 << " " << a + nx << " " << j + 1 << "\n";
    }
  }
  text << "End\n";
  std::ofstream(path("grid.cgns.mesh")) << text.str();
  ToolResult r = runTool(convert, {"-convert", "-in", "grid.cgns"});
  ASSERT_EQ(r.code, 0) << r.output;
  LumObjectPtr mesh = readMesh(path("grid.meshb"));
  ASSERT_EQ(mesh->Tri.nbr, 42);
  ASSERT_EQ(mesh->Edg.nbr, 14);
  for (int t = 1; t <= 42; t++) EXPECT_EQ(mesh->Tri.ref[t], 1 + (t - 1) / 14) << t;
  EXPECT_EQ(joined(mesh->Tri.nod + 3 * 42, 3), "23 32 31");
  for (int e = 1; e <= 14; e++) EXPECT_EQ(mesh->Edg.ref[e], e <= 7 ? 10 : 13) << e;
  EXPECT_EQ(joined(mesh->Edg.nod + 2 * 14, 2), "31 32");
}

// Keywords outside the format's table are named after the statistics too, once each: from an ASCII file by
// their text with the lines their block counts (alone when it gives no count), as a 2-D mesher writes its
// geometry links; from a binary file by their code with the bytes of their sections.
TEST_F(ModeTools, ConvertNamesTheKeywordsOutsideTheTable) {
  std::ofstream(path("ff.cgns.mesh"))
      << "MeshVersionFormatted 1\n\nDimension 2\n\nIdentifier\n\"square.msh;.Th;ENDOFSTRING\"\n\n"
         "Geometry\n\"square.gmsh\"\n\nVertices\n4\n0 0 1\n1 0 1\n1 1 2\n0 1 2\n\nEdges\n4\n1 2 1\n2 3 2\n"
         "3 4 3\n4 1 4\n\nTriangles\n2\n1 2 3 0\n1 3 4 0\n\nSubDomainFromMesh\n1\n1 1 1 0\n\n"
         "SubDomainFromGeom\n1\n2 1 1 0\n\nVertexOnGeometricVertex\n4\n1 1\n2 2\n3 3\n4 4\n\n"
         "EdgeOnGeometricEdge\n4\n1 1\n2 2\n3 3\n4 4\n\nEnd\n";
  ToolResult r = runTool(convert, {"-convert", "-in", "ff.cgns"});
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("  Number Of Triangles                        2 \n\n"
                          "  %% SubDomainFromGeom: 1 line not kept\n"
                          "  %% Identifier: not kept\n"
                          "  %% Geometry: not kept\n"
                          "  %% SubDomainFromMesh: 1 line not kept\n"
                          "  %% VertexOnGeometricVertex: 4 lines not kept\n"
                          "  %% EdgeOnGeometricEdge: 4 lines not kept\n"
                          "  lum_OpenSolution"),
            std::string::npos)
      << r.output;
  EXPECT_EQ(readMesh(path("ff.meshb"))->Tri.nbr, 2);

  // The cube's tetrahedra with a section of code 250 (three words) before End.
  writeMeshWithSolution(path("cube"));
  const std::string data = withSectionsBeforeEnd(readText(path("cube.meshb")), {{250, wordsOf({1, 2, 3})}});
  ASSERT_FALSE(data.empty());
  std::filesystem::remove(path("cube.meshb"));
  std::ofstream(path("odd.cgns.meshb"), std::ios::binary) << data;
  r = runTool(convert, {"-convert", "-in", "odd.cgns"});
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("\n  %% keyword code 250: 12 bytes not kept\n  lum_OpenSolution"),
            std::string::npos)
      << r.output;
  EXPECT_EQ(readMesh(path("odd.meshb"))->Tet.nbr, 6);
}

// A file may hold a keyword outside the table on every line: the first 20 are named, the others counted in
// one line, so that a list of words does not flood the output.
TEST_F(ModeTools, ConvertCountsTheKeywordsOutsideTheTableBeyondTwenty) {
  const std::pair<int, const char *> lists[] = {{25, "5 more keywords"}, {21, "1 more keyword"}};
  for (const auto &[count, more] : lists) {
    SCOPED_TRACE(count);
    std::ofstream words(path("words.cgns.mesh"));
    words << "MeshVersionFormatted 2\nDimension 3\nVertices\n4\n0 0 0 0\n1 0 0 0\n0 1 0 0\n0 0 1 0\n"
             "Tetrahedra\n1\n1 2 3 4 1\n";
    for (int i = 1; i <= count; i++) words << "Word" << i << "\n";
    words << "End\n";
    words.close();
    ToolResult r = runTool(convert, {"-convert", "-in", "words.cgns"});
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("  %% Word19: not kept\n  %% Word20: not kept\n  %% " + std::string(more) +
                            " outside the table: not kept\n  lum_OpenSolution"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(r.output.find("Word21"), std::string::npos) << r.output;
  }
}

// A keyword outside the table that holds nothing (a count of 0 lines, a section of no byte) is neither named
// nor counted, and takes no place among the 20 named: the keyword after twenty of them is named as alone.
TEST_F(ModeTools, ConvertNamesNoEmptyKeywordOutsideTheTable) {
  const std::string head =
      "MeshVersionFormatted 2\nDimension 3\nVertices\n4\n0 0 0 0\n1 0 0 0\n0 1 0 0\n0 0 1 0\n";
  // Keywords Kw0 ... that count 0 lines, the count after `gap`.
  auto empties = [](const std::string &gap) {
    std::string out;
    for (int k = 0; k < 20; k++) out += "Kw" + std::to_string(k) + gap + "0\n";
    return out;
  };
  const std::string packed =
      "MeshVersionFormatted 2\nDimension 3\nVertices\n4\n0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 0\n";
  const std::pair<const char *, std::string> layouts[] = {
      {"records one a line, counts below the keywords",
       head + "Tetrahedra\n1\n1 2 3 4 1\n" + empties("\n") + "Bar\n1\n5\nEnd\n"},
      {"records packed, counts on the keywords' lines",
       packed + "Tetrahedra\n1\n1 2 3 4 1\n" + empties(" ") + "Bar 1\n5\nEnd\n"},
      {"records on the keyword's line", head + "Tetrahedra 1 1 2 3 4 1\n" + empties(" ") + "Bar 1\n5\nEnd\n"},
  };
  const char *const ends[] = {"\n", "\r\n", "\r"};
  for (const auto &[what, text] : layouts)
    for (int form = 0; form < 4; form++) {
      SCOPED_TRACE(std::string(what) + ", line ends " + std::to_string(form));
      std::string file;
      int line = 0;
      for (char c : text) file += c != '\n' ? std::string(1, c) : ends[form < 3 ? form : line++ % 3];
      std::ofstream(path("e.cgns.mesh"), std::ios::binary) << file;
      ToolResult r = runTool(convert, {"-convert", "-in", "e.cgns"});
      EXPECT_EQ(r.code, 0) << r.output;
      EXPECT_NE(r.output.find("\n\n  %% Bar: 1 line not kept\n  lum_OpenSolution"), std::string::npos)
          << r.output;
      EXPECT_EQ(r.output.find("Kw"), std::string::npos) << r.output;
      EXPECT_EQ(r.output.find("more keyword"), std::string::npos) << r.output;
    }

  // Binary: twenty sections of codes outside the table that hold no byte, then one of 8 bytes, before End.
  writeMeshWithSolution(path("cube"));
  std::vector<std::pair<int32_t, std::string>> sections;
  for (int32_t empty = 300; empty < 320; empty++) sections.emplace_back(empty, "");
  sections.emplace_back(265, wordsOf({1, 2}));
  const std::string data = withSectionsBeforeEnd(readText(path("cube.meshb")), sections);
  ASSERT_FALSE(data.empty());
  std::filesystem::remove(path("cube.meshb"));
  std::ofstream(path("odd.cgns.meshb"), std::ios::binary) << data;
  ToolResult r = runTool(convert, {"-convert", "-in", "odd.cgns"});
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("\n\n  %% keyword code 265: 8 bytes not kept\n  lum_OpenSolution"),
            std::string::npos)
      << r.output;
  EXPECT_EQ(r.output.find("more keyword"), std::string::npos) << r.output;
}

// The lines of ReferenceStrings not kept are the records an ASCII file holds: a count larger than them is
// named as the solution reader names it, the records not there; a line after them that begins with a word
// ends them, and a line that begins with a number is one, whether it reads or not.
TEST_F(ModeTools, ConvertCountsTheReferenceStringsThere) {
  const std::string head =
      "MeshVersionFormatted 2\nDimension 3\nVertices\n4\n0 0 0 0\n1 0 0 0\n0 1 0 0\n0 0 1 0\n"
      "Tetrahedra\n1\n1 2 3 4 1\n";
  const std::string foo = "  %% FooKw: 1 line not kept\n";
  const std::pair<std::string, std::string> cases[] = {
      {"ReferenceStrings\n3\n62 1 a\nFooKw\n1\n5\n",
       "  %% ReferenceStrings: 1 line not kept; records 2 to 3 do not read\n" + foo},
      {"ReferenceStrings 3 62 1 a\nFooKw\n1\n5\n",
       "  %% ReferenceStrings: 1 line not kept; records 2 to 3 do not read\n" + foo},
      {"ReferenceStrings 3\n62 1 a 62 2 b\nFooKw 1\n5\n",
       "  %% ReferenceStrings: 1 line not kept; records 2 to 3 do not read\n" + foo},
      {"ReferenceStrings\n3\n62 1 a\n# c\n62 2 b\n",
       "  %% ReferenceStrings: 2 lines not kept; record 3 does not read\n"},
      {"ReferenceStrings\n3\n62 1x a\nFooKw\n1\n5\n",
       "  %% ReferenceStrings: 1 line not kept; records 2 to 3 do not read\n" + foo},
      {"ReferenceStrings\n2\nFooKw 1\n5\n",
       "  %% ReferenceStrings: 0 lines not kept; records 1 to 2 do not read\n" + foo},
      {"ReferenceStrings\n2\n62 1 a\n62 2 b\n", "  %% ReferenceStrings: 2 lines not kept\n"},
      {"ReferenceStrings\n1\n62 1 a\n62 2 b\n", "  %% ReferenceStrings: 1 line not kept\n"},
  };
  const char *const ends[] = {"\n", "\r\n", "\r"};
  for (const auto &[strings, named] : cases)
    for (int form = 0; form < 3; form++) {
      SCOPED_TRACE(strings + ", line ends " + std::to_string(form));
      std::string file;
      for (char c : head + strings + "End\n") file += c != '\n' ? std::string(1, c) : ends[form];
      std::ofstream(path("r.cgns.mesh"), std::ios::binary) << file;
      ToolResult r = runTool(convert, {"-convert", "-in", "r.cgns"});
      EXPECT_EQ(r.code, 0) << r.output;
      EXPECT_NE(r.output.find("\n\n" + named + "  lum_OpenSolution"), std::string::npos) << r.output;
    }
}

TEST_F(ModeTools, ConvertOfAnUnreadableInputWritesNothingAndFails) {
  std::ofstream(path("bad.cgns")) << "not a mesh";
  ToolResult r = runTool(convert, {"-convert", "bad.cgns", "-ascii"});
  EXPECT_EQ(r.code, 1) << r.output;
  EXPECT_EQ(files(), (std::vector<std::string>{"bad.cgns"}));
}

// An input whose name holds a line end is named quoted, with C escapes, on every line that names it or a
// file of it: -convert's own lines, the readers' (the names tried, the files opened) and the files written.
// A plain name prints as it is.
TEST_F(ModeTools, ConvertNamesAnInputHoldingALineEndOnOneLine) {
  struct Row {
    const char *name, *stem; // the base name, and how its files' names begin in the messages
    bool quoted;
  };
  const Row rows[] = {{"a\nb", "\"a\\nb", true},
                      {"a\rb", "\"a\\rb", true},
                      {"a\r\nb", "\"a\\r\\nb", true},
                      {"wing", "wing", false}};
  const std::vector<Point> v = cubeVertices();
  for (const Row &row : rows) {
    SCOPED_TRACE(testing::PrintToString(std::string(row.name)));
    const std::string base = row.name, input = base + ".cgns";
    auto shown = [&](const std::string &rest) { return row.stem + rest + (row.quoted ? "\"" : ""); };
    auto said = [](const ToolResult &r, const std::string &line) {
      EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
    };
    // No line shows the name as it is, which would cut it.
    auto nowhereRaw = [&](const ToolResult &r) {
      if (row.quoted) {
        EXPECT_EQ(r.output.find(base), std::string::npos) << r.output;
      }
    };
    // No file at all: the names the mesh reader tried.
    ToolResult r = runTool(convert, {"-convert", "-in", input});
    EXPECT_EQ(r.code, 1) << r.output;
    said(r, "Case of cgns file: " + shown(".cgns") + "\n");
    said(r, " lum_OpenMesh failed error   2 : Cannot open mesh file " + shown(".cgns.[mesh[b]]") + "\n");
    said(r, "  ERROR: 1 of 1 inputs could not be converted: " + shown(".cgns") + " \n");
    nowhereRaw(r);
    // A mesh without a solution: the file opened, the solution names tried, the mesh written.
    writeMeshText(path(input + ".mesh"), v, cubeTets(v));
    r = runTool(convert, {"-convert", "-in", input});
    EXPECT_EQ(r.code, 0) << r.output;
    said(r, "  %% " + shown(".cgns.mesh") + " OPENED\n");
    said(r,
         "  lum_OpenSolution failed error   2 : Cannot open solution file " + shown(".cgns.[sol[b]]") + "\n");
    said(r, "  %% Mesh written in " + shown(".meshb") + "\n");
    nowhereRaw(r);
    // With its solution, converted and completed.
    writeSolText(path(input + ".sol"), v);
    for (const char *mode : {"", "-checksurf"}) {
      std::vector<std::string> args = {"-convert", "-in", input};
      if (*mode) args.push_back(mode);
      r = runTool(convert, args);
      EXPECT_EQ(r.code, 0) << r.output;
      said(r, "  %% " + shown(".cgns.sol") + " OPENED\n");
      said(r, "  %% Mesh written in " + shown(".meshb") + "\n");
      said(r, "  %% Solution written in " + shown(".solb") + "\n");
      nowhereRaw(r);
      EXPECT_TRUE(exists(base + ".meshb") && exists(base + ".solb"));
    }
  }
}

TEST_F(ModeTools, SolanaWritesOneTestValuePerVertex) {
  writeCube();
  ToolResult r = runTool(solana, {"-solana", "-in", "cube6.mesh", "-test"});
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("  Thank you for using the solution generator mode of Lumoq 4\n"),
            std::string::npos);
  LumObjectPtr mesh = readMesh(path("cube6.mesh"));
  readSolution(mesh.get(), path("test.sol"));
  ASSERT_EQ(vertexFieldCount(mesh.get()), 1);
  EXPECT_EQ(mesh->Ver.sol->nbrEnt, 8);
  for (int v = 1; v <= 8; v++) {
    Point p = vertexAt(mesh.get(), v);
    EXPECT_NEAR(vertexValue(mesh.get(), 1, v), AnalyticTest(p[0], p[1], p[2], 1.0), 1e-12);
  }
  std::filesystem::remove(path("test.sol"));
  std::filesystem::create_directory(path("test.sol"));
  r = runTool(solana, {"-solana", "-in", "cube6.mesh", "-test"});
  EXPECT_EQ(r.code, 1) << r.output;
  EXPECT_NE(r.output.find("Error while writing the solution d test.sol: not a regular file \n"),
            std::string::npos)
      << r.output;
  r = runTool(solana, {"-solana", "-in"});
  EXPECT_EQ(r.output, "  ERROR: missing arguments\n");
  r = runTool(solana, {"-solana", "-out", "a.sol", "-test"});
  EXPECT_EQ(r.output, "  ERROR: -in is missing\n");
}
