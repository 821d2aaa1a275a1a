/*
 * Tests the solution writer by writing an object's field lists to files in both encodings, reading
 * them back, and inspecting the files directly. The helpers compare each read field with the
 * written one in metadata and in every value past the unused slot 0. The tests cover the file
 * order of 3-D metric components and how names survive when unnamed fields come first. They also
 * cover warnings for fields that a reader keeps from only one section, and how the solution degree
 * chooses the sections, time and iteration. The rest cover refused mismatched sections, reported
 * write failures and writing one section from plain arrays.
 */
#include "lummsh/io/solution_reader.h"
#include "lummsh/io/solution_writer.h"
#include "solution_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <unistd.h>

namespace {

// Maps a shape and a degree to an entity type, which gives these tests the field lists of curved
// elements.
EntTyp typ(int shape, int degree) {
  return lum_ShapeDeg2Typ(shape, degree);
}

// Asserts that a read record matches a written one in kind, counts, degree, time, iteration, name
// and every value.
void expectSameField(const LumSolution *read, const LumSolution *written) {
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->fieldTyp, written->fieldTyp);
  EXPECT_EQ(read->nbrEnt, written->nbrEnt);
  EXPECT_EQ(read->degree, written->degree);
  EXPECT_EQ(read->nbrNod, written->nbrNod);
  EXPECT_EQ(read->iteration, written->iteration);
  EXPECT_EQ(read->time, written->time);
  EXPECT_STREQ(read->name, written->name);
  // The size counts slot 0 too. A 3-D metric with one node on three vertices takes 6 values a
  // slot, 24 in all, so indices 6..23 are compared.
  int size = (written->nbrEnt + 1) * lum_GetSolutionSize(written->dim, written->fieldTyp, written->nbrNod);
  int first = lum_GetSolutionSize(written->dim, written->fieldTyp, written->nbrNod); // slot 0 holds no entity
  for (int v = first; v < size; v++)
    ASSERT_EQ(read->values[v], written->values[v]) << written->name << " " << v;
}

// Lists must have the same length and match record by record, so the reader has to keep the
// written order.
void expectSameList(const LumSolution *read, const LumSolution *written) {
  ASSERT_EQ(listLength(read), listLength(written));
  for (; written; written = written->next, read = read->next) expectSameField(read, written);
}

// Every field kind at vertices, per element and at the nodes of curved elements, some named and some not,
// written and read back in both encodings and dimensions.
TEST(SolutionWriter, WriteThenReadGivesBackEveryFieldKind) {
  ScratchDir dir;
  for (int dim : {2, 3})
    for (const char *suffix : {".sol", ".solb"}) {
      SCOPED_TRACE(std::to_string(dim) + suffix);
      CountedObject source(dim), target(dim);
      for (CountedObject *o : {&source, &target})
        o->count(LUM_TYP_VER, 3).count(LUM_TYP_TRI, 2).count(typ(LUM_TRI, 2), 2).count(typ(LUM_HEX, 1), 1);
      // Every record gets its own base, 100 above the previous one, so values that land on the
      // wrong record would not match.
      double base = 0.5;
      for (int type : {LUM_SCALAR, LUM_VECTOR, LUM_METRIC, LUM_MATRIX}) {
        // Vertex vectors stay unnamed while the other vertex fields are named, so unnamed fields
        // sit among named ones.
        std::string name = type == LUM_VECTOR ? "" : "vertex field " + std::to_string(type);
        appendRecord(source->Ver.sol, dim, type, 3, 0, 1, base += 100, name.c_str());
        appendRecord(source.list(LUM_TYP_TRI), dim, type, 2, 0, 1, base += 100,
                     type == 2 ? "per triangle" : "");
        // P2 triangles carry degree-2 fields of six nodes, and the hexahedra below carry degree-3
        // fields of 64 nodes.
        appendRecord(source.list(typ(LUM_TRI, 2)), dim, type, 2, 2, 6, base += 100, type == 4 ? "p2" : "");
        appendRecord(source.list(typ(LUM_HEX, 1)), dim, type, 1, 3, 64, base += 100, type == 1 ? "q3" : "");
      }
      // Only the vertex fields get a time and iteration. After the read the object holds 2.5 and
      // 4.
      for (LumSolution *f = source->Ver.sol; f; f = f->next) f->iteration = 4, f->time = 2.5;
      std::string name = dir / ("rt" + std::to_string(dim) + suffix);
      LumStatus status{};
      // Degree -1 writes every section.
      ASSERT_EQ(lum_WriteSolution(source.get(), name.c_str(), -1, &status), LUM_SUCCESS) << status.message;
      EXPECT_EQ(std::string(status.detail), name);
      ASSERT_EQ(lum_OpenSolution(target.get(), name.c_str(), &status), LUM_SUCCESS) << status.message;
      EXPECT_EQ(target->time, 2.5);
      EXPECT_EQ(target->iteration, 4);
      // The element fields carry the file's time and iteration; the written ones had none.
      for (LumSolution *f = source.list(LUM_TYP_TRI); f; f = f->next) f->iteration = 4, f->time = 2.5;
      for (LumSolution *f = source.list(typ(LUM_TRI, 2)); f; f = f->next) f->iteration = 4, f->time = 2.5;
      for (LumSolution *f = source.list(typ(LUM_HEX, 1)); f; f = f->next) f->iteration = 4, f->time = 2.5;
      // Each list must come back whole and in order: vertex, triangle, P2 triangle and hexahedron.
      expectSameList(target->Ver.sol, source->Ver.sol);
      expectSameList(target.list(LUM_TYP_TRI), source.list(LUM_TYP_TRI));
      expectSameList(target.list(typ(LUM_TRI, 2)), source.list(typ(LUM_TRI, 2)));
      expectSameList(target.list(typ(LUM_HEX, 1)), source.list(typ(LUM_HEX, 1)));
    }
}

