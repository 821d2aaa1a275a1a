// No exception leaves the editing entry points: each allocation of a call fails in turn, and the call gives
// either its usual result or its failure value.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "failing_new.h"
#include "planar_fixtures.h"

#include "lummsh/editing/editing.h"

namespace {

// Pairs a call to run on a fresh fan with the value it may return instead of its usual result when
// an allocation fails.
struct GuardCase {
  const char *name;
  std::function<int(LumObject *)> call;
  int failure;
};

TEST(EditingGuards, AllocationFailuresStayInside) {
  // These arrays are static so that the capture-less lambdas below can read them.
  static const int corners[2] = {2, 3}, refs[1] = {1};
  const std::vector<GuardCase> cases = {
      {"lum_CollapseEdge", [](LumObject *o) { return lum_CollapseEdge(o, 7, 1, 50); }, 0},
      {"lum_RelocateVertexToBallBarycentre",
       [](LumObject *o) { return lum_RelocateVertexToBallBarycentre(o, 7); }, 0},
      {"lum_GetVertexBall",
       [](LumObject *o) {
         int *list = nullptr;
         int n = lum_GetVertexBall(o, 7, &list);
         free(list);
         return n;
       },
       0},
      {"lum_AddCorners", [](LumObject *o) { return lum_AddCorners(o, 2, corners); }, 0},
      {"lum_DetectCorners",
       [](LumObject *o) {
         o->Edg.ref[2] = 6; // the centre becomes a corner between references 5 and 6
         return lum_DetectCorners(o, nullptr);
       },
       LUM_FAILURE},
      {"lum_AddBoundaryEdges", [](LumObject *o) { return lum_AddBoundaryEdges(o, nullptr); }, LUM_FAILURE},
      {"lum_CountEntitiesByRef", [](LumObject *o) { return lum_CountEntitiesByRef(o, LUM_TYP_TRI, 1, refs); },
       LUM_FAILURE},
      {"lum_SetConnectedComponentRefsOfDegree",
       [](LumObject *o) {
         LumStatus status{};
         return lum_SetConnectedComponentRefsOfDegree(o, 1, &status);
       },
       LUM_FAILURE},
      {"lum_RemoveInvalidElementsByTyp",
       [](LumObject *o) {
         LumStatus status{};
         return lum_RemoveInvalidElementsByTyp(o, LUM_TYP_TRI, 0, &status);
       },
       LUM_FAILURE},
      {"lum_ConstructAnalyticSolution",
       [](LumObject *o) {
         LumStatus status{};
         return lum_ConstructAnalyticSolution(o, "analytic", "Mode", 1, 1.0, &status);
       },
       LUM_FAILURE},
  };
  for (const GuardCase &c : cases) {
    // The usual result comes from a run in which no allocation fails.
    int usual = 0;
    {
      edits::Fan fan;
      edits::printed([&] { usual = c.call(fan.object); });
    }
    bool failedOnce = false;
    // On run n, the n-th allocation through operator new fails. Once a run completes without a
    // failure, n has passed the call's last allocation, the result must equal the usual one, and
    // the loop stops.
    for (long n = 1; n < 1000; n++) {
      // Each run gets a fresh fan, because a failed call may have changed the mesh.
      edits::Fan fan;
      int result = 0;
      std::string out;
      // The check sits inside the capture, so that an escaping exception still ends the capture.
      out = edits::printed([&] {
        EXPECT_NO_THROW(result = fixtures::WithFailingNew(n, [&] { return c.call(fan.object); }))
            << c.name << " allocation " << n;
      });
      const bool failed = fixtures::NewFailed();
      if (!failed) {
        EXPECT_EQ(usual, result) << c.name;
        break;
      }
      failedOnce = true;
      // A failed allocation may be absorbed, giving the usual result, or reported as the case's
      // failure value, and nothing else.
      EXPECT_TRUE(result == usual || result == c.failure) << c.name << " allocation " << n << ": " << result;
    }
    // If even the first run never failed, the call made no allocation through new and the loop
    // proved nothing.
    EXPECT_TRUE(failedOnce) << c.name << " allocates nothing through operator new";
  }
}

} // namespace
