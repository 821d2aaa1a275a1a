// The output files of the tools, run as the built program: names as long as the folder takes, runs stopped
// by a signal in the middle of a large write or of the renames, targets that cannot be replaced, other
// users' files, and a full disk. Each case runs in a folder of its own; every file there is compared before
// and after.
#include "file_fixtures.h"
#include "run_lumoq4.h"
#include "tools/tool_fixtures.h"

#include "app/ending_signals.h"
#include "lummsh/editing/editing.h"
#include "lummsh/rmf/rmf.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <linux/fs.h>
#include <map>
#include <poll.h>
#include <sched.h>
#include <string>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Sets or clears the immutable attribute of a file; false when the file system or the privileges refuse it.
bool setImmutable(const fs::path &path, bool immutable) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  close(fd);
  return done;
}

mode_t modeOf(const fs::path &path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 07777;
}

class OutputFilesOfRuns : public testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/lum_output_files_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    for (const auto &entry : fs::recursive_directory_iterator(dir_))
      if (entry.is_regular_file()) setImmutable(entry.path(), false);
    fs::remove_all(dir_);
  }

  // A fresh folder holding the cube (tetrahedra and a vertex field), the same under a converter's name, the
  // square with references on its edges and a vertex field, and a plane file that cuts the cube's bottom.
  fs::path folder() {
    const fs::path dir = dir_ / std::to_string(folders_++);
    fs::create_directories(dir);
    writeToolRunInputs(dir);
    std::ofstream(dir / "square.sol")
        << "MeshVersionFormatted 2\nDimension 2\nSolAtVertices\n4\n1 1\n0\n1\n2\n3\nEnd\n";
    return dir;
  }

  // Every entry of the folder: a file's content (its size past a megabyte), "/" for a folder.
  static std::map<std::string, std::string> contents(const fs::path &dir) {
    std::map<std::string, std::string> files;
    for (const auto &entry : fs::directory_iterator(dir)) {
      std::string &content = files[entry.path().filename().string()];
      if (!entry.is_regular_file())
        content = "/";
      else if (entry.file_size() > (1u << 20))
        content = std::to_string(entry.file_size()) + " bytes";
      else
        content = readText(entry.path());
    }
    return files;
  }

  fs::path dir_;
  int folders_ = 0;
};

// Output names of 240, 246 and 255 bytes (the longest the folder takes) are written, mesh and solution,
// through the output group: when the solution cannot be written (a folder has its name), the existing mesh
// keeps what it held and no other file appears.
TEST_F(OutputFilesOfRuns, LongOutputNamesAreWrittenTogetherOrNotAtAll) {
  const std::vector<std::string> tools = {
      "-duplicate -in cube.mesh -sol cube.sol -axis 0 0 1 -cent 0 0 0 -angle 90",
      "-capping -in cube.mesh -sol cube.sol -plane 0 0 1 -0.5"};
  for (const std::string &tool : tools)
    for (size_t length : {240u, 246u, 255u}) {
      SCOPED_TRACE(tool + ", -out of " + std::to_string(length) + " bytes");
      const fs::path dir = folder();
      const std::string base(length - 6, 'o'), mesh = base + ".meshb", solution = base + ".solb";
      std::ofstream(dir / mesh) << "old mesh";
      fs::create_directory(dir / solution);
      const std::map<std::string, std::string> before = contents(dir);
      Lumoq4Run run = runLumoq4(tool + " -out " + mesh, "-u DISPLAY", dir.string());
      EXPECT_EQ(run.exitCode, 1) << run.out;
      EXPECT_EQ(contents(dir), before) << run.out;

      fs::remove(dir / solution);
      run = runLumoq4(tool + " -out " + mesh, "-u DISPLAY", dir.string());
      EXPECT_EQ(run.exitCode, 0) << run.out;
      std::map<std::string, std::string> after = contents(dir);
      EXPECT_EQ(after.size(), before.size()) << run.out;
      EXPECT_NE(after[mesh], "old mesh");
      EXPECT_GT(readMesh((dir / mesh).string())->Ver.nbr, 0);
      EXPECT_EQ(after[solution].substr(0, 4), std::string("\1\0\0\0", 4)) << "a binary solution";
    }
}

// A binary mesh of `count` vertices on a line, with triangles that join them.
void writeLargeMesh(const fs::path &name, int count) {
  std::vector<double> xyz(3 * static_cast<size_t>(count));
  std::vector<int> refs(static_cast<size_t>(count), 1);
  for (int k = 0; k < count; k++) xyz[3 * static_cast<size_t>(k)] = k;
  const int64_t file = RmfOpenFile(name.c_str(), RmfWrite, 3, 3);
  ASSERT_NE(file, 0);
  ASSERT_EQ(RmfBeginKeyword(file, RmfVertices, count), 1);
  ASSERT_EQ(RmfWriteBlock(file, RmfVertices, 1, count, 0, nullptr, nullptr, RmfDoubleVec, 3, &xyz[0],
                          &xyz[3 * static_cast<size_t>(count - 1)], RmfInt, &refs[0], &refs[count - 1]),
            1);
  ASSERT_EQ(RmfBeginKeyword(file, RmfTriangles, 1), 1);
  ASSERT_EQ(RmfWriteLine(file, RmfTriangles, 1, 2, 3, 1), 1);
  ASSERT_EQ(RmfCloseFile(file), 1);
}

