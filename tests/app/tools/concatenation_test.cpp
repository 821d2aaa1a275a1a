/*
 * Tests of the concatenation tools, each run in-process through runTool in the fixture's folder,
 * its output files read back with readMesh and readSolution and checked value by value.
 * writeScalarFields builds solution files whose every value tells its field and vertex, so a wrong
 * order or a dropped field shows as a wrong number. The table-driven test at the end runs several
 * tools on a mesh holding ridges and normals and counts each "not kept" line the tool prints.
 */
#include "tool_fixtures.h"

#include <sstream>

using ConcatenationTools = ToolTest;

// A solution file of `n` scalar fields, field k holding k * 10 + vertex.
static void writeScalarFields(const std::string &path, int nbrVer, int n) {
  std::ofstream out(path);
  // The header gives the field count, then a kind of 1 per field, so each vertex line carries
  // exactly `n` values.
  out << "MeshVersionFormatted 2\nDimension 3\nSolAtVertices\n" << nbrVer << "\n" << n;
  for (int k = 0; k < n; k++) out << " 1";
  out << "\n";
  for (int v = 1; v <= nbrVer; v++) {
    // Field k at vertex v holds k*10+v: field 2 at vertex 3 is 23, and vertex 8 of field 1 is 18.
    for (int k = 1; k <= n; k++) out << k * 10 + v << " ";
    out << "\n";
  }
  out << "End\n";
}

TEST_F(ConcatenationTools, ConcatenateAppendsTheMeshesAndTheirSolutions) {
  writeCube("a");
  std::vector<Point> v = cubeVertices();
  // Moving b by 2 along x keeps the two cubes apart, so the merge keeps 8+8 vertices and 6+6
  // tetrahedra, and vertex 16 is b's last vertex.
  for (Point &p : v) p[0] += 2;
  writeMeshText(path("b.mesh"), v, cubeTets(v));
  writeSolText(path("b.sol"), v);
  ToolResult r = runTool(runConcatenate, {"-concatenate", "-in", "a.mesh", "b.mesh"});
  EXPECT_EQ(r.code, 0) << r.output;
  LumObjectPtr mesh = readMesh(path("a.merge.meshb"));
  EXPECT_EQ(mesh->Ver.nbr, 16);
  EXPECT_EQ(mesh->Tet.nbr, 12);
  readSolution(mesh.get(), path("a.merge.solb"));
  EXPECT_DOUBLE_EQ(vertexValue(mesh.get(), 1, 16), 2 + 0 + 1 + 1 + 0); // (2,1,1) -> x+y+z = 4
  EXPECT_DOUBLE_EQ(vertexValue(mesh.get(), 2, 16, 0), 2.0);
}

TEST_F(ConcatenationTools, ConcatenateOfOneFileCopiesIt) {
  writeCube("a");
  // With one input and -out x, the mesh and its solution are written as x.meshb and x.solb.
  ToolResult r = runTool(runConcatenate, {"-concatenate", "-in", "a.mesh", "-out", "x"});
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_EQ(readMesh(path("x.meshb"))->Tet.nbr, 6);
  EXPECT_TRUE(exists("x.solb"));
}

TEST_F(ConcatenationTools, ConcatenateWritesTheMeshAloneWhenASolutionIsMissing) {
  writeCube("a");
  std::vector<Point> v = cubeVertices();
  writeMeshText(path("b.mesh"), v, cubeTets(v));
  // b.mesh has no b.sol: the run still succeeds, with a warning, writing the ASCII mesh alone and
  // no merged solution.
  ToolResult r = runTool(runConcatenate, {"-concatenate", "-in", "a.mesh", "b.mesh", "-ascii"});
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("Warning"), std::string::npos) << r.output;
  EXPECT_EQ(readMesh(path("a.merge.mesh"))->Ver.nbr, 16);
  EXPECT_FALSE(exists("a.merge.solb"));
}