// The file holds m11 m12 m22 m13 m23 m33 while memory holds m11 m12 m13 m22 m23 m33.
TEST(SolutionWriter, ThreeDimensionalMetricsAreFiledInTheReadersOrder) {
  ScratchDir dir;
  CountedObject object(3);
  object.count(LUM_TYP_VER, 1);
  // Vertex 1's block starts at index 6, after the six unused values of slot 0.
  LumSolution *metric = appendRecord(object->Ver.sol, 3, LUM_METRIC, 1, 0, 1, 0.0);
  for (int c = 0; c < 6; c++) metric->values[6 + c] = c + 1;
  LumStatus status{};
  // Degree -2 writes only the vertex fields.
  ASSERT_EQ(lum_WriteSolution(object.get(), (dir / "m.sol").c_str(), -2, &status), LUM_SUCCESS);
  // Memory values 1..6 are m11 m12 m13 m22 m23 m33, so the file line reads m11 m12 m22 m13 m23 m33
  // as 1 2 4 3 5 6.
  EXPECT_NE(readBytes(dir / "m.sol").find("\n1 2 4 3 5 6\n"), std::string::npos) << readBytes(dir / "m.sol");
}

TEST(SolutionWriter, NamesComeBackOnTheirFieldsWhenUnnamedFieldsPrecedeThem) {
  ScratchDir dir;
  CountedObject source(2), target(2);
  for (CountedObject *o : {&source, &target}) o->count(LUM_TYP_VER, 1).count(LUM_TYP_QUA, 1);
  // The first vertex field is unnamed and the second is named, so the name must come back on field
  // 2, not on field 1.
  appendRecord(source->Ver.sol, 2, LUM_SCALAR, 1, 0, 1, 0.0);
  appendRecord(source->Ver.sol, 2, LUM_SCALAR, 1, 0, 1, 0.0, "second");
  appendRecord(source.list(LUM_TYP_QUA), 2, LUM_SCALAR, 1, 1, 4, 0.0);
  appendRecord(source.list(LUM_TYP_QUA), 2, LUM_SCALAR, 1, 1, 4, 0.0);
  appendRecord(source.list(LUM_TYP_QUA), 2, LUM_SCALAR, 1, 1, 4, 0.0, "third");
  LumStatus status{};
  ASSERT_EQ(lum_WriteSolution(source.get(), (dir / "n.sol").c_str(), -1, &status), LUM_SUCCESS);
  // Only named fields get a ReferenceStrings entry. Each entry carries its index within its own
  // section, 2 and 3, not its rank among the named fields.
  EXPECT_NE(readBytes(dir / "n.sol").find("ReferenceStrings\n2\n62 2 second\n110 3 third\n"),
            std::string::npos)
      << readBytes(dir / "n.sol");
  ASSERT_EQ(lum_OpenSolution(target.get(), (dir / "n.sol").c_str(), &status), LUM_SUCCESS);
  EXPECT_STREQ(recordAt(target->Ver.sol, 1)->name, "");
  EXPECT_STREQ(recordAt(target->Ver.sol, 2)->name, "second");
  EXPECT_STREQ(recordAt(target.list(LUM_TYP_QUA), 3)->name, "third");
  EXPECT_STREQ(recordAt(target.list(LUM_TYP_QUA), 1)->name, "");
}

