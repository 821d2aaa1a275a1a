/*
 * Runs the repair tools (vertex merge, corner and edge insertion, reference change) on small
 * meshes written as text into the test's own folder. Each test checks four things: the exit code,
 * lines of the captured report, the exact list of files left in the folder, and the mesh read back
 * from the tool's output. The last two tests use -addedges to exercise the option scan shared by
 * the tools and the handling of very long paths.
 */
#include "tool_fixtures.h"

using RepairTools = ToolTest;

TEST_F(RepairTools, MergeVerticesWritesNothingWithoutDuplicates) {
  writeCube();
  ToolResult r = runTool(runMergeVertices, {"-mergevertices", "-in", "cube6.mesh"});
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("  Merge vertices: No vertex removed \n"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("  Thank you for using the merge of duplicated vertices of Lumoq 4\n"),
            std::string::npos);
  // With no duplicate vertex, the folder still holds only the two inputs, so no merged mesh is
  // written.
  EXPECT_EQ(files(), (std::vector<std::string>{"cube6.mesh", "cube6.sol"}));
}

TEST_F(RepairTools, MergeVerticesWithinADistance) {
  // Vertex 9 lies 1e-7 from vertex 1 and replaces it in the last tetrahedron.
  std::vector<Point> v = cubeVertices();
  std::vector<Tet> tets = cubeTets(v);
  v.push_back({1e-7, 0, 0});
  // The last tetrahedron keeps vertex 1 as its first node even after the orientation swap, so that
  // node now names the near copy 9, while vertex 1 stays in the other five tetrahedra.
  tets.back()[0] = 9;
  writeMeshText(path("near.mesh"), v, tets);
  ToolResult r = runTool(runMergeVertices, {"-mergevertices", "-in", "near.mesh"});
  // The default tolerance leaves the 1e-7 gap alone, and since nothing is removed no output
  // appears.
  EXPECT_FALSE(exists("near.merge.meshb")) << r.output;
  r = runTool(runMergeVertices, {"-mergevertices", "-in", "near.mesh", "-dist", "1e-6"});
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("  Merge vertices: 1 vertices are removed \n"), std::string::npos) << r.output;
  LumObjectPtr mesh = readMesh(path("near.merge.meshb"));
  // Nine vertices written, minus the one merged away, gives 8.
  EXPECT_EQ(mesh->Ver.nbr, 8);
  // Index 4*6 reads the first node of tetrahedron 6, the one edited above. It names vertex 1
  // again, so the copy 9 was folded into vertex 1.
  EXPECT_EQ(mesh->Tet.nod[4 * 6], 1);
}

