/*
 * Tests the capping drivers, which cut a volume mesh by a plane or by a radial distance, write the
 * section mesh, and write a solution file beside it when the mesh carries vertex fields. Each test
 * builds the Volumes mesh and calls lum_CappingByPlaneAndWrite or
 * lum_CappingByRadialDistanceAndWrite inside `printed`, which captures standard output. It then
 * checks the printed lines, the files left in a ScratchDir, and the mesh read back with
 * lum_OpenMesh. Other tests check how CappingSolutionName maps mesh names to solution names. The
 * rest cover the failure paths: a solution name equal to the mesh name, a missing folder, a
 * directory at the solution path, and a folder locked by another process while an LumOutputGroup
 * commits.
 */
#include "lummsh/editing/editing.h"

#include "edits_fixtures.h"
#include "file_fixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using edits::Mesh;
using edits::printed;

// A unit-cube hexahedron (vertices 1-8) and two tetrahedra beside it, at x in [2, 3] and [5, 6].
struct Volumes : Mesh {
  // Vertices 1-8 are the unit cube's corners in the hexahedron's node order. Each pass of the loop
  // adds a tetrahedron's four vertices (x,0,0), (x+1,0,0), (x,1,0), (x,0,1), so x = 2 gives
  // vertices 9-12 and x = 5 gives 13-16.
  Volumes() : Mesh(3) {
    std::vector<double> xyz = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};
    for (double x : {2.0, 5.0}) xyz.insert(xyz.end(), {x, 0, 0, x + 1, 0, 0, x, 1, 0, x, 0, 1});
    points(xyz);
    elements(LUM_TYP_HEX, {1, 2, 3, 4, 5, 6, 7, 8}, {7});
    // Both tetrahedra carry reference 3 and the hexahedron carries 7, so only connectivity
    // separates the two tetrahedra's sections, which the component test relies on.
    elements(LUM_TYP_TET, {9, 10, 11, 12, 13, 14, 15, 16}, {3, 3});
  }
};

// access with F_OK also returns true for a directory, not only for a regular file.
bool exists(const std::string &path) {
  return access(path.c_str(), F_OK) == 0;
}

TEST(CappingDrivers, PlaneSectionOfTetrahedraThenHexahedra) {
  ScratchDir dir;
  Volumes mesh;
  // The checks below place every cut vertex at z = 0.5, the plane 0 x + 0 y + 1 z - 0.5 = 0, which
  // crosses all three solids halfway up.
  const double plane[4] = {0, 0, 1, -0.5};
  const std::string name = dir / "cap.meshb";
  std::string out =
      printed([&] { EXPECT_EQ(lum_CappingByPlaneAndWrite(mesh.object, name.c_str(), plane, 0), 0); });
  // rfind with position 0 can only match at the start, so this asserts that the output begins with
  // the parameter line.
  EXPECT_EQ(out.rfind("  CutPlane plane parameters: 0 0 1 -0.5 \n", 0), 0u) << out;
  EXPECT_NE(out.find("  %% Mesh written in " + name + "\n"), std::string::npos) << out;
  Mesh back;
  LumStatus status{};
  ASSERT_EQ(lum_OpenMesh(back.object, name.c_str(), &status), LUM_SUCCESS);
  // Each tetrahedron gives one triangle (3 vertices), the hexahedron a square of 4 vertices after them.
  EXPECT_GE(back.object->Ver.nbr, 10);
  // Each tetrahedron gives one triangle and the hexahedron's square at least two: 1 + 1 + 2 = 4
  // triangles over 3 + 3 + 4 = 10 vertices.
  EXPECT_GE(back.object->Tri.nbr, 4);
  // crdVer holds x, y, z of 1-based vertex v at 3v, 3v+1 and 3v+2.
  for (int v = 1; v <= back.object->Ver.nbr; v++) EXPECT_NEAR(back.object->crdVer[3 * v + 2], 0.5, 1e-12);
  // Vertices 1-6 come from the tetrahedra's sections, which are written before the hexahedron's,
  // so they lie at x >= 2 and the rest lie within the cube.
  for (int v = 1; v <= 6; v++) EXPECT_GE(back.object->crdVer[3 * v], 2.0);
  for (int v = 7; v <= back.object->Ver.nbr; v++) EXPECT_LE(back.object->crdVer[3 * v], 1.0);
  // The mesh has no field here, so no solution file is written beside the mesh.
  EXPECT_FALSE(exists(dir / "cap.solb"));
}

