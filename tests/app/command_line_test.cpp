// The reading of the command line: option positions, state-file names and the windows of "-in".
#include "app/command_line.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Owns copies of the words so that each argv pointer stays valid for the object's life. The
// pointer list ends with a null entry, as a program's argv does, and argc leaves that entry out.
struct Argv {
  std::vector<std::string> words;
  std::vector<char *> pointers;
  explicit Argv(std::initializer_list<const char *> list) : words(list.begin(), list.end()) {
    for (std::string &w : words) pointers.push_back(w.data());
    pointers.push_back(nullptr);
  }
  int argc() const { return static_cast<int>(words.size()); }
  char **argv() { return pointers.data(); }
};

TEST(CommandLine, StateFileNames) {
  struct Case {
    const char *state, *mesh, *expected;
  };
  // A state name is used as given, with its last extension replaced by ".state" or ".state" added.
  // Without one, the mesh name supplies it. Dots in a folder name do not count:
  // "run.mesh.d/a.meshb" gives "run.mesh.d/a.state".
  const Case cases[] = {
      {nullptr, "wing.meshb", "wing.state"},      {nullptr, "wing", "wing.state"},
      {"view", "wing.meshb", "view.state"},       {"wing.meshb", "other.meshb", "wing.state"},
      {"view.state", "wing.meshb", "view.state"}, {nullptr, "run.mesh.d/a.meshb", "run.mesh.d/a.state"},
      {"v.state.mesh", "m.meshb", "v.state"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(lumStateFileName(c.state, c.mesh), c.expected) << (c.state ? c.state : "-") << " " << c.mesh;
}

TEST(CommandLine, LastOccurrenceOfAnOptionGivesItsValue) {
  Argv a{"lumoq4", "-in", "a.meshb", "-sol", "x.solb", "-sol", "y.solb"};
  // "-sol" stands at 3 and 5; the value index is the word after the last one, 6. An absent option
  // gives 0, and matching is case-sensitive.
  EXPECT_EQ(lumOptionValueIndex(a.argc(), a.argv(), "-sol"), 6);
  EXPECT_EQ(lumOptionValueIndex(a.argc(), a.argv(), "-in"), 2);
  EXPECT_EQ(lumOptionValueIndex(a.argc(), a.argv(), "-state"), 0);
  EXPECT_EQ(lumOptionValueIndex(a.argc(), a.argv(), "-SOL"), 0);
}

TEST(CommandLine, WindowsOfTheGraphicalStartUp) {
  LumWindowArgs args;
  // The three words between "-in" and "-sol" make three windows. The in and sol fields hold the
  // index of their first value. zero is the index after "-0", here 10, equal to argc. The state
  // name comes from the first mesh.
  Argv three{"lumoq4", "-in", "a.meshb", "b.meshb", "c.meshb", "-sol", "a.solb", "b.solb", "c.solb", "-0"};
  ASSERT_TRUE(lumReadWindowArgs(three.argc(), three.argv(), &args));
  EXPECT_EQ(args.nbrWindows, 3);
  EXPECT_EQ(args.in, 2);
  EXPECT_EQ(args.sol, 6);
  EXPECT_EQ(args.zero, 10);
  EXPECT_EQ(args.stateName, "a.state");

  Argv noSolution{"lumoq4", "-in", "wing.meshb", "-state", "view"};
  ASSERT_TRUE(lumReadWindowArgs(noSolution.argc(), noSolution.argv(), &args));
  EXPECT_EQ(args.nbrWindows, 1);
  EXPECT_EQ(args.sol, args.in); // the mesh name is also the solution name
  EXPECT_EQ(args.stateName, "view.state");

  testing::internal::CaptureStdout();
  // An option that ends the line with no word after it makes the reading fail and print the
  // message.
  Argv missing{"lumoq4", "-in", "m.meshb", "-sols"};
  EXPECT_FALSE(lumReadWindowArgs(missing.argc(), missing.argv(), &args));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Argument missing, please check your command \n");
}

} // namespace
