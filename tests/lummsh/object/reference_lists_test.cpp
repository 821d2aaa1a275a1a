/*
 * Tests building per-kind reference lists on a mesh object and grouping raw entity arrays by
 * reference. The grouping calls take pointers to the first and last entity's nodes and references,
 * so the stride between records follows from that span. They split each reference's entities into
 * valid ones and those with a node outside the allowed range. Returned arrays belong to the caller
 * and are released with free or lum_FreeRefEntitiesArray.
 */
#include "mesh_fixtures.h"

#include <gtest/gtest.h>

using fixtures::join;

TEST(ReferenceLists, DistinctReferencesAndTheirEntities) {
  fixtures::Mesh mesh;
  mesh.vertices({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}, {0, 0, 0, 0});
  mesh.elements(LUM_TYP_TRI, {1, 2, 3, 2, 4, 3, 1, 2, 4, 1, 3, 4}, {5, 2, 5, 9});
  LumStatus status{};
  for (int call = 0; call < 2; call++) { // every call rebuilds, with the same result
    int nbrRef = -1, *refs = nullptr;
    // Triangle references 5, 2, 5, 9 come back sorted and without duplicates, in an array the
    // caller frees.
    EXPECT_EQ(lum_GetReferenceList(mesh.object, LUM_TYP_TRI, &nbrRef, &refs, &status), 0);
    ASSERT_EQ(nbrRef, 3);
    EXPECT_EQ(join(refs, nbrRef), "2 5 9");
    free(refs);
  }
  int nbrEnt = -1, *list = nullptr;
  // Reference 5 is carried by triangles 1 and 3.
  EXPECT_EQ(lum_GetEntityListOfReference(mesh.object, 5, LUM_TYP_TRI, &nbrEnt, &list, &status), 0);
  EXPECT_EQ(join(list, nbrEnt), "1 3");
  free(list);
  // A reference that no triangle carries gives a count of 0 and a null list.
  EXPECT_EQ(lum_GetEntityListOfReference(mesh.object, 4, LUM_TYP_TRI, &nbrEnt, &list, &status), 0);
  EXPECT_EQ(nbrEnt, 0);
  EXPECT_EQ(list, nullptr);

  // A kind without entities, and kind 0, give nothing.
  int nbrRef = -1, *refs = reinterpret_cast<int *>(1);
  EXPECT_EQ(lum_GetReferenceList(mesh.object, LUM_TYP_TET, &nbrRef, &refs, &status), 0);
  EXPECT_EQ(nbrRef, 0);
  EXPECT_EQ(refs, nullptr);
  EXPECT_EQ(lum_GetReferenceList(mesh.object, LUM_TYP_ANY, &nbrRef, &refs, &status), 0);
  EXPECT_EQ(nbrRef, 0);
  // The vertex lists were built by the typ-0 call: every vertex carries reference 0.
  EXPECT_EQ(lum_GetEntityListOfReference(mesh.object, 0, LUM_TYP_VER, &nbrEnt, &list, &status), 0);
  EXPECT_EQ(join(list, nbrEnt), "1 2 3 4");
  free(list);
  EXPECT_EQ(lum_GetReferenceList(nullptr, LUM_TYP_TRI, &nbrRef, &refs, &status), LUM_FAILURE);
  EXPECT_STREQ(status.message, "NULL (LumObject) parameter on input\n");
}

TEST(ReferenceLists, ListsOfAKindNeverBuiltAreEmpty) {
  fixtures::Mesh mesh;
  mesh.elements(LUM_TYP_EDG, {1, 2}, {3});
  LumStatus status{};
  // Edges were never passed to lum_GetReferenceList, so even reference 3, which edge 1 carries,
  // yields an empty list.
  int nbrEnt = -1, *list = reinterpret_cast<int *>(1);
  EXPECT_EQ(lum_GetEntityListOfReference(mesh.object, 3, LUM_TYP_EDG, &nbrEnt, &list, &status), 0);
  EXPECT_EQ(nbrEnt, 0);
  EXPECT_EQ(list, nullptr);
}

TEST(ReferenceGrouping, SeparatesEntitiesWithInvalidNodes) {
  const int nodes[] = {1, 2, 3, 2, 3, 9, 3, 4, 1};
  const int refs[] = {7, 7, 3};
  LumStatus status{};
  int nbrRef = 0, *sorted = nullptr;
  // The 8 bounds node numbers to [1, 8]: triangle 2 holds 9 and is listed as bad under reference
  // 7, while triangle 1 is valid.
  RefEntityList *groups = lum_GetEntitiesByReference(LUM_TYP_TRI, 8, 3, nodes, nodes + 6, refs, refs + 2,
                                                     &nbrRef, &sorted, &status);
  ASSERT_NE(groups, nullptr);
  ASSERT_EQ(nbrRef, 2);
  // Groups follow the sorted references, so group 0 is reference 3 with triangle 3.
  EXPECT_EQ(join(sorted, 2), "3 7");
  EXPECT_EQ(groups[0].ref, 3);
  EXPECT_EQ(join(groups[0].lstEnt, groups[0].nbrEnt), "3");
  EXPECT_EQ(groups[0].nbrBad, 0);
  EXPECT_EQ(groups[1].ref, 7);
  EXPECT_EQ(join(groups[1].lstEnt, groups[1].nbrEnt), "1");
  EXPECT_EQ(join(groups[1].lstBad, groups[1].nbrBad), "2");
  lum_FreeRefEntitiesArray(groups);
  free(sorted);
}

