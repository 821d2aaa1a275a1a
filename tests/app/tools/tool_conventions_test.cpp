/*
 * Checks the shared naming and value helpers of the tools without running any tool. The helpers
 * derive an output mesh name from the input, -out, the tool's suffix and the ASCII flag, and a
 * binary solution name from the mesh name. They also read whole integers from a file, read reals
 * and integers from option text, and parse and expand lists of index ranges with cutting to a
 * bound. Each case is a table row checked against the returned value and, where the helper prints,
 * the captured output.
 */
#include "app/tools/tool_conventions.h"
#include "tool_fixtures.h"

#include <cstdio>

struct NameCase {
  const char *input, *out, *toolOption;
  bool ascii;
  const char *mesh, *solution;
};

TEST(ToolNames, OutputNamesFollowTheSuffixAndCutRules) {
  // -mergevertices, -concatenate and -duplicate share the .merge suffix. A given -out replaces the
  // base name, the extension follows the ASCII flag and not the -out text, and a folder named
  // run.mesh.d keeps its .mesh.
  const NameCase cases[] = {
      {"wing.meshb", nullptr, "-mergevertices", false, "wing.merge.meshb", "wing.merge.solb"},
      {"wing.meshb", nullptr, "-concatenate", true, "wing.merge.mesh", "wing.merge.solb"},
      {"wing.meshb", "res.mesh", "-rotate", false, "res.meshb", "res.solb"},
      {"wing.meshb", "res", "-rotate", true, "res.mesh", "res.solb"},
      {"wing", nullptr, "-duplicate", false, "wing.merge.meshb", "wing.merge.solb"},
      {"wing", nullptr, "-addedges", false, "wing.e.meshb", "wing.e.solb"},
      {"run.mesh.d/a.meshb", nullptr, "-concatenate", false, "run.mesh.d/a.merge.meshb",
       "run.mesh.d/a.merge.solb"},
      {"box.meshb", nullptr, "-capping", true, "box.capping.mesh", "box.capping.solb"},
      {"a.mesh", nullptr, "-checksurf", false, "a.surfOK.meshb", "a.surfOK.solb"},
      {"a.mesh", nullptr, "-changeref", false, "a.r.meshb", "a.r.solb"},
      {"a.mesh", nullptr, "-addlistcorners", false, "a.c.meshb", "a.c.solb"},
  };
  for (const NameCase &c : cases) {
    // Every listed option must have a suffix; a null suffix stops this row with ASSERT.
    const char *suffix = toolSuffix(c.toolOption);
    ASSERT_NE(suffix, nullptr) << c.toolOption;
    std::string mesh = meshOutputName(c.input, c.out, suffix, c.ascii);
    EXPECT_EQ(mesh, c.mesh) << c.input << " " << c.toolOption;
    // The solution name is derived from the mesh name just built, and it is always binary here.
    EXPECT_EQ(binarySolutionName(mesh), c.solution) << mesh;
  }
  EXPECT_EQ(toolSuffix("-unknown"), nullptr);
}

TEST(ToolNames, SolutionNamesOfNamesWithoutMesh) {
  // Names without a mesh extension: res.sol becomes res.solb, and res.sol.meshb becomes res.sol.
  EXPECT_EQ(binarySolutionName("res.sol"), "res.solb");
  EXPECT_EQ(binarySolutionName("res.sol.meshb"), "res.sol");
  EXPECT_EQ(binarySolutionName("res.solb.meshb"), "res.solb");
  EXPECT_EQ(binarySolutionName("res"), "res.solb");
  // The .sol in the folder name dir.sol is not taken as the file's extension.
  EXPECT_EQ(binarySolutionName("dir.sol/res"), "dir.sol/res.solb");
}

struct IntegerCase {
  const char *text;
  int result, value;
  const char *message;
};

TEST(ReadIntegerValue, WholeTokensOnly) {
  // Leading blanks and a newline are skipped. "12x" stores 12 but returns 0 with the text in the
  // message. Empty or blank input, and 99999999999 (too large for an int), return 0 and leave the
  // value at -1.
  const IntegerCase cases[] = {
      {"12", 1, 12, ""},
      {"  -7\n", 1, -7, ""},
      {"12x", 0, 12, "## ERROR: Lumoq: reference: ERROR WHILE READING INTEGER VALUE (12x)\n"},
      {"", 0, -1, "## ERROR: Lumoq: reference: MISSING INTEGER VALUE \n"},
      {"  \n ", 0, -1, "## ERROR: Lumoq: reference: MISSING INTEGER VALUE \n"},
      {"99999999999", 0, -1, "## ERROR: Lumoq: reference: ERROR WHILE READING INTEGER VALUE (99999999999)\n"},
  };
  for (const IntegerCase &c : cases) {
    FILE *file = tmpfile();
    ASSERT_NE(file, nullptr);
    fputs(c.text, file);
    rewind(file);
    // The -1 start value shows whether the reader stored anything.
    int value = -1, result = 0;
    testing::internal::CaptureStdout();
    result = readIntegerValue("reference", file, &value);
    std::string output = testing::internal::GetCapturedStdout();
    fclose(file);
    EXPECT_EQ(result, c.result) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
    EXPECT_EQ(output, c.message) << c.text;
  }
}

