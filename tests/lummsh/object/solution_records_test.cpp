/*
 * Tests the solution-record helpers without a mesh: per-entity sizes, appending records, reading
 * the i-th record, deep-copying lists and copying every list between two objects. makeField fills
 * values with their own positions, so a copied value equal to its index shows which real came
 * across.
 */
#include "lummsh/lummsh.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The array holds nbrEnt + 1 entities, since entity 0 leads. ownsValues is set so
// lum_FreeSolutionList releases the array along with the record.
LumSolution *makeField(int dim, int fieldTyp, int nbrEnt, int nbrNod) {
  LumSolution *sol = lum_NewSolution();
  sol->dim = dim;
  sol->fieldTyp = fieldTyp;
  sol->nbrEnt = nbrEnt;
  sol->nbrNod = nbrNod;
  size_t size = static_cast<size_t>(lum_GetSolutionSize(dim, fieldTyp, nbrNod)) * (nbrEnt + 1);
  sol->values = static_cast<double *>(calloc(size, sizeof(double)));
  for (size_t i = 0; i < size; i++) sol->values[i] = static_cast<double>(i);
  sol->ownsValues = 1;
  return sol;
}

TEST(SolutionRecords, SizesFollowTheFieldKind) {
  // A 3-D matrix takes 9 reals per node (45 for 5 nodes) and a 2-D one takes 4. A 1-D vector still
  // takes 3, and an unknown kind 5 takes 0.
  EXPECT_EQ(lum_GetSolutionSize(3, LUM_MATRIX, 5), 45);
  EXPECT_EQ(lum_GetSolutionSize(2, LUM_MATRIX, 5), 20);
  EXPECT_EQ(lum_GetSolutionSize(1, LUM_VECTOR, 1), 3);
  EXPECT_EQ(lum_GetSolutionSize(3, 5, 7), 0);
  // A 2-D vector on 3 entities: 8 reals, entity 3's y at position (3*1+0)*2+1 = 7.
  LumSolution *sol = makeField(2, LUM_VECTOR, 3, 1);
  EXPECT_EQ(lum_GetSolutionSize(2, LUM_VECTOR, 1) * (sol->nbrEnt + 1), 8);
  EXPECT_EQ((3 * sol->nbrNod + 0) * 2 + 1, 7);
  // A 3-D metric takes 6 reals per node, so 6 nodes give 36, and 4 entities plus entity 0 give
  // 180.
  EXPECT_EQ(lum_GetSolutionSize(3, LUM_METRIC, 6) * (4 + 1), 180);
  lum_FreeSolutionList(sol);
}

TEST(SolutionRecords, AddingCutsTheListAfterTheGivenRecord) {
  LumSolution *first = lum_AddSolution(nullptr);
  // Adding after a record links the new one as its next. Adding after first again replaces that
  // link, which leaves second detached and freed on its own.
  LumSolution *second = lum_AddSolution(first);
  EXPECT_EQ(first->next, second);
  LumSolution *third = lum_AddSolution(first);
  EXPECT_EQ(first->next, third);
  lum_FreeSolutionList(first);
  lum_FreeSolutionList(second);
}

TEST(SolutionRecords, IthRecordAndItsFailures) {
  LumSolution *first = makeField(3, LUM_SCALAR, 2, 1);
  first->next = makeField(3, LUM_VECTOR, 2, 1);
  first->next->iteration = 7;
  first->next->time = 0.25;
  LumStatus status{};
  int nbrEnt = 0, fieldTyp = 0, iteration = 0, degree = -1, nbrNod = 0;
  double time = 0, *values = nullptr;
  // Index 2 reaches the second record and returns its own values pointer.
  EXPECT_EQ(
      lum_GetIthSolution(first, 2, &nbrEnt, &fieldTyp, &iteration, &time, &degree, &nbrNod, &values, &status),
      0);
  EXPECT_EQ(fieldTyp, LUM_VECTOR);
  EXPECT_EQ(iteration, 7);
  EXPECT_EQ(time, 0.25);
  EXPECT_EQ(values, first->next->values);
  struct Case {
    int i;
    const char *console;
  };
  // Index 3, one past the end, fails silently. Indexes 4 and 0 also print a warning, and all three
  // set the same status message.
  for (Case c : {Case{3, ""}, Case{4, " warning : unsuccessfully attempting to access to solution 4\n"},
                 Case{0, " warning : unsuccessfully attempting to access to solution 0\n"}}) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(lum_GetIthSolution(first, c.i, &nbrEnt, &fieldTyp, &iteration, &time, &degree, &nbrNod, &values,
                                 &status),
              LUM_FAILURE);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.console) << c.i;
    EXPECT_STREQ(status.message, "Invalid request to get a solution\n");
  }
  EXPECT_EQ(lum_GetIthSolution(nullptr, 1, &nbrEnt, &fieldTyp, &iteration, &time, &degree, &nbrNod, &values,
                               &status),
            LUM_FAILURE);
  lum_FreeSolutionList(first);
}

TEST(SolutionRecords, CopiesAreDeepAndOwnTheirValues) {
  LumSolution *first = makeField(3, LUM_METRIC, 4, 6);
  snprintf(first->name, sizeof first->name, "pressure");
  first->next = makeField(2, LUM_SCALAR, 3, 1);
  // The second record borrows a stack array it does not own.
  double borrowed[4] = {0, 1, 2, 3};
  free(first->next->values);
  first->next->values = borrowed;
  first->next->ownsValues = 0;
  // The copy duplicates borrowed arrays too and owns them, so freeing the copy never touches the
  // source's storage.
  LumSolution *copy = lum_CopySolutionList(first);
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy->name, "pressure");
  EXPECT_NE(copy->values, first->values);
  // 4 entities plus entity 0, times 36 reals, give 180, so the last copied value equals its index
  // 179.
  EXPECT_EQ(copy->values[179], 179.0);
  ASSERT_NE(copy->next, nullptr);
  EXPECT_NE(copy->next->values, borrowed);
  EXPECT_EQ(copy->next->values[3], 3.0);
  EXPECT_EQ(copy->next->ownsValues, 1); // freed with the copy
  lum_FreeSolutionList(copy);
  lum_FreeSolutionList(first); // leaves the borrowed array alone
  EXPECT_EQ(borrowed[3], 3.0);
  EXPECT_EQ(lum_CopySolutionList(nullptr), nullptr);
}

TEST(SolutionRecords, CopyingAllListsOfAnObject) {
  LumObject *source = nullptr, *target = nullptr;
  lum_NewInterface(&source);
  lum_NewInterface(&target);
  source->Ver.sol = makeField(3, LUM_SCALAR, 2, 1);
  // With 75 nodes per entity, values[75] is the first real of entity 1, showing the whole array
  // was copied.
  source->PriP4.sol = makeField(3, LUM_SCALAR, 1, 75);
  source->Cor.sol = makeField(3, LUM_SCALAR, 1, 1);
  EXPECT_EQ(lum_CopyAllSolutions(source, target), 0);
  ASSERT_NE(target->Ver.sol, nullptr);
  ASSERT_NE(target->PriP4.sol, nullptr);
  EXPECT_EQ(target->PriP4.sol->values[75], 75.0);
  EXPECT_EQ(target->Cor.sol, nullptr); // corner lists are not copied
  lum_FreeInterface(&source);
  lum_FreeInterface(&target);
}

} // namespace