// No core file: a signal that makes one ends the child all the same.
void withoutCoreFiles() {
  const rlimit none = {0, 0};
  setrlimit(RLIMIT_CORE, &none);
}

// lumoq4 started in a child with the default signal actions, its standard output going to `output` (the
// write end of a pipe), its errors thrown away; a caller may have blocked a signal or ignored one, which the
// run inherits (0: none). The child has a process group of its own, under the test's: a group left without
// a parent outside it gets SIGHUP when one of its processes ends while another is stopped, which a test that
// stops the run must not meet when the test's own group is such (tests run side by side).
pid_t startLumoq4(const fs::path &dir, const std::vector<std::string> &args, int output, int blocked = 0,
                  int ignored = 0) {
  fflush(stdout);
  const pid_t child = fork();
  if (child != 0) return child;
  setpgid(0, 0);
  for (int signal = 1; signal < NSIG; signal++) ::signal(signal, signal == ignored ? SIG_IGN : SIG_DFL);
  sigset_t mask;
  sigemptyset(&mask);
  if (blocked) sigaddset(&mask, blocked);
  sigprocmask(SIG_SETMASK, &mask, nullptr);
  withoutCoreFiles();
  const int null = open("/dev/null", O_WRONLY);
  dup2(output, STDOUT_FILENO);
  dup2(null, STDERR_FILENO);
  if (chdir(dir.c_str()) != 0) _exit(126);
  std::vector<char *> argv = {const_cast<char *>(LUMOQ4_EXE)};
  for (const std::string &arg : args) argv.push_back(const_cast<char *>(arg.c_str()));
  argv.push_back(nullptr);
  unsetenv("DISPLAY");
  execv(LUMOQ4_EXE, argv.data());
  _exit(127);
}

// Appends to `said` what a child writes on `fd` until `text` has come (an empty text: until the end), or
// until `deadline`, should it never come.
void readUntil(int fd, std::string &said, const std::string &text,
               std::chrono::steady_clock::time_point deadline) {
  char buffer[4096];
  while ((text.empty() || said.find(text) == std::string::npos) &&
         std::chrono::steady_clock::now() < deadline) {
    pollfd ready = {fd, POLLIN, 0};
    if (poll(&ready, 1, 1000) <= 0) continue;
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    said.append(buffer, static_cast<size_t>(n));
  }
}

// A signal that ends a tool in the middle of a large write removes its staged file and the writer's
// temporary file: the folder holds what it held, and the tool ends as the signal ends it. So does the end of
// the program that reads the tool's output (the next line the tool prints raises SIGPIPE). Meanwhile, every
// hidden file of the run had the permission bits of the private target it replaces.
TEST_F(OutputFilesOfRuns, ASignalDuringALargeWriteLeavesNoFileBehind) {
  const fs::path input = dir_ / "large.meshb";
  writeLargeMesh(input, 3000000);
  struct Row {
    int signal;
    bool readerGone; // the signal comes from the pipe of the output, closed by its reader
  };
  const Row rows[] = {{SIGTERM, false}, {SIGINT, false},  {SIGHUP, false},  {SIGPIPE, true},
                      {SIGQUIT, false}, {SIGUSR1, false}, {SIGALRM, false}, {SIGXCPU, false}};
  for (const Row &row : rows) {
    SCOPED_TRACE(strsignal(row.signal) + std::string(row.readerGone ? ", its reader gone" : ""));
    const fs::path dir = dir_ / ("stopped" + std::to_string(row.signal));
    fs::create_directory(dir);
    fs::create_hard_link(input, dir / "large.meshb");
    std::ofstream(dir / "out.meshb") << "old private mesh";
    chmod((dir / "out.meshb").c_str(), 0600);
    const std::map<std::string, std::string> before = contents(dir);
    int output[2]; // closed in lumoq4 but for its standard output: the test holds the one reader
    ASSERT_EQ(pipe2(output, O_CLOEXEC), 0);
    const pid_t child = startLumoq4(
        dir, {"-transform", "-in", "large.meshb", "-sca", "2", "2", "2", "-out", "out.meshb"}, output[1]);
    close(output[1]);
    ASSERT_GT(child, 0);
    // Wait for the writer's temporary file of the staged mesh to grow, then stop the run where it is.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    bool writing = false;
    int status = 0;
    while (!writing && std::chrono::steady_clock::now() < deadline && waitpid(child, &status, WNOHANG) == 0) {
      for (const auto &entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename();
        std::error_code error;
        if (name.rfind(".lum", 0) == 0 && name.find("-out.meshb.") != std::string::npos &&
            fs::file_size(entry.path(), error) > 0)
          writing = true;
      }
      if (!writing) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (writing) kill(child, SIGSTOP);
    ASSERT_TRUE(writing) << "the write ended, or never began, before it could be watched";
    std::vector<std::string> hidden;
    for (const auto &entry : fs::directory_iterator(dir)) {
      const std::string name = entry.path().filename();
      if (name[0] != '.') continue;
      hidden.push_back(name);
      EXPECT_EQ(modeOf(entry.path()), 0600u) << name;
    }
    EXPECT_EQ(hidden.size(), 2u) << "the staged file and the writer's temporary file";
    // What the tool printed so far is read; then its reader ends, or the signal is sent.
    char buffer[65536];
    fcntl(output[0], F_SETFL, O_NONBLOCK);
    while (read(output[0], buffer, sizeof buffer) > 0) {
    }
    if (row.readerGone)
      close(output[0]);
    else
      kill(child, row.signal);
    kill(child, SIGCONT);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (!row.readerGone) close(output[0]);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == row.signal) << status;
    EXPECT_EQ(contents(dir), before);
    EXPECT_EQ(modeOf(dir / "out.meshb"), 0600u);
  }
}