TEST_F(ConcatenationTools, ConcatenateRefusesMeshesOfAnotherDimension) {
  writeCube("a");
  writeSquareText(path("s.mesh"));
  // A 2-D square after a 3-D cube stops the run with exit 1 before any output file is written.
  ToolResult r = runTool(runConcatenate, {"-concatenate", "-in", "a.mesh", "s.mesh"});
  EXPECT_EQ(r.code, 1) << r.output;
  EXPECT_NE(r.output.find("  ERROR: s.mesh is of dimension 2, a.mesh of dimension 3 \n"), std::string::npos);
  EXPECT_FALSE(exists("a.merge.meshb"));
}

TEST_F(ConcatenationTools, ConcatenateSolPutsTheFirstFileFirst) {
  writeCube("a");
  writeScalarFields(path("w.sol"), 8, 1);
  ToolResult r = runTool(runConcatenateSol, {"-concatenatesol", "-in", "a.sol", "w.sol"});
  EXPECT_EQ(r.code, 0) << r.output;
  LumObjectPtr object = readMesh(path("a.mesh"));
  readSolution(object.get(), path("a.merge.solb"));
  // a.sol's two fields plus w.sol's one: three fields, and the last one at vertex 7 is 1*10+7 =
  // 17.
  ASSERT_EQ(vertexFieldCount(object.get()), 3);
  EXPECT_DOUBLE_EQ(vertexValue(object.get(), 1, 7), 3.0);    // u first
  EXPECT_DOUBLE_EQ(vertexValue(object.get(), 2, 7, 2), 1.0); // then the vector
  EXPECT_DOUBLE_EQ(vertexValue(object.get(), 3, 7), 17.0);   // then the second file
}

TEST_F(ConcatenationTools, ExtractFieldsKeepsTheListedFields) {
  writeCube("a");
  writeScalarFields(path("five.sol"), 8, 5);
  // The list "2,4-5" gives fields 2, 4 and 5, so at vertex 3 the kept values are 23, 43 and 53.
  ToolResult r = runTool(runExtractFields, {"-extractfields", "-in", "five.sol", "-idx", "2,4-5"});
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("  3 given values: 2 4 5 \n"), std::string::npos) << r.output;
  LumObjectPtr object = readMesh(path("a.mesh"));
  readSolution(object.get(), path("five.o.solb"));
  ASSERT_EQ(vertexFieldCount(object.get()), 3);
  EXPECT_DOUBLE_EQ(vertexValue(object.get(), 1, 3), 23.0);
  EXPECT_DOUBLE_EQ(vertexValue(object.get(), 2, 3), 43.0);
  EXPECT_DOUBLE_EQ(vertexValue(object.get(), 3, 3), 53.0);
}

TEST_F(ConcatenationTools, ExtractFieldsCutsHugeRangesAndReportsMissingFields) {
  writeScalarFields(path("five.sol"), 8, 5);
  ToolResult r =
      runTool(runExtractFields, {"-extractfields", "-in", "five.sol", "-idx", "7,1-2000000000", "-ascii"});
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("field 7 > number of fields 5"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("  %% -idx: range 1-2000000000 cut to 1-5 \n  6 given values: 7 1 2 3 4 5 \n"),
            std::string::npos)
      << r.output;
  EXPECT_TRUE(exists("five.o.sol"));
}

