// The tool operations that no option of lumoq4 selects, run through their functions.
#include "app/tools/tool_operations.h"
#include "tool_fixtures.h"

#include <cerrno>
#include <cmath>
#include <cstring>

using ToolOperations = ToolTest;

namespace {

// Assigning the runner to a Runner checks at compile time that it has the signature runTool calls.
Runner countEntities = runCountEntities;

// The lines of a text.
std::vector<std::string> linesOf(const std::string &text) {
  std::vector<std::string> lines;
  // Text after the last newline is dropped: "a\nb" gives only "a".
  for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

} // namespace

// -dr forces the dimension: 2 drops the named axis (the third only stops z from being written), 3 inserts a
// zero coordinate at it, and a mesh of that dimension already is left as it is.
TEST_F(ToolOperations, BasicIOKeepsOrChangesTheDimension) {
  writeCube();
  writeSquareText(path("square.mesh"));
  struct Case {
    const char *input, *dr[2];
    int dim;
    Point vertex7; // of the cube; the square has no vertex 7: its vertex 3 then
  };
  // The cube with -dr 2 3 or 2 1 keeps x and y of vertex 7, as (1,1,0), and 2.9 is truncated to 2.
  // The square with -dr 3 1 inserts x = 0, so its vertex 3 (1,1) becomes (0,1,1); with 3 3 it
  // becomes (1,1,0).
  const Case cases[] = {
      {"cube6.mesh", {nullptr, nullptr}, 3, {1, 1, 1}}, {"cube6.mesh", {"2", "3"}, 2, {1, 1, 0}},
      {"cube6.mesh", {"2", "1"}, 2, {1, 1, 0}},         {"cube6.mesh", {"2.9", "1"}, 2, {1, 1, 0}},
      {"square.mesh", {"3", "1"}, 3, {0, 1, 1}},        {"square.mesh", {"3", "3"}, 3, {1, 1, 0}},
      {"square.mesh", {"2", "1"}, 2, {1, 1, 0}},
  };
  for (const Case &c : cases) {
    std::vector<std::string> args = {"-in", c.input, "-out", "res", "-ascii"};
    // -dr and its two values are added only for the rows that give them.
    if (c.dr[0]) args.insert(args.end(), {"-dr", c.dr[0], c.dr[1]});
    SCOPED_TRACE(testing::PrintToString(args));
    ToolResult r = runTool(runBasicIO, args);
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("  %% Mesh written in res.mesh\n"), std::string::npos) << r.output;
    LumObjectPtr mesh = readMesh(path("res.mesh"));
    EXPECT_EQ(mesh->dim, c.dim);
    const bool cube = std::string(c.input) == "cube6.mesh";
    EXPECT_EQ(mesh->Ver.nbr, cube ? 8 : 4);
    // The cube is checked at vertex 7 and the square at vertex 3.
    EXPECT_EQ(vertexAt(mesh.get(), cube ? 7 : 3), c.vertex7);
    // The output is removed so each case reads its own result.
    std::filesystem::remove(path("res.mesh"));
  }
  // -dr 2 1 on the cube keeps y and z: its vertex 6 (1, 0, 1) becomes (0, 1).
  ToolResult r = runTool(runBasicIO, {"-in", "cube6.mesh", "-dr", "2", "1", "-out", "yz", "-ascii"});
  ASSERT_EQ(r.code, 0) << r.output;
  // The report names the axis that is dropped.
  EXPECT_NE(r.output.find("  remove x-axis \n"), std::string::npos) << r.output;
  EXPECT_EQ(vertexAt(readMesh(path("yz.mesh")).get(), 6), (Point{0, 1, 0}));
}