// In a child with lumoq4's handlers: a group of two targets whose commit gets a signal between its two
// renames (raised there, or a write to a pipe whose reader is gone). The signal waits for the renames: the
// child ends by that signal with both targets replaced and no hidden file left. A signal the caller ignores
// (set so before the handlers are installed) stays ignored: raised first, it changes nothing.
TEST_F(OutputFilesOfRuns, ASignalDuringTheRenamesEndsTheRunOnceTheyAreDone) {
  struct Row {
    int signal;
    bool pipeWrite; // the signal comes from a write to a pipe without reader
    int ignored;    // a signal ignored by the caller, raised before the other (0: none)
  };
  const Row rows[] = {{SIGQUIT, false, 0},       {SIGPIPE, true, 0},     {SIGUSR1, false, 0},
                      {SIGUSR2, false, 0},       {SIGALRM, false, 0},    {SIGVTALRM, false, 0},
                      {SIGPROF, false, 0},       {SIGXCPU, false, 0},    {SIGRTMIN, false, 0},
                      {SIGUSR1, false, SIGUSR2}, {SIGPIPE, true, SIGHUP}};
  for (const Row &row : rows) {
    SCOPED_TRACE(strsignal(row.signal) + std::string(row.ignored ? ", " : "") +
                 (row.ignored ? strsignal(row.ignored) + std::string(" ignored") : ""));
    const fs::path dir = folder();
    std::ofstream(dir / "a.dat") << "old a";
    const std::map<std::string, std::string> before = contents(dir);
    fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
      withoutCoreFiles();
      for (int signal = 1; signal < NSIG; signal++) ::signal(signal, SIG_DFL);
      if (row.ignored) ::signal(row.ignored, SIG_IGN);
      lumRemovePendingFilesOnSignals();
      int reader[2];
      if (pipe(reader) != 0) _exit(4);
      close(reader[0]);
      LumOutputGroup group;
      for (const char *name : {"a.dat", "b.dat"}) {
        std::ofstream(group.stage((dir / name).string())) << "new " << name;
      }
      group.onCommitStepForTest([&](LumOutputGroup::CommitStep step, const std::string &target) {
        if (step != LumOutputGroup::CommitStep::BeforeRename || target != (dir / "b.dat").string()) return;
        if (row.ignored) raise(row.ignored);
        if (row.pipeWrite)
          (void)!write(reader[1], "x", 1);
        else
          raise(row.signal);
      });
      group.commit();
      _exit(3); // the signal should have ended the child
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == row.signal) << status;
    std::map<std::string, std::string> expected = before;
    expected["a.dat"] = "new a.dat";
    expected["b.dat"] = "new b.dat";
    EXPECT_EQ(contents(dir), expected);
  }
}

