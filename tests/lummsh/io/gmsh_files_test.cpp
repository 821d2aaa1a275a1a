// Gmsh's high-order files (tests/data/gmsh, made by Gmsh from the .geo beside them): lines holding the nodes
// of a higher degree under a linear keyword are refused with the keyword and ordering block to write instead
// (serendipity elements, which have no keyword, by name), and the ordering blocks the README gives make
// Gmsh's straight boxes and plates read with Jacobians of 1 and its curved ball with positive ones. Where
// Gmsh is installed, the installed version's files are checked the same way.
#include "file_fixtures.h"
#include "lummsh/io/mesh_io.h"
#include "lummsh/validity/validity.h"
#include "mesh_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using fixtures::newObject;
using fixtures::Object;

const std::string GMSH_DATA = LUM_TEST_DATA "/gmsh/";

// The ordering blocks of the README's section "Meshes from Gmsh", by keyword: each indented block whose first
// line names an ordering keyword, as a user would paste it.
std::map<std::string, std::string> readmeOrderingBlocks() {
  std::ifstream in(LUM_SOURCE_DIR "/README.md");
  std::map<std::string, std::string> blocks;
  std::string line, current;
  bool inSection = false;
  while (std::getline(in, line)) {
    if (line.rfind("## ", 0) == 0) inSection = line == "## Meshes from Gmsh";
    if (!inSection || line.rfind("    ", 0) != 0) {
      current.clear();
      continue;
    }
    const std::string text = line.substr(4);
    if (current.empty() && text.size() > 8 && text.compare(text.size() - 8, 8, "Ordering") == 0)
      current = text;
    if (!current.empty()) blocks[current] += text + "\n";
  }
  return blocks;
}

// `text` with the keyword lines `renames` renamed (Gmsh indents its keywords) and `added` put before End.
std::string edited(const std::string &text, const std::vector<std::pair<std::string, std::string>> &renames,
                   const std::string &added) {
  std::istringstream in(text);
  std::string out, line;
  while (std::getline(in, line)) {
    const std::string word = line.substr(std::min(line.find_first_not_of(' '), line.size()));
    for (const auto &rename : renames)
      if (word == rename.first) line = rename.second;
    if (word == "End") out += added;
    out += line + "\n";
  }
  return out;
}

// The smallest and largest Jacobian sample over the elements of `typ`, computed as key J does.
std::pair<double, double> jacobianRange(LumObject *mesh, EntTyp typ) {
  int degree = 0;
  lum_ComputeSurfaceJacobians(mesh, &degree);
  lum_ComputeVolumeJacobians(mesh, &degree);
  const LumEntityArrays &arrays = lum_Arrays(mesh, *lum_KindOfTyp(typ));
  if (!arrays.jac || arrays.jac->nbrEnt != arrays.nbr) return {0, 0};
  const double *first = arrays.jac->values + arrays.jac->nbrNod;
  const auto range = std::minmax_element(first, first + int64_t(arrays.nbr) * arrays.jac->nbrNod);
  return {*range.first, *range.second};
}

struct GmshFile {
  const char *name;
  int dimension;                                            // of the mesh Gmsh makes from the .geo
  std::vector<std::pair<std::string, std::string>> renames; // each high-order keyword to its own
  std::vector<std::string> blocks;                          // the README's blocks to add
  std::vector<EntTyp> kinds;                                // the renamed element kinds
  std::vector<EntTyp> jacobians; // those whose Jacobians are checked
  bool straight = true;          // Jacobians of 1; curved elements have positive ones
};

// The kinds whose nodes Gmsh lists in another order than lumoq4's.
bool gmshReorders(EntTyp typ) {
  return typ == lum_ShapeDeg2Typ(LUM_HEX, 2) || typ == lum_ShapeDeg2Typ(LUM_TET, 3);
}

const std::vector<std::pair<std::string, std::string>> kP3Renames = {
    {"Edges", "EdgesP3"}, {"Triangles", "TrianglesP3"}, {"Tetrahedra", "TetrahedraP3"}};

