/*
 * Checks two shader source helpers. GlslFragmentHeader turns a GlslDefines block and a program
 * name into a version line followed by #define lines. GlslExpandIncludes splices #include files
 * into a source through a caller-supplied GlslLoader. The header tests pin the exact order of the
 * defines and the Deg ladder. The include tests use an in-memory map of resource paths as the
 * loader, so no file system is read.
 */
#include "render/glsl_source.h"

#include <gtest/gtest.h>
#include <map>

namespace {
TEST(FragmentHeader, EmptyBlockGivesTheVersionLineAlone) {
  // With a default block and a program name outside the polygon pair, only the version line is
  // produced.
  EXPECT_EQ(GlslFragmentHeader(GlslDefines(), "P2TriSha"), "#version 410\n");
}

TEST(FragmentHeader, DefinesComeInTheirFixedOrder) {
  GlslDefines all;
  all.stl = all.sol = all.jac = all.val = 1;
  all.jacDeg = 3;
  all.solDeg = 2;
  all.appleRenderer = all.pntSphere = true;
  // Expected order: STL, POLYGON (earned by the program name), SOL, JAC, VAL, then HO and the Deg
  // lines, then AppleRenderer and PntSphere. The Deg lines read Deg2 Deg3 Deg2, so the ladders of
  // the two degree fields are not merged into one.
  EXPECT_EQ(GlslFragmentHeader(all, "PolygonSha"),
            "#version 410\n#define STL\n#define POLYGON\n#define SOL\n#define JAC\n#define VAL\n#define HO\n"
            "#define Deg2\n#define Deg3\n#define Deg2\n#define AppleRenderer\n#define PntSphere\n");

  GlslDefines sol3;
  sol3.sol = 1;
  sol3.solDeg = 3;
  // A solution degree of 3 brings HO and the ladder Deg2, Deg3.
  EXPECT_EQ(GlslFragmentHeader(sol3, "Q1QuaSha"),
            "#version 410\n#define SOL\n#define HO\n#define Deg2\n#define Deg3\n");

  GlslDefines jac1;
  jac1.jac = 1;
  jac1.solDeg = jac1.jacDeg = 1;
  // Degree 1 sets HO but adds no Deg line, because the ladder starts at 2.
  EXPECT_EQ(GlslFragmentHeader(jac1, "x"), "#version 410\n#define JAC\n#define HO\n");

  GlslDefines deg12;
  deg12.solDeg = 12;
  std::string expected = "#version 410\n#define HO\n";
  for (int k = 2; k <= 10; k++) expected += "#define Deg" + std::to_string(k) + "\n";
  // A degree of 12 is capped, so the expected ladder stops at Deg10.
  EXPECT_EQ(GlslFragmentHeader(deg12, "x"), expected);
}

TEST(FragmentHeader, PolygonOnlyForTheTwoPolygonPrograms) {
  GlslDefines stl;
  stl.stl = 1;
  // POLYGON comes only with the exact names PolyhedraSha and PolygonSha. A longer name sharing the
  // prefix, or a null name, gets none.
  EXPECT_EQ(GlslFragmentHeader(stl, "PolyhedraSha"), "#version 410\n#define STL\n#define POLYGON\n");
  EXPECT_EQ(GlslFragmentHeader(stl, "P1TriSha"), "#version 410\n#define STL\n");
  EXPECT_EQ(GlslFragmentHeader(stl, "PolygonShader"), "#version 410\n#define STL\n");
  EXPECT_EQ(GlslFragmentHeader(stl, nullptr), "#version 410\n#define STL\n");
}

TEST(GlslIncludes, ResolvedRelativeToTheIncludingFile) {
  const std::map<std::string, std::string> files = {
      {":/glsl/include/a.glsl", "float a;\n#include \"b.glsl\"\n"},
      {":/glsl/include/b.glsl", "float b;\n"},
      {":/glsl/include/loop.glsl", "#include \"loop.glsl\"\n"},
  };
  const GlslLoader load = [&](const std::string &path, std::string &text) {
    auto found = files.find(path);
    // A path that is not in the map yields false, which is how a missing include reaches
    // GlslExpandIncludes.
    if (found == files.end()) return false;
    text = found->second;
    return true;
  };
  std::string out, error;
  // include/a.glsl is resolved against the directory :/glsl/ of the including file, and a.glsl's
  // own include against :/glsl/include/. Leading spaces before #include are accepted, and the last
  // line gains a newline it did not have.
  ASSERT_TRUE(GlslExpandIncludes(":/glsl/pnt.fs", "void f();\n  #include \"include/a.glsl\"\nvoid g();", load,
                                 out, error));
  EXPECT_EQ(out, "void f();\nfloat a;\nfloat b;\nvoid g();\n");
  // A file that includes itself is refused, and the error names the resolved path.
  EXPECT_FALSE(GlslExpandIncludes(":/glsl/x.fs", "#include \"include/loop.glsl\"\n", load, out, error));
  EXPECT_EQ(error, "Include cycle at :/glsl/include/loop.glsl.");
  // The error for a missing file names the path after it was joined to the including directory.
  EXPECT_FALSE(GlslExpandIncludes(":/glsl/x.fs", "#include \"none.glsl\"\n", load, out, error));
  EXPECT_EQ(error, "Included file not found: :/glsl/none.glsl.");
}
} // namespace
