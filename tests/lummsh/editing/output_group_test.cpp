// The output group: staged files take their names together at the commit, or not at all.
#include "lummsh/editing/editing.h"
#include "lummsh/io/mesh_io.h"

#include "edits_fixtures.h"
#include "file_fixtures.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fstream>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using edits::printed;

std::set<std::string> entries(const std::string &folder) {
  std::set<std::string> names;
  if (DIR *d = opendir(folder.c_str())) {
    while (dirent *e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.insert(e->d_name);
    closedir(d);
  }
  return names;
}

std::string text(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void put(const std::string &path, const std::string &content) {
  std::ofstream(path, std::ios::binary) << content;
}

TEST(OutputGroup, StagedFilesTakeTheirNamesTogetherAtTheCommit) {
  ScratchDir dir;
  put(dir / "b.dat", "old b");
  LumOutputGroup group;
  const std::string a = group.stage(dir / "a.dat"), b = group.stage(dir / "b.dat");
  ASSERT_FALSE(a.empty());
  EXPECT_NE(a, dir / "a.dat");
  EXPECT_EQ(group.stage(dir / "a.dat"), a) << "a target staged twice keeps its name";
  put(a, "new a");
  put(b, "new b");
  EXPECT_EQ(entries(dir / "").count("a.dat"), 0u);
  EXPECT_EQ(text(dir / "b.dat"), "old b");
  EXPECT_TRUE(group.commit());
  EXPECT_EQ(entries(dir / ""), (std::set<std::string>{"a.dat", "b.dat"}));
  EXPECT_EQ(text(dir / "a.dat"), "new a");
  EXPECT_EQ(text(dir / "b.dat"), "new b");
}

TEST(OutputGroup, AGroupGivenUpLeavesEveryTargetAsItWas) {
  ScratchDir dir;
  put(dir / "b.dat", "old b");
  {
    LumOutputGroup group;
    put(group.stage(dir / "a.dat"), "new a");
    put(group.stage(dir / "b.dat"), "new b");
  }
  EXPECT_EQ(entries(dir / ""), (std::set<std::string>{"b.dat"}));
  EXPECT_EQ(text(dir / "b.dat"), "old b");
}

TEST(OutputGroup, AnInputIsNeverATarget) {
  ScratchDir dir;
  put(dir / "in.mesh", "input");
  symlink((dir / "in.mesh").c_str(), (dir / "link.mesh").c_str());
  LumOutputGroup group;
  group.addInput(dir / "in.mesh");
  std::string staged = "x";
  const std::string out = printed([&] { staged = group.stage(dir / "link.mesh"); });
  EXPECT_EQ(staged, "");
  EXPECT_EQ(out, "  ERROR: the output " + dir / "link.mesh" + " would overwrite the input " +
                     dir / "in.mesh" + " \n");
  EXPECT_EQ(group.size(), 0u);
  EXPECT_TRUE(group.commit());
  EXPECT_EQ(text(dir / "in.mesh"), "input");
}

// An existing target keeps its permissions, and one reached through a link is replaced where the link
// leads, the link kept.
TEST(OutputGroup, ReplacedTargetsKeepTheirLinksAndPermissions) {
  ScratchDir dir;
  put(dir / "real.dat", "old");
  chmod((dir / "real.dat").c_str(), 0640);
  symlink("real.dat", (dir / "link.dat").c_str());
  LumOutputGroup group;
  put(group.stage(dir / "link.dat"), "new");
  ASSERT_TRUE(group.commit());
  struct stat info;
  ASSERT_EQ(lstat((dir / "link.dat").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  ASSERT_EQ(stat((dir / "real.dat").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(text(dir / "real.dat"), "new");
}

// The writers take the format from the name: the staging name keeps the target's extensions and adds none.
TEST(OutputGroup, WritersKeepTheFormatOfTheTarget) {
  ScratchDir dir;
  edits::Mesh mesh(3);
  mesh.points({0, 0, 0, 1, 0, 0, 0, 1, 0});
  LumOutputGroup group;
  LumStatus status{};
  for (int k = 0; k < 20; k++) {
    const std::string name = dir / ("m" + std::to_string(k) + ".mesh");
    ASSERT_EQ(lum_WriteMesh(mesh.object, group.stage(name).c_str(), &status), LUM_SUCCESS) << status.message;
  }
  ASSERT_EQ(lum_WriteMesh(mesh.object, group.stage(dir / "b.meshb").c_str(), &status), LUM_SUCCESS);
  ASSERT_TRUE(group.commit());
  for (int k = 0; k < 20; k++)
    EXPECT_EQ(text(dir / ("m" + std::to_string(k) + ".mesh")).rfind("MeshVersionFormatted", 0), 0u) << k;
  EXPECT_NE(text(dir / "b.meshb").rfind("MeshVersionFormatted", 0), 0u);
}

// A target that is no regular file is given back as it is, for its writer to refuse; a target that turns
// into one before the commit fails the commit, and no target of the group appears.
TEST(OutputGroup, TargetsThatAreNoRegularFiles) {
  ScratchDir dir;
  mkdir((dir / "folder.dat").c_str(), 0755);
  LumOutputGroup group;
  EXPECT_EQ(group.stage(dir / "folder.dat"), dir / "folder.dat");
  EXPECT_EQ(group.size(), 0u);

  put(group.stage(dir / "a.dat"), "a");
  const std::string b = group.stage(dir / "b.dat");
  put(b, "b");
  EXPECT_EQ(group.withTargetNames("Cannot open mesh file " + b + "\n"),
            "Cannot open mesh file " + dir / "b.dat" + "\n");
  mkdir((dir / "b.dat").c_str(), 0755);
  bool committed = true;
  const std::string out = printed([&] { committed = group.commit(); });
  EXPECT_FALSE(committed);
  EXPECT_EQ(out,
            "  ERROR: the output " + dir / "b.dat" + " could not be written: it is not a regular file \n");
  EXPECT_EQ(entries(dir / ""), (std::set<std::string>{"b.dat", "folder.dat"}));
}

} // namespace