const std::vector<GmshFile> &gmshFiles() {
  static const std::vector<GmshFile> files = {
      {"box_p3",
       3,
       kP3Renames,
       {"TetrahedraP3Ordering"},
       {lum_ShapeDeg2Typ(LUM_EDGE, 3), lum_ShapeDeg2Typ(LUM_TRI, 3), lum_ShapeDeg2Typ(LUM_TET, 3)},
       {lum_ShapeDeg2Typ(LUM_TET, 3)}},
      {"ball_p3",
       3,
       kP3Renames,
       {"TetrahedraP3Ordering"},
       {lum_ShapeDeg2Typ(LUM_EDGE, 3), lum_ShapeDeg2Typ(LUM_TRI, 3), lum_ShapeDeg2Typ(LUM_TET, 3)},
       {lum_ShapeDeg2Typ(LUM_TET, 3)},
       false},
      {"box_q2",
       3,
       {{"Quadrilaterals", "QuadrilateralsQ2"}, {"Hexahedra", "HexahedraQ2"}},
       {"QuadrilateralsQ2Ordering", "HexahedraQ2Ordering"},
       {lum_ShapeDeg2Typ(LUM_QUA, 2), lum_ShapeDeg2Typ(LUM_HEX, 2)},
       {lum_ShapeDeg2Typ(LUM_QUA, 2), lum_ShapeDeg2Typ(LUM_HEX, 2)}},
      {"plate_q2",
       2,
       {{"Quadrilaterals", "QuadrilateralsQ2"}},
       {"QuadrilateralsQ2Ordering"},
       {lum_ShapeDeg2Typ(LUM_QUA, 2)},
       {lum_ShapeDeg2Typ(LUM_QUA, 2)}},
      {"plate_p3",
       2,
       {{"Edges", "EdgesP3"}, {"Triangles", "TrianglesP3"}},
       {"TrianglesP3Ordering"},
       {lum_ShapeDeg2Typ(LUM_EDGE, 3), lum_ShapeDeg2Typ(LUM_TRI, 3)},
       {lum_ShapeDeg2Typ(LUM_TRI, 3)}},
  };
  return files;
}

// Reads `text` as a mesh file: the read's code and message.
std::pair<int, std::string> readText(const ScratchDir &dir, const std::string &text, Object *mesh) {
  const std::string name = dir / "gmsh.mesh";
  writeBytes(name, text);
  LumStatus status{};
  *mesh = newObject();
  const int code = lum_OpenMesh(mesh->get(), name.c_str(), &status);
  return {code, status.message};
}

} // namespace

