// The output group: staged files take their names together at the commit, or not at all.
#include "lummsh/editing/editing.h"
#include "lummsh/io/mesh_io.h"
#include "lummsh/rmf/rmf.h"

#include "edits_fixtures.h"
#include "file_fixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <map>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using edits::printed;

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
  EXPECT_EQ(folderEntries(dir / "").count("a.dat"), 0u);
  EXPECT_EQ(text(dir / "b.dat"), "old b");
  EXPECT_TRUE(group.commit());
  EXPECT_EQ(folderEntries(dir / ""), (std::set<std::string>{"a.dat", "b.dat"}));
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
  EXPECT_EQ(folderEntries(dir / ""), (std::set<std::string>{"b.dat"}));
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
  EXPECT_EQ(folderEntries(dir / ""), (std::set<std::string>{"b.dat", "folder.dat"}));
}

// Files of the folder other than `known`.
std::set<std::string> others(const std::string &folder, const std::set<std::string> &known) {
  std::set<std::string> names;
  for (const std::string &name : folderEntries(folder))
    if (!known.count(name)) names.insert(name);
  return names;
}

mode_t modeOf(const std::string &path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 07777;
}

// A keyword file of one vertex written under `name` (its kind from the name).
void writeKeywordFile(const std::string &name) {
  const int64_t file = RmfOpenFile(name.c_str(), RmfWrite, 2, 3);
  ASSERT_NE(file, 0) << name;
  ASSERT_EQ(RmfBeginKeyword(file, RmfVertices, 1), 1);
  ASSERT_EQ(RmfWriteLine(file, RmfVertices, 0.5, 0.0, 2.0, 7), 1);
  ASSERT_EQ(RmfCloseFile(file), 1);
}

// Names as long as the folder takes are staged beside their targets under names it takes too, which keep
// the extension the writers take the format from (and cut no character in two).
TEST(OutputGroup, LongTargetNamesAreStagedBesideThemInTheirFormat) {
  struct Case {
    size_t length; // of the target's file name
    std::string extension;
    std::string letter; // what the rest of the name is made of
  };
  const Case cases[] = {{240, ".meshb", "a"},   {246, ".mesh", "b"}, {255, ".solb", "c"},
                        {255, ".sol", "d"},     {255, ".dat", "e"},  {249, ".mesh", "\xc3\xa9"},
                        {20, ".mesh.solb", "f"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + " bytes, " + c.extension);
    ScratchDir dir;
    std::string file;
    while (file.size() + c.letter.size() + c.extension.size() <= c.length) file += c.letter;
    file += std::string(c.length - file.size() - c.extension.size(), 'x') + c.extension;
    const std::string target = dir / file;
    LumOutputGroup group;
    const std::string staged = group.stage(target);
    ASSERT_EQ(staged.rfind(dir / ".lum", 0), 0u) << staged;
    const std::string stagedFile = staged.substr((dir / "").size());
    EXPECT_LE(stagedFile.size(), 255u);
    EXPECT_STREQ(RmfKindExtension(stagedFile.c_str()), RmfKindExtension(file.c_str()));
    // After the prefix: the whole name, or its start cut between two characters and the extension.
    const std::string kept = stagedFile.substr(11);
    if (kept != file) {
      const std::string start = kept.substr(0, kept.size() - strlen(RmfKindExtension(file.c_str())));
      EXPECT_EQ(file.rfind(start, 0), 0u) << kept;
      EXPECT_NE(static_cast<unsigned char>(file[start.size()]) & 0xC0, 0x80u) << "a character cut: " << kept;
    }
    if (c.extension == ".dat")
      put(staged, "table");
    else
      writeKeywordFile(staged);
    ASSERT_TRUE(group.commit());
    EXPECT_EQ(folderEntries(dir / ""), (std::set<std::string>{file}));
    // ASCII for ".mesh" and ".sol" (".mesh.solb" is an ASCII mesh), binary for ".meshb" and ".solb".
    const bool ascii = strstr(RmfKindExtension(file.c_str()), "b") == nullptr;
    if (c.extension != ".dat") {
      EXPECT_EQ(text(target).rfind("MeshVersionFormatted", 0) == 0, ascii);
    }
  }
  // A name longer than the folder takes is refused at once, and nothing is staged for it.
  ScratchDir dir;
  LumOutputGroup group;
  std::string staged = "x";
  const std::string tooLong = dir / (std::string(250, 'z') + ".meshb");
  EXPECT_EQ(printed([&] { staged = group.stage(tooLong); }),
            "  ERROR: the output " + tooLong + " could not be written: " + strerror(ENAMETOOLONG) + " \n");
  EXPECT_EQ(staged, "");
  EXPECT_EQ(group.size(), 0u);
  EXPECT_EQ(folderEntries(dir / ""), std::set<std::string>{});
}