TEST(ReadIntegerValue, ReadsTokensOneAfterTheOther) {
  FILE *file = tmpfile();
  ASSERT_NE(file, nullptr);
  fputs("3 4\n5", file);
  rewind(file);
  int a = 0, b = 0, c = 0, d = 0;
  testing::internal::CaptureStdout();
  EXPECT_EQ(
      readIntegerValue("k", file, &a) + readIntegerValue("k", file, &b) + readIntegerValue("k", file, &c), 3);
  EXPECT_EQ(readIntegerValue("k", file, &d), 0);
  testing::internal::GetCapturedStdout();
  fclose(file);
  // Reading 3, 4 and 5 in file order gives 3*100 + 4*10 + 5 = 345.
  EXPECT_EQ(a * 100 + b * 10 + c, 345);
}

TEST(ToolValues, NumbersMustBeWhole) {
  struct Case {
    const char *text;
    bool ok;
    double value;
  };
  // Reals must be the whole token and finite: trailing text, empty text, nan, inf and 1e999 (which
  // overflows a double) are refused.
  const Case cases[] = {{"2", true, 2},    {"-0.5", true, -0.5}, {"1e-6", true, 1e-6},
                        {"abc", false, 0}, {"2x", false, 0},     {"", false, 0},
                        {"nan", false, 0}, {"inf", false, 0},    {"1e999", false, 0}};
  for (const Case &c : cases) {
    double value = 0;
    testing::internal::CaptureStdout();
    bool ok = parseToolReal(c.text, "-sca", &value);
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(ok, c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value);
    } else {
      // Each refusal names the option it came from.
      EXPECT_NE(output.find("-sca"), std::string::npos) << output;
    }
  }
  int to = 0;
  // An integer option accepts a real and truncates it toward zero: 7.9 gives 7, -2.5 gives -2;
  // 1e12, beyond an int, is refused.
  EXPECT_TRUE(parseToolInteger("7.9", "-to", &to));
  EXPECT_EQ(to, 7);
  EXPECT_TRUE(parseToolInteger("-2.5", "-to", &to));
  EXPECT_EQ(to, -2);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(parseToolInteger("1e12", "-to", &to));
  testing::internal::GetCapturedStdout();
}

TEST(ToolValues, RangeListsExpandWithinTheirBound) {
  ToolRanges ranges;
  ASSERT_TRUE(parseToolRanges("1,2-4,8", "-idx", &ranges));
  EXPECT_EQ(expandToolRanges(ranges, 100, "-idx"), (std::vector<int>{1, 2, 3, 4, 8}));
  // Blanks separate single values just as commas do.
  ASSERT_TRUE(parseToolRanges("3 6 8 9 10", "-idx", &ranges));
  EXPECT_EQ(expandToolRanges(ranges, 100, "-idx"), (std::vector<int>{3, 6, 8, 9, 10}));
  ASSERT_TRUE(parseToolRanges("1-2000000000", "-idx", &ranges));
  testing::internal::CaptureStdout();
  // The range 1-2000000000 is cut to the bound 8, giving the 8 values 1 to 8 and one report line.
  std::vector<int> cut = expandToolRanges(ranges, 8, "-idx");
  std::string output = testing::internal::GetCapturedStdout();
  EXPECT_EQ(cut.size(), 8u);
  EXPECT_EQ(output, "  %% -idx: range 1-2000000000 cut to 1-8 \n");
  // -2000000000-2 is cut to 1-2. The reversed range 3-1 yields nothing and prints nothing, and 5
  // is kept, which gives 1, 2, 5.
  ASSERT_TRUE(parseToolRanges("-2000000000-2,3-1,5", "-idx", &ranges));
  testing::internal::CaptureStdout();
  EXPECT_EQ(expandToolRanges(ranges, 8, "-idx"), (std::vector<int>{1, 2, 5}));
  output = testing::internal::GetCapturedStdout();
  EXPECT_EQ(output, "  %% -idx: range -2000000000-2 cut to 1-2 \n");
  // The refused inputs are a non-numeric item, an open range, a range with three parts, empty text
  // and a list of blanks and a comma.
  for (const char *bad : {"1,x", "2-", "1-2-3", "", " , "}) {
    testing::internal::CaptureStdout();
    EXPECT_FALSE(parseToolRanges(bad, "-idx", &ranges)) << bad;
    testing::internal::GetCapturedStdout();
  }
}
