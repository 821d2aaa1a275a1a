/*
 * Checks that the viewer's state file is written and read back faithfully. A fixed view, written
 * with a fixed header date, must match a golden file byte for byte and read back member by member.
 * Hand-written files then pin the reader's rules: case-blind keywords, skipped unknown tokens,
 * range warnings, clamps, refused values, and which errors end the reading and which let it go on.
 * Every case captures the console output and compares it exactly, and compares the reader's
 * refusal counter with the error lines in that output. The writer tests cover the missing
 * extension, unwritable paths, a full device and very long paths.
 */
#include "viewer/state_file.h"

#include "lummsh/core/core.h"
#include "render/draw_types.h"
#include "viewer_fixtures.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <sys/stat.h>

namespace {
using StateFile = InTempDir;

// Passing this as the header date keeps the writer's output the same on every run, which the
// golden comparison depends on.
const char *const kDate = "Thu Dec 12 10:00:00 2024";

// A view that differs from the defaults in every member the file holds.
LumStateFile fixedState() {
  LumStateFile s;
  s.windowWidth = 800;
  s.windowHeight = 600;
  const double center[3] = {0.5, -1.25, 3};
  std::copy(center, center + 3, s.rotationCenter);
  // The squares of these four values sum to 1 (0.5 + 0.25 + 0.0625 + 0.1875), and the reader keeps
  // them only to six decimals.
  const double rotation[4] = {0.70710678118654757, 0.5, -0.25, 0.4330127018922193};
  std::copy(rotation, rotation + 4, s.rotation);
  // These pass through single precision in the file, so 0.1 reads back as the float nearest 0.1,
  // not as the double 0.1.
  const double translation[3] = {0.1, 0.2, -0.3};
  std::copy(translation, translation + 3, s.translation);
  s.fovy = 27;
  const double plane[4] = {0, 0, 1, -0.5};
  std::copy(plane, plane + 4, s.cutPlane);
  s.useCutPlane = true;
  s.showCut = false;
  s.capping = true;
  s.lineOn = false;
  s.tessOn = true;
  s.tessLevel = 12;
  s.edgeOn = true;
  s.renMod = 5;
  s.renEdgMod = 3;
  s.solOn = 2;
  s.isoOn = 1;
  s.palOn = false;
  s.hasPalette = true;
  s.usePalette = true;
  // The levels must increase; the reader ignores a decreasing palette and sets no paletteApplies.
  const double palette[5] = {-1, 0, 0.5, 1, 2};
  std::copy(palette, palette + 5, s.palette);
  s.curSol = 1;
  // With three vertex fields, the index 2 written for ithsol is in range when read back into a
  // view that also has three fields.
  s.nbrVertexFields = 3;
  s.vertexFieldIndex = 2;
  s.hasSolution = true;
  s.isoSiz = 1.5f;
  s.colormap = 6;
  s.vecComp = 3;
  s.textOn = false;
  s.lineSurfOn = false;
  s.hideSurfOn = true;
  s.hideSolSurfOn = true;
  s.hideSolVolOn = true;
  s.cutoffBelowOn = true;
  s.cutoffBelowVal = 0.1;
  s.cutoffAboveOn = true;
  s.cutoffAboveVal = 0.9;
  s.cutoffDiscardOn = false;
  s.transOn = true;
  s.shaMod = 2;
  s.wireSiz = 0.5f;
  s.useBoundingBox = true;
  // Each axis is a min/max pair with min below max, which the reader prints back as x:[-1 1] y:[-2
  // 2] z:[0 0.25].
  const double box[6] = {-1, 1, -2, 2, 0, 0.25};
  std::copy(box, box + 6, s.boundingBox);
  // The pairs are {drawType, ref}. The reading cases show that the names Triangle, Polygons and
  // CustomEdge map to 7, 83 and 77.
  s.hiddenObjects = {{7, 1}, {14, 3}, {83, 2}, {84, 5}, {77, 1}, {80, 2}};
  return s;
}

// Any change to the keyword order, the number formatting or the header breaks this comparison, so
// the golden file under LUM_TEST_DATA has to change with the writer.
TEST_F(StateFile, GoldenFileFromAFixedView) {
  EXPECT_EQ(lum_WriteStateFile("view.state", fixedState(), false, kDate), LUM_SUCCESS);
  EXPECT_EQ(readFile("view.state"), readFile(LUM_TEST_DATA "/viewer/view.state"));
}

TEST_F(StateFile, WriteThenReadRestoresTheView) {
  const LumStateFile written = fixedState();
  ASSERT_EQ(lum_WriteStateFile("view.state", written, false, kDate), LUM_SUCCESS);
  // The reader accepts some keywords only when these members allow them: without a solution it
  // stops at usepalette, and an ithsol beyond nbrVertexFields is ignored.
  LumStateFile read;
  read.hasPalette = true;
  read.hasSolution = true;
  read.nbrVertexFields = 3;
  const std::string output =
      capturedOutput([&] { EXPECT_EQ(lum_ReadStateFile("view.state", &read, false), LUM_SUCCESS); });
  // The box line is the only output, printed because useboundingbox is on and the box read is
  // valid.
  EXPECT_EQ(output, "  Bounding box in state file  x:[-1 1] y:[-2 2] z:[0 0.25] \n");

  EXPECT_EQ(read.windowWidth, 800);
  EXPECT_EQ(read.windowHeight, 600);
  // The centre is compared exactly because the reader keeps it as a double.
  for (int i = 0; i < 3; i++) EXPECT_EQ(read.rotationCenter[i], written.rotationCenter[i]);
  for (int i = 0; i < 4; i++) EXPECT_NEAR(read.rotation[i], written.rotation[i], 1e-6); // six decimals
  for (int i = 0; i < 3; i++)
    EXPECT_EQ(read.translation[i], static_cast<double>(static_cast<float>(written.translation[i])));
  EXPECT_EQ(read.fovy, 27);
  for (int i = 0; i < 4; i++) EXPECT_EQ(read.cutPlane[i], written.cutPlane[i]);
  EXPECT_EQ(read.cutoffBelowVal, static_cast<double>(0.1f));
  EXPECT_EQ(read.cutoffAboveVal, static_cast<double>(0.9f));
  for (int i = 0; i < 5; i++) EXPECT_EQ(read.palette[i], written.palette[i]);
  for (int i = 0; i < 6; i++) EXPECT_EQ(read.boundingBox[i], written.boundingBox[i]);
  // Pointers to members let one loop compare all eighteen flags; a flag added to LumStateFile is
  // checked only once it is listed here.
  const bool LumStateFile::*flags[] = {
      &LumStateFile::useCutPlane,     &LumStateFile::showCut,       &LumStateFile::capping,
      &LumStateFile::lineOn,          &LumStateFile::tessOn,        &LumStateFile::edgeOn,
      &LumStateFile::palOn,           &LumStateFile::usePalette,    &LumStateFile::textOn,
      &LumStateFile::lineSurfOn,      &LumStateFile::hideSurfOn,    &LumStateFile::hideSolSurfOn,
      &LumStateFile::hideSolVolOn,    &LumStateFile::cutoffBelowOn, &LumStateFile::cutoffAboveOn,
      &LumStateFile::cutoffDiscardOn, &LumStateFile::transOn,       &LumStateFile::useBoundingBox};
  for (size_t i = 0; i < sizeof flags / sizeof flags[0]; i++)
    EXPECT_EQ(read.*flags[i], written.*flags[i]) << "flag " << i;
  EXPECT_EQ(read.tessLevel, 12);
  EXPECT_EQ(read.renMod, 5);
  EXPECT_EQ(read.renEdgMod, 3);
  EXPECT_EQ(read.solOn, 2);
  EXPECT_EQ(read.isoOn, 1);
  EXPECT_EQ(read.curSol, 1);
  EXPECT_EQ(read.vertexFieldIndex, 2);
  EXPECT_FLOAT_EQ(read.isoSiz, 1.5f);
  EXPECT_FLOAT_EQ(read.wireSiz, 0.5f);
  EXPECT_EQ(read.colormap, 6);
  EXPECT_EQ(read.vecComp, 3);
  EXPECT_EQ(read.shaMod, 2);
  // ASSERT rather than EXPECT, so the loop below never indexes past the end of the vector that was
  // read.
  ASSERT_EQ(read.hiddenObjects.size(), written.hiddenObjects.size());
  for (size_t i = 0; i < written.hiddenObjects.size(); i++) {
    EXPECT_EQ(read.hiddenObjects[i].drawType, written.hiddenObjects[i].drawType);
    EXPECT_EQ(read.hiddenObjects[i].ref, written.hiddenObjects[i].ref);
  }
  // Both are derived by the reader's final steps, from the flags together with the levels and
  // bounds read.
  EXPECT_TRUE(read.paletteApplies);
  EXPECT_TRUE(read.boundingBoxApplies);
  // Every keyword index below LumStateScaleSol must have been marked seen; indices from
  // LumStateScaleSol on are not checked here.
  for (int key = 0; key < LumStateScaleSol; key++) EXPECT_TRUE(read.seen[key]) << "keyword " << key;
}

// One hand-written file, with the output, checks and result its reading must give.
struct ReadCase {
  const char *name;
  std::string text;
  std::string output; // exact console output of the reading
  std::function<void(const LumStateFile &)> check;
  // The default of zero means a case expects no such refusal.
  int viewRefusals = 0; // refusals of values the view cannot draw (a batch line fails on them)
  // The expected return of lum_ReadStateFile.
  int result = LUM_SUCCESS;
};

TEST_F(StateFile, ReadingRulesOnHandWrittenFiles) {
  // 300 characters is over the 255-character token limit named in the refusal message.
  const std::string longToken(300, 'z');
  const ReadCase cases[] = {
      {"keywords in any case and order",
       "# header line\nCUTOFFBELOWVAL\n0.1\ntesslevel 3 cursol 1 ITHSOL 2 EdgeOn 1\n", "",
       [](const LumStateFile &s) {
         // 0.1 is kept through single precision, so the expected value is the float nearest 0.1.
         EXPECT_EQ(s.cutoffBelowVal, static_cast<double>(0.1f));
         EXPECT_EQ(s.tessLevel, 3);
         // ITHSOL 2 is accepted because the loop below sets nbrVertexFields to 2.
         EXPECT_EQ(s.vertexFieldIndex, 2);
         EXPECT_TRUE(s.edgeOn);
       }},
      {"unknown tokens are skipped", "frobnicate 12 fovy 40\nlineon 0\n", "",
       [](const LumStateFile &s) {
         // frobnicate and the 12 after it are both skipped before fovy is read.
         EXPECT_EQ(s.fovy, 40);
         EXPECT_FALSE(s.lineOn);
       }},
      {"the writer's header alone", std::string("#### Generated by Lumoq 4 - ") + kDate + "\n \n", "",
       [](const LumStateFile &s) {
         // A header line and a blank line mark no keyword as seen, and fovy keeps its default of
         // 30.
         EXPECT_EQ(std::count(std::begin(s.seen), std::end(s.seen), true), 0);
         EXPECT_EQ(s.fovy, 30);
       }},
      {"words of another file", "hello world 12\n", "",
       [](const LumStateFile &s) { EXPECT_EQ(std::count(std::begin(s.seen), std::end(s.seen), true), 0); }},
      {"a bad value ends the reading, the final steps still run",
       "useboundingbox 1 boundingbox 0 1 0 1 0 1 fovy wide lineon 0\n",
       "## ERROR: Lumoq: fovy: ERROR WHILE READING DOUBLE VALUE (wide)\n"
       "  Bounding box in state file  x:[0 1] y:[0 1] z:[0 1] \n",
       [](const LumStateFile &s) {
         // The bad fovy value stops the reading, so the lineon after it never applies. The box
         // read before it still goes through the final steps and is printed.
         EXPECT_TRUE(s.boundingBoxApplies);
         EXPECT_TRUE(s.lineOn);
         EXPECT_FALSE(s.seen[LumStateLineOn]);
       }},
      {"a bad value of a continue keyword goes on", "rotation 1 0 zero 0 lineon 0\n",
       "## ERROR: Lumoq: rotation: ERROR WHILE READING DOUBLE VALUE (zero)\n",
       [](const LumStateFile &s) {
         // A rotation error leaves the keyword unseen, but the value 1 stored before the bad token
         // stays, and the reading moves on to lineon.
         EXPECT_FALSE(s.seen[LumStateRotation]);
         EXPECT_EQ(s.rotation[0], 1);
         EXPECT_FALSE(s.lineOn);
       }},
      {"range warnings keep the member", "cursol 5 veccomp -1 solon 3 lineon 2\n",
       "% Warning 5 is an invalid value for keyword cursol, should be equal to 0, 1 or 2\n"
       "% Warning -1 is an invalid value for keyword veccomp, should be equal to 0, 1, 2 or 3\n"
       "% Warning 3 is an invalid value for keyword solon, should be equal to 0, 1 or 2\n"
       "% Warning 2 is an invalid value for keyword lineon, should be equal to 0 or 1\n",
       [](const LumStateFile &s) {
         // Each warned value leaves its member as it was: curSol keeps the 1 from the setup, and
         // vecComp and lineOn keep their defaults.
         EXPECT_EQ(s.curSol, 1);
         EXPECT_EQ(s.vecComp, 0);
         EXPECT_TRUE(s.lineOn);
       }},
      {"ithsol beyond the fields is ignored", "cursol 1 ithsol 3\n", "",
       [](const LumStateFile &s) { EXPECT_EQ(s.vertexFieldIndex, 1); }},
      {"ithsol 0 is accepted", "cursol 1 ithsol 0\n", "",
       [](const LumStateFile &s) { EXPECT_EQ(s.vertexFieldIndex, 0); }},
      {"unknown colour map selects the first", "colormap Turbo\n", "  unknown colormap ! turbo\n",
       [](const LumStateFile &s) { EXPECT_EQ(s.colormap, 0); }},
      {"tessellation level clamped", "tesslevel 300 shamod 258\n", "",
       [](const LumStateFile &s) {
         // 300 is clamped to 125. shamod 258 ends as 2, which is 258 less 256, with nothing
         // printed.
         EXPECT_EQ(s.tessLevel, 125);
         EXPECT_EQ(s.shaMod, 2);
       }},
      {"tessellation level at least 1", "tesslevel -4\n", "",
       [](const LumStateFile &s) { EXPECT_EQ(s.tessLevel, 1); }},
      {"decreasing palette ignored", "usepalette 1 palette 3 2 1 0 -1\n",
       "% Warning the levels 3 2 1 0 -1 of keyword palette decrease: they are ignored and the colormap "
       "palette is "
       "kept\n",
       [](const LumStateFile &s) { EXPECT_FALSE(s.paletteApplies); }},
      {"user palette without levels applies nothing", "usepalette 1\n", "",
       [](const LumStateFile &s) {
         // The flag is stored, but with no levels read the palette does not apply.
         EXPECT_TRUE(s.usePalette);
         EXPECT_FALSE(s.paletteApplies);
       }},
      {"box flag without a box applies nothing", "useboundingbox 1\n", "",
       [](const LumStateFile &s) { EXPECT_FALSE(s.boundingBoxApplies); }},
      {"hidden objects end at an unknown name",
       "NumberOfHiddenRefObjects 5 Triangle 1 Polygons 3 CustomEdge 2 Unknown 2 Edge 4\n", "",
       [](const LumStateFile &s) {
         // The reading of hidden entries stops at the unknown name, before the announced count of
         // 5 is reached; Edge 4 is not taken as an entry, and no error is printed.
         ASSERT_EQ(s.hiddenObjects.size(), 3u);
         EXPECT_EQ(s.hiddenObjects[0].drawType, 7);
         EXPECT_EQ(s.hiddenObjects[1].drawType, 83);
         EXPECT_EQ(s.hiddenObjects[2].drawType, 77);
       }},
      {"incomplete hidden entry", "numberofhiddenrefobjects 2 Triangle 1 Edge x lineon 0\n",
       "## ERROR: Lumoq: numberofhiddenrefobjects: ERROR WHILE READING INTEGER VALUE (x)\n",
       [](const LumStateFile &s) {
         // The bad reference ends the list after one entry, but the reading goes on, so lineon 0
         // applies.
         EXPECT_EQ(s.hiddenObjects.size(), 1u);
         EXPECT_FALSE(s.lineOn);
       }},
      {"negative hidden count ends the reading", "numberofhiddenrefobjects -5 lineon 0\n",
       "## ERROR: Lumoq: numberofhiddenrefobjects: ERROR WHILE READING INTEGER VALUE (-5)\n",
       [](const LumStateFile &s) {
         // A negative count is an error that ends the whole reading, so lineon 0 is never reached.
         EXPECT_TRUE(s.hiddenObjects.empty());
         EXPECT_TRUE(s.lineOn);
       }},
      {"huge hidden count holds the entries read", "numberofhiddenrefobjects 2000000000 Triangle 1 Edge 2",
       "", [](const LumStateFile &s) { EXPECT_EQ(s.hiddenObjects.size(), 2u); }},
      {"over-long tokens", longToken + " fovy 12 colormap " + longToken + " lineon 0\n",
       "## ERROR: Lumoq: token of 300 characters refused (at most 255): " + std::string(32, 'z') +
           "...\n## ERROR: Lumoq: token of 300 characters refused (at most 255): " + std::string(32, 'z') +
           "...\n",
       [](const LumStateFile &s) {
         EXPECT_EQ(s.fovy, 12);
         EXPECT_TRUE(s.lineOn);
       }},
      {"second scaling asks for a reload", "scalesol 2 subsol 1 scalesol 3\n",
       "  A solution scaling has already done, reload the solution \n",
       [](const LumStateFile &s) {
         // The second scalesol asks for a reload and its value 3 replaces the first; the shift and
         // the subsol request come from subsol 1.
         EXPECT_TRUE(s.reloadSolution);
         EXPECT_EQ(s.solScale, 3);
         EXPECT_EQ(s.solShift, 1);
         EXPECT_TRUE(s.subSolRequested);
       }},
  };
  // Each case is written to the same file name, replacing the one before, and read into a fresh
  // LumStateFile.
  for (const ReadCase &c : cases) {
    SCOPED_TRACE(c.name);
    writeFile("case.state", c.text);
    LumStateFile s;
    s.hasPalette = true;
    s.hasSolution = true;
    // curSol 1 with two vertex fields and index 1 is what makes ithsol 3 out of range and ithsol 0
    // accepted.
    s.curSol = 1;
    s.nbrVertexFields = 2;
    s.vertexFieldIndex = 1;
    const std::string output =
        capturedOutput([&] { EXPECT_EQ(lum_ReadStateFile("case.state", &s, false), LUM_SUCCESS); });
    EXPECT_EQ(output, c.output);
    // Every error line printed must be matched by exactly one count in refusals.
    EXPECT_EQ(s.refusals, errorLines(output));
    EXPECT_EQ(s.viewRefusals, c.viewRefusals);
    c.check(s);
  }
}

// Values the program cannot draw are refused with a message naming the keyword and the value, and counted;
// the member keeps what it held, the keyword is not seen, and the reading goes on. The reals are finite in
// the precision they are kept in; only the cut-offs may be infinite (no cut-off), and the rotation is left
// to the view. The camera values, the cut plane and the box are values of the view: a batch line fails on
// them. A box upside down is swapped; a file that holds no text is not read.
TEST_F(StateFile, ValuesBeyondWhatCanBeDrawnAreRefused) {
  // Tail of the fovy refusal, which also gives the accepted range, bounds included.
  const std::string angle = " refused: the angle must be 1e-09 to 179 degrees\n";
  const std::string finite = " refused: each value must be a finite number\n";
  // 3.40282e+38 is the largest finite float, the limit for values kept in single precision.
  const std::string single = " refused: each value must be finite, at most 3.40282e+38 in magnitude\n";
  const ReadCase cases[] = {
      {"fovy of NaN is refused, the reading goes on", "fovy nan lineon 0\n",
       "## ERROR: Lumoq: fovy: nan" + finite,
       [](const LumStateFile &s) {
         // The refused value leaves fovy at its default of 30, and the reading goes on to lineon.
         EXPECT_EQ(s.fovy, 30);
         EXPECT_FALSE(s.lineOn);
       },
       1},
      {"fovy infinite", "fovy -inf\n", "## ERROR: Lumoq: fovy: -inf" + finite,
       [](const LumStateFile &s) { EXPECT_EQ(s.fovy, 30); }, 1},
      {"fovy 0", "fovy 0\n", "## ERROR: Lumoq: fovy: 0" + angle,
       [](const LumStateFile &s) { EXPECT_FALSE(s.seen[LumStateFovy]); }, 1},
      {"fovy below the wheel's least", "fovy 1e-10\n", "## ERROR: Lumoq: fovy: 1e-10" + angle, nullptr, 1},
      {"fovy of a half turn, the reading goes on", "fovy 180 lineon 0\n",
       "## ERROR: Lumoq: fovy: 180" + angle,
       [](const LumStateFile &s) {
         EXPECT_EQ(s.fovy, 30);
         EXPECT_FALSE(s.lineOn);
       },
       1},
      {"fovy huge", "fovy 1e308\n", "## ERROR: Lumoq: fovy: 1e+308" + angle, nullptr, 1},
      {"fovy at both ends", "fovy 1e-9 fovy 179\n", "",
       [](const LumStateFile &s) { EXPECT_EQ(s.fovy, 179); }},
      {"a translation beyond single precision goes on", "translation inf 0 -inf lineon 0\n",
       "## ERROR: Lumoq: translation: inf" + single,
       [](const LumStateFile &s) {
         // The whole triple is refused, so translation[0] keeps 0 and not just the third value;
         // only the first bad value is named.
         EXPECT_EQ(s.translation[0], 0);
         EXPECT_FALSE(s.seen[LumStateTranslation]);
         EXPECT_FALSE(s.lineOn);
       },
       1},
      {"a centre far away is a double", "center 1e39 0 0 center nan 0 0\n",
       "## ERROR: Lumoq: center: nan" + finite,
       [](const LumStateFile &s) { EXPECT_EQ(s.rotationCenter[0], 1e39); }, 1},
      {"a rotation of NaN or beyond single precision is left to the view", "rotation nan 0 0 1e39\n", "",
       [](const LumStateFile &s) {
         // The reader stores these as given and marks the keyword seen, with no message.
         EXPECT_TRUE(std::isnan(s.rotation[0]));
         EXPECT_TRUE(std::isinf(s.rotation[3]));
         EXPECT_TRUE(s.seen[LumStateRotation]);
       }},
      {"a cut plane of NaN", "cutplaneequation 0 0 nan 0\n",
       "## ERROR: Lumoq: cutplaneequation: nan" + finite,
       [](const LumStateFile &s) { EXPECT_FALSE(s.seen[LumStateCutPlaneEquation]); }, 1},
      {"a box of NaNs applies nothing", "useboundingbox 1 boundingbox nan nan nan nan nan nan\n",
       "## ERROR: Lumoq: boundingbox: nan" + finite,
       [](const LumStateFile &s) { EXPECT_FALSE(s.boundingBoxApplies); }, 1},
      {"a box too wide to scale applies nothing", "useboundingbox 1 boundingbox -1e308 1e308 0 1 0 1\n",
       "## ERROR: Lumoq: boundingbox: -1e+308 1e+308 0 1 0 1 refused: each bound must be at most 3.40282e+38 "
       "in "
       "magnitude and each side at most 8.50706e+37\n",
       [](const LumStateFile &s) { EXPECT_FALSE(s.boundingBoxApplies); }, 1},
      {"a box upside down is swapped", "useboundingbox 1 boundingbox 0 1 0 1 1 0\n",
       "% Warning the bounds 0 1 0 1 1 0 of keyword boundingbox hold a minimum above its maximum: the two "
       "are "
       "swapped\n  Bounding box in state file  x:[0 1] y:[0 1] z:[0 1] \n",
       [](const LumStateFile &s) {
         // The z pair 1 0 is stored as 0 1; the warning is not a refusal.
         EXPECT_TRUE(s.boundingBoxApplies);
         EXPECT_EQ(s.boundingBox[4], 0);
         EXPECT_EQ(s.boundingBox[5], 1);
       }},
      {"infinite cut-offs are no cut-offs", "cutoffbelowval -inf cutoffaboveval inf\n", "",
       [](const LumStateFile &s) {
         // Infinite cut-offs are taken as they are, with no message.
         EXPECT_EQ(s.cutoffBelowVal, -HUGE_VAL);
         EXPECT_EQ(s.cutoffAboveVal, HUGE_VAL);
       }},
      {"a cut-off of NaN", "cutoffaboveval nan\n",
       "## ERROR: Lumoq: cutoffaboveval: nan refused: the value must be a number\n",
       [](const LumStateFile &s) { EXPECT_EQ(s.cutoffAboveVal, 0); }},
      {"a wire size beyond single precision, the reading goes on", "wiresiz 1e39 lineon 0\n",
       "## ERROR: Lumoq: wiresiz: 1e39" + single,
       [](const LumStateFile &s) {
         // The refused size leaves wireSiz at its default of 0.25.
         EXPECT_FLOAT_EQ(s.wireSiz, 0.25f);
         EXPECT_FALSE(s.lineOn);
       }},
      {"an infinite scaling", "scalesol inf\n", "## ERROR: Lumoq: scalesol: inf" + finite,
       [](const LumStateFile &s) { EXPECT_FALSE(s.scaleSolRequested); }},
      {"binary garbage is not read", std::string("\x89PNG\r\n\x1a\n\x01\xff\xfe rest \x7f fovy 40\n", 27),
       "## ERROR: Lumoq: case.state is not a text file: nothing in it is read as a state file\n",
       [](const LumStateFile &s) { EXPECT_EQ(s.fovy, 30); }, 0, LUM_FAILURE},
      {"the closing word alone", "End\n", "", nullptr},
      {"nothing at all", "", "", nullptr},
  };
  for (const ReadCase &c : cases) {
    SCOPED_TRACE(c.name);
    writeFile("case.state", c.text);
    // Unlike the previous test, every member starts at its default.
    LumStateFile s;
    const std::string output =
        capturedOutput([&] { EXPECT_EQ(lum_ReadStateFile("case.state", &s, false), c.result); });
    EXPECT_EQ(output, c.output);
    // The refusal count is compared only when the reading succeeds.
    if (c.result == LUM_SUCCESS) {
      EXPECT_EQ(s.refusals, errorLines(output));
    }
    EXPECT_EQ(s.viewRefusals, c.viewRefusals);
    if (c.check) c.check(s);
  }
}

TEST_F(StateFile, TwoHundredHiddenObjectsRoundTrip) {
  LumStateFile written;
  written.hasPalette = true;
  // Even i gives draw type 77 and odd i gives 7, with references 1 to 200, so both order and type
  // are checked over a long list.
  for (int i = 0; i < 200; i++) written.hiddenObjects.push_back({i % 2 ? 7 : 77, i + 1});
  ASSERT_EQ(lum_WriteStateFile("many.state", written, false, kDate), LUM_SUCCESS);
  LumStateFile read;
  read.hasPalette = true;
  // Only the entries are checked here, not the output or the result.
  capturedOutput([&] { lum_ReadStateFile("many.state", &read, false); });
  ASSERT_EQ(read.hiddenObjects.size(), 200u);
  for (int i = 0; i < 200; i++) {
    EXPECT_EQ(read.hiddenObjects[i].drawType, i % 2 ? 7 : 77);
    EXPECT_EQ(read.hiddenObjects[i].ref, i + 1);
  }
}

TEST_F(StateFile, WriterNamesAndFailures) {
  LumStateFile s;
  // Without the .state extension the writer warns and appends it, so view becomes view.state, as
  // the next two lines confirm.
  EXPECT_EQ(capturedOutput([&] { lum_WriteStateFile("view", s, true, kDate); }),
            "  %% Warning The name should have '.state' as extension ! \n  writing view.state file \n");
  EXPECT_TRUE(exists("view.state"));
  EXPECT_FALSE(exists("view"));

  int result = LUM_SUCCESS;
  EXPECT_EQ(capturedOutput([&] { result = lum_WriteStateFile("missing/dir/x.state", s, false, kDate); }),
            "  ## ERROR: Lumoq: state file missing/dir/x.state could not be written \n");
  EXPECT_EQ(result, LUM_FAILURE);
  if (exists("/dev/full")) { // a device that takes no data: the write fails and nothing is reported as saved
    // The link gives the name the .state extension, so the writer reaches the failing write rather
    // than the extension warning.
    std::filesystem::create_symlink("/dev/full", "full.state");
    EXPECT_EQ(capturedOutput([&] { result = lum_WriteStateFile("full.state", s, false, kDate); }),
              "  ## ERROR: Lumoq: state file full.state could not be written \n");
    EXPECT_EQ(result, LUM_FAILURE);
  }
  // The header date defaults to the current time: 24 characters.
  ASSERT_EQ(lum_WriteStateFile("now.state", s, false), LUM_SUCCESS);
  const std::string header = readFile("now.state").substr(0, readFile("now.state").find('\n'));
  // The header is the fixed prefix followed by a date as long as kDate.
  EXPECT_EQ(header.size(), std::string("#### Generated by Lumoq 4 - ").size() + 24);
}

TEST_F(StateFile, ReadOnlyFileLoadsAndMissingFileReports) {
  writeFile("ro.state", "fovy 50\n");
  // A read-only file is still read: reading needs no write access.
  chmod("ro.state", 0444);
  LumStateFile s;
  s.hiddenObjects = {{7, 1}};
  EXPECT_EQ(capturedOutput([&] { EXPECT_EQ(lum_ReadStateFile("ro.state", &s, true), LUM_SUCCESS); }),
            "  Opening ro.state \n");
  EXPECT_EQ(s.fovy, 50);
  // Reading clears the hidden list even though the file names no hidden entry.
  EXPECT_TRUE(s.hiddenObjects.empty());

  LumStateFile missing;
  missing.fovy = 33;
  EXPECT_EQ(
      capturedOutput([&] { EXPECT_EQ(lum_ReadStateFile("nothing.state", &missing, false), LUM_FAILURE); }),
      "error while loading nothing.state \n");
  // A file that cannot be opened changes nothing in the state.
  EXPECT_EQ(missing.fovy, 33);
}

TEST_F(StateFile, LongPathsWriteAndRead) {
  // 600 characters and more: three directory levels of 200 characters each.
  std::string path;
  for (int level = 0; level < 3; level++) {
    // The three directories are named with repeated a, b and c, and each level is created before
    // the next is appended.
    path += std::string(200, static_cast<char>('a' + level)) + "/";
    std::filesystem::create_directory(path);
  }
  path += "view.state";
  LumStateFile written;
  written.fovy = 44;
  ASSERT_EQ(lum_WriteStateFile(path.c_str(), written, false, kDate), LUM_SUCCESS);
  LumStateFile read;
  EXPECT_EQ(lum_ReadStateFile(path.c_str(), &read, false), LUM_SUCCESS);
  EXPECT_EQ(read.fovy, 44);
}

TEST_F(StateFile, NoSolutionPaletteEndsAtUsePalette) {
  writeFile("p.state", "lineon 0 usepalette 1 texton 0\n");
  LumStateFile s;
  capturedOutput([&] { lum_ReadStateFile("p.state", &s, false); });
  // With no solution, the reading ends at usepalette. lineon before it applies, while the palette
  // flag and texton after it do not.
  EXPECT_FALSE(s.lineOn);
  EXPECT_TRUE(s.textOn);
  EXPECT_FALSE(s.usePalette);
}

TEST_F(StateFile, DisplayedKindFallsBackWithoutSolution) {
  writeFile("k.state", "cursol 0\n");
  LumStateFile s;
  s.nbrElementFields = 2;
  capturedOutput([&] { lum_ReadStateFile("k.state", &s, false); });
  // cursol 0 is not kept: with two element fields and the other members at their defaults, curSol
  // ends as 2.
  EXPECT_EQ(s.curSol, 2);
}
} // namespace