TEST(CappingDrivers, ConnectedPiecesAndSolutionFile) {
  ScratchDir dir;
  Volumes mesh;
  // Slot 0 is unused, and vertex v carries the value v, matching a field of 16 entities indexed
  // from 1.
  std::vector<double> values(17, 0.0);
  for (int v = 1; v <= 16; v++) values[v] = v;
  fixtures::append(mesh.object->Ver.sol, fixtures::field(3, LUM_SCALAR, 16, 1, values, "", 0));
  const double plane[4] = {0, 0, 1, -0.5};
  const std::string name = dir / "cap.meshb";
  // The last argument is 1 here instead of 0, and with it the triangles read back are expected to
  // carry references numbered per connected piece.
  std::string out = printed([&] { lum_CappingByPlaneAndWrite(mesh.object, name.c_str(), plane, 1); });
  // The solution's name comes from the mesh name: cap.meshb gives cap.solb in the same folder.
  EXPECT_NE(out.find("  %% Solution written in " + dir / "cap.solb" + "\n"), std::string::npos) << out;
  Mesh back;
  LumStatus status{};
  ASSERT_EQ(lum_OpenMesh(back.object, name.c_str(), &status), LUM_SUCCESS);
  std::vector<int> refs = back.refs(back.object->Tri);
  // The two tetrahedra's triangles are components 1 and 2; the hexahedron's numbering starts again at 1.
  EXPECT_EQ(refs[0], 1);
  EXPECT_EQ(refs[1], 2);
  for (size_t t = 2; t < refs.size(); t++) EXPECT_EQ(refs[t], 1);
}

TEST(CappingDrivers, NothingCutWritesNothing) {
  ScratchDir dir;
  Volumes mesh;
  // z = 7 lies above the whole mesh (z in [0, 1]), so nothing is cut. The call still returns 0,
  // prints only the plane, and creates no file.
  const double plane[4] = {0, 0, 1, -7};
  const std::string name = dir / "none.meshb";
  std::string out =
      printed([&] { EXPECT_EQ(lum_CappingByPlaneAndWrite(mesh.object, name.c_str(), plane, 0), 0); });
  EXPECT_EQ(out, "  CutPlane plane parameters: 0 0 1 -7 \n");
  EXPECT_FALSE(exists(name));
}

TEST(CappingDrivers, RadialSectionKeepsTheCallersAxis) {
  ScratchDir dir;
  Volumes mesh;
  // The axis is not of unit length. The printed lines and axis[2] afterwards show that the call
  // does not rescale the caller's array.
  double axis[3] = {0, 0, 2};
  const double centre[3] = {0, 0, 0};
  const std::string name = dir / "rad.mesh";
  std::string out = printed([&] {
    EXPECT_EQ(lum_CappingByRadialDistanceAndWrite(mesh.object, name.c_str(), axis, centre, 0.5), 0);
  });
  EXPECT_EQ(out.rfind("  Center parameters: 0 0 0 \n  Axis   parameters: 0 0 2 \n"
                      "  Normalized Axis parameters: 0 0 2 \n",
                      0),
            0u)
      << out;
  EXPECT_EQ(axis[2], 2);
  EXPECT_TRUE(exists(name));
}

TEST(CappingDrivers, SolutionNames) {
  // Each pair is a mesh name and its expected solution name. The dir.mesh/out case shows that the
  // folder part keeps its .mesh and out simply gains .solb.
  const std::pair<std::string, std::string> names[] = {
      {"out.meshb", "out.solb"},   {"a/b.mesh", "a/b.solb"},
      {"out", "out.solb"},         {"dir.mesh/out", "dir.mesh/out.solb"},
      {"r.sol.x.mesh", "r.sol.x"}, {"res.solb", "res.solb"}};
  for (const auto &n : names) EXPECT_EQ(CappingSolutionName(n.first), n.second) << n.first;
}

TEST(CappingDrivers, SolutionThatWouldOverwriteTheMeshIsRefused) {
  ScratchDir dir;
  Volumes mesh;
  fixtures::append(mesh.object->Ver.sol,
                   fixtures::field(3, LUM_SCALAR, 16, 1, std::vector<double>(17, 1.0), "", 0));
  const double plane[4] = {0, 0, 1, -0.5};
  // By the table above, res.solb maps to itself, so the solution would overwrite the mesh. The
  // call fails and leaves nothing at that path.
  const std::string name = dir / "res.solb";
  printed([&] { EXPECT_EQ(lum_CappingByPlaneAndWrite(mesh.object, name.c_str(), plane, 0), LUM_FAILURE); });
  EXPECT_FALSE(exists(name));
}

} // namespace

namespace {

TEST(CappingDrivers, MeshThatCannotBeWrittenIsAFailure) {
  ScratchDir dir;
  Volumes mesh;
  const double plane[4] = {0, 0, 1, -0.5};
  // The folder does not exist, so writing fails, the call returns LUM_FAILURE, and no file is
  // left.
  const std::string name = dir / "missing-folder/res.meshb";
  printed([&] { EXPECT_EQ(lum_CappingByPlaneAndWrite(mesh.object, name.c_str(), plane, 0), LUM_FAILURE); });
  EXPECT_FALSE(exists(name));
}

} // namespace