// A staged file has the permission bits of the target it replaces from the moment it is staged, and so has
// each writer's temporary file, while it is written: a private file is never readable by others. A new
// target gets what the umask gives.
TEST(OutputGroup, StagedFilesKeepThePermissionsOfTheirTargetsWhileTheyAreWritten) {
  struct Case {
    int mode;        // of the existing target; -1 for a new one
    mode_t mask;     // the umask
    mode_t expected; // of every file staged or written for it, and of the target after the commit
  };
  const Case cases[] = {
      {0600, 022, 0600}, {0640, 0, 0640}, {0604, 022, 0604}, {-1, 022, 0644}, {-1, 077, 0600}};
  for (const Case &c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + ", umask " + std::to_string(c.mask));
    ScratchDir dir;
    const mode_t previousMask = umask(c.mask);
    const std::set<std::string> targets = {"m.meshb", "t.dat"};
    if (c.mode >= 0)
      for (const std::string &name : targets) {
        put(dir / name, "old");
        chmod((dir / name).c_str(), static_cast<mode_t>(c.mode));
      }
    LumOutputGroup group;
    const std::string mesh = group.stage(dir / "m.meshb"), table = group.stage(dir / "t.dat");
    EXPECT_EQ(modeOf(mesh), c.expected);
    EXPECT_EQ(modeOf(table), c.expected);
    const std::set<std::string> staged = {mesh.substr((dir / "").size()), table.substr((dir / "").size())};
    std::set<std::string> known = staged;
    known.insert(targets.begin(), targets.end());
    // The keyword writer's temporary file, while the file is open.
    const int64_t file = RmfOpenFile(mesh.c_str(), RmfWrite, 2, 3);
    ASSERT_NE(file, 0);
    ASSERT_EQ(RmfBeginKeyword(file, RmfVertices, 1), 1);
    ASSERT_EQ(RmfWriteLine(file, RmfVertices, 0.5, 0.0, 2.0, 7), 1);
    std::set<std::string> temporary = others(dir / "", known);
    ASSERT_EQ(temporary.size(), 1u);
    EXPECT_EQ(modeOf(dir / *temporary.begin()), c.expected);
    ASSERT_EQ(RmfCloseFile(file), 1);
    // The text writer's.
    {
      LumReplacingFile text(table.c_str());
      ASSERT_TRUE(text.get());
      fputs("new", text.get());
      temporary = others(dir / "", known);
      ASSERT_EQ(temporary.size(), 1u);
      EXPECT_EQ(modeOf(dir / *temporary.begin()), c.expected);
      ASSERT_TRUE(text.commit());
    }
    EXPECT_EQ(modeOf(mesh), c.expected);
    ASSERT_TRUE(group.commit());
    EXPECT_EQ(folderEntries(dir / ""), targets);
    for (const std::string &name : targets) EXPECT_EQ(modeOf(dir / name), c.expected) << name;
    umask(previousMask);
  }
}

// A rename that fails at the commit (a target that cannot be replaced) puts back every target replaced
// before it, removes those that were new, and leaves no file of the group: every file is as it was. The
// same where the file system makes no second name of a file (the replaced ones are then moved aside).
TEST(OutputGroup, ARenameThatFailsLeavesEveryFileAsItWas) {
  for (bool hardLinks : {true, false})
    for (const char *failing : {"a.dat", "b.dat", "c.dat"}) {
      SCOPED_TRACE(std::string(failing) + (hardLinks ? "" : ", without hard links"));
      ScratchDir dir;
      put(dir / "a.dat", "old a");
      put(dir / "c.dat", "old c");
      LumOutputGroup group;
      if (!hardLinks) group.withoutHardLinksForTest();
      for (const char *name : {"a.dat", "b.dat", "c.dat"})
        put(group.stage(dir / name), std::string("new ") + name);
      group.failRenameForTest(dir / failing, EPERM);
      bool committed = true;
      const std::string out = printed([&] { committed = group.commit(); });
      EXPECT_FALSE(committed);
      EXPECT_EQ(out,
                "  ERROR: the output " + dir / failing + " could not be written: " + strerror(EPERM) + " \n");
      EXPECT_EQ(folderEntries(dir / ""), (std::set<std::string>{"a.dat", "c.dat"}));
      EXPECT_EQ(text(dir / "a.dat"), "old a");
      EXPECT_EQ(text(dir / "c.dat"), "old c");
    }
}

