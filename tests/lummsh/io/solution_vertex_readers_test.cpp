/*
 * Tests the two readers that load vertex fields into an object's vertex solution list. One reader
 * picks fields by their 1-based position from a single file. The other appends every vertex field
 * of a second file after those of a first. A shared fixture writes a 3-D file with four vertex
 * fields on two vertices, and its names include one for triangles. The tests check value offsets,
 * skipped requests, how names are matched to fields, and the checks on dimension and vertex count.
 */
#include "lummsh/io/solution_reader.h"
#include "solution_fixtures.h"

#include <gtest/gtest.h>

namespace {

// Four 3-D vertex fields on two vertices: scalar p, vector u, metric m, scalar t (11 values a line).
void writeFourFields(const std::string &path) {
  // Values 1..22 fill the two lines in order, so vertex 1 holds 1..11 (p 1, u 2..4, metric 5..10,
  // t 11) and vertex 2 holds 12..22.
  std::vector<double> values;
  for (int v = 0; v < 22; v++) values.push_back(v + 1);
  SolutionFileWriter(path, 3)
      .solution(RmfSolAtVertices, 2, {1, 2, 3, 1}, values)
      .names({{RmfSolAtVertices, 1, "p"},
              {RmfSolAtVertices, 2, "u"},
              {RmfSolAtTriangles, 1, "tri"},
              {RmfSolAtVertices, 4, "t"}});
}

TEST(SolutionFieldsReader, KeepsTheRequestedFieldsInRequestOrder) {
  ScratchDir dir;
  writeFourFields(dir / "four.solb");
  CountedObject object(2); // takes the file's dimension
  // This scalar record is gone after the read: the list then holds just the three fields that were
  // read, with the metric first.
  appendRecord(object->Ver.sol, 2, LUM_SCALAR, 2, 0, 1, 0.0);
  LumStatus status{};
  // Field 9 exceeds the file's four fields, so it is reported and skipped; the others come out in
  // request order 3, 1, 4.
  const int fields[] = {3, 1, 9, 4};
  std::string out = capturedOutput([&] {
    ASSERT_EQ(lum_OpenSolutionFields(object.get(), (dir / "four").c_str(), 4, fields, &status), LUM_SUCCESS);
  });
  EXPECT_EQ(out, "  ERROR: field 9 > number of fields 4, value skipped \n");
  EXPECT_EQ(object->dim, 3);
  EXPECT_EQ(std::string(status.detail), dir / "four.solb");
  const LumSolution *m = object->Ver.sol, *p = m->next, *t = p->next;
  ASSERT_EQ(listLength(m), 3);
  EXPECT_EQ(m->fieldTyp, LUM_METRIC);
  EXPECT_EQ(p->fieldTyp, LUM_SCALAR);
  // The metric keeps the file order (no exchange); vertex 2 starts at value 12 of the file.
  EXPECT_EQ(std::vector<double>(m->values + 6, m->values + 12), (std::vector<double>{5, 6, 7, 8, 9, 10}));
  // Each metric block is six values and slot 0 is unused, so vertex 1 sits at 6..11 and vertex 2
  // at 12..17.
  EXPECT_EQ(std::vector<double>(m->values + 12, m->values + 18),
            (std::vector<double>{16, 17, 18, 19, 20, 21}));
  EXPECT_EQ(p->values[1], 1);
  // Scalar p is the first value of each line: 1 for vertex 1 and 12 for vertex 2, while t is the
  // last value, 22.
  EXPECT_EQ(p->values[2], 12);
  EXPECT_EQ(t->values[2], 22);
  // Line f of ReferenceStrings names field f when it is a vertex name: line 3 is not.
  EXPECT_STREQ(m->name, "");
  EXPECT_STREQ(p->name, "p");
  EXPECT_STREQ(t->name, "t");
  // Every kept field spans both vertices with one node, degree 0 and the file's dimension 3.
  for (const LumSolution *f : {m, p, t}) {
    EXPECT_EQ(f->nbrEnt, 2);
    EXPECT_EQ(f->nbrNod, 1);
    EXPECT_EQ(f->degree, 0);
    EXPECT_EQ(f->dim, 3);
  }
}

TEST(SolutionFieldsReader, AnEmptyRequestFails) {
  CountedObject object(3);
  LumStatus status{};
  const int fields[] = {1};
  std::string out = capturedOutput(
      [&] { EXPECT_EQ(lum_OpenSolutionFields(object.get(), "x.sol", 0, fields, &status), LUM_FAILURE); });
  EXPECT_EQ(out, "  ERROR: wrong number of values \n");
}

TEST(SolutionTwoFilesReader, JoinsTheFieldsOfBothFilesWithTheirNames) {
  ScratchDir dir;
  writeFourFields(dir / "a.solb");
  SolutionFileWriter(dir / "b.sol", 3)
      .solution(RmfSolAtVertices, 2, {2}, {1, 2, 3, 4, 5, 6})
      .names({{RmfSolAtVertices, 7, "w"}});
  // The object has no dimension of its own, so it takes 3 from the files.
  CountedObject object(0); // no mesh: the files only agree with each other
  LumStatus status{};
  ASSERT_EQ(lum_OpenSolutionFromTwoFiles(object.get(), (dir / "a").c_str(), (dir / "b.sol").c_str(), &status),
            LUM_SUCCESS);
  EXPECT_EQ(object->dim, 3);
  EXPECT_EQ(std::string(status.detail), dir / "b.sol");
  ASSERT_EQ(listLength(object->Ver.sol), 5);
  // Record 5 is the vector from b.sol, and record 3 is the metric from a.solb.
  const LumSolution *w = recordAt(object->Ver.sol, 5), *m = recordAt(object->Ver.sol, 3);
  EXPECT_EQ(w->fieldTyp, LUM_VECTOR);
  // The vector's slot 0 takes three values, so vertex 1's values 1, 2, 3 start at index 3 and
  // vertex 2's end at index 8 with 6.
  EXPECT_EQ(w->values[3], 1);
  EXPECT_EQ(w->values[8], 6);
  // The metric of vertex 1 sits at 6..11 holding file values 5..10, so index 8 is 7.
  EXPECT_EQ(m->values[8], 7); // no metric exchange
  // The vertex names of both files name the fields in order, whatever their index says.
  const char *names[] = {"p", "u", "t", "w", ""};
  // Names go out in order: the metric takes t, the scalar t of a.solb takes w, and the vector from
  // b.sol gets none.
  for (int k = 1; k <= 5; k++) EXPECT_STREQ(recordAt(object->Ver.sol, k)->name, names[k - 1]) << k;
}

TEST(SolutionTwoFilesReader, ChecksDimensionsAndLineCounts) {
  ScratchDir dir;
  writeFourFields(dir / "a.solb");
  // flat.sol clashes with a.solb by being 2-D, three.sol has three vertices, and two.sol agrees
  // with it.
  SolutionFileWriter(dir / "flat.sol", 2).solution(RmfSolAtVertices, 2, {1}, {1, 2});
  SolutionFileWriter(dir / "three.sol", 3).solution(RmfSolAtVertices, 3, {1}, {1, 2, 3});
  SolutionFileWriter(dir / "two.sol", 3).solution(RmfSolAtVertices, 2, {1}, {1, 2});
  CountedObject object(3);
  LumSolution *before = appendRecord(object->Ver.sol, 3, LUM_SCALAR, 2, 0, 1, 0.0);
  LumStatus status{};
  std::string out = capturedOutput([&] {
    EXPECT_EQ(lum_OpenSolutionFromTwoFiles(object.get(), (dir / "a.solb").c_str(), (dir / "flat.sol").c_str(),
                                           &status),
              LUM_FAILURE);
  });
  EXPECT_EQ(out, "invalid dimensions 3 != 2 \n");
  // Here the second file's three vertices are checked against the first file's two.
  EXPECT_EQ(lum_OpenSolutionFromTwoFiles(object.get(), (dir / "a.solb").c_str(), (dir / "three.sol").c_str(),
                                         &status),
            LUM_FAILURE);
  EXPECT_STREQ(status.message, "Invalid number of solution  3 should be 2 for SolAtVertices \n");
  // Once the object counts five vertices, the files' two vertices are checked against that count
  // instead.
  object.count(LUM_TYP_VER, 5);
  EXPECT_EQ(lum_OpenSolutionFromTwoFiles(object.get(), (dir / "a.solb").c_str(), (dir / "two.sol").c_str(),
                                         &status),
            LUM_FAILURE);
  EXPECT_STREQ(status.message, "Invalid number of solution  2 should be 5 for SolAtVertices \n");
  // A failed read leaves the existing list untouched.
  EXPECT_EQ(object->Ver.sol, before);
  object.count(LUM_TYP_VER, 2);
  EXPECT_EQ(lum_OpenSolutionFromTwoFiles(object.get(), (dir / "a.solb").c_str(), (dir / "two.sol").c_str(),
                                         &status),
            LUM_SUCCESS);
  // With matching counts both files load, four fields from a.solb and one from b.sol, and the
  // record appended beforehand is not kept.
  EXPECT_EQ(listLength(object->Ver.sol), 5);
}

} // namespace