TEST_F(RepairTools, AddListCornersAddsEachVertexOnce) {
  writeCube();
  ToolResult r = runTool(runAddListCorners, {"-addlistcorners", "-in", "cube6.mesh", "-idx", "5,5"});
  EXPECT_EQ(r.code, 0) << r.output;
  // Both copies of 5 are echoed as given; the duplicate is only dropped when the corners are
  // added.
  EXPECT_NE(r.output.find("  2 given values: 5 5 \n"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find(" Vertex 5 is already in the list of corners. \n"), std::string::npos) << r.output;
  LumObjectPtr mesh = readMesh(path("cube6.c.meshb"));
  ASSERT_EQ(mesh->Cor.nbr, 1);
  EXPECT_EQ(mesh->Cor.nod[1], 5);
}

TEST_F(RepairTools, AddListCornersKeepsRangesWithinTheVertices) {
  writeCube();
  ToolResult r =
      runTool(runAddListCorners, {"-addlistcorners", "-in", "cube6.mesh", "-idx", "7-2000000000,12"});
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("  3 given values: 7 8 12 \n"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Vertex 12 does not exist"), std::string::npos) << r.output;
  EXPECT_EQ(readMesh(path("cube6.c.meshb"))->Cor.nbr, 2);
}

TEST_F(RepairTools, ChangeRefGivesTheTruncatedReference) {
  std::vector<Point> v = cubeVertices();
  // The four triangles carry references 1, 3, 5 and 4.
  writeMeshText(path("skin.mesh"), v, {}, {{1, 2, 3, 1}, {1, 3, 4, 3}, {5, 6, 7, 5}, {5, 7, 8, 4}});
  ToolResult r = runTool(runChangeRef,
                         {"-changeref", "-in", "skin.mesh", "-typ", "Tri", "-from", "1,2-4", "-to", "7.9"});
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("  List of references to modify: 1 3 4 \n"), std::string::npos) << r.output;
  LumObjectPtr mesh = readMesh(path("skin.r.meshb"));
  ASSERT_EQ(mesh->Tri.nbr, 4);
  EXPECT_EQ(std::vector<int>(mesh->Tri.ref + 1, mesh->Tri.ref + 5), (std::vector<int>{7, 7, 5, 7}));
}

TEST_F(RepairTools, ChangeRefRefusesAnUnknownType) {
  writeCube();
  ToolResult r =
      runTool(runChangeRef, {"-changeref", "-in", "cube6.mesh", "-typ", "Foo", "-from", "1", "-to", "2"});
  // An unknown -typ gives exit code 2, and only cube6.mesh and cube6.sol remain.
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(files().size(), 2u);
}

TEST_F(RepairTools, AddEdgesAndCornersOfAPlanarSquare) {
  // Two triangles of a unit square: four boundary edges; the corners where edge references meet.
  writeSquareText(path("square.mesh"));
  ToolResult r = runTool(runAddCorners, {"-addcorners", "-in", "square.mesh"});
  EXPECT_EQ(r.code, 0) << r.output;
  LumObjectPtr mesh = readMesh(path("square.c.meshb"));
  // Edges 1-2 and 2-3 have reference 1, while 3-4 and 4-1 have reference 2. References change at
  // vertices 3 and 1 only, hence 2 corners.
  EXPECT_EQ(mesh->Cor.nbr, 2);
  r = runTool(runAddEdges, {"-addedges", "-in", "square.mesh"});
  EXPECT_EQ(r.code, 0) << r.output;
  // Each of the four boundary edges becomes one edge, whatever reference it has.
  EXPECT_EQ(readMesh(path("square.e.meshb"))->Edg.nbr, 4);
}

// The option scan of every tool: exact names, the last occurrence wins, flags anywhere, values checked.
TEST_F(RepairTools, OptionScanRules) {
  writeSquareText(path("wing.mesh"));
  struct Case {
    std::vector<std::string> args;
    const char *written; // the one file written, or null (an argument error, exit code 1)
    const char *message;
  };
  // The cases cover, in order: case-sensitive option names; .mesh appended to a bare -in; the last
  // -out wins; -ascii before -in; a .mesh in -out still giving .meshb without -ascii; -out with no
  // value; a missing -in.
  const Case cases[] = {
      {{"-in", "wing.mesh", "-Out", "b"}, nullptr, "  ERROR: unknown option -Out \n"},
      {{"-in", "wing"}, "wing.e.meshb", "  %% wing.mesh OPENED\n"},
      {{"-out", "first", "-in", "wing.mesh", "-out", "second"}, "second.meshb", ""},
      {{"-ascii", "-in", "wing.mesh"}, "wing.e.mesh", ""},
      {{"-in", "wing.mesh", "-out", "res.mesh"}, "res.meshb", ""},
      {{"-in", "wing.mesh", "-out"}, nullptr, "Argument missing, please check your command \n"},
      {{"-out", "x", "-ascii"}, nullptr, "  ERROR: -in is missing\n"},
  };
  for (const Case &c : cases) {
    std::vector<std::string> args = {"-addedges"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ToolResult r = runTool(runAddEdges, args);
    std::string label = testing::PrintToString(c.args);
    // A written file means exit code 0, and an argument error means exit code 1.
    EXPECT_EQ(r.code, c.written ? 0 : 1) << label << r.output;
    // An empty message is found at position 0, so those cases check the files only.
    EXPECT_NE(r.output.find(c.message), std::string::npos) << label << r.output;
    std::vector<std::string> expected = {"wing.mesh"};
    if (c.written) expected.push_back(c.written);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files(), expected) << label;
    // The output is removed so the next case starts from wing.mesh alone.
    if (c.written) std::filesystem::remove(path(c.written));
  }
}

// Names are not held in fixed buffers: a long path works as any other, and one beyond what the file
// library takes is refused by the reader, with no file written.
TEST_F(RepairTools, LongPaths) {
  struct Case {
    int folders;
    int code;
  };
  // Each folder level is 200 letters plus a slash: 4 levels make 804 characters, 6 make 1206.
  for (Case c : {Case{4, 0}, Case{6, 1}}) {
    std::string folder;
    for (int i = 0; i < c.folders; i++) folder += std::string(200, static_cast<char>('a' + i)) + "/";
    std::filesystem::create_directories(path(folder));
    writeSquareText(path(folder + "run.mesh"));
    ToolResult r = runTool(runAddEdges, {"-addedges", "-in", folder + "run.mesh"});
    EXPECT_EQ(r.code, c.code) << folder.size() << r.output;
    EXPECT_EQ(exists(folder + "run.e.meshb"), c.code == 0) << folder.size();
    // Only the readable case goes on to the overwrite check.
    if (c.code) continue;
    std::string before = readText(path(folder + "run.mesh"));
    // -out names the input itself, so the tool stops with code 1 and the input text stays byte for
    // byte.
    r = runTool(runAddEdges,
                {"-addedges", "-in", folder + "run.mesh", "-out", folder + "run.mesh", "-ascii"});
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_EQ(readText(path(folder + "run.mesh")), before);
  }
}