// In a shared folder with the sticky bit, another user's file cannot be replaced: the commit refuses before
// it renames anything, and leaves no second name of that file behind (one it could not remove).
TEST(OutputGroup, AnotherUsersFileInAStickyFolderIsRefusedBeforeAnyRename) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to give the files to two users";
  ScratchDir dir;
  const std::string shared = dir / "shared", report = dir / "report.txt";
  chmod((dir / "").c_str(), 0777); // the other user writes the report there
  mkdir(shared.c_str(), 0777);
  chmod(shared.c_str(), 01777);
  put(shared + "/mine.dat", "old mine");
  put(shared + "/theirs.dat", "old theirs");
  chown((shared + "/mine.dat").c_str(), 65534, 65534);
  chmod((shared + "/theirs.dat").c_str(), 0666); // a second name of it could be made
  fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(4);
    if (!freopen(report.c_str(), "w", stdout)) _exit(5);
    LumOutputGroup group;
    put(group.stage(shared + "/mine.dat"), "new mine");
    put(group.stage(shared + "/theirs.dat"), "new theirs");
    const bool committed = group.commit();
    fflush(stdout);
    _exit(committed ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(text(report),
            "  ERROR: the output " + shared + "/theirs.dat could not be written: " + strerror(EPERM) + " \n");
  EXPECT_EQ(folderEntries(shared), (std::set<std::string>{"mine.dat", "theirs.dat"}));
  EXPECT_EQ(text(shared + "/mine.dat"), "old mine");
  EXPECT_EQ(text(shared + "/theirs.dat"), "old theirs");
}

// Two groups writing the same targets: the second commits while the first is between two renames (forced at
// that step). The second waits for the first to end: every target holds the second group's file, never one of
// each, in one folder, in two folders staged in opposite orders, and in a folder reached through a link. The
// lock leaves no file behind.
TEST(OutputGroup, TwoCommitsOfTheSameTargetsNeverInterleave) {
  struct Row {
    const char *what;
    std::vector<std::string> first, second; // the targets of each group, in the order staged
  };
  const Row rows[] = {
      {"one folder", {"d/cap.meshb", "d/cap.solb"}, {"d/cap.meshb", "d/cap.solb"}},
      {"two folders staged in opposite orders", {"x/a.dat", "y/b.dat"}, {"y/b.dat", "x/a.dat"}},
      {"the folder reached through a link", {"d/a.dat", "d/b.dat"}, {"alias/a.dat", "alias/b.dat"}},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    ScratchDir dir;
    for (const char *folder : {"d", "x", "y"}) mkdir((dir / folder).c_str(), 0755);
    symlink("d", (dir / "alias").c_str());
    LumOutputGroup first, second;
    for (const std::string &target : row.first) put(first.stage(dir / target), "first");
    for (const std::string &target : row.second) put(second.stage(dir / target), "second");

    // The second group's commit runs on its own thread; the first goes on once it waits for a lock, or
    // once it is done.
    std::mutex lock;
    std::condition_variable changed;
    bool secondWaitsOrEnded = false, secondCommitted = false;
    auto tell = [&] {
      std::lock_guard<std::mutex> guard(lock);
      secondWaitsOrEnded = true;
      changed.notify_all();
    };
    second.onCommitStepForTest([&](LumOutputGroup::CommitStep step, const std::string &) {
      if (step == LumOutputGroup::CommitStep::WaitingForLock) tell();
    });
    std::thread other;
    first.onCommitStepForTest([&](LumOutputGroup::CommitStep step, const std::string &target) {
      if (step != LumOutputGroup::CommitStep::BeforeRename || target != dir / row.first[1]) return;
      other = std::thread([&] {
        secondCommitted = second.commit();
        tell();
      });
      std::unique_lock<std::mutex> guard(lock);
      changed.wait(guard, [&] { return secondWaitsOrEnded; });
    });
    EXPECT_TRUE(first.commit());
    ASSERT_TRUE(other.joinable());
    other.join();
    EXPECT_TRUE(secondCommitted);
    for (const std::string &target : row.first) EXPECT_EQ(text(dir / target), "second") << target;
    EXPECT_EQ(folderEntries(dir / "d").size() + folderEntries(dir / "x").size() +
                  folderEntries(dir / "y").size(),
              2u);
  }
}

