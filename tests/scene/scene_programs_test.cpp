// The program catalogue: the table, the stages of the typed slots, build on first use and invalidation.
#include "gl_test_harness.h"
#include "scene/scene_programs.h"
#include "scene/scene_window.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {
// Slots are numbered from 1 to kLumProgramSlots, so each entry must report its own number; the set
// collects the names so the distinct ones can be counted.
TEST(ScenePrograms, TableHasEverySlotOnce) {
  std::set<std::string> names;
  for (int slot = 1; slot <= kLumProgramSlots; slot++) {
    const LumSceneProgramInfo *info = lumSceneProgramInfo(slot);
    ASSERT_NE(info, nullptr) << slot;
    EXPECT_EQ(info->slot, slot);
    names.insert(info->name);
  }
  // Slot 0 and slot 39 both lie outside the table and must give null rather than an entry.
  EXPECT_EQ(lumSceneProgramInfo(0), nullptr);
  EXPECT_EQ(lumSceneProgramInfo(39), nullptr);
  EXPECT_EQ(names.size(), 29u); // typed names are shared by several slots
  EXPECT_STREQ(lumSceneProgramInfo(1)->name, "TextSha");
  EXPECT_STREQ(lumSceneProgramInfo(22)->name, "PalSha");
  // Flags such as stl and pntSphere are read from the entry: slot 26 is expected to have stl set
  // and slot 27 to have it clear.
  EXPECT_EQ(lumSceneProgramInfo(26)->stl, 1);
  EXPECT_EQ(lumSceneProgramInfo(27)->stl, 0);
  EXPECT_TRUE(lumSceneProgramInfo(15)->pntSphere);
}

TEST(ScenePrograms, TypedStagesByKindDegreeAndRenderer) {
  // Each case gives the stage paths expected for one slot under one renderer flag; an empty string
  // means that stage is absent.
  struct Case {
    int slot;
    // For slot 18 the apple cases expect no geometry stage and trip3.tes in place of trip3_gs.tes.
    bool apple;
    const char *vs, *tcs, *tes, *gs, *fs;
  } cases[] = {
      {9, false, ":/glsl/tri_stl.vs", "", "", "", ":/glsl/tri.fs"},
      {18, false, ":/glsl/tripk.vs", ":/glsl/trip3.tcs", ":/glsl/trip3_gs.tes", ":/glsl/tripk.gs",
       ":/glsl/tri.fs"},
      {18, true, ":/glsl/tripk.vs", ":/glsl/trip3.tcs", ":/glsl/trip3.tes", "", ":/glsl/tri.fs"},
      {10, false, ":/glsl/quaqk.vs", ":/glsl/quaq1.tcs", ":/glsl/quaq1_gs.tes", ":/glsl/quaqk.gs",
       ":/glsl/qua.fs"},
      {4, true, ":/glsl/tri.vs", "", "", ":/glsl/edg.gs", ":/glsl/edg.fs"},
      {7, false, ":/glsl/edgpk.vs", ":/glsl/edgp4.tcs", ":/glsl/edgp4_gs.tes", ":/glsl/edgpk.gs",
       ":/glsl/edg.fs"},
      {21, false, ":/glsl/tri.vs", "", "", ":/glsl/edg.gs", ":/glsl/clip.fs"},
  };
  for (const Case &c : cases) {
    // Stages come from the table entry plus the renderer flag; the slot is streamed with each
    // failure to name the case.
    const LumProgramStages s = lumProgramStages(*lumSceneProgramInfo(c.slot), c.apple);
    EXPECT_EQ(s.vs.toStdString(), c.vs) << c.slot;
    EXPECT_EQ(s.tcs.toStdString(), c.tcs) << c.slot;
    EXPECT_EQ(s.tes.toStdString(), c.tes) << c.slot;
    EXPECT_EQ(s.gs.toStdString(), c.gs) << c.slot;
    EXPECT_EQ(s.fs.toStdString(), c.fs) << c.slot;
  }
}

TEST(ScenePrograms, EverySlotBuildsAndInvalidationReleasesOnce) {
  LumSceneWindow scene(false);
  // The window gives a GL context, which the programs need to compile and link.
  ASSERT_TRUE(lumtest::openWindow(scene, 32, 32, 0));
  // Solution state is set before the first program(slot) call, because every built program is
  // expected to carry sol 1 and solDeg 2 in its defines.
  scene.solutionAttached = scene.solutionShown = true;
  scene.solutionDegree = 2;
  for (int slot = 1; slot <= kLumProgramSlots; slot++) {
    // program(slot) builds on first use; programBuilt and programs are indexed from 0, hence slot
    // - 1.
    GlslProgram &p = scene.program(slot);
    EXPECT_TRUE(p.isLinked()) << slot;
    EXPECT_TRUE(scene.programBuilt[slot - 1]);
    EXPECT_EQ(p.defines.sol, 1);
    EXPECT_EQ(p.defines.solDeg, 2);
  }
  // programs[8] is slot 9, whose vertex stage above is the stl one; programs[1] is slot 2.
  EXPECT_EQ(scene.programs[8].defines.stl, 1);
  EXPECT_TRUE(scene.programs[1].defines.pntSphere);
  EXPECT_TRUE(scene.programs[16].ownerFlag); // P2TriSha
  EXPECT_FALSE(scene.programs[4].ownerFlag); // P2EdgSha
  // A second call gives the same handle, so a built program is reused and not linked again.
  const int handle = scene.program(17).getHandle();
  EXPECT_EQ(scene.program(17).getHandle(), handle); // built once
  // Only slot 1, at index 0, is dropped; slot 2 stays built.
  scene.invalidateTextProgram();
  EXPECT_FALSE(scene.programBuilt[0]);
  EXPECT_TRUE(scene.programBuilt[1]);
  // Called twice: the second call finds nothing built and must leave every handle at 0.
  scene.invalidatePrograms();
  scene.invalidatePrograms();
  for (int k = 0; k < kLumProgramSlots; k++) {
    EXPECT_FALSE(scene.programBuilt[k]);
    EXPECT_EQ(scene.programs[k].getHandle(), 0);
  }
}
} // namespace