// The refusal names what to write instead, keyword after keyword as a user renames them.
TEST(GmshFiles, HighOrderNodesUnderLinearKeywordsAreRefusedWithTheKeywordToWrite) {
  ScratchDir dir;
  const std::string name = dir / "gmsh.mesh";
  auto message = [&](const char *keyword, int numbers, int record, int nodes, const char *degreeKeyword) {
    return "Error while reading " + std::string(keyword) + " in mesh file " + name + ": its lines hold " +
           std::to_string(numbers) + " numbers where a record has " + std::to_string(record) +
           "; write elements of " + std::to_string(nodes) + " nodes under " + degreeKeyword +
           ", with their node order under " + degreeKeyword +
           "Ordering (see \"Meshes from Gmsh\" in the README)\n";
  };
  // Gmsh's serendipity elements, which no keyword holds: the element named, and the complete one to make.
  auto serendipity = [&](const char *keyword, int numbers, int record, const char *element, int nodes,
                         const char *completeKeyword) {
    return "Error while reading " + std::string(keyword) + " in mesh file " + name + ": its lines hold " +
           std::to_string(numbers) + " numbers where a record has " + std::to_string(record) +
           "; elements of " + std::to_string(numbers - 1) + " nodes are serendipity " + element +
           " (Gmsh's incomplete second order), which no keyword holds: make complete ones of " +
           std::to_string(nodes) + " nodes (Gmsh: Mesh.SecondOrderIncomplete = 0) and write them under " +
           completeKeyword + " (see \"Meshes from Gmsh\" in the README)\n";
  };
  const std::string box = readBytes(GMSH_DATA + "box_q2.mesh"),
                    plate = readBytes(GMSH_DATA + "plate_p3.mesh"),
                    ball = readBytes(GMSH_DATA + "ball_p3.mesh"),
                    plateQ8 = readBytes(GMSH_DATA + "plate_q8.mesh"),
                    boxH20 = readBytes(GMSH_DATA + "box_h20.mesh");
  for (const std::string *text : {&box, &plate, &ball, &plateQ8, &boxH20}) ASSERT_FALSE(text->empty());
  struct Case {
    std::string text, message;
  };
  const Case cases[] = {
      {box, message("Quadrilaterals", 10, 5, 9, "QuadrilateralsQ2")},
      {edited(box, {{"Quadrilaterals", "QuadrilateralsQ2"}}, ""),
       message("Hexahedra", 28, 9, 27, "HexahedraQ2")},
      {plate, message("Edges", 5, 3, 4, "EdgesP3")},
      {edited(plate, {{"Edges", "EdgesP3"}}, ""), message("Triangles", 11, 4, 10, "TrianglesP3")},
      {edited(ball, {{"Edges", "EdgesP3"}, {"Triangles", "TrianglesP3"}}, ""),
       message("Tetrahedra", 21, 5, 20, "TetrahedraP3")},
      {plateQ8, serendipity("Quadrilaterals", 9, 5, "quadrilaterals", 9, "QuadrilateralsQ2")},
      {boxH20, serendipity("Hexahedra", 21, 9, "hexahedra", 27, "HexahedraQ2")},
      // Nodes that make no element of the shape: the refusal alone.
      {edited(plate, {{"Edges", "EdgesP3"}, {"Triangles", "Quadrilaterals"}}, ""),
       "Error while reading Quadrilaterals in mesh file " + name +
           ": its lines hold 11 numbers where a record has 5\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.message);
    Object mesh;
    const auto read = readText(dir, c.text, &mesh);
    EXPECT_EQ(read.first, LUM_FAILURE);
    EXPECT_EQ(read.second, c.message);
    EXPECT_EQ(mesh->Ver.nbr, 0);
  }
}

// With the README's blocks pasted in, every element of Gmsh's straight boxes and plates has Jacobians of 1,
// and every element of its curved ball positive ones; without them, the hexahedra and tetrahedra read in the
// default order are inverted, while Gmsh's quadrilaterals, triangles and edges, which follow that order, read
// the same.
TEST(GmshFiles, ReadmeOrderingBlocksGiveJacobiansOfOne) {
  ScratchDir dir;
  const std::map<std::string, std::string> blocks = readmeOrderingBlocks();
  ASSERT_EQ(blocks.size(), 4u);
  const bool gmsh = gmshCheck(GMSH_DATA + "box_q2.mesh").ran;
  for (const GmshFile &file : gmshFiles()) {
    // The checked-in file, and the one the installed Gmsh makes from the same .geo.
    std::vector<std::string> sources = {GMSH_DATA + file.name + ".mesh"};
    if (gmsh) {
      int code = 0;
      const std::string made = dir / (std::string(file.name) + ".mesh");
      const std::string out = runProgram("gmsh -" + std::to_string(file.dimension) + " '" + GMSH_DATA +
                                             file.name + ".geo' -o '" + made + "'",
                                         &code);
      ASSERT_EQ(code, 0) << out;
      sources.push_back(made);
    }
    for (const std::string &source : sources) {
      const std::string text = readBytes(source);
      ASSERT_FALSE(text.empty()) << source;
      std::string added;
      for (const std::string &block : file.blocks) {
        ASSERT_EQ(blocks.count(block), 1u) << block;
        added += blocks.at(block);
      }
      for (bool withBlocks : {true, false}) {
        SCOPED_TRACE(source + (withBlocks ? " with the README's blocks" : " without blocks"));
        Object mesh;
        const auto read = readText(dir, edited(text, file.renames, withBlocks ? added : ""), &mesh);
        ASSERT_EQ(read.first, LUM_SUCCESS) << read.second;
        for (EntTyp typ : file.kinds) EXPECT_GT(lum_Arrays(mesh.get(), *lum_KindOfTyp(typ)).nbr, 0) << typ;
        for (EntTyp typ : file.jacobians) {
          SCOPED_TRACE(lum_KindOfTyp(typ)->plural);
          const auto range = jacobianRange(mesh.get(), typ);
          if (!withBlocks && gmshReorders(typ)) {
            EXPECT_LT(range.first, 0.0);
          } else if (file.straight) {
            EXPECT_NEAR(range.first, 1.0, 1e-9);
            EXPECT_NEAR(range.second, 1.0, 1e-9);
          } else {
            EXPECT_GT(range.first, 0.0);
          }
        }
      }
    }
  }
}

// A sphere of curved P2 triangles, which Gmsh writes under their own keyword: each element measured in the
// plane of its corners, every Jacobian is positive (measured on x and y, the sphere's side elements read 0
// or negative).
TEST(GmshFiles, SphereOfCurvedTrianglesHasPositiveJacobians) {
  ScratchDir dir;
  std::vector<std::string> sources = {GMSH_DATA + "sphere_p2.mesh"};
  if (gmshCheck(GMSH_DATA + "box_q2.mesh").ran) {
    int code = 0;
    const std::string made = dir / "sphere_p2.mesh";
    const std::string out =
        runProgram("gmsh -2 -order 2 '" + GMSH_DATA + "sphere_p2.geo' -o '" + made + "'", &code);
    ASSERT_EQ(code, 0) << out;
    sources.push_back(made);
  }
  const EntTyp p2 = lum_ShapeDeg2Typ(LUM_TRI, 2);
  for (const std::string &source : sources) {
    SCOPED_TRACE(source);
    Object mesh;
    const auto read = readText(dir, readBytes(source), &mesh);
    ASSERT_EQ(read.first, LUM_SUCCESS) << read.second;
    ASSERT_GE(lum_Arrays(mesh.get(), *lum_KindOfTyp(p2)).nbr, 50);
    const auto range = jacobianRange(mesh.get(), p2);
    EXPECT_GT(range.first, 0.5);
    EXPECT_LT(range.second, 2.0);
  }
}