TEST_F(ToolOperations, BasicIONamesItsOutputAfterTheInput) {
  writeCube("wing", true);
  struct Case {
    std::vector<std::string> options;
    const char *written;
  };
  const Case cases[] = {
      {{}, "wing.o.meshb"}, {{"-ascii"}, "wing.o.mesh"}, {{"-out", "res.mesh"}, "res.meshb"}};
  for (const Case &c : cases) {
    std::vector<std::string> args = {"-in", "wing.meshb"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    ToolResult r = runTool(runBasicIO, args);
    EXPECT_EQ(r.code, 0) << r.output;
    std::vector<std::string> expected = {c.written, "wing.meshb", "wing.solb"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files(), expected) << testing::PrintToString(args);
    std::filesystem::remove(path(c.written));
  }
}

TEST_F(ToolOperations, BasicIORefusesWhatItCannotDo) {
  writeCube();
  struct Case {
    std::vector<std::string> args;
    int code;
    const char *said;
  };
  // -dr needs two values. A missing input reaches the reader, which reports error 2. An output
  // equal to the input is refused. A bare -in prints the launch line and the format help.
  const Case cases[] = {
      {{"-in", "cube6.mesh", "-dr", "2"}, 1, "Argument missing for -dr option, please check your command \n"},
      {{"-in", "cube6.mesh", "-dr", "two", "1"}, 1, "  ERROR: invalid value two for -dr \n"},
      {{"-out", "x", "-ascii"}, 1, "  ERROR: -in is missing \n"},
      {{"-in", "missing.mesh"}, 1, " lum_OpenMesh failed error   2 : "},
      {{"-in", "cube6.mesh", "-out", "cube6.mesh", "-ascii"},
       1,
       "  ERROR: the output cube6.mesh would overwrite the input cube6.mesh \n"},
      {{"-in"}, 1, "  Launching the basic IO mode\n  ERROR: missing arguments\n  The format is lumoq4 -in "},
  };
  for (const Case &c : cases) {
    ToolResult r = runTool(runBasicIO, c.args);
    EXPECT_EQ(r.code, c.code) << r.output;
    EXPECT_NE(r.output.find(c.said), std::string::npos) << r.output;
    // No refusal writes a file, so only cube6.mesh and cube6.sol remain.
    EXPECT_EQ(files(), (std::vector<std::string>{"cube6.mesh", "cube6.sol"}));
  }
}

TEST_F(ToolOperations, CountEntitiesListsReferencesAndRefusesAnUnknownType) {
  std::vector<Point> v = cubeVertices();
  // The triangles carry references 1, 4 and 4.
  writeMeshText(path("cube.mesh"), v, cubeTets(v), {{1, 2, 3, 1}, {1, 3, 4, 4}, {5, 6, 7, 4}});
  struct Case {
    std::vector<std::string> options;
    int code;
    std::vector<std::string> said;
  };
  // The range 2-1000000000 covers reference 4, giving 2 triangles; 5-1000000000 covers none,
  // giving 0. All six tetrahedra have reference 1. An unknown type gives code 2, and a missing
  // -typ or a bad or missing -ref gives code 1.
  const Case cases[] = {
      {{"-typ", "Tri"},
       0,
       {"Reference      1 :         1 elements \n Triangle          Reference      4 :         2 elements \n",
        "sum =         3 elements \n"}},
      {{"-typ", "Tri", "-ref", "4"}, 0, {"sum =         2 elements \n"}},
      {{"-typ", "Tri", "-ref", "2-1000000000"}, 0, {"sum =         2 elements \n"}},
      {{"-typ", "Tri", "-ref", "5-1000000000"}, 0, {"sum =         0 elements \n"}},
      {{"-typ", "Tet"}, 0, {"Reference      1 :         6 elements \n"}},
      {{"-typ", "Xyz"}, 2, {"Xyz"}},
      {{}, 1, {"  ERROR: -typ is missing \n"}},
      {{"-typ", "Tri", "-ref", "a-b"}, 1, {"  ERROR: invalid value a-b for -ref \n"}},
      {{"-typ", "Tri", "-ref"}, 1, {"Argument missing, please check your command \n"}},
  };
  for (const Case &c : cases) {
    std::vector<std::string> args = {"-countentities", "-in", "cube.mesh"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    SCOPED_TRACE(testing::PrintToString(args));
    ToolResult r = runTool(countEntities, args);
    EXPECT_EQ(r.code, c.code) << r.output;
    for (const std::string &text : c.said) EXPECT_NE(r.output.find(text), std::string::npos) << r.output;
    if (c.code == 0) {
      const std::string farewell = "  Thank you for using the count entitites mode of Lumoq 4\n";
      // A successful count ends exactly with the farewell line; nothing is printed after it.
      EXPECT_EQ(r.output.substr(r.output.size() - farewell.size()), farewell);
    }
  }
}

TEST(ToolOperationsHelp, GeneralUsageAndHelpListTheTools) {
  testing::internal::CaptureStdout();
  usageGeneral();
  const std::vector<std::string> usage = linesOf(testing::internal::GetCapturedStdout());
  // The usage text is exactly 30 lines, so adding or removing a tool changes this count.
  ASSERT_EQ(usage.size(), 30u);
  EXPECT_EQ(usage[0], "  Usage : ");
  EXPECT_EQ(usage[1], " -in                  : basic operations with no read (-nr) ");
  EXPECT_EQ(usage[2],
            " -addcorners          : add corners (that belong to at least 3 surface ids (2 edge ids) in "
            "3D (resp. 2D)) ");
  EXPECT_EQ(usage[7], " -checksurf           : surface reconstruction ");
  EXPECT_EQ(usage[11], " -duplicate           : duplicate meshes ");
  EXPECT_EQ(usage[14], " -h / -help           : detailed help of all modes ");
  EXPECT_EQ(usage[18], " -rad                 : radial distance (slice with a cylinder)");
  EXPECT_EQ(usage[20], " -transform           : transform mesh (scaling, translation) ");
  EXPECT_EQ(usage[21], " ");
  EXPECT_EQ(usage[27], " ");
  EXPECT_EQ(usage[28], "  Thank you for using lumpp");
  EXPECT_EQ(usage[29], " ");

  testing::internal::CaptureStdout();
  EXPECT_EQ(helpAllModes(), 0);
  const std::string help = testing::internal::GetCapturedStdout();
  std::vector<std::string> titles;
  // A title is a line that starts with '-', cut at its first ':'; for example "-countentities:
  // count entities" gives "-countentities".
  for (const std::string &line : linesOf(help))
    if (line.size() > 1 && line[0] == '-') titles.push_back(line.substr(0, line.find(':')));
  EXPECT_EQ(titles,
            (std::vector<std::string>{"-addcorners", "-addlistcorners", "-addedges", "-capping", "-changeref",
                                      "-checksurf", "-concatenate", "-concatenatesol", "-countentities",
                                      "-extractfields", "-duplicate", "-extr", "-mergevertices", "-minimesh",
                                      "-plotline", "-rad", "-rotate", "-transform"}));
  EXPECT_NE(
      help.find("-countentities: count entities \n  The format is lumoq4 -countentities -in xxx.mesh[b] -typ "
                "Typ (-ref Refs)\n"),
      std::string::npos);
  EXPECT_NE(help.find("-extractfields: extract solutions fields\n  The format is lumoq4 -extractfields"),
            std::string::npos);
  const std::string farewell = "  \n  Thank you for using lumpp\n \n";
  // The help ends exactly with this farewell.
  EXPECT_EQ(help.substr(help.size() - farewell.size()), farewell);
}

// Tetrahedron k is made of the vertices 4k-3 to 4k; every digit of the coordinates is written.
TEST_F(ToolOperations, TetrahedraWriterWritesEachTetrahedronWithItsOwnVertices) {
  std::vector<double> crd;
  // Vertex v is (0.1v, (v%2)/3, v/4), where v/4 is integer division and gives 0 or 1. Vertex 1 is
  // (0.1, 1/3, 0).
  for (int v = 0; v < 8; v++) crd.insert(crd.end(), {0.1 * v, v % 2 / 3.0, v / 4 * 1.0});
  const double *data = crd.data();
  const int n = 2;
  testing::internal::CaptureStdout();
  // The count and the coordinate array are passed by pointer, so the writer can be given null for
  // either.
  EXPECT_EQ(writeTetrahedraAscii(path("tets.mesh").c_str(), &n, &data), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "write mesh: " + path("tets.mesh") + "\n");
  const std::string text = readText(path("tets.mesh"));
  // rfind with start 0 tests that the text begins with this header and the first vertex line.
  EXPECT_EQ(text.rfind("MeshVersionFormatted 2\n  \nDimension\n3\n\nVertices \n8 \n0 0 0 1 \n", 0), 0u)
      << text;
  // 17 significant digits write 0.1 and 1/3 so they read back as the same doubles.
  EXPECT_NE(text.find("\n0.10000000000000001 0.33333333333333331 0 1 \n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nTetrahedra \n2 \n1 2 3 4 1  \n5 6 7 8 1  \n\nEnd \n\n"), std::string::npos) << text;
  LumObjectPtr mesh = readMesh(path("tets.mesh"));
  ASSERT_EQ(mesh->Ver.nbr, 8);
  EXPECT_EQ(mesh->Tet.nbr, 2);
  for (int v = 1; v <= 8; v++)
    for (int k = 0; k < 3; k++) EXPECT_EQ(mesh->crdVer[3 * v + k], crd[3 * (v - 1) + k]) << v << " " << k;

  // A file that cannot be created is reported to the caller; nothing is written.
  testing::internal::CaptureStdout();
  // The missing folder makes the open fail: the writer returns 1 and prints the system message for
  // ENOENT.
  EXPECT_EQ(writeTetrahedraAscii(path("no/such/dir.mesh").c_str(), &n, &data), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "write mesh: " + path("no/such/dir.mesh") +
                                                        "\nError opening file! " + path("no/such/dir.mesh") +
                                                        ": " + strerror(ENOENT) + "\n");
  // Only the file from the first call exists; the failed call left nothing behind.
  EXPECT_EQ(files(), (std::vector<std::string>{"tets.mesh"}));
}

// Arguments that give no tetrahedra to write are refused: the writer says why, returns 1 and leaves the file
// as it was (an empty mesh, or coordinates the readers refuse, are never written).
TEST_F(ToolOperations, TetrahedraWriterRefusesArgumentsThatGiveNoTetrahedra) {
  // 24 values are 8 vertices of 3 coordinates each.
  std::vector<double> crd(24, 0.5);
  std::vector<double> notANumber = crd, infinite = crd;
  // Index 7 is the y coordinate of vertex 3, and index 23 is the z coordinate of vertex 8, as the
  // messages name them.
  notANumber[7] = std::nan("");
  infinite[23] = -HUGE_VAL;
  const double *data = crd.data(), *nan = notANumber.data(), *inf = infinite.data(), *none = nullptr;
  const int two = 2, negative = -1;
  struct Row {
    const char *what;
    const int *n;
    const double *const *crd;
    const char *said;
  };
  // A null count, a null pointer to the array and a pointer to a null array all give the same
  // message.
  const Row rows[] = {
      {"a negative count", &negative, &data, "a negative number of tetrahedra (-1)"},
      {"no count", nullptr, &data, "no tetrahedra given"},
      {"no coordinate array", &two, nullptr, "no tetrahedra given"},
      {"a null coordinate array", &two, &none, "no tetrahedra given"},
      {"a coordinate that is not a number", &two, &nan, "vertex 3 has a coordinate that is not finite"},
      {"an infinite coordinate", &two, &inf, "vertex 8 has a coordinate that is not finite"},
  };
  const std::string name = path("tets.mesh");
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    // Each row first rewrites the file with "kept", so leaving the file untouched is checked row
    // by row.
    std::ofstream(name) << "kept\n";
    testing::internal::CaptureStdout();
    EXPECT_EQ(writeTetrahedraAscii(name.c_str(), row.n, row.crd), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "write mesh: " + name + "\nError writing file " + name + ": " + row.said + "\n");
    EXPECT_EQ(readText(name), "kept\n");
    EXPECT_EQ(files(), (std::vector<std::string>{"tets.mesh"}));
  }
}