TEST_F(ConcatenationTools, MetricComponentsKeepTheirOrder) {
  // A 3-D metric m11 m12 m22 m13 m23 m33 written, extracted and concatenated stays in that order.
  writeCube("a");
  {
    std::ofstream out(path("m.sol"));
    // One field of kind 3, a symmetric metric, holding six components per vertex in 3-D.
    out << "MeshVersionFormatted 2\nDimension 3\nSolAtVertices\n8\n1 3\n";
    for (int v = 1; v <= 8; v++) out << "1 2 3 4 5 6\n";
    out << "End\n";
  }
  ASSERT_EQ(runTool(runExtractFields, {"-extractfields", "-in", "m.sol", "-idx", "1"}).code, 0);
  ASSERT_EQ(runTool(runConcatenateSol, {"-concatenatesol", "-in", "m.o.solb", "m.sol", "-out", "mm"}).code,
            0);
  // Read back by the same reader, both fields equal the original one, component by component.
  LumObjectPtr original = readMesh(path("a.mesh")), joined = readMesh(path("a.mesh"));
  readSolution(original.get(), path("m.sol"));
  readSolution(joined.get(), path("mm.solb"));
  ASSERT_EQ(vertexFieldCount(joined.get()), 2);
  // Both fields of mm.solb, the extracted copy first and the original second, must match the
  // original's six components at vertex 4.
  for (int k = 1; k <= 2; k++)
    for (int c = 0; c < 6; c++)
      EXPECT_EQ(vertexValue(joined.get(), k, 4, c), vertexValue(original.get(), 1, 4, c)) << k << " " << c;
}

// Appending carries vertices and elements, not ridges or normals: the first mesh keeps its own, and a tool
// that appends a mesh holding them names its keywords once per file.
TEST_F(ConcatenationTools, AppendedMeshesNameTheRidgesAndNormalsTheyLose) {
  const std::vector<Point> v = cubeVertices();
  writeMeshText(path("r.mesh"), v, cubeTets(v));
  std::string text = readText(path("r.mesh"));
  text.insert(text.rfind("End\n"), "Edges\n2\n1 2 0\n2 3 0\nRidges\n2\n1\n2\nNormals\n1\n0 0 1\n"
                                   "NormalAtVertices\n1\n1 1\n");
  std::ofstream(path("r.mesh")) << text;
  writeMeshText(path("plain.mesh"), v, cubeTets(v));
  struct Case {
    const char *name;
    Runner runner;
    std::vector<std::string> args;
    const char *output;
    int ridges; // in the output
    int named;  // times each kept-out keyword is named
  };
  // Only an appended r.mesh loses its ridges and normals: given once, twice more or as rotated
  // copies, each lost keyword is named once per file, and a first r.mesh keeps its 2 ridges.
  const Case cases[] = {
      {"appended second",
       runConcatenate,
       {"-concatenate", "-in", "plain.mesh", "r.mesh"},
       "plain.merge.meshb",
       0,
       1},
      {"first kept", runConcatenate, {"-concatenate", "-in", "r.mesh", "plain.mesh"}, "r.merge.meshb", 2, 0},
      {"same file twice",
       runConcatenate,
       {"-concatenate", "-in", "r.mesh", "r.mesh", "r.mesh"},
       "r.merge.meshb",
       2,
       1},
      {"rotated copies",
       runDuplicate,
       {"-duplicate", "-in", "r.mesh", "-axis", "0", "0", "1", "-cent", "0", "0", "0", "-angle", "90", "180"},
       "r.merge.meshb",
       2,
       1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Removing the output first keeps an earlier case's file from passing this case's ridge count.
    std::filesystem::remove(path(c.output));
    ToolResult r = runTool(c.runner, c.args);
    ASSERT_EQ(r.code, 0) << r.output;
    auto times = [&](const std::string &line) {
      int n = 0;
      // Searching again from at+1 counts every occurrence of the line in the output.
      for (size_t at = r.output.find(line); at != std::string::npos; at = r.output.find(line, at + 1)) n++;
      return n;
    };
    EXPECT_EQ(times("  %% Ridges: 2 lines not kept where r.mesh is appended\n"), c.named) << r.output;
    EXPECT_EQ(times("  %% Normals: 1 line not kept where r.mesh is appended\n"), c.named) << r.output;
    EXPECT_EQ(times("  %% NormalAtVertices: 1 line not kept where r.mesh is appended\n"), c.named)
        << r.output;
    // Exactly three "not kept" lines per naming shows that no keyword besides these three is
    // reported.
    EXPECT_EQ(times("not kept"), 3 * c.named) << r.output;
    EXPECT_EQ(readMesh(path(c.output))->Rid.nbr, c.ridges);
  }
}
