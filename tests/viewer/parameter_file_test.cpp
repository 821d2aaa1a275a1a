/*
 * Tests for reading parameter files. Each case writes a file in a fresh temporary directory, reads
 * it with lum_ReadParameterFile and captures the console. The test compares the exact output with
 * the case's expected text, checks that the refusal count matches the error lines printed, checks
 * the view-refusal count, and then checks the resulting record. Other tests cover how the file
 * name is derived from the mesh path, falling back to default.lumoq, the sixteen colour-map names
 * and the text printed for a plane.
 */
#include "viewer/parameter_file.h"

#include "lummsh/core/core.h"
#include "viewer_fixtures.h"

#include <functional>

namespace {
using ParameterFile = InTempDir;

// Checks each of the four coefficients of a x + b y + c z + d = 0 with EXPECT_DOUBLE_EQ, which
// allows a few units in the last place rather than demanding bit equality.
void expectPlane(const LumPlane &plane, double a, double b, double c, double d) {
  EXPECT_DOUBLE_EQ(plane.a, a);
  EXPECT_DOUBLE_EQ(plane.b, b);
  EXPECT_DOUBLE_EQ(plane.c, c);
  EXPECT_DOUBLE_EQ(plane.d, d);
}

// One table row. Rows with a null check are judged by their console output and counters alone.
struct Example {
  const char *name;
  std::string text;   // the content of default.lumoq
  std::string output; // the exact console output
  // Runs after the read to check the record. It may be empty, and the loops call it only when it
  // is set.
  std::function<void(const LumParameterFile &)> check;
  int viewRefusals = 0; // refusals of values the view cannot draw (a batch line fails on them)
};

// Longer than the 255 characters the reader accepts. The refusal message echoes only the first 32
// characters followed by "...".
const std::string kLongToken(300, 'q');

// The mesh name none.meshb has no parameter file of its own in the temporary directory, so each
// case is read from default.lumoq.
TEST_F(ParameterFile, ExamplesGiveTheirRecordAndConsoleLines) {
  const Example examples[] = {
      {"normal form through the origin", "CutPlaneNormal 1 0 0 0 1 0 0\n",
       "   1 user cut planes:\n   1x = 0\n",
       [](const LumParameterFile &p) {
         // The count 1 is followed by a point (0,0,0) and a normal (1,0,0). The plane's d is minus
         // the normal's dot product with the point, so it is 0 here.
         ASSERT_EQ(p.usrCutPlanes.size(), 1u);
         expectPlane(p.usrCutPlanes[0], 1, 0, 0, 0);
       }},
      {"normal form first, then equations", "cutplaneequation 1 0 1 0 5\ncutplanenormal 1 2 0 0 1 0 0\n",
       "   2 user cut planes:\n   1x - 2 = 0\n   1y + 5 = 0\n",
       [](const LumParameterFile &p) {
         // The normal form appears second in the file but is stored first, and the equation-form
         // plane follows it.
         ASSERT_EQ(p.usrCutPlanes.size(), 2u);
         // The point is (2,0,0) and the normal is (1,0,0), so d = -(1*2) = -2. This prints as "1x
         // - 2 = 0".
         expectPlane(p.usrCutPlanes[0], 1, 0, 0, -2);
         expectPlane(p.usrCutPlanes[1], 0, 1, 0, 5);
       }},
      {"plane printer", "cutplaneequation 3 1 -2 0.5 3  0 0 -1 0  1 0 2 0\n",
       "   3 user cut planes:\n   1x - 2y+0.5z + 3 = 0\n    - 1z = 0\n   1x+2z = 0\n", nullptr},
      {"capping planes, last occurrence wins", "capplanenormal 1 0 0 0 0 0 1 capplanenormal 1 0 0 1 0 0 -2\n",
       "   1 user capping planes:\n    - 2z + 2 = 0\n",
       [](const LumParameterFile &p) {
         // The second capplanenormal replaces the first rather than adding to it. Its point is
         // (0,0,1) and its normal is (0,0,-2), so d = -(-2*1) = 2.
         ASSERT_EQ(p.usrCapPlanes.size(), 1u);
         expectPlane(p.usrCapPlanes[0], 0, 0, -2, 2);
         // Capping planes are stored apart from cut planes, so the cut-plane list stays empty.
         EXPECT_TRUE(p.usrCutPlanes.empty());
       }},
      {"planes whose reals run short keep the complete groups", "cutplaneequation 2 1 0 0 0 1 0\n",
       "## ERROR: Lumoq: cutplaneequation: MISSING DOUBLE VALUE \n"
       "Warning: missing value for keyword cutplaneequation in default.lumoq \n"
       "   1 user cut planes:\n   1x = 0\n",
       [](const LumParameterFile &p) { EXPECT_EQ(p.usrCutPlanes.size(), 1u); }},
      {"refcolor with one warning", "refcolor 2 255 0 0 300 10 10\n",
       "% Warning 300 is an invalid value for keyword refcolor, should be between 0 and 255 or 1\n"
       "   2 colors (references) defined\n",
       [](const LumParameterFile &p) {
         // The count 2 is followed by six integers. Only the out-of-range 300 is warned about and
         // replaced, and the other five are kept as written.
         EXPECT_EQ(p.refColors, (std::vector<int>{255, 0, 0, 214, 10, 10}));
       }},
      {"jacobian sub-isolines at most 9", "numberofjacobiansubisolines 12\n", "",
       [](const LumParameterFile &p) { EXPECT_EQ(p.nbrJacSubIso, 9); }},
      {"jacobian sub-isolines from 0 to 9", "NumberOfJacobianSubIsolines 4\n", "",
       [](const LumParameterFile &p) { EXPECT_EQ(p.nbrJacSubIso, 4); }},
      {"a comment makes its words tokens", "# palette for the mesh\nnumberofsubisolines 4\n",
       "## ERROR: Lumoq: palette: ERROR WHILE READING DOUBLE VALUE (for)\n"
       "Warning: missing value for keyword palette in default.lumoq \n",
       [](const LumParameterFile &p) {
         // The word "palette" inside the comment is read as a keyword, and the read fails at
         // "for", so no palette is set. Reading then resumes, so the next line's keyword still
         // takes effect.
         EXPECT_EQ(p.paletteSet, 0);
         EXPECT_EQ(p.nbrSubIso, 4);
       }},
      {"a comment's palette fails, the colour map after it is read", "# palette for the mesh\nColormap jet\n",
       "## ERROR: Lumoq: palette: ERROR WHILE READING DOUBLE VALUE (for)\n"
       "Warning: missing value for keyword palette in default.lumoq \n   Jet colormap used\n",
       [](const LumParameterFile &p) {
         // The failed palette leaves the keyword on the next line unaffected.
         EXPECT_EQ(p.paletteSet, 0);
         // Index 7 is jet, the same position it holds in the name table of SixteenColormapNames.
         EXPECT_EQ(p.colormap, 7);
       }},
      {"palette and jacobian palette", "palette 0 1 2 3 4 jacobianpalette -1 0 0.5 1 2\n", "",
       [](const LumParameterFile &p) {
         // Two keywords on one line are read one after the other, each taking five levels.
         EXPECT_EQ(p.paletteSet, 1);
         EXPECT_EQ(p.jacPaletteSet, 1);
         // The fifth palette level, index 4, holds the last value written, 4.
         EXPECT_FLOAT_EQ(p.paletteLevels[4], 4);
         EXPECT_FLOAT_EQ(p.jacPaletteLevels[2], 0.5f);
       }},
      {"decreasing palette levels ignored", "palette 0 1 3 2 4\n",
       "% Warning the levels 0 1 3 2 4 of keyword palette decrease: they are ignored and the colormap "
       "palette is "
       "kept\n",
       [](const LumParameterFile &p) { EXPECT_EQ(p.paletteSet, 0); }},
      {"display field below 1", "displayfield 0\n", "   Display Solution Field 1 \n",
       [](const LumParameterFile &p) {
         // A field index below 1 is raised to 1 for both the vertex and the element field, and the
         // console prints the raised value.
         EXPECT_EQ(p.vertexFieldIndex, 1);
         EXPECT_EQ(p.elementFieldIndex, 1);
       }},
      {"warp scaling of the largest doubles", "warpvec 2 1e308\n",
       "   Ask Warp solution field 2 with scaling 1e+308\n",
       [](const LumParameterFile &p) { EXPECT_EQ(p.warpScale, 1e308); }},
      {"warp field below 1", "warpvec 0 2.5\n", "   Ask Warp solution field 1 with scaling 2.5\n",
       [](const LumParameterFile &p) {
         // As with displayfield, field 0 is raised to 1, while the scale is kept as written.
         EXPECT_EQ(p.warpField, 1);
         EXPECT_DOUBLE_EQ(p.warpScale, 2.5);
       }},
      {"0-or-1 keywords", "checksurf -1 scrolling 2 checksurf 1\n",
       "% Warning -1 is an invalid value for keyword checksurf, should be equal to 0 or 1\n"
       "% Warning 2 is an invalid value for keyword scrolling, should be equal to 0 or 1\n",
       [](const LumParameterFile &p) {
         // Each invalid 0-or-1 value gets a warning and is not applied, so only the later
         // "checksurf 1" sets checkSurface. scrollingOn is still true after the invalid 2.
         EXPECT_EQ(p.checkSurface, 1);
         EXPECT_TRUE(p.scrollingOn);
       }},
      {"colour map by name, then an unknown one", "colormap Viridis colormap turbo\n",
       "   Viridis colormap used\n   unknown colormap ! turbo\n",
       [](const LumParameterFile &p) { EXPECT_EQ(p.colormap, 6); }},
      {"colour bar corners", "coordpalette 0.1 0.1 0.2 0.1 0.2 0.9 0.1 0.9\n",
       "  Modify the position of the palette \n",
       [](const LumParameterFile &p) {
         // Eight values give four corners as x,y pairs. Index 5 is the third corner's y, which is
         // 0.9.
         EXPECT_TRUE(p.paletteLayoutChanged);
         EXPECT_FLOAT_EQ(p.paletteCorners[5], 0.9f);
       }},
      {"bounding box", "boundingbox 0 1 0 2 0 3.1\n", "",
       [](const LumParameterFile &p) {
         EXPECT_TRUE(p.fixedBoundingBox);
         // The bounds pass through single precision. The stored 3.1 equals the float nearest to
         // 3.1, not the double literal.
         EXPECT_EQ(p.boundingBox[5], static_cast<double>(3.1f));
       }},
      {"isolines and isosurfaces",
       "isolines 2 0.5 1.5 jacobianisolines 1 0.25 isosurfaces 1 7 isosurfacesfield 2\n", "",
       [](const LumParameterFile &p) {
         // Isoline values are kept as floats and isosurface values as doubles, each list sized by
         // the count before it.
         EXPECT_EQ(p.usrIso, (std::vector<float>{0.5f, 1.5f}));
         EXPECT_EQ(p.jacUsrIso, (std::vector<float>{0.25f}));
         // The isosurface field set by isosurfacesfield is read independently of the value list.
         EXPECT_EQ(p.isosurfaceValues, (std::vector<double>{7}));
         EXPECT_EQ(p.isosurfaceField, 2);
       }},
      {"isosurface field 0 becomes the displayed field", "displayfield 3\n", "   Display Solution Field 3 \n",
       [](const LumParameterFile &p) { EXPECT_EQ(p.isosurfaceField, 3); }},
      {"jacobian isolines warn under the isolines name", "jacobianisolines 2 1\n",
       "## ERROR: Lumoq: jacobianisolines: MISSING DOUBLE VALUE \n"
       "Warning: missing value for keyword isolines in default.lumoq \n",
       [](const LumParameterFile &p) { EXPECT_EQ(p.jacUsrIso, (std::vector<float>{1})); }},
      {"negative count reads as 0", "isolines -2 1 2\n",
       "## ERROR: Lumoq: isolines: ERROR WHILE READING INTEGER VALUE (-2)\n",
       [](const LumParameterFile &p) { EXPECT_TRUE(p.usrIso.empty()); }},
      {"huge count holds only the values read", "isolines 2000000000 1 2\n",
       "## ERROR: Lumoq: isolines: MISSING DOUBLE VALUE \n"
       "Warning: missing value for keyword isolines in default.lumoq \n",
       [](const LumParameterFile &p) {
         // The huge count is not reserved up front. Only the two values actually present end up in
         // the list, and the shortfall is reported as a missing value.
         EXPECT_EQ(p.usrIso, (std::vector<float>{1, 2}));
       }},
      {"count beyond 32 bits", "refcolor 99999999999 1 2 3\n",
       "## ERROR: Lumoq: refcolor: ERROR WHILE READING INTEGER VALUE (99999999999)\n",
       [](const LumParameterFile &p) { EXPECT_TRUE(p.refColors.empty()); }},
      {"integers are whole tokens", "numberofsubisolines 2.5 numberofsubisolines 3x\n",
       "## ERROR: Lumoq: numberofsubisolines: ERROR WHILE READING INTEGER VALUE (2.5)\n"
       "## ERROR: Lumoq: numberofsubisolines: ERROR WHILE READING INTEGER VALUE (3x)\n",
       [](const LumParameterFile &p) { EXPECT_EQ(p.nbrSubIso, 9); }},
      {"over-long token refused", kLongToken + " numberofsubisolines 5\n",
       "## ERROR: Lumoq: token of 300 characters refused (at most 255): " + std::string(32, 'q') + "...\n",
       [](const LumParameterFile &p) { EXPECT_EQ(p.nbrSubIso, 5); }},
      {"over-long value refused", "numberofsubisolines " + kLongToken + "\n",
       "## ERROR: Lumoq: token of 300 characters refused (at most 255): " + std::string(32, 'q') +
           "...\n## ERROR: Lumoq: numberofsubisolines: ERROR WHILE READING INTEGER VALUE (" +
           std::string(255, 'q') + ")\n",
       [](const LumParameterFile &p) { EXPECT_EQ(p.nbrSubIso, 9); }},
      {"last keyword without a final new line", "numberofsubisolines 6 displayfield", "",
       [](const LumParameterFile &p) { EXPECT_EQ(p.nbrSubIso, 6); }},
  };
  for (const Example &example : examples) {
    SCOPED_TRACE(example.name);
    writeFile("default.lumoq", example.text);
    LumParameterFile params;
    // Starts at -1 so that a call that never assigns the result fails the check below.
    int result = -1;
    const std::string output =
        capturedOutput([&] { result = lum_ReadParameterFile("none.meshb", &params, false); });
    EXPECT_EQ(result, LUM_SUCCESS);
    EXPECT_EQ(output, example.output);
    // Every printed error line has to be counted as one refusal in the record, and the reverse
    // must also hold.
    EXPECT_EQ(params.refusals, errorLines(output));
    // Most rows leave viewRefusals at 0. Only values the view cannot draw raise it.
    EXPECT_EQ(params.viewRefusals, example.viewRefusals);
    // The check runs after the counters, so a failed assertion inside it stops only the lambda.
    if (example.check) example.check(params);
  }
}

// What a file holds beyond its keywords' plain values: words that are no keyword and comments are skipped
// without a word; counts beyond what can be drawn are clamped and a box upside down is swapped, each with a
// warning; values the view cannot draw (a box or a plane that is not finite or too wide, a warp scale that
// is not finite) are refused with a message naming the keyword and the value, counted as refusals of the
// view, and the member keeps what it held; a file that holds no text is not read.
TEST_F(ParameterFile, ValuesOutOfRangeAreClampedSwappedOrRefused) {
  // Shared tail of the message for non-finite or too-large reals. 3.40282e+38 is the largest
  // single-precision value.
  const std::string single = " refused: each value must be finite, at most 3.40282e+38 in magnitude\n";
  const Example examples[] = {
      {"a comment alone", "# parameters of my runs\n", "", nullptr},
      {"a keyword behind a comment sign", "#Palette 0 1 2 3 4\n", "",
       [](const LumParameterFile &p) { EXPECT_EQ(p.paletteSet, 0); }},
      {"words of another file", "hello world\n", "", nullptr},
      {"an over-long token alone", kLongToken + "\n",
       "## ERROR: Lumoq: token of 300 characters refused (at most 255): " + std::string(32, 'q') + "...\n",
       nullptr},
      {"the closing word alone", "End\n", "", nullptr},
      {"comments alone", "#\n#\n", "", nullptr},
      {"nothing at all", "", "", nullptr},
      {"sub-isolines from 0 to 100", "numberofsubisolines 100 numberofsubisolines 2000000000\n",
       "% Warning 2000000000 is an invalid value for keyword numberofsubisolines, should be between 0 and "
       "100: "
       "100 is used\n",
       [](const LumParameterFile &p) { EXPECT_EQ(p.nbrSubIso, 100); }},
      {"a negative number of sub-isolines", "numberofsubisolines 5 numberofsubisolines -1\n",
       "% Warning -1 is an invalid value for keyword numberofsubisolines, should be between 0 and 100: 0 is "
       "used\n",
       [](const LumParameterFile &p) { EXPECT_EQ(p.nbrSubIso, 0); }},
      {"a negative number of jacobian sub-isolines", "NumberOfJacobianSubIsolines -5\n",
       "% Warning -5 is an invalid value for keyword numberofjacobiansubisolines, should be between 0 and 9: "
       "0 "
       "is used\n",
       [](const LumParameterFile &p) { EXPECT_EQ(p.nbrJacSubIso, 0); }},
      {"a box upside down", "boundingbox 0 1 2 1 0 1\n",
       "% Warning the bounds 0 1 2 1 0 1 of keyword boundingbox hold a minimum above its maximum: the two "
       "are "
       "swapped\n",
       [](const LumParameterFile &p) {
         // The y bounds 2 and 1 are swapped into 1 and 2. The x and z pairs were already in order
         // and keep their places.
         EXPECT_TRUE(p.fixedBoundingBox);
         // The stored six doubles are compared as a whole vector so that the order of all bounds
         // is checked.
         EXPECT_EQ(std::vector<double>(p.boundingBox, p.boundingBox + 6),
                   (std::vector<double>{0, 1, 1, 2, 0, 1}));
       }},
      {"a flat box", "boundingbox 0 1 0 1 0.5 0.5\n", "",
       [](const LumParameterFile &p) { EXPECT_TRUE(p.fixedBoundingBox); }},
      {"a box of NaNs", "boundingbox nan nan nan nan nan nan\n",
       "## ERROR: Lumoq: boundingbox: nan" + single +
           "Warning: missing value for keyword boundingbox in default.lumoq \n",
       [](const LumParameterFile &p) { EXPECT_FALSE(p.fixedBoundingBox); }, 1},
      {"a box beyond single precision", "boundingbox 0 1e39 0 1 0 1\n",
       "## ERROR: Lumoq: boundingbox: 1e39" + single +
           "Warning: missing value for keyword boundingbox in default.lumoq \n",
       [](const LumParameterFile &p) { EXPECT_FALSE(p.fixedBoundingBox); }, 1},
      {"a box too wide to scale", "boundingbox -1e38 1e38 0 1 0 1\n",
       "## ERROR: Lumoq: boundingbox: -1e+38 1e+38 0 1 0 1 refused: each bound must be at most 3.40282e+38 "
       "in "
       "magnitude and each side at most 8.50706e+37\n",
       [](const LumParameterFile &p) { EXPECT_FALSE(p.fixedBoundingBox); }, 1},
      {"an infinite plane", "cutplaneequation 1 1 0 inf 0\n",
       "## ERROR: Lumoq: cutplaneequation: inf" + single +
           "Warning: missing value for keyword cutplaneequation in default.lumoq \n",
       [](const LumParameterFile &p) { EXPECT_TRUE(p.usrCutPlanes.empty()); }, 1},
      {"a NaN isoline and a NaN palette", "isolines 2 0.5 nan palette 0 1 nan 3 4\n",
       "## ERROR: Lumoq: isolines: nan" + single +
           "Warning: missing value for keyword isolines in default.lumoq \n"
           "## ERROR: Lumoq: palette: nan" +
           single + "Warning: missing value for keyword palette in default.lumoq \n",
       [](const LumParameterFile &p) {
         // The first isoline value is kept and the NaN after it is refused. The palette holding a
         // NaN is not set at all.
         EXPECT_EQ(p.usrIso, (std::vector<float>{0.5f}));
         EXPECT_EQ(p.paletteSet, 0);
       }},
      {"a warp scale of NaN", "warpvec 2 nan\n",
       "## ERROR: Lumoq: warpvec: nan refused: each value must be a finite number\n"
       "   Ask Warp solution field 2 with scaling 1\n",
       [](const LumParameterFile &p) { EXPECT_DOUBLE_EQ(p.warpScale, 1); }, 1},
      {"binary garbage", std::string("\x89PNG\r\n\x1a\n\x01\xff\xfe rest \x7f numberofsubisolines 3\n", 41),
       "## ERROR: Lumoq: default.lumoq is not a text file: nothing in it is read as a parameter file\n",
       [](const LumParameterFile &p) { EXPECT_EQ(p.nbrSubIso, 9); }, 1},
  };
  // Unlike the first test, the return value is not checked here. The output, counters and record
  // carry the verdict.
  for (const Example &example : examples) {
    SCOPED_TRACE(example.name);
    writeFile("default.lumoq", example.text);
    LumParameterFile params;
    // Read for none.meshb so that default.lumoq is the file under test.
    const std::string output = capturedOutput([&] { lum_ReadParameterFile("none.meshb", &params, false); });
    EXPECT_EQ(output, example.output);
    EXPECT_EQ(params.refusals, errorLines(output));
    EXPECT_EQ(params.viewRefusals, example.viewRefusals);
    if (example.check) example.check(params);
  }
}

// The warnings name the file that was read, the mesh's own parameter file as well as the default one.
TEST_F(ParameterFile, WarningsNameTheFileRead) {
  // The mesh's own parameter file sits beside the mesh, in a subdirectory, rather than in the
  // working directory.
  std::filesystem::create_directory("mesh");
  writeFile("mesh/part.lumoq", "palette 0 1\n");
  LumParameterFile params;
  EXPECT_EQ(capturedOutput([&] { lum_ReadParameterFile("mesh/part.meshb", &params, false); }),
            "## ERROR: Lumoq: palette: MISSING DOUBLE VALUE \n"
            "Warning: missing value for keyword palette in mesh/part.lumoq \n");
  // The record keeps the name of the file it was read from.
  EXPECT_EQ(params.fileName, "mesh/part.lumoq");
}

// The name is cut at the first ".mesh" anywhere in the path, even inside a directory name:
// "a.mesh.d/b.meshb" gives "a.lumoq". A name without ".mesh" gets ".lumoq" appended, and long
// names are derived in full.
TEST_F(ParameterFile, NameIsCutAtMeshThenDefault) {
  const struct {
    std::string mesh, expected;
  } names[] = {
      {"dir/wing.meshb", "dir/wing.lumoq"},
      {"wing.dat", "wing.dat.lumoq"},
      {"a.mesh.d/b.meshb", "a.lumoq"},
      {std::string(600, 'm') + ".meshb", std::string(600, 'm') + ".lumoq"},
  };
  for (const auto &name : names) EXPECT_EQ(lum_ParameterFileName(name.mesh), name.expected);

  std::filesystem::create_directory("mesh");
  writeFile("mesh/part.lumoq", "numberofsubisolines 3\n");
  writeFile("default.lumoq", "numberofsubisolines 7\n");
  LumParameterFile params;
  // With true, the reader announces which file it opened.
  EXPECT_EQ(capturedOutput([&] { lum_ReadParameterFile("mesh/part.meshb", &params, true); }),
            "  % mesh/part.lumoq OPENED\n");
  // The mesh's own file takes precedence over default.lumoq, so 3 is read rather than 7.
  EXPECT_EQ(params.nbrSubIso, 3);
  // A name of 600 characters is no file: the default file is read.
  const std::string longName = "mesh/" + std::string(600, 'n') + ".meshb";
  EXPECT_EQ(capturedOutput([&] { lum_ReadParameterFile(longName.c_str(), &params, true); }),
            "  % default.lumoq OPENED\n");
  // The same record is reused, so 7 overwrites the 3 read before.
  EXPECT_EQ(params.nbrSubIso, 7);

  // With no default file left, neither candidate exists.
  std::filesystem::remove("default.lumoq");
  LumParameterFile untouched;
  int result = -1;
  EXPECT_EQ(capturedOutput([&] { result = lum_ReadParameterFile("other.meshb", &untouched, true); }),
            "  %% WARNING: NO PARAMETER FILE FOUND. USE DEFAULT VALUES\n");
  // A missing file gives LUM_FAILURE and leaves the record at its defaults, such as 9
  // sub-isolines.
  EXPECT_EQ(result, LUM_FAILURE);
  EXPECT_EQ(untouched.nbrSubIso, 9);
  // Without the verbose flag, the missing file is reported nowhere.
  EXPECT_EQ(capturedOutput([&] { lum_ReadParameterFile("other.meshb", &untouched, false); }), "");
}

TEST_F(ParameterFile, SixteenColormapNamesInAnyCase) {
  // Expected console lines, indexed by colour-map id. The names array below uses the same order.
  const char *lines[LUM_NBR_COLORMAPS] = {
      "   Rainbow colormap used",        "   Grayscale colormap used",
      "   Coolwarm colormap used",       "   Magma colormap used",
      "   Inferno colormap used",        "   Plasma colormap used",
      "   Viridis colormap used",        "   Jet colormap used",
      "   Cubehelix blue colormap used", "   Reverse cubehelix blue colormap used",
      "   Rainbow desaturated used",     "   Cf Map Tecplot used",
      "   Nato1 colormap used",          "   Nato2 colormap used",
      "   Tolvi white colormap used",    "   Cmocean thermal colormap used",
  };
  const char *names[LUM_NBR_COLORMAPS] = {"rainbow",
                                          "grayscale",
                                          "coolwarm",
                                          "magma",
                                          "inferno",
                                          "plasma",
                                          "viridis",
                                          "jet",
                                          "cubehelixblue",
                                          "cubehelixbluerev",
                                          "rainbowdesaturated",
                                          "cfmap_tecplot",
                                          "nato1",
                                          "nato2",
                                          "tolviwhite",
                                          "cmocean_thermal"};
  for (int id = 0; id < LUM_NBR_COLORMAPS; id++) {
    SCOPED_TRACE(names[id]);
    std::string upper = names[id];
    // The names are written in upper case to show that the keyword value is matched without regard
    // to case.
    for (char &c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    writeFile("default.lumoq", "colormap " + upper + "\n");
    LumParameterFile params;
    // Preset to an id different from the expected one, so that equality afterwards proves the file
    // set it.
    params.colormap = id == 0 ? 1 : 0;
    EXPECT_EQ(capturedOutput([&] { lum_ReadParameterFile("x.mesh", &params, false); }),
              std::string(lines[id]) + "\n");
    EXPECT_EQ(params.colormap, id);
    // The name lookup returns the lower-case keyword for each id.
    EXPECT_STREQ(lum_ColormapName(id), names[id]);
  }
  const char *unknown = nullptr;
  // An id one past the last prints a message and returns the text "Unknown ".
  EXPECT_EQ(capturedOutput([&] { unknown = lum_ColormapName(LUM_NBR_COLORMAPS); }),
            "  unknown colormap ! \n");
  EXPECT_STREQ(unknown, "Unknown ");
}

TEST(PlaneText, ZeroPlaneAndSmallCoefficients) {
  // An all-zero plane prints no terms before "= 0".
  EXPECT_EQ(lum_PlaneText({0, 0, 0, 0}), "    = 0");
  // The coefficients of magnitude 1e-13 are dropped, and a negative first printed term comes out
  // as " - 3y".
  EXPECT_EQ(lum_PlaneText({1e-13, -3, 0, -1e-13}), "    - 3y = 0");
  // A negative x coefficient prints as "-1x" with no space, while the constant term keeps spaces
  // around its sign.
  EXPECT_EQ(lum_PlaneText({-1, 0, 0, 0.5}), "   -1x + 0.5 = 0");
  EXPECT_EQ(lum_PlaneText({0, 0, 2, 0}), "   2z = 0");
  // 1e-7 is kept and joined to the previous term without spaces, as in "+0.5z" from the
  // plane-printer case.
  EXPECT_EQ(lum_PlaneText({0, 2, 1e-7, 0}), "   2y+1e-07z = 0");
}
} // namespace
