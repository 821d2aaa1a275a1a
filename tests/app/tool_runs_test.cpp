// Command-line tools run through lumoq4 on the bundled curved example, with no display: a run that writes,
// an output that is an input, a FIFO in place of a mesh, a value that is not a number.
#include "run_lumoq4.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

std::string fileBytes(const fs::path &p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ToolRuns : public testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/lum_tool_runs_XXXXXX";
    dir = mkdtemp(pattern);
    fs::copy_file(fs::path(LUM_SOURCE_DIR) / "examples/pipe_elbow.meshb", dir / "pipe.meshb");
    fs::copy_file(fs::path(LUM_SOURCE_DIR) / "examples/pipe_elbow.solb", dir / "pipe.solb");
  }
  void TearDown() override { fs::remove_all(dir); }
  // Every run is bounded in time: a tool that blocks fails the test.
  Lumoq4Run run(const std::string &args) { return runLumoq4(args, "-u DISPLAY timeout 60", dir.string()); }
  fs::path dir;
};

TEST_F(ToolRuns, TransformOfTheExampleWritesItsOutput) {
  const Lumoq4Run r = run("-transform -in pipe.meshb -sca 2 2 2");
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find("  %% pipe.meshb OPENED\n"), std::string::npos) << r.out;
  EXPECT_GT(fs::file_size(dir / "pipe.o.meshb"), 100000u);
}

TEST_F(ToolRuns, OutputThatIsAnInputIsRefusedAndNothingIsWritten) {
  fs::create_symlink(dir / "pipe.meshb", dir / "link1");
  fs::create_symlink("link1", dir / "link2.meshb");
  const std::string before = fileBytes(dir / "pipe.meshb");
  for (const char *out : {"pipe.meshb", "link2.meshb"}) {
    SCOPED_TRACE(out);
    const Lumoq4Run r = run(std::string("-transform -in pipe.meshb -sca 2 2 2 -out ") + out);
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_NE(r.out.find("  ERROR: the output "), std::string::npos) << r.out;
    EXPECT_EQ(fileBytes(dir / "pipe.meshb"), before);
  }
  EXPECT_FALSE(fs::exists(dir / "pipe.o.meshb"));
}

TEST_F(ToolRuns, FifoInPlaceOfAMeshIsRefusedWithoutBlocking) {
  ASSERT_EQ(mkfifo((dir / "fifo.meshb").c_str(), 0600), 0);
  const Lumoq4Run r = run("-transform -in fifo.meshb -sca 2 2 2");
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_NE(r.out.find(" lum_OpenMesh failed error   2 : "), std::string::npos) << r.out;
  EXPECT_FALSE(fs::exists(dir / "fifo.o.meshb"));
}

TEST_F(ToolRuns, ValueThatIsNotANumberIsRefusedNamingTheOption) {
  const Lumoq4Run r = run("-transform -in pipe.meshb -sca abc 1 1");
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.out.find("-sca"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "pipe.o.meshb"));
}

// The modes main runs itself reach their workers with their usage: the analytic solution writes test.sol,
// the conversion refuses a file it cannot read with exit 1.
TEST_F(ToolRuns, ModesOfMainReachTheirWorkers) {
  Lumoq4Run r = run("-solana -in pipe.meshb -test");
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find("  The format is lumoq4 -solana"), std::string::npos) << r.out;
  EXPECT_TRUE(fs::exists(dir / "test.sol"));
  r = run("-convert -in missing.cgns");
  EXPECT_NE(r.out.find("  Launching the convert mode "), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("not available in this build"), std::string::npos) << r.out;
  r = run("-normalsveredg -in pipe.meshb -ref 1");
  EXPECT_NE(r.out.find("  Launching the normals at edges vertices generator"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("not available in this build"), std::string::npos) << r.out;
}

} // namespace
