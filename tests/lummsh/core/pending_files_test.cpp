// Files being written: the names a signal removes, the temporary files beside their targets, and the hold of
// the signals while a group takes its names.
#include "lummsh/core/pending_files.h"
#include "lummsh/core/text_files.h"
#include "lummsh/rmf/rmf.h"

#include "file_fixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

bool exists(const std::string &name) {
  struct stat info;
  return lstat(name.c_str(), &info) == 0;
}

void touch(const std::string &name) {
  close(open(name.c_str(), O_WRONLY | O_CREAT, 0644));
}

// A umask for the length of a scope.
struct Umask {
  explicit Umask(mode_t mask) : previous(umask(mask)) {}
  ~Umask() { umask(previous); }
  mode_t previous;
};

TEST(PendingFiles, NotedNamesAreRemovedAndForgottenOnesKept) {
  ScratchDir dir;
  const int before = lum_PendingFileCount();
  // More names than one block of slots holds.
  std::vector<LumPendingName> names;
  for (int k = 0; k < 70; k++) {
    const std::string name = dir / ("f" + std::to_string(k));
    names.emplace_back(name);
    touch(name);
  }
  names.emplace_back(dir / "never-created");
  EXPECT_EQ(lum_PendingFileCount(), before + 71);
  for (int k = 0; k < 70; k += 2) names[k].forget();
  EXPECT_EQ(lum_PendingFileCount(), before + 36);
  lum_RemovePendingFiles();
  for (int k = 0; k < 70; k++) EXPECT_EQ(exists(dir / ("f" + std::to_string(k))), k % 2 == 0) << k;
  names.clear();
  EXPECT_EQ(lum_PendingFileCount(), before);
}

// The temporary file has a name the folder takes and, from its creation, the permission bits of the file it
// replaces (never more than those), or those the umask gives to a new file.
TEST(PendingFiles, FilesBesideTheTargetFitTheFolderAndKeepTheReplacedBits) {
  struct Case {
    size_t length;   // of the target's file name
    int replaced;    // the mode of the file replaced; -1 for a new target
    mode_t mask;     // the umask
    bool beside;     // "<target>.XXXXXX" rather than ".lumXXXXXX"
    mode_t expected; // the file's mode once created
  };
  const Case cases[] = {{10, -1, 022, true, 0644},     {10, -1, 077, true, 0600},
                        {248, 0600, 022, true, 0600},  {249, 0600, 0, false, 0600},
                        {255, 0640, 022, false, 0640}, {255, -1, 027, false, 0640},
                        {20, 0400, 0, true, 0400}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + " bytes, mode " + std::to_string(c.replaced));
    ScratchDir dir;
    Umask mask(c.mask);
    const std::string target = dir / std::string(c.length, 't');
    struct stat replaced;
    replaced.st_mode = S_IFREG | static_cast<mode_t>(c.replaced);
    std::string name;
    LumPendingName pending;
    const int before = lum_PendingFileCount();
    const int fd = lum_CreateFileBeside(target, c.replaced >= 0 ? &replaced : nullptr, &name, &pending);
    ASSERT_GE(fd, 0) << strerror(errno);
    struct stat info;
    ASSERT_EQ(fstat(fd, &info), 0);
    close(fd);
    EXPECT_EQ(info.st_mode & 07777, c.expected);
    EXPECT_EQ(lum_PendingFileCount(), before + 1);
    EXPECT_EQ(name.rfind(dir / "", 0), 0u) << name;
    const std::string file = name.substr((dir / "").size());
    EXPECT_EQ(file.size(), c.beside ? c.length + 7 : 10u) << file;
    EXPECT_EQ(file.rfind(c.beside ? target.substr((dir / "").size()) + "." : ".lum", 0), 0u) << file;
    EXPECT_EQ(folderEntries(dir / ""), (std::set<std::string>{file}));
  }
}

// The keyword and text writers write every name the folder takes, the longest included.
TEST(PendingFiles, WritersWriteEveryNameTheFolderTakes) {
  ScratchDir dir;
  for (size_t length : {238u, 244u, 248u, 249u, 255u}) {
    SCOPED_TRACE(length);
    const std::string mesh = dir / (std::string(length - 6, 'm') + ".meshb");
    const int64_t file = RmfOpenFile(mesh.c_str(), RmfWrite, 2, 3);
    ASSERT_NE(file, 0);
    ASSERT_EQ(RmfBeginKeyword(file, RmfVertices, 1), 1);
    ASSERT_EQ(RmfWriteLine(file, RmfVertices, 0.5, 0.0, 2.0, 7), 1);
    ASSERT_EQ(RmfCloseFile(file), 1);
    EXPECT_TRUE(exists(mesh));
    const std::string table = dir / std::string(length, 'd');
    LumReplacingFile text(table.c_str());
    ASSERT_TRUE(text.get());
    fputs("1 2 3\n", text.get());
    ASSERT_TRUE(text.commit());
    EXPECT_EQ(readBytes(table), "1 2 3\n");
    EXPECT_EQ(folderEntries(dir / "").size(), 2u);
    unlink(mesh.c_str());
    unlink(table.c_str());
  }
}

// What lumoq4's handler does: clean up, then end as the signal would (or return while a hold is in force).
void endingHandler(int signal) {
  if (!lum_CleanUpOnSignal(signal)) return;
  ::signal(signal, SIG_DFL);
  raise(signal);
}

// In a child: a pending file, then SIGTERM sent by another thread (which takes it: it does not block it),
// during a hold or not. The signal removes the file and ends the child; during a hold, only once the hold
// ends, the child having gone on meanwhile.
TEST(PendingFiles, ASignalRemovesThePendingFilesOnceNoHoldIsInForce) {
  for (bool held : {false, true}) {
    SCOPED_TRACE(held ? "during a hold" : "without a hold");
    ScratchDir dir;
    const std::string pending = dir / ".lumpartial", marker = dir / "went-on";
    fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
      signal(SIGTERM, endingHandler);
      LumPendingName name(pending);
      touch(pending);
      std::atomic<bool> go{false};
      std::thread sender([&go] {
        while (!go) std::this_thread::yield();
        kill(getpid(), SIGTERM);
      });
      {
        std::unique_ptr<LumSignalHold> hold(held ? new LumSignalHold : nullptr);
        go = true;
        sender.join();
        std::this_thread::sleep_for(std::chrono::milliseconds(held ? 100 : 2000));
        if (exists(pending)) touch(marker);
      }
      _exit(3); // the signal should have ended the child
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_FALSE(exists(pending));
    EXPECT_EQ(exists(marker), held);
  }
}

} // namespace
