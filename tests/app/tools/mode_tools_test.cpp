// The conversion and analytic solution modes.
#include "app/tools/tools_two.h"
#include "tool_fixtures.h"

#include "lummsh/editing/editing.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

using ModeTools = ToolTest;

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
  std::string data = readText(path("cube.meshb"));
  const size_t end = data.size() - 12; // End: its code and 64-bit next position
  int32_t code;
  memcpy(&code, &data[end], 4);
  ASSERT_EQ(code, RmfEnd);
  const int64_t after = static_cast<int64_t>(end) + 24; // End's new place
  const int32_t words[] = {250, 0, 0, 1, 2, 3};
  std::string section(reinterpret_cast<const char *>(words), sizeof words);
  memcpy(&section[4], &after, 8);
  data.insert(end, section); // where the section before End points, and pointing to End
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