TEST(ReferenceGrouping, StridedRecordsSingleEntitiesAndUnknownKinds) {
  // Faces stored as records of 6 ints: 4 nodes, a reference, a spare.
  const int records[] = {1, 2, 3, 4, 6, 0, 0, 2, 3, 4, 6, 0, 4, 3, 2, 1, 5, 0};
  LumStatus status{};
  int nbrRef = 0, *refs = nullptr;
  // The pointers to records 1 and 3 are 12 ints apart, giving a stride of 6 for 3 entities; node 0
  // in record 2 falls outside [1, 4].
  RefEntityList *groups = lum_GetEntitiesByReference(LUM_TYP_QUA, 4, 3, records, records + 12, records + 4,
                                                     records + 16, &nbrRef, &refs, &status);
  ASSERT_EQ(nbrRef, 2);
  // References 6, 6, 5 sort to 5 6.
  EXPECT_EQ(join(refs, 2), "5 6");
  EXPECT_EQ(join(groups[0].lstEnt, groups[0].nbrEnt), "3");
  EXPECT_EQ(groups[1].nbrEnt, 1);
  EXPECT_EQ(join(groups[1].lstBad, groups[1].nbrBad), "2");
  lum_FreeRefEntitiesArray(groups); // the first group's lists and the others' alike
  free(refs);

  // With one entity, the first and last pointers coincide.
  groups = lum_GetEntitiesByReference(LUM_TYP_TRI, 8, 1, records, records, records + 4, records + 4, &nbrRef,
                                      &refs, &status);
  ASSERT_EQ(nbrRef, 1);
  EXPECT_EQ(refs[0], 6);
  EXPECT_EQ(join(groups[0].lstEnt, groups[0].nbrEnt), "1");
  lum_FreeRefEntitiesArray(groups);
  free(refs);

  // A code without a node count: the message, and every entity valid.
  groups = lum_GetEntitiesByReference(6, 1, 3, records, records + 12, records + 4, records + 16, &nbrRef,
                                      &refs, &status);
  EXPECT_STREQ(status.message, " lum_MshTyp2Siz is undefined for Typ 6 !\n");
  EXPECT_EQ(groups[1].nbrEnt, 2);
  EXPECT_EQ(groups[1].nbrBad, 0);
  lum_FreeRefEntitiesArray(groups);
  free(refs);

  // A count of 0 returns null, with 0 references and a null list.
  EXPECT_EQ(lum_GetEntitiesByReference(LUM_TYP_TRI, 8, 0, records, records, records, records, &nbrRef, &refs,
                                       &status),
            nullptr);
  EXPECT_EQ(nbrRef, 0);
  EXPECT_EQ(refs, nullptr);
  lum_FreeRefEntitiesArray(nullptr);
}

TEST(ReferenceGrouping, CountsWithoutLists) {
  const int refs[] = {4, 4, 1};
  int nbrRef = 0, *sorted = nullptr;
  // Only counts are filled: references 4, 4, 1 give reference 1 once and reference 4 twice, while
  // the ref fields stay 0 and no lists are made.
  RefEntityList *groups = lum_CountEntitiesByReference(5, 3, refs, refs + 2, &nbrRef, &sorted);
  ASSERT_EQ(nbrRef, 2);
  EXPECT_EQ(join(sorted, 2), "1 4");
  EXPECT_EQ(groups[0].nbrEnt, 1);
  EXPECT_EQ(groups[1].nbrEnt, 2);
  EXPECT_EQ(groups[0].ref, 0);
  EXPECT_EQ(groups[1].lstEnt, nullptr);
  lum_FreeRefEntitiesArray(groups);
  free(sorted);
}

TEST(ReferenceGrouping, ReleaseHelpers) {
  auto *record = static_cast<RefEntityList *>(calloc(1, sizeof(RefEntityList)));
  record->lstEnt = static_cast<int *>(malloc(4 * sizeof(int)));
  lum_FreeRefEntities(record);
  lum_FreeRefEntities(nullptr);
  int *a = static_cast<int *>(malloc(sizeof(int))), *b = nullptr;
  // The helper frees the arrays and sets them to null; a null array, or a null pointer to one, is
  // accepted.
  EXPECT_EQ(lum_FreeArrayPair(&a, &b), 0);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(lum_FreeArrayPair(nullptr, &b), 0);
  RefEntityList *empty = lum_NewRefEntitiesArray(0);
  lum_FreeRefEntitiesArray(empty);
}