// A run whose output folder another process holds locked (here the test, as `flock out sleep 600` would)
// says at once which folder it waits for. The lock released, the run ends and writes its file; a signal
// that ends the run while it waits removes its staged file, and every file stays as it was. The wait leaves
// the signals as the caller set them: one that the caller blocks or ignores changes nothing, and the run
// writes its file once the lock is released. A run stopped while it waits, and continued past the end of
// its wait after the lock was released, finds the folder free and writes its file.
TEST_F(OutputFilesOfRuns, ARunNamesTheLockedFolderItWaitsFor) {
  struct Row {
    const char *what;
    int signal;   // sent while the run waits (0: none); the lock is released after it, unless it ends the run
    int blocked;  // a signal the caller blocks, the run inheriting it (0: none)
    int ignored;  // a signal the caller ignores (0: none)
    bool stopped; // stopped while it waits, the lock then released, and continued once the wait is over
  };
  const Row rows[] = {{"the lock released", 0, 0, 0, false},
                      {"SIGTERM", SIGTERM, 0, 0, false},
                      {"SIGINT", SIGINT, 0, 0, false},
                      {"SIGHUP", SIGHUP, 0, 0, false},
                      {"SIGALRM", SIGALRM, 0, 0, false},
                      {"SIGALRM blocked by the caller", SIGALRM, SIGALRM, 0, false},
                      {"SIGTERM blocked by the caller", SIGTERM, SIGTERM, 0, false},
                      {"stopped past the end of the wait", 0, 0, 0, true}};
  const std::string waiting = "  %% Folder out is locked by another process: waiting for it (at most 10 s)\n";
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    const bool ends = row.signal && row.signal != row.blocked && row.signal != row.ignored;
    const fs::path dir = folder(), out = dir / "out";
    fs::create_directory(out);
    std::ofstream(out / "o.meshb") << "old mesh";
    const std::map<std::string, std::string> before = contents(out);
    int held = open(out.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    int output[2];
    ASSERT_EQ(pipe2(output, O_CLOEXEC), 0);
    const pid_t child =
        startLumoq4(dir, {"-transform", "-in", "cube.mesh", "-sca", "2", "2", "2", "-out", "out/o"},
                    output[1], row.blocked, row.ignored);
    close(output[1]);
    ASSERT_GT(child, 0);
    // What the run prints, up to `text` (empty: to its end); bounded, should it never come.
    std::string said;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    auto readUntil = [&](const std::string &text) { ::readUntil(output[0], said, text, deadline); };
    readUntil(waiting);
    const auto waitBegan = std::chrono::steady_clock::now();
    const bool named = said.find(waiting) != std::string::npos;
    if (!named) kill(child, SIGKILL);
    if (row.signal) kill(child, row.signal);
    int status = 0;
    if (!ends) {
      // The signal reaches the run while it waits; the lock is released after it.
      if (row.signal) std::this_thread::sleep_for(std::chrono::milliseconds(200));
      if (row.stopped) {
        kill(child, SIGSTOP);
        waitpid(child, &status, WUNTRACED);
      }
      close(held);
      if (row.stopped) {
        std::this_thread::sleep_until(waitBegan + std::chrono::seconds(11));
        kill(child, SIGCONT);
      }
    }
    readUntil("");
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(output[0]);
    if (ends) close(held);
    EXPECT_TRUE(named) << said;
    if (!ends) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << said;
      EXPECT_EQ(contents(out).size(), 1u);
      EXPECT_EQ(readMesh((out / "o.meshb").string())->Ver.nbr, 8);
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == row.signal) << status;
      EXPECT_EQ(contents(out), before);
    }
  }
}

// A run waits for locked folders at most 10 s in all, not 10 s per commit: -convert commits each input on
// its own. Here the test holds d1 and d2 locked; a (in d1) waits until the test lets d1 go, b (in d2) waits
// what is left of the 10 s and says how long that is, and c (in d2) gives up at once with the same error.
TEST_F(OutputFilesOfRuns, ARunWaitsForLockedFoldersAtMostTenSecondsInAll) {
  const fs::path dir = folder();
  for (const char *input : {"d1/a", "d2/b", "d2/c"}) {
    fs::create_directories((dir / input).parent_path());
    fs::copy_file(dir / "wing.cgns.mesh", dir / (std::string(input) + ".cgns.mesh"));
    fs::copy_file(dir / "wing.cgns.sol", dir / (std::string(input) + ".cgns.sol"));
  }
  const std::map<std::string, std::string> d2 = contents(dir / "d2");
  int held[2];
  for (int k = 0; k < 2; k++) {
    held[k] = open((dir / (k ? "d2" : "d1")).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held[k], 0);
    ASSERT_EQ(flock(held[k], LOCK_EX | LOCK_NB), 0);
  }
  int output[2];
  ASSERT_EQ(pipe2(output, O_CLOEXEC), 0);
  const pid_t child = startLumoq4(dir, {"-convert", "-in", "d1/a.cgns", "d2/b.cgns", "d2/c.cgns"}, output[1]);
  close(output[1]);
  ASSERT_GT(child, 0);
  std::string said;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  auto readUntil = [&](const std::string &text) { ::readUntil(output[0], said, text, deadline); };
  readUntil("  %% Folder d1 is locked by another process: waiting for it (at most 10 s)\n");
  std::this_thread::sleep_for(std::chrono::seconds(2));
  close(held[0]);
  readUntil("");
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  close(output[0]);
  close(held[1]);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status << said;
  auto count = [&](const std::string &text) {
    int n = 0;
    for (size_t at = said.find(text); at != std::string::npos; at = said.find(text, at + 1)) n++;
    return n;
  };
  EXPECT_EQ(count("  %% Folder d1 is locked by another process: waiting for it (at most 10 s)\n"), 1) << said;
  // b's wait: the time left, once.
  const std::string waitingForD2 = "  %% Folder d2 is locked by another process: waiting for it (at most ";
  EXPECT_EQ(count(waitingForD2), 1) << said;
  const size_t at = said.find(waitingForD2);
  const double left = at == std::string::npos ? 10 : std::atof(said.c_str() + at + waitingForD2.size());
  EXPECT_GT(left, 0) << said;
  EXPECT_LT(left, 9.5) << said;
  EXPECT_EQ(count("  ERROR: folder d2 is still locked by another process after 10 s: nothing written \n"), 2)
      << said;
  EXPECT_NE(said.find("  ERROR: 2 of 3 inputs could not be converted: d2/b.cgns d2/c.cgns \n"),
            std::string::npos)
      << said;
  EXPECT_TRUE(fs::exists(dir / "d1/a.meshb")) << said;
  EXPECT_TRUE(fs::exists(dir / "d1/a.solb")) << said;
  EXPECT_EQ(contents(dir / "d2"), d2) << said;
  // A file is said written once it has its name, after the wait for its folder; never one that does not.
  const size_t aWritten = said.find("  %% Mesh written in d1/a.meshb\n");
  EXPECT_NE(aWritten, std::string::npos) << said;
  EXPECT_GT(aWritten, said.find("  %% Folder d1 is locked")) << said;
  EXPECT_EQ(count("  %% Solution written in d1/a.solb\n"), 1) << said;
  EXPECT_EQ(count("written in d2/"), 0) << said;
}