// A list whose fields would go into two sections that the reader fills one list from keeps only the last
// section: the writer names the fields that are lost.
TEST(SolutionWriter, WarnsAboutFieldsThatCannotBeReadBack) {
  ScratchDir dir;
  CountedObject source(2), target(2);
  for (CountedObject *o : {&source, &target}) o->count(LUM_TYP_EDG, 2).count(typ(LUM_TRI, 2), 1);
  // The edge list mixes degree-0 fields, filed under SolAtEdges, with a degree-1 field filed under
  // HOSolAtEdgesP1, and the reader loads both sections into this one list.
  appendRecord(source.list(LUM_TYP_EDG), 2, LUM_SCALAR, 2, 0, 1, 0.0, "per edge");
  appendRecord(source.list(LUM_TYP_EDG), 2, LUM_VECTOR, 2, 0, 1, 0.0);
  // Its base of 50 makes index 3, the second node of edge 1, read back as 53.
  appendRecord(source.list(LUM_TYP_EDG), 2, LUM_SCALAR, 2, 1, 2, 50.0, "nodal");
  appendRecord(source.list(typ(LUM_TRI, 2)), 2, LUM_SCALAR, 1, 2, 6, 0.0, "p2");
  // Degree-2 and degree-3 fields of the P2 triangles both go under HOSolAtTrianglesP2, and only
  // the degree-3 field survives a read.
  appendRecord(source.list(typ(LUM_TRI, 2)), 2, LUM_SCALAR, 1, 3, 10, 0.0, "p3");
  LumStatus status{};
  std::string out = capturedOutput([&] {
    ASSERT_EQ(lum_WriteSolution(source.get(), (dir / "w.solb").c_str(), -1, &status), LUM_SUCCESS);
  });
  // An unnamed field is named by its 1-based place in the list, here #2.
  EXPECT_EQ(out,
            "  %% WARNING: fields per edge, #2 (degree 0, SolAtEdges) cannot be read back: the fields of "
            "degree 1 under HOSolAtEdgesP1 replace them\n"
            "  %% WARNING: fields p2 (degree 2, HOSolAtTrianglesP2) cannot be read back: the fields of "
            "degree 3 under HOSolAtTrianglesP2 replace them\n");
  ASSERT_EQ(lum_OpenSolution(target.get(), (dir / "w.solb").c_str(), &status), LUM_SUCCESS);
  // Of the three edge fields, only the one the warning says replaces the others comes back.
  ASSERT_EQ(listLength(target.list(LUM_TYP_EDG)), 1);
  EXPECT_STREQ(target.list(LUM_TYP_EDG)->name, "nodal");
  EXPECT_EQ(target.list(LUM_TYP_EDG)->values[3], 53.0);
  ASSERT_EQ(listLength(target.list(typ(LUM_TRI, 2))), 1);
  EXPECT_STREQ(target.list(typ(LUM_TRI, 2))->name, "p3");
}