// A lock on a folder held by another (here the test, through a descriptor of its own) longer than the wait:
// the commit names the folder at once, gives up at the end of the wait, and leaves every file as it was,
// no target replaced (also in a folder that was free) and no staged file left. A target reached through a
// link names the folder where the link leads.
TEST(OutputGroup, AFolderLockedLongerThanTheWaitStopsTheCommit) {
  struct Row {
    const char *what;
    std::vector<std::string> targets; // staged in this order
    std::string locked, shown;        // the folder locked by the test, and as the messages name it
  };
  const Row rows[] = {
      {"one folder", {"d/a.dat", "d/b.dat"}, "d", "d"},
      {"the second of two folders", {"x/a.dat", "y/b.dat"}, "y", "y"},
      {"a folder reached through a folder link", {"alias/a.dat"}, "d", "alias"},
      {"the folder of a file reached through a link", {"x/a.dat", "l.dat"}, "d", "d"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    ScratchDir dir;
    for (const char *folder : {"d", "x", "y"}) mkdir((dir / folder).c_str(), 0755);
    symlink("d", (dir / "alias").c_str());
    put(dir / "d/a.dat", "old d/a");
    put(dir / "x/a.dat", "old x/a");
    symlink("d/a.dat", (dir / "l.dat").c_str());
    const int held = open((dir / row.locked).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    std::map<std::string, std::set<std::string>> before;
    for (const char *folder : {"", "d", "x", "y"}) before[folder] = folderEntries(dir / folder);
    LumOutputGroup group;
    group.lockWaitForTest(std::chrono::milliseconds(20));
    for (const std::string &target : row.targets) put(group.stage(dir / target), "new");
    bool committed = true;
    const std::string out = printed([&] { committed = group.commit(); });
    close(held);
    EXPECT_FALSE(committed);
    const std::string shown = dir / row.shown;
    EXPECT_EQ(out, "  %% Folder " + shown +
                       " is locked by another process: waiting for it (at most 0.02 s)\n" +
                       "  ERROR: folder " + shown +
                       " is still locked by another process after 0.02 s: nothing written \n");
    for (const auto &[folder, entries] : before) EXPECT_EQ(folderEntries(dir / folder), entries) << folder;
    EXPECT_EQ(text(dir / "d/a.dat"), "old d/a");
    EXPECT_EQ(text(dir / "x/a.dat"), "old x/a");
  }
}

// A folder made at `path` and locked by the test through a descriptor of its own; -1 when that fails.
int lockedFolder(const std::string &path) {
  mkdir(path.c_str(), 0755);
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Whether a process waits in the system for the lock of the file with this inode number (a line "->" of
// /proc/locks); false where that cannot be read.
bool lockAwaited(ino_t inode) {
  std::ifstream locks("/proc/locks");
  const std::string mark = ":" + std::to_string(inode) + " ";
  std::string line;
  while (std::getline(locks, line))
    if (line.find(" -> ") != std::string::npos && line.find(mark) != std::string::npos) return true;
  return false;
}

// Another holder keeps the folder locked and lets it go only for moments, each time a commit waits for it in
// the system, as the commits of many runs into one folder follow each other, each holding the lock for
// milliseconds and leaving it free only between two of them. A commit that asks again from time to time
// never finds the folder free and gives up; one that waits in the system takes the folder in such a moment:
// its files take their names, and no staged file is left.
TEST(OutputGroup, ACommitTakesAFolderTheMomentItsHolderLetsItGo) {
  if (!std::ifstream("/proc/locks")) GTEST_SKIP() << "/proc/locks cannot be read";
  ScratchDir dir;
  const std::string folder = dir / "d";
  mkdir(folder.c_str(), 0755);
  put(folder + "/a.dat", "old a");
  const int held = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
  struct stat info;
  ASSERT_EQ(fstat(held, &info), 0);
  std::atomic<bool> done{false};
  std::thread holder([&] {
    while (!done) {
      if (lockAwaited(info.st_ino)) {
        flock(held, LOCK_UN);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        flock(held, LOCK_EX); // after the commit, when it took the folder
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  LumOutputGroup group;
  put(group.stage(folder + "/a.dat"), "new a");
  put(group.stage(folder + "/b.dat"), "new b");
  bool committed = false;
  const std::string out = printed([&] { committed = group.commit(); });
  done = true;
  holder.join();
  close(held);
  EXPECT_TRUE(committed) << out;
  EXPECT_EQ(out, "  %% Folder " + folder + " is locked by another process: waiting for it (at most 10 s)\n");
  EXPECT_EQ(folderEntries(folder), (std::set<std::string>{"a.dat", "b.dat"}));
  EXPECT_EQ(text(folder + "/a.dat"), "new a");
  EXPECT_EQ(text(folder + "/b.dat"), "new b");
}

// The locks on the file with this inode number that this process holds (lines of /proc/locks other than
// "->", which are waits).
int locksHeld(ino_t inode) {
  std::ifstream locks("/proc/locks");
  const std::string mark = ":" + std::to_string(inode) + " ", pid = " " + std::to_string(getpid()) + " ";
  int held = 0;
  std::string line;
  while (std::getline(locks, line))
    if (line.find(" -> ") == std::string::npos && line.find(mark) != std::string::npos &&
        line.find(pid) != std::string::npos)
      held++;
  return held;
}

// Keeps the thread `tid` (0: the calling one) on one processor.
void pinTo(int cpu, pid_t tid) {
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(cpu, &one);
  sched_setaffinity(tid, sizeof one, &one);
}

// A thread of the real-time class that keeps a processor while `spin` is set: no thread of the usual class
// runs there meanwhile. `started` tells whether it got the class.
struct Spinner {
  explicit Spinner(int cpu)
      : thread([this, cpu] {
          pinTo(cpu, 0);
          const sched_param first{1};
          started = pthread_setschedparam(pthread_self(), SCHED_FIFO, &first) == 0;
          ready = true;
          while (!quit) {
            if (next) {
              // The other spinner starts before this one stops, which no thread of the usual class sees.
              Spinner *other = next.exchange(nullptr);
              other->spin = true;
              for (const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(5);
                   std::chrono::steady_clock::now() < until;) {
              }
              spin = false;
            }
            if (!spin) std::this_thread::sleep_for(std::chrono::microseconds(100));
          }
        }) {
    while (!ready) std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  ~Spinner() {
    quit = true;
    thread.join();
  }
  std::atomic<bool> spin{false}, quit{false}, ready{false}, started{false};
  std::atomic<Spinner *> next{nullptr}; // set: hands the spinning over to that one

  std::thread thread;
};

// The commit takes the folder by asking while the thread that waits for it in the system has been woken by
// the holder's release but has not run yet: its processor is kept by a thread of the real-time class. Once
// the commit has let the folder go, it is kept from running the same way, and the waiting thread runs: the
// folder stays free.
TEST(OutputGroup, AFolderLetGoIsNotTakenAgainByTheThreadThatWaitedForIt) {
  if (!std::ifstream("/proc/locks")) GTEST_SKIP() << "/proc/locks cannot be read";
  cpu_set_t allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  std::vector<int> cpus;
  for (int cpu = 0; cpu < CPU_SETSIZE && cpus.size() < 2; cpu++)
    if (CPU_ISSET(cpu, &allowed)) cpus.push_back(cpu);
  if (cpus.size() < 2) GTEST_SKIP() << "needs two processors";
  Spinner forWaiter(cpus[0]), forCommit(cpus[1]);
  if (!forWaiter.started || !forCommit.started) GTEST_SKIP() << "needs the real-time class";
  ScratchDir dir;
  const std::string folder = dir / "d";
  const int held = lockedFolder(folder);
  ASSERT_GE(held, 0);
  struct stat info;
  ASSERT_EQ(fstat(held, &info), 0);
  std::atomic<bool> renamed{false}, committed{false};
  std::atomic<int> waiterTid{0};
  bool freed = false, takenAgain = false;
  const auto tids = [] { return folderEntries("/proc/self/task"); };
  std::thread watcher;
  LumOutputGroup group;
  put(group.stage(folder + "/a.dat"), "new a");
  group.onCommitStepForTest([&](LumOutputGroup::CommitStep step, const std::string &) {
    if (step == LumOutputGroup::CommitStep::BeforeRename) {
      renamed = true;
      return;
    }
    const std::set<std::string> before = tids();
    watcher = std::thread([&, before] {
      using Clock = std::chrono::steady_clock;
      const std::string self = std::to_string(gettid());
      while (!lockAwaited(info.st_ino)) std::this_thread::sleep_for(std::chrono::microseconds(100));
      for (const std::string &tid : tids())
        if (!before.count(tid) && tid != self) waiterTid = std::stoi(tid);
      // This thread runs beside the commit, then beside the waiting thread, never where a spinner spins.
      pinTo(cpus[1], 0);
      forWaiter.spin = true;
      pinTo(cpus[0], waiterTid);
      flock(held, LOCK_UN);
      auto watch = [&] {
        const bool holds = locksHeld(info.st_ino) > 0;
        freed = freed || !holds;
        takenAgain = takenAgain || (freed && holds);
        std::this_thread::sleep_for(std::chrono::microseconds(50));
      };
      while (!renamed) std::this_thread::sleep_for(std::chrono::microseconds(100));
      // The commit renames, then waits for the waiting thread or lets the folder go.
      for (const auto until = Clock::now() + std::chrono::milliseconds(100); !freed && Clock::now() < until;)
        watch();
      forWaiter.next = &forCommit;
      pinTo(cpus[0], 0);
      // The waiting thread runs and ends; the commit runs only when its processor is given back.
      const std::string waiter = std::to_string(waiterTid.load());
      const auto giveUp = Clock::now() + std::chrono::seconds(2);
      while (tids().count(waiter) && Clock::now() < giveUp) watch();
      for (int look = 0; look < 100; look++) watch();
      forCommit.spin = false;
      while (!committed) watch();
    });
  });
  bool done = false;
  const std::string out = printed([&] {
    std::thread commit([&] {
      pinTo(cpus[1], 0);
      done = group.commit();
      committed = true;
    });
    commit.join();
  });
  if (watcher.joinable()) watcher.join();
  close(held);
  EXPECT_TRUE(done) << out;
  EXPECT_NE(waiterTid.load(), 0);
  EXPECT_EQ(text(folder + "/a.dat"), "new a") << out;
  EXPECT_FALSE(takenAgain) << "the folder was held again after the commit let it go";
  EXPECT_EQ(locksHeld(info.st_ino), 0);
}

// A staged file removed while the commit waits for its folder, or the whole output folder with it: the
// commit says no file written and fails, before any line that says one written.
TEST(OutputGroup, AStagedFileRemovedDuringTheWaitIsNeverSaidWritten) {
  struct Row {
    const char *what;
    bool wholeFolder;
  };
  for (const Row &row : {Row{"the staged file", false}, Row{"the output folder", true}}) {
    SCOPED_TRACE(row.what);
    ScratchDir dir;
    const std::string folder = dir / "out";
    const int held = lockedFolder(folder);
    ASSERT_GE(held, 0);
    LumOutputGroup group;
    const std::string staged = group.stage(folder + "/t.meshb");
    put(staged, "new");
    group.sayOnceWritten("  %% Mesh written in " + folder + "/t.meshb\n");
    group.onCommitStepForTest([&](LumOutputGroup::CommitStep step, const std::string &) {
      if (step != LumOutputGroup::CommitStep::WaitingForLock) return;
      unlink(staged.c_str());
      if (row.wholeFolder) rmdir(folder.c_str());
      flock(held, LOCK_UN);
    });
    bool committed = true;
    const std::string out = printed([&] { committed = group.commit(); });
    close(held);
    EXPECT_FALSE(committed);
    EXPECT_EQ(out.find("written in"), std::string::npos) << out;
    EXPECT_NE(
        out.find("  ERROR: the output " + folder + "/t.meshb could not be written: " + strerror(ENOENT)),
        std::string::npos)
        << out;
  }
}

// A commit that waits for a locked folder leaves the caller's signals as the caller set them: while it waits,
// the signal's action is the caller's, and the signal sent then (to the process, as `kill` sends it) is
// handled by the caller's handler, ignored, or kept pending while the caller blocks it. The holder lets the
// folder go after it, and the commit takes it.
TEST(OutputGroup, AWaitForALockedFolderLeavesTheSignalsAsTheCallerSetThem) {
  enum class Action { Handled, Ignored, Blocked };
  struct Row {
    const char *what;
    int signal;
    Action action; // a blocked signal has a handler, which must not run
  };
  const Row rows[] = {{"SIGALRM handled", SIGALRM, Action::Handled},
                      {"SIGALRM ignored", SIGALRM, Action::Ignored},
                      {"SIGALRM blocked", SIGALRM, Action::Blocked}};
  static std::atomic<int> handled;
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    ScratchDir dir;
    const std::string folder = dir / "d";
    const int held = lockedFolder(folder);
    ASSERT_GE(held, 0);
    struct sigaction action {};
    struct sigaction before {};
    action.sa_handler = row.action == Action::Ignored ? SIG_IGN : +[](int) { handled++; };
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(sigaction(row.signal, &action, &before), 0);
    handled = 0;
    // Blocked before the thread below starts, which keeps it blocked too: the signal has nowhere to go.
    sigset_t signal, mask;
    sigemptyset(&signal);
    sigaddset(&signal, row.signal);
    pthread_sigmask(row.action == Action::Blocked ? SIG_BLOCK : SIG_UNBLOCK, &signal, &mask);
    struct sigaction during {};
    int handledDuring = -1;
    std::thread sender;
    LumOutputGroup group;
    put(group.stage(folder + "/a.dat"), "new a");
    group.onCommitStepForTest([&](LumOutputGroup::CommitStep step, const std::string &) {
      if (step != LumOutputGroup::CommitStep::WaitingForLock) return;
      sender = std::thread([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        sigaction(row.signal, nullptr, &during);
        kill(getpid(), row.signal);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        handledDuring = handled;
        flock(held, LOCK_UN);
      });
    });
    bool committed = false;
    const std::string out = printed([&] { committed = group.commit(); });
    if (sender.joinable()) sender.join();
    close(held);
    sigset_t pending;
    sigpending(&pending);
    const bool stillPending = sigismember(&pending, row.signal) == 1;
    if (stillPending) {
      const timespec now = {0, 0};
      sigtimedwait(&signal, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &mask, nullptr);
    sigaction(row.signal, &before, nullptr);
    EXPECT_TRUE(committed) << out;
    EXPECT_EQ(text(folder + "/a.dat"), "new a");
    EXPECT_EQ(during.sa_handler, action.sa_handler) << "the action in force while the commit waits";
    EXPECT_EQ(handledDuring, row.action == Action::Handled ? 1 : 0);
    EXPECT_EQ(stillPending, row.action == Action::Blocked);
  }
}

// A folder that the user may write but not read cannot be opened, and so not locked: the commit says so,
// naming it, and its files take their names all the same. The report for a window's pane keeps that line
// only when the commit wrote nothing (here a rename that fails), beside why. (Run as another user when the
// test is root, whom no permission stops.)
TEST(OutputGroup, AFolderThatCannotBeReadIsSaidToGoUnlocked) {
  ScratchDir dir;
  chmod((dir / "").c_str(), 0711);
  const std::string folder = dir / "d";
  mkdir(folder.c_str(), 0755);
  put(folder + "/a.dat", "old a");
  chmod((folder + "/a.dat").c_str(), 0666);
  if (geteuid() == 0) chown(folder.c_str(), 65534, 65534);
  chmod(folder.c_str(), 0300);
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    close(report[0]);
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(4);
    LumOutputGroup group;
    bool committed = false;
    const std::string out = printed([&] {
      put(group.stage(folder + "/a.dat"), "new a");
      put(group.stage(folder + "/b.dat"), "new b");
      committed = group.commit();
    });
    (void)!write(report[1], out.data(), out.size());
    if (!committed) _exit(1);
    if (!group.report().empty()) _exit(2);
    LumOutputGroup failing;
    put(failing.stage(folder + "/a.dat"), "newer a");
    failing.failRenameForTest(folder + "/a.dat", EIO);
    const std::string failed = printed([&] { committed = failing.commit(); });
    _exit(!committed && failing.report() == failed ? 0 : 3);
  }
  close(report[1]);
  const std::string out = readToEnd(report[0]);
  int status = 0;
  waitpid(child, &status, 0);
  chmod(folder.c_str(), 0755);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << out;
  EXPECT_EQ(out, "  %% WARNING: folder " + folder + " cannot be locked (" + strerror(EACCES) +
                     "): its files take their names unlocked\n");
  EXPECT_EQ(folderEntries(folder), (std::set<std::string>{"a.dat", "b.dat"}));
  EXPECT_EQ(text(folder + "/a.dat"), "new a");
  EXPECT_EQ(text(folder + "/b.dat"), "new b");
}

// A staged file swapped for a symbolic link before the commit gives its mode to nothing else: the file the
// link names keeps its own bits, whoever owned the staged file.
TEST(OutputGroup, AStagedNameSwappedForALinkChangesNoOtherFile) {
  ScratchDir dir;
  const std::string target = dir / "t.dat", other = dir / "other";
  put(target, "old");
  chmod(target.c_str(), 0644);
  put(other, "keep");
  chmod(other.c_str(), 0600);
  LumOutputGroup group;
  const std::string staged = group.stage(target);
  put(staged, "new");
  group.onCommitStepForTest([&](LumOutputGroup::CommitStep step, const std::string &) {
    if (step != LumOutputGroup::CommitStep::BeforeRename) return;
    unlink(staged.c_str());
    ASSERT_EQ(symlink(other.c_str(), staged.c_str()), 0);
  });
  edits::printed([&] { group.commit(); });
  struct stat info;
  ASSERT_EQ(stat(other.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  EXPECT_EQ(text(other), "keep");
}

// A replaced file keeps its owner and group, and its permission bits with them (set-id bits included), when
// root replaces a user's file, in a folder that gives new files its group, and when a user replaces another
// user's file of a group the user belongs to (the owner stays the user's: the system refuses another, and
// that is no error). The staged file and the writers' files have them from the start.
TEST(OutputGroup, ReplacedFilesKeepTheirOwnerAndGroup) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to give the files to other users";
  const gid_t users = 100; // a group the user nobody is made to belong to
  struct Row {
    const char *what;
    uid_t uid; // of the file replaced
    gid_t gid;
    mode_t mode;
    int folderGroup; // a set-group-ID folder of this group; -1 for an ordinary folder
    bool asNobody;   // the group is written by the user nobody, a member of `users`
    uid_t resultUid; // of the file written
  };
  const Row rows[] = {
      {"root replaces a user's private file", 65534, 65534, 0600, -1, false, 65534},
      {"set-id bits kept through the owner", 65534, 65534, 06755, -1, false, 65534},
      {"a set-group-ID folder of another group", 0, 0, 0640, 65534, false, 0},
      {"a user replaces another user's file of a shared group", 0, users, 0660, -1, true, 65534},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    ScratchDir dir;
    chmod((dir / "").c_str(), 0755);
    const std::string folder = dir / "f";
    mkdir(folder.c_str(), 0777);
    chmod(folder.c_str(), 0777);
    if (row.folderGroup >= 0) {
      chown(folder.c_str(), 0, static_cast<gid_t>(row.folderGroup));
      chmod(folder.c_str(), 02777);
    }
    const std::vector<std::string> targets = {folder + "/m.meshb", folder + "/t.dat"};
    for (const std::string &target : targets) {
      put(target, "old");
      ASSERT_EQ(chown(target.c_str(), row.uid, row.gid), 0);
      ASSERT_EQ(chmod(target.c_str(), row.mode), 0);
    }
    fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
      if (row.asNobody && (setgroups(1, &users) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) _exit(4);
      edits::Mesh mesh(3);
      mesh.points({0, 0, 0, 1, 0, 0, 0, 1, 0});
      LumOutputGroup group;
      LumStatus status{};
      const std::string staged = group.stage(targets[0]);
      struct stat info;
      if (stat(staged.c_str(), &info) != 0 || info.st_gid != row.gid || info.st_mode % 010000 != row.mode)
        _exit(5);
      if (lum_WriteMesh(mesh.object, staged.c_str(), &status) != LUM_SUCCESS) _exit(6);
      LumReplacingFile table(group.stage(targets[1]).c_str());
      if (!table.print("new") || !table.commit()) _exit(7);
      _exit(group.commit() ? 0 : 8);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    for (const std::string &target : targets) {
      struct stat info;
      ASSERT_EQ(stat(target.c_str(), &info), 0);
      EXPECT_NE(text(target), "old") << target;
      EXPECT_EQ(info.st_uid, row.resultUid) << target;
      EXPECT_EQ(info.st_gid, row.gid) << target;
      EXPECT_EQ(info.st_mode & 07777, row.mode) << target;
    }
    EXPECT_EQ(folderEntries(folder), (std::set<std::string>{"m.meshb", "t.dat"}));
  }
}

// A target that is a symbolic link to a file not made yet is written where the link leads, and the link
// stays: a chain of links is followed link by link, each from its own folder, as the system follows it. A
// link that can lead to no file (a loop, a folder that does not exist) is refused with the system's reason,
// and nothing is written. The same through the output group and through each writer alone.
TEST(OutputGroup, LinksLeadToTheFileTheyName) {
  struct Row {
    const char *what;
    std::vector<std::pair<std::string, std::string>> links; // name, what it names
    std::string written; // the file written for "out.mesh"; empty when refused
    int error;           // the reason of a refusal
  };
  const Row rows[] = {
      {"a link to a file not made yet", {{"out.mesh", "real.mesh"}}, "real.mesh", 0},
      {"a chain of links", {{"out.mesh", "mid.mesh"}, {"mid.mesh", "sub/real.mesh"}}, "sub/real.mesh", 0},
      {"a link from a folder of its own",
       {{"out.mesh", "sub/mid.mesh"}, {"sub/mid.mesh", "../real.mesh"}},
       "real.mesh",
       0},
      {"a link through a linked folder",
       {{"out.mesh", "alias/real.mesh"}, {"alias", "sub"}},
       "sub/real.mesh",
       0},
      {"a loop", {{"out.mesh", "back.mesh"}, {"back.mesh", "out.mesh"}}, "", ELOOP},
      {"a link to itself", {{"out.mesh", "out.mesh"}}, "", ELOOP},
      {"a link into a missing folder", {{"out.mesh", "gone/real.mesh"}}, "", ENOENT},
  };
  edits::Mesh mesh(3);
  mesh.points({0, 0, 0, 1, 0, 0, 0, 1, 0});
  for (const char *writer : {"the output group", "the keyword writer", "the text writer"})
    for (const Row &row : rows) {
      SCOPED_TRACE(std::string(row.what) + ", " + writer);
      ScratchDir dir;
      mkdir((dir / "sub").c_str(), 0755);
      for (const auto &[name, target] : row.links) symlink(target.c_str(), (dir / name).c_str());
      const std::set<std::string> before = folderEntries(dir / ""), beforeSub = folderEntries(dir / "sub");
      const std::string out = dir / "out.mesh";
      std::string said;
      bool written = false;
      LumStatus status{};
      if (writer[4] == 'o') {
        LumOutputGroup group;
        std::string staged;
        said = printed([&] { staged = group.stage(out); });
        if (!staged.empty()) {
          put(staged, "new");
          written = group.commit();
        }
      } else if (writer[4] == 'k') {
        written = lum_WriteMesh(mesh.object, out.c_str(), &status) == LUM_SUCCESS;
        said = written ? "" : status.message;
      } else {
        LumReplacingFile file(out.c_str());
        written = file.print("new") && file.commit();
        said = written ? "" : strerror(file.error());
      }
      if (row.written.empty()) {
        EXPECT_FALSE(written);
        const std::string reason = strerror(row.error);
        const std::string expected =
            writer[4] == 'o'   ? "  ERROR: the output " + out + " could not be written: " + reason + " \n"
            : writer[4] == 'k' ? "Cannot open mesh file " + out + ": " + reason + "\n"
                               : reason;
        EXPECT_EQ(said, expected);
        EXPECT_EQ(folderEntries(dir / ""), before);
        EXPECT_EQ(folderEntries(dir / "sub"), beforeSub);
        continue;
      }
      EXPECT_TRUE(written) << said;
      for (const auto &[name, target] : row.links) {
        struct stat info;
        EXPECT_TRUE(lstat((dir / name).c_str(), &info) == 0 && S_ISLNK(info.st_mode)) << name;
      }
      struct stat info;
      EXPECT_TRUE(lstat((dir / row.written).c_str(), &info) == 0 && S_ISREG(info.st_mode)) << row.written;
      EXPECT_EQ(text(out), text(dir / row.written));
      const bool inSub = row.written.rfind("sub/", 0) == 0;
      std::set<std::string> expected = inSub ? beforeSub : before;
      expected.insert(inSub ? "real.mesh" : row.written);
      EXPECT_EQ(folderEntries(dir / (inSub ? "sub" : "")), expected);
      EXPECT_EQ(folderEntries(dir / (inSub ? "" : "sub")), inSub ? before : beforeSub);
    }
}

} // namespace