// A FAT file system in an image file, mounted through FUSE with fusefat (as a user without root mounts a
// stick's image) while the object lives; `unavailable` says why when it cannot be.
class FatMount {
public:
  explicit FatMount(const fs::path &dir) : point_(dir / "fat") {
    const fs::path image = dir / "fat.img";
    const int fuse = open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (fuse < 0) {
      unavailable = std::string("/dev/fuse cannot be opened: ") + strerror(errno);
      return;
    }
    close(fuse);
    if (system("command -v mkfs.fat >/dev/null 2>&1 && command -v fusefat >/dev/null 2>&1") != 0) {
      unavailable = "mkfs.fat (dosfstools) or fusefat is not installed";
      return;
    }
    fs::create_directory(point_);
    std::ofstream(image).close();
    fs::resize_file(image, 16u << 20);
    const std::string make = "mkfs.fat '" + image.string() + "' >/dev/null 2>&1";
    const std::string mount =
        "fusefat -o rw+ '" + image.string() + "' '" + point_.string() + "' >/dev/null 2>&1";
    struct stat outside, inside;
    if (system(make.c_str()) != 0 || system(mount.c_str()) != 0 || stat(dir.c_str(), &outside) != 0 ||
        stat(point_.c_str(), &inside) != 0 || inside.st_dev == outside.st_dev) {
      unavailable = "the FAT image could not be made or mounted through fusefat";
      return;
    }
    mounted_ = true;
  }
  ~FatMount() {
    if (mounted_) (void)!system(("fusermount -u -z '" + point_.string() + "' >/dev/null 2>&1").c_str());
  }
  const fs::path &point() const { return point_; }
  std::string unavailable; // empty when mounted

private:
  fs::path point_;
  bool mounted_ = false;
};