TEST(SolutionWriter, SelectsFieldsBySolutionDegree) {
  ScratchDir dir;
  CountedObject object(3);
  object.count(LUM_TYP_VER, 2).count(LUM_TYP_TET, 1).count(typ(LUM_TET, 2), 1);
  // Each field marks one kind of section with its own time or iteration, while object->time of 99
  // never reaches the file.
  appendRecord(object->Ver.sol, 3, LUM_SCALAR, 2, 0, 1, 0.0)->time = 1.0;
  appendRecord(object.list(LUM_TYP_TET), 3, LUM_SCALAR, 1, 0, 1, 0.0)->time = 3.0;
  appendRecord(object.list(typ(LUM_TET, 2)), 3, LUM_SCALAR, 1, 2, 10, 0.0)->iteration = 7;
  object->time = 99.0;
  // For each solution degree, this gives the sections the file must hold and the time and
  // iteration it must carry, where 0 means the keyword is absent.
  struct Case {
    int solDeg;
    std::vector<int> present;
    double time;
    int iteration;
  } cases[] = {
      {-2, {RmfSolAtVertices}, 1.0, 0},
      {-1, {RmfSolAtVertices, RmfSolAtTetrahedra, RmfHOSolAtTetrahedraP2}, 3.0, 7},
      {0, {RmfSolAtVertices, RmfSolAtTetrahedra}, 3.0, 0},
      {2, {RmfHOSolAtTetrahedraP2}, 0.0, 7},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.solDeg);
    std::string name = dir / "d.solb";
    LumStatus status{};
    ASSERT_EQ(lum_WriteSolution(object.get(), name.c_str(), c.solDeg, &status), LUM_SUCCESS);
    int version = 0, dim = 0;
    int64_t file = RmfOpenFile(name.c_str(), RmfRead, &version, &dim);
    ASSERT_NE(file, 0);
    // Every case writes a version 3 file.
    EXPECT_EQ(version, 3);
    for (int code : {RmfSolAtVertices, RmfSolAtTetrahedra, RmfHOSolAtTetrahedraP2}) {
      bool expected = std::find(c.present.begin(), c.present.end(), code) != c.present.end();
      EXPECT_EQ(RmfGetKeywordInfo(file, code, nullptr, nullptr, nullptr, nullptr, nullptr) > 0, expected)
          << code;
    }
    // Time and Iterations appear only for nonzero values: degree 2 writes no time, and degrees -2
    // and 0 write no iteration.
    EXPECT_EQ(RmfGetKeywordInfo(file, RmfTime) > 0, c.time != 0.0);
    EXPECT_EQ(RmfGetKeywordInfo(file, RmfIterations) > 0, c.iteration != 0);
    double time = 0;
    // When there is no time keyword, the 0 it was initialised to is what gets compared.
    if (RmfSeekKeyword(file, RmfTime)) RmfReadLine(file, RmfTime, &time);
    EXPECT_EQ(time, c.time);
    RmfCloseFile(file);
  }
  LumStatus status{};
  // Degree -3 is refused with the parameter message.
  EXPECT_EQ(lum_WriteSolution(object.get(), (dir / "d.solb").c_str(), -3, &status), LUM_FAILURE);
  EXPECT_STREQ(status.message, "Wrong SolDeg     parameter on input\n");
}

TEST(SolutionWriter, MismatchedFieldsOfOneSectionAreRefused) {
  ScratchDir dir;
  CountedObject object(2);
  LumSolution *list = nullptr;
  // These two degree-2 scalar fields differ in node count, 6 against 10.
  appendRecord(list, 2, LUM_SCALAR, 2, 2, 6, 0.0);
  appendRecord(list, 2, LUM_SCALAR, 2, 2, 10, 0.0);
  // The file is opened by hand so WriteSolutionList can be driven one section at a time.
  int64_t file = RmfOpenFile((dir / "x.solb").c_str(), RmfWrite, 3, 2);
  double time = 0;
  int iteration = 0;
  LumStatus status{};
  EXPECT_EQ(WriteSolutionList(file, 2, list, RmfHOSolAtTrianglesP2, 2, &time, &iteration, &status),
            LUM_FAILURE);
  EXPECT_STREQ(status.message,
               "ERROR : Different number of nodes for solutions of same degree at the same element\n");
  // Once the node counts are equal, the entity counts, 2 against 1, are caught next.
  list->next->nbrNod = 6;
  list->next->nbrEnt = 1;
  EXPECT_EQ(WriteSolutionList(file, 2, list, RmfHOSolAtTrianglesP2, 2, &time, &iteration, &status),
            LUM_FAILURE);
  EXPECT_STREQ(status.message,
               "ERROR : Different number of entities for solutions of same degree at the same element\n");
  // With the plain triangle keyword, the keyword mismatch is reported rather than the entity
  // counts that still differ.
  EXPECT_EQ(WriteSolutionList(file, 2, list, RmfSolAtTriangles, 2, &time, &iteration, &status), LUM_FAILURE);
  EXPECT_STREQ(status.message, "Mismatch of a solution of degree 2 with solution keyword\n");
  EXPECT_EQ(WriteSolutionList(file, 2, list, RmfHOSolAtTrianglesP1, 0, &time, &iteration, &status),
            LUM_FAILURE);
  // An empty list writes nothing and succeeds.
  EXPECT_EQ(WriteSolutionList(file, 2, nullptr, RmfHOSolAtTrianglesP1, 0, &time, &iteration, &status),
            LUM_SUCCESS);
  // Asked for degree 3, which neither record has, the mismatched list passes.
  EXPECT_EQ(WriteSolutionList(file, 2, list, RmfHOSolAtTrianglesP2, 3, &time, &iteration, &status),
            LUM_SUCCESS);
  RmfCloseFile(file);
  lum_FreeSolutionList(list);
  // Within a whole write, the refused high-order keyword does not stop the others.
  object.count(typ(LUM_TRI, 2), 2).count(LUM_TYP_VER, 1);
  appendRecord(object.list(typ(LUM_TRI, 2)), 2, LUM_SCALAR, 2, 2, 6, 0.0);
  appendRecord(object.list(typ(LUM_TRI, 2)), 2, LUM_SCALAR, 2, 2, 10, 0.0);
  appendRecord(object->Ver.sol, 2, LUM_SCALAR, 1, 0, 1, 0.0);
  // The write as a whole succeeds. It keeps the vertex section and leaves out the P2 triangle
  // section whose node counts differ.
  ASSERT_EQ(lum_WriteSolution(object.get(), (dir / "y.sol").c_str(), -1, &status), LUM_SUCCESS);
  EXPECT_NE(readBytes(dir / "y.sol").find("SolAtVertices"), std::string::npos);
  EXPECT_EQ(readBytes(dir / "y.sol").find("HOSolAtTrianglesP2"), std::string::npos);
}