namespace {

// The section and its solution appear together: a solution that cannot be written takes the mesh with it.
TEST(CappingDrivers, SolutionThatCannotBeWrittenLeavesNoMesh) {
  ScratchDir dir;
  Volumes mesh;
  fixtures::append(mesh.object->Ver.sol,
                   fixtures::field(3, LUM_SCALAR, 16, 1, std::vector<double>(17, 1.0), "", 0));
  // A directory at the solution's path makes opening it fail with "not a regular file".
  mkdir((dir / "cap.solb").c_str(), 0755);
  const double plane[4] = {0, 0, 1, -0.5};
  const std::string name = dir / "cap.meshb";
  const std::string out = printed(
      [&] { EXPECT_EQ(lum_CappingByPlaneAndWrite(mesh.object, name.c_str(), plane, 0), LUM_FAILURE); });
  EXPECT_NE(out.find(" lum_WriteSolution failed error   2 : Cannot open solution file " + dir / "cap.solb" +
                     ": not a regular file\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find(" written in "), std::string::npos) << "the mesh was never written: " << out;
  EXPECT_FALSE(exists(name));
}

// The section and its solution are said written by the commit that writes them, in the group of the
// caller's run, never before it: a folder that another process (here the test) holds past the wait leaves
// no line that says a file written; one let go during the wait has the files said written after the wait.
TEST(CappingDrivers, TheSectionIsSaidWrittenOnlyOnceItIs) {
  struct Row {
    const char *what;
    bool letGo;
  };
  // The first row keeps the lock for the whole wait, so the commit gives up. The second row
  // releases it as soon as the group starts waiting, so the commit goes through.
  for (const Row &row : {Row{"held past the wait", false}, Row{"let go during the wait", true}}) {
    SCOPED_TRACE(row.what);
    ScratchDir dir;
    const std::string folder = dir / "d";
    mkdir(folder.c_str(), 0755);
    Volumes mesh;
    fixtures::append(mesh.object->Ver.sol,
                     fixtures::field(3, LUM_SCALAR, 16, 1, std::vector<double>(17, 1.0), "", 0));
    // The test holds an exclusive flock on the folder through its own descriptor. flock locks
    // belong to open file descriptions, so the group's own open of the folder conflicts with it
    // even within this process.
    const int held = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    LumOutputGroup group;
    // The 20 ms wait keeps the held row short. The hook runs at each commit step and, in the
    // let-go row, releases the lock once the group reports waiting for it.
    group.lockWaitForTest(std::chrono::milliseconds(20));
    group.onCommitStepForTest([&](LumOutputGroup::CommitStep step, const std::string &) {
      if (step == LumOutputGroup::CommitStep::WaitingForLock && row.letGo) flock(held, LOCK_UN);
    });
    const double plane[4] = {0, 0, 1, -0.5};
    const std::string name = folder + "/cap.meshb", solution = folder + "/cap.solb";
    // This starts at the opposite of the expected result, so the check fails if commit is never
    // reached.
    bool committed = !row.letGo;
    const std::string out = printed([&] {
      // With a group, the call only stages the files and returns success even in the held row. The
      // files appear, and are said written, only during commit.
      EXPECT_EQ(lum_CappingByPlaneAndWrite(mesh.object, name.c_str(), plane, 0, &group), LUM_SUCCESS);
      committed = group.commit();
    });
    // Closing the descriptor releases the lock that the first row still holds.
    close(held);
    EXPECT_EQ(committed, row.letGo) << out;
    EXPECT_EQ(exists(name), row.letGo);
    EXPECT_EQ(exists(solution), row.letGo);
    const size_t wait = out.find("  %% Folder " + folder + " is locked by another process");
    const size_t meshSaid = out.find("  %% Mesh written in " + name + "\n  Dimension 3  \n");
    const size_t solutionSaid = out.find("  %% Solution written in " + solution + "\n");
    // Both rows must report the lock wait, whether or not the commit later succeeds.
    ASSERT_NE(wait, std::string::npos) << out;
    EXPECT_EQ(meshSaid != std::string::npos, row.letGo) << out;
    EXPECT_EQ(solutionSaid != std::string::npos, row.letGo) << out;
    if (row.letGo) {
      // In the let-go row the wait line comes first, then the mesh line, then the solution line.
      EXPECT_LT(wait, meshSaid) << out;
      EXPECT_LT(meshSaid, solutionSaid) << out;
      EXPECT_EQ(out.substr(out.size() - 2), "\n\n") << "the solution's degrees end the text: " << out;
    }
  }
}

} // namespace
