// Memory running out on the n-th allocation of a reader, a section, a capping and a skin, for every n until
// the call no longer meets a failing allocation: each failure is reported (status and LUM_FAILURE) with
// nothing half-filled handed out, and nothing leaks (the sanitizer build checks that).
#include "file_fixtures.h"
#include "lummsh/io/mesh_io.h"
#include "lummsh/sections/sections.h"
#include "lummsh/topology/topology.h"
#include "section_fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace {

using lumtest::TestMesh;

// Two tetrahedra sharing a face, with a vertex field, cut by x = 0.25.
void twoTetrahedra(TestMesh &mesh) {
  mesh.setVertices({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1});
  mesh.setElements(LUM_TYP_TET, {1, 2, 3, 4, 2, 3, 4, 5}, {1, 2});
  mesh.addVertexField(LUM_SCALAR, {1, 2, 3, 4, 5});
}
const double PLANE[4] = {1, 0, 0, -0.25};

// Runs call(status) with the n-th allocation failing, n = 1, 2, ... until a call succeeds; each failing call
// must say so. Returns the number of allocations the successful call made.
int failEachAllocationInTurn(const std::function<int(LumStatus *)> &call) {
  for (int n = 1; n < 1000; n++) {
    LumStatus status = {};
    lum_FailAllocationAfter(n);
    const int rc = call(&status);
    lum_FailAllocationAfter(0);
    if (rc == LUM_SUCCESS) return n - 1;
    EXPECT_EQ(rc, LUM_FAILURE) << "allocation " << n;
    EXPECT_NE(status.message[0], '\0') << "allocation " << n;
  }
  ADD_FAILURE() << "the call never succeeded";
  return 0;
}

TEST(AllocationFailure, HookFailsTheNthAllocationOnly) {
  lum_FailAllocationAfter(2);
  int *first = lum_NewArray<int>(4), *second = lum_NewArray<int>(4), *third = lum_NewArray<int>(4);
  lum_FailAllocationAfter(0);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(second, nullptr);
  EXPECT_NE(third, nullptr);
  lum_FreeArrays(first, third);
  EXPECT_EQ(first, nullptr);
  // A size that overflows is refused, never wrapped.
  EXPECT_EQ(lum_NewArray<double>(SIZE_MAX / 4), nullptr);
  int *kept = lum_NewArray<int>(2);
  ASSERT_NE(kept, nullptr);
  kept[0] = 7;
  const volatile size_t huge = SIZE_MAX / 2; // opaque, so the compiler does not check the unreachable fill
  EXPECT_FALSE(lum_ResizeArray(kept, 2, huge));
  EXPECT_EQ(kept[0], 7);
  free(kept);
}

TEST(AllocationFailure, MeshReaderLeavesTheObjectEmpty) {
  ScratchDir dir;
  const std::string name = dir / "two.meshb";
  {
    TestMesh mesh;
    twoTetrahedra(mesh);
    LumStatus status;
    ASSERT_EQ(lum_WriteMesh(mesh.object, name.c_str(), &status), LUM_SUCCESS);
  }
  LumObject *object = nullptr;
  ASSERT_EQ(lum_NewInterface(&object), LUM_SUCCESS);
  LumObjectPtr back(object);
  const int made = failEachAllocationInTurn([&](LumStatus *status) {
    const int rc = lum_OpenMesh(back.get(), name.c_str(), status);
    if (rc != LUM_SUCCESS) {
      EXPECT_EQ(back->Ver.nbr, 0);
      EXPECT_EQ(back->crdVer, nullptr);
      EXPECT_EQ(back->Tet.nod, nullptr);
    }
    return rc;
  });
  EXPECT_GT(made, 0);
  EXPECT_EQ(back->Tet.nbr, 2);
}

TEST(AllocationFailure, PlaneSectionHandsOutNothing) {
  TestMesh mesh;
  twoTetrahedra(mesh);
  const int list[2] = {1, 2};
  const int made = failEachAllocationInTurn([&](LumStatus *status) {
    CutFaceArrays f = {};
    const int rc = lum_Cappingtet(mesh.object, PLANE, LUM_TYP_TET, 2, list, &f.nbrCutTriFac, &f.crdCutTriFac,
                                  &f.locCutTriFac, &f.lnkCutTriFac, &f.nbrCutQuaFac, &f.crdCutQuaFac,
                                  &f.locCutQuaFac, &f.lnkCutQuaFac, status);
    if (rc != LUM_SUCCESS) {
      EXPECT_EQ(f.nbrCutTriFac, 0);
      EXPECT_EQ(f.crdCutTriFac, nullptr);
      EXPECT_EQ(f.crdCutQuaFac, nullptr);
    } else {
      EXPECT_GT(f.nbrCutTriFac, 0);
    }
    lum_FreeCutFaceArrays(&f);
    return rc;
  });
  EXPECT_GT(made, 0);
}

TEST(AllocationFailure, CappingEmptiesTheTarget) {
  TestMesh mesh;
  twoTetrahedra(mesh);
  const int list[2] = {1, 2};
  LumObject *object = nullptr;
  ASSERT_EQ(lum_NewInterface(&object), LUM_SUCCESS);
  LumObjectPtr target(object);
  const int made = failEachAllocationInTurn([&](LumStatus *status) {
    CutFaceLink *triLinks = nullptr, *quaLinks = nullptr;
    const int rc = lum_CappingByPlane(mesh.object, PLANE, LUM_TYP_TET, 2, list, target.get(), &triLinks,
                                      &quaLinks, status);
    LumArrayPtr<CutFaceLink> triOwner(triLinks), quaOwner(quaLinks);
    if (rc != LUM_SUCCESS) {
      EXPECT_EQ(triLinks, nullptr);
      EXPECT_EQ(quaLinks, nullptr);
      EXPECT_EQ(target->Ver.nbr, 0);
      EXPECT_EQ(target->crdVer, nullptr);
      EXPECT_EQ(target->Ver.sol, nullptr);
      EXPECT_EQ(target->Tri.nod, nullptr);
    } else {
      EXPECT_GT(target->Tri.nbr, 0);
      EXPECT_TRUE(target->Ver.sol && target->Ver.sol->values);
    }
    return rc;
  });
  EXPECT_GT(made, 0);
}

TEST(AllocationFailure, SkinHandsOutNothing) {
  TestMesh mesh;
  twoTetrahedra(mesh);
  const int list[2] = {1, 2};
  const int made = failEachAllocationInTurn([&](LumStatus *status) {
    int nbrTri = -1, nbrQua = -1, perTri = 0, perQua = 0;
    int *triNodes = nullptr, *triLinks = nullptr, *quaNodes = nullptr, *quaLinks = nullptr;
    const int rc =
        lum_GetSkinFacesOfEntities(mesh.object, LUM_TYP_TET, 2, list, &nbrTri, &triNodes, &triLinks, &perTri,
                                   &nbrQua, &quaNodes, &quaLinks, &perQua, status);
    LumArrayPtr<int> owners[4] = {LumArrayPtr<int>(triNodes), LumArrayPtr<int>(triLinks),
                                  LumArrayPtr<int>(quaNodes), LumArrayPtr<int>(quaLinks)};
    if (rc != LUM_SUCCESS) {
      EXPECT_EQ(nbrTri, 0);
      EXPECT_EQ(triNodes, nullptr);
      EXPECT_EQ(triLinks, nullptr);
    } else {
      EXPECT_EQ(nbrTri, 6);
    }
    return rc;
  });
  EXPECT_GT(made, 0);
}

} // namespace