TEST(SolutionWriter, FailedWritesAreReported) {
  ScratchDir dir;
  CountedObject object(3);
  appendRecord(object->Ver.sol, 3, LUM_VECTOR, 100000, 0, 1, 0.0);
  // /dev/full opens but fails every write, so this failure comes from writing rather than from
  // opening.
  ASSERT_EQ(symlink("/dev/full", (dir / "full.solb").c_str()), 0);
  LumStatus status{};
  EXPECT_EQ(lum_WriteSolution(object.get(), (dir / "full.solb").c_str(), -1, &status), LUM_FAILURE);
  // A missing directory fails at open, and the message carries the path and the system's error
  // text.
  EXPECT_EQ(lum_WriteSolution(object.get(), (dir / "no/such/dir.sol").c_str(), -1, &status), LUM_FAILURE);
  EXPECT_EQ(std::string(status.message),
            "Cannot open solution file " + (dir / "no/such/dir.sol") + ": " + strerror(ENOENT) + "\n");
  std::string out = capturedOutput([&] {
    // Dimension 4 is refused with a printed error.
    object->dim = 4;
    EXPECT_EQ(lum_WriteSolution(object.get(), (dir / "d.sol").c_str(), -1, &status), LUM_FAILURE);
  });
  EXPECT_EQ(out, "ERROR: wrong dimension (write solution): 4 \n");
}

TEST(SolutionWriter, WritesOneKeywordFromArrays) {
  ScratchDir dir;
  const int types[] = {LUM_SCALAR, LUM_VECTOR};
  const double values[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}; // 2 edges x 2 nodes x 3 values
  LumStatus status{};
  // The values run edge by edge, then node by node, with the scalar before the two vector
  // components at each node.
  ASSERT_EQ(lum_WriteSolutionArray((dir / "a.solb").c_str(), 2, 2, types, RmfHOSolAtEdgesP1, 2, 2, 1, 2,
                                   values, &status),
            LUM_SUCCESS);
  CountedObject object(2);
  object.count(LUM_TYP_EDG, 2);
  ASSERT_EQ(lum_OpenSolution(object.get(), (dir / "a.solb").c_str(), &status), LUM_SUCCESS);
  // The vector is the second field read into the edge list.
  const LumSolution *u = object.list(LUM_TYP_EDG)->next;
  // Each slot holds 2 nodes x 2 components, so edge 2, node 2, component 2 is (2*2+1)*2+1 = 11,
  // the array's last value, 12.
  EXPECT_EQ(u->values[(2 * 2 + 1) * 2 + 1], 12);
  // The scalar's edge 1, node 2 is index 3, the array's fourth value, 4.
  EXPECT_EQ(object.list(LUM_TYP_EDG)->values[(1 * 2 + 1)], 4);
  // Without a values array the call is refused.
  EXPECT_EQ(lum_WriteSolutionArray((dir / "a.solb").c_str(), 2, 2, types, RmfSolAtEdges, 2, 1, 0, 1, nullptr,
                                   &status),
            LUM_FAILURE);
  EXPECT_STREQ(status.message, "NULL (Sol)       parameter on input\n");
}

} // namespace