// On a folder that ignores case, names that differ only in case are one name: no output replaces an input
// written in another case, although FAT through FUSE shows a different inode number for each spelling. On a
// folder that tells case apart (the test's own), A.mesh and a.mesh stay two files and -out a is written.
TEST_F(OutputFilesOfRuns, NamesOfOneFileInTwoCasesAreOneWhereTheFolderIgnoresCase) {
  struct Row {
    const char *what;
    bool fat; // in the FAT file system; else in an ordinary folder
    std::vector<std::pair<std::string, std::string>> files; // made from the fixtures: name, fixture
    std::string args;
    int exitCode;
    std::string said;                 // a line the run prints
    std::vector<std::string> written; // the files the run writes; none: every file stays as it was
  };
  const Row rows[] = {
      {"-transform",
       true,
       {{"A.mesh", "cube.mesh"}},
       "-transform -in A.mesh -out a -ascii",
       1,
       "  ERROR: the output a.mesh would overwrite the input A.mesh \n",
       {}},
      {"-checksurf",
       true,
       {{"A.mesh", "cube.mesh"}, {"A.sol", "cube.sol"}},
       "-checksurf -in A.mesh -out a -ascii",
       1,
       "  ERROR: the output a.mesh would overwrite the input A.mesh \n",
       {}},
      {"-convert",
       true,
       {{"x.cgns.mesh", "wing.cgns.mesh"}, {"x.cgns.cgns.mesh", "cube.mesh"}},
       "-convert -in x.cgns X.CGNS.cgns -ascii",
       1,
       "  ERROR: the output X.CGNS.mesh would overwrite the input x.cgns.mesh \n",
       {}},
      {"-concatenate",
       true,
       {{"A.mesh", "cube.mesh"}, {"B.mesh", "cube.mesh"}},
       "-concatenate -in A.mesh B.mesh -out a -ascii",
       1,
       "  ERROR: the output a.mesh would overwrite the input A.mesh \n",
       {}},
      {"-extractfields",
       true,
       {{"S.sol", "cube.sol"}},
       "-extractfields -in S.sol -idx 1 -out s -ascii",
       1,
       "  ERROR: the output s.sol would overwrite the input S.sol \n",
       {}},
      {"-transform, binary outputs",
       true,
       {{"A.mesh", "cube.mesh"}},
       "-transform -in A.mesh -out b",
       0,
       "  %% Mesh written in b.meshb\n",
       {"b.meshb"}},
      {"-transform beside A.mesh, ordinary folder",
       false,
       {{"A.mesh", "cube.mesh"}},
       "-transform -in A.mesh -out a -ascii",
       0,
       "  %% Mesh written in a.mesh\n",
       {"a.mesh"}},
      {"-transform over a.mesh beside A.mesh, ordinary folder",
       false,
       {{"A.mesh", "cube.mesh"}, {"a.mesh", "square.mesh"}},
       "-transform -in A.mesh -out a -ascii",
       0,
       "  %% Mesh written in a.mesh\n",
       {"a.mesh"}},
      {"-convert of x.cgns and X.CGNS.cgns, ordinary folder",
       false,
       {{"x.cgns.mesh", "wing.cgns.mesh"}, {"X.CGNS.cgns.mesh", "cube.mesh"}, {"X.CGNS.mesh", "square.mesh"}},
       "-convert -in x.cgns X.CGNS.cgns -ascii",
       0,
       "  %% Mesh written in X.CGNS.mesh\n",
       {"x.mesh", "X.CGNS.mesh"}},
  };
  const fs::path fixtures = folder();
  FatMount fat(dir_);
  int rowNumber = 0;
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    if (row.fat && !fat.unavailable.empty()) continue;
    const fs::path dir = (row.fat ? fat.point() : dir_) / ("case" + std::to_string(rowNumber++));
    fs::create_directory(dir);
    // Written, not copied: fusefat has no call to copy a file by.
    for (const auto &[name, fixture] : row.files)
      std::ofstream(dir / name, std::ios::binary) << readText((fixtures / fixture).string());
    const std::map<std::string, std::string> before = contents(dir);
    const Lumoq4Run run = runLumoq4(row.args, "-u DISPLAY", dir.string());
    EXPECT_EQ(run.exitCode, row.exitCode) << run.out;
    EXPECT_NE(run.out.find(row.said), std::string::npos) << run.out;
    std::map<std::string, std::string> after = contents(dir);
    for (const std::string &file : row.written) {
      EXPECT_TRUE(after.count(file)) << file << "\n" << run.out;
      EXPECT_NE(after[file], before.count(file) ? before.at(file) : "") << file;
      after.erase(file);
    }
    std::map<std::string, std::string> kept = before;
    for (const std::string &file : row.written) kept.erase(file);
    EXPECT_EQ(after, kept) << run.out;
  }
  if (!fat.unavailable.empty()) GTEST_SKIP() << "the rows on a FAT file system: " << fat.unavailable;
}

