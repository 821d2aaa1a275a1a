// The plane sections and the edge normals never report success when an allocation fails inside them: each
// allocation of a call fails in turn and the call gives a failure code, so that its caller commits none of
// the files it staged.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "failing_new.h"
#include "file_fixtures.h"
#include "planar_fixtures.h"

#include "lummsh/editing/line_extraction.h"
#include "lummsh/editing/output_group.h"

namespace {

struct Extraction {
  const char *name;
  std::function<int(LumObject *, LumOutputGroup *)> call;
};

TEST(ExtractionFailures, AnAllocationFailureIsNeverReportedAsSuccess) {
  static const int triangleRefs[1] = {1}, edgeRefs[1] = {5};
  // x = 0.2 cuts two triangles of reference 1 of the fan; its edges of reference 5 lie along y = 0.
  static const LumCutPlane plane = {{1, 0, 0, -0.2}, 1, triangleRefs};
  const Extraction extractions[] = {
      {"lum_ExtractPlaneSections",
       [](LumObject *o, LumOutputGroup *g) { return lum_ExtractPlaneSections(o, 1, &plane, "cut", g); }},
      {"ExtrNormalsFromEdgesAtVertices2D",
       [](LumObject *o, LumOutputGroup *g) {
         return ExtrNormalsFromEdgesAtVertices2D(o, 1, edgeRefs, 0.5, nullptr, g);
       }},
  };
  ScratchDir scratch;
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(scratch / "");
  for (const Extraction &e : extractions) {
    SCOPED_TRACE(e.name);
    {
      edits::Fan fan;
      LumOutputGroup outputs;
      int usual = -1;
      edits::printed([&] { usual = e.call(fan.object, &outputs); });
      ASSERT_EQ(usual, 0);
    }
    bool failedOnce = false;
    for (long n = 1; n < 2000; n++) {
      edits::Fan fan;
      int result = 0;
      {
        LumOutputGroup outputs;
        edits::printed(
            [&] { result = fixtures::WithFailingNew(n, [&] { return e.call(fan.object, &outputs); }); });
      }
      if (!fixtures::NewFailed()) break;
      failedOnce = true;
      EXPECT_NE(result, 0) << "allocation " << n;
    }
    EXPECT_TRUE(failedOnce);
  }
  std::filesystem::current_path(previous);
}

} // namespace