// A handler set before lumoq4's (a profiler's on SIGPROF, a caller's on SIGALRM) stays in place: only signals
// left to their default action are taken over.
TEST_F(OutputFilesOfRuns, AHandlerSetBeforeStaysInPlace) {
  fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    for (int signal = 1; signal < NSIG; signal++) ::signal(signal, SIG_DFL);
    auto kept = [](int) {};
    for (int signal : {SIGPROF, SIGALRM}) ::signal(signal, +kept);
    lumRemovePendingFilesOnSignals();
    struct sigaction now {};
    for (int signal : {SIGPROF, SIGALRM})
      if (sigaction(signal, nullptr, &now) != 0 || now.sa_handler != +kept) _exit(1);
    if (sigaction(SIGUSR1, nullptr, &now) != 0 || now.sa_handler == SIG_DFL) _exit(2);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// A commit whose last rename fails (an immutable target) puts back every file it replaced before: each
// tool that writes a group leaves every existing file as it was, and names the target and the reason.
TEST_F(OutputFilesOfRuns, ATargetThatCannotBeReplacedLeavesEveryFileAsItWas) {
  struct Row {
    std::string args;
    std::string replaced;  // an existing target, renamed before the other
    std::string immutable; // an existing target that cannot be replaced
  };
  const Row rows[] = {
      {"-duplicate -in cube.mesh -axis 0 0 1 -cent 0 0 0 -angle 90", "cube.merge.meshb", "cube.merge.solb"},
      {"-capping -in cube.mesh -plane 0 0 1 -0.5", "cube.capping.meshb", "cube.capping.solb"},
      {"-convert -in wing.cgns", "wing.meshb", "wing.solb"},
      {"-plotline -in square.mesh -p1 0 .5 0 -p2 1 .5 0", "square.dat", "edges.mesh"},
      {"-extr -in cube.mesh -dat planes.dat", "sol_0.dat", "edges.mesh"},
      {"-normalsveredg -in square.mesh -ref 1", "normals_vertices_edges.dat", "normals.mesh"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.args);
    const fs::path dir = folder();
    std::ofstream(dir / row.replaced) << "old " << row.replaced;
    std::ofstream(dir / row.immutable) << "old " << row.immutable;
    if (!setImmutable(dir / row.immutable, true))
      GTEST_SKIP() << "the test folder's file system, or this user, cannot make a file immutable";
    const std::map<std::string, std::string> before = contents(dir);
    const Lumoq4Run run = runLumoq4(row.args, "-u DISPLAY", dir.string());
    EXPECT_EQ(run.exitCode, 1) << run.out;
    EXPECT_NE(run.out.find("  ERROR: the output " + row.immutable +
                           " could not be written: " + strerror(EPERM) + " \n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(contents(dir), before) << run.out;
  }
}

// A run as root that replaces another user's files writes them with their owner, group and permissions, so
// that the user can still read them.
TEST_F(OutputFilesOfRuns, ReplacedFilesStayTheirOwners) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to give the files to another user";
  struct Row {
    std::string args;
    std::vector<std::string> replaced;
  };
  const Row rows[] = {
      {"-duplicate -in cube.mesh -sol cube.sol -axis 0 0 1 -cent 0 0 0 -angle 90",
       {"cube.merge.meshb", "cube.merge.solb"}},
      {"-plotline -in square.mesh -p1 0 .5 0 -p2 1 .5 0", {"square.dat", "edges.mesh"}},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.args);
    const fs::path dir = folder();
    for (const std::string &name : row.replaced) {
      std::ofstream(dir / name) << "old " << name;
      ASSERT_EQ(chown((dir / name).c_str(), 65534, 65534), 0);
      ASSERT_EQ(chmod((dir / name).c_str(), 0600), 0);
    }
    const Lumoq4Run run = runLumoq4(row.args, "-u DISPLAY", dir.string());
    EXPECT_EQ(run.exitCode, 0) << run.out;
    for (const std::string &name : row.replaced) {
      struct stat info;
      ASSERT_EQ(stat((dir / name).c_str(), &info), 0) << name;
      EXPECT_NE(readText(dir / name), "old " + name);
      EXPECT_EQ(info.st_uid, 65534u) << name;
      EXPECT_EQ(info.st_gid, 65534u) << name;
      EXPECT_EQ(info.st_mode & 07777, 0600u) << name;
    }
  }
}

// lumoq4 run in `dir` in a private mount namespace where each pair of `binds` (source, target: paths in
// `dir`) is bind-mounted first, so that one folder or file has a second name with one link, as on a
// case-insensitive file system. `why` says why the namespace or a mount could not be made (the run did not
// happen).
struct BoundRun {
  Lumoq4Run run;
  std::string why;
};

BoundRun runLumoq4WithBinds(const std::string &args, const fs::path &dir,
                            const std::vector<std::pair<std::string, std::string>> &binds) {
  BoundRun bound;
  int channel[2];
  if (pipe(channel) != 0) {
    bound.why = std::string("no pipe: ") + strerror(errno);
    return bound;
  }
  fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    std::string report;
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      report = std::string("?no private mount namespace: ") + strerror(errno);
    for (const auto &[source, target] : binds)
      if (report.empty() &&
          mount((dir / source).c_str(), (dir / target).c_str(), nullptr, MS_BIND, nullptr) != 0)
        report = "?no bind mount of " + source + " on " + target + ": " + strerror(errno);
    if (report.empty()) {
      const Lumoq4Run run = runLumoq4(args, "-u DISPLAY", dir.string());
      report = std::to_string(run.exitCode) + "\n" + run.out;
    }
    for (size_t done = 0; done < report.size();) {
      const ssize_t n = write(channel[1], report.data() + done, report.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    _exit(0);
  }
  close(channel[1]);
  const std::string report = readToEnd(channel[0]);
  waitpid(child, nullptr, 0);
  if (report.empty() || report[0] == '?') {
    bound.why = report.empty() ? "the child ended without a word" : report.substr(1);
    return bound;
  }
  const size_t end = report.find('\n');
  bound.run.exitCode = std::stoi(report.substr(0, end));
  bound.run.out = report.substr(end + 1);
  return bound;
}

// Two names of one file that are no links, made by a bind mount: -convert decides by the files themselves
// where they exist. Outputs that are one file under two names, or an output that is an input's file under
// another name (its one link), collide and are refused with nothing written; an input named again through
// the mount is converted once. A tool's own input under a second name stays refused.
TEST_F(OutputFilesOfRuns, TwoNamesOfOneFileAreOneFile) {
  struct Row {
    const char *what;
    std::string args;
    std::vector<std::pair<std::string, std::string>> binds;
    int code;
    std::string said;
    std::vector<std::string> added = {}; // files of a/ that the run adds
    bool outputExists = false;           // a/x.mesh exists before the run
  };
  const std::vector<std::pair<std::string, std::string>> folderBind = {{"a", "b"}};
  const std::string bothWrite = "  ERROR: the inputs a/x.cgns and b/x.cgns.cgns both write b/x.mesh \n";
  const Row rows[] = {
      {"two inputs whose output is one new file", "-convert -in a/x.cgns b/x.cgns.cgns -ascii", folderBind, 1,
       bothWrite},
      {"two inputs whose output is one existing file",
       "-convert -in a/x.cgns b/x.cgns.cgns -ascii",
       folderBind,
       1,
       bothWrite,
       {},
       true},
      {"an input named again",
       "-convert -in a/x.cgns b/x.cgns -ascii",
       folderBind,
       0,
       "  b/x.cgns names the input a/x.cgns again: converted once \n",
       {"x.mesh"}},
      {"an output that is the file of another input",
       "-convert -in a/x.cgns a/y.cgns -ascii",
       {{"a/x.cgns.mesh", "a/y.mesh"}},
       1,
       "  ERROR: the output a/y.mesh would overwrite the input a/x.cgns.mesh \n"},
      {"a tool's output that is its input", "-transform -in a/cube.mesh -sca 2 2 2 -out b/cube.mesh -ascii",
       folderBind, 1, "  ERROR: the output b/cube.mesh would overwrite the input a/cube.mesh \n"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(std::string(row.what) + ": lumoq4 " + row.args);
    const fs::path dir = folder();
    for (const char *name : {"a", "b"}) fs::create_directory(dir / name);
    for (const char *name : {"x.cgns.mesh", "x.cgns.cgns.mesh", "y.cgns.mesh", "cube.mesh"})
      fs::copy_file(dir / "cube.mesh", dir / "a" / name);
    std::ofstream(dir / "a/y.mesh") << "";
    if (row.outputExists) std::ofstream(dir / "a/x.mesh") << "old x";
    const std::map<std::string, std::string> before = contents(dir / "a");
    const BoundRun bound = runLumoq4WithBinds(row.args, dir, row.binds);
    if (!bound.why.empty()) GTEST_SKIP() << bound.why;
    EXPECT_EQ(bound.run.exitCode, row.code) << bound.run.out;
    EXPECT_NE(bound.run.out.find(row.said), std::string::npos) << row.said << bound.run.out;
    std::map<std::string, std::string> after = contents(dir / "a");
    for (const std::string &name : row.added) {
      EXPECT_EQ(after.count(name), 1u) << name << " not written\n" << bound.run.out;
      after.erase(name);
    }
    EXPECT_EQ(after, before) << bound.run.out;
  }
}

// A write to a full disk (a tmpfs of one page, filled) fails with the name of the file and the system's
// reason; nothing of the run stays on that disk.
TEST_F(OutputFilesOfRuns, AFullDiskIsNamedWithItsReason) {
  struct Row {
    std::string args, said;
  };
  const std::string full = std::string(": ") + strerror(ENOSPC) + "\n";
  const Row rows[] = {
      {"-transform -in cube.mesh -sca 2 2 2 -out full/out.meshb",
       " lum_WriteMeshLibRmfio failed error   2 : Error while writing Vertices in mesh file full/out.meshb" +
           full},
      {"-duplicate -in cube.mesh -sol cube.sol -axis 0 0 1 -cent 0 0 0 -angle 90 -out full/dup.mesh",
       " lum_WriteMeshLibRmfio failed error   2 : Error while writing Vertices in mesh file full/dup.meshb" +
           full},
      {"-concatenatesol -in cube.sol cube.sol -out full/two.sol",
       " lum_WriteSolution failed error   2 : Error while writing solution file full/two.sol" + full},
      {"-plotline -in square.mesh -p1 0 .5 0 -p2 1 .5 0 -out full/line",
       "Error opening file! full/line.dat" + full},
      {"-extr -in cube.mesh -dat planes.dat -out full/cut", "Error opening file! full/cut_0.dat" + full},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.args);
    const fs::path dir = folder(), disk = dir / "full";
    fs::create_directory(disk);
    if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=4k") != 0)
      GTEST_SKIP() << "a tmpfs cannot be mounted here";
    struct Unmount {
      fs::path path;
      ~Unmount() { umount(path.c_str()); }
    } unmount{disk};
    std::ofstream(disk / "filler") << std::string(4096, 'x');
    const Lumoq4Run run = runLumoq4(row.args, "-u DISPLAY", dir.string());
    EXPECT_EQ(run.exitCode, 1) << run.out;
    EXPECT_NE(run.out.find(row.said), std::string::npos) << row.said << run.out;
    EXPECT_EQ(contents(disk).size(), 1u) << run.out;
  }
}

} // namespace
