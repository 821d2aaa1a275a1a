/*
 * Tests the text-file layer: reading opens only regular files and reports other kinds on standard
 * output, the line and word readers stop at a length limit, and LumReplacingFile writes a
 * temporary file that takes the target's place only on commit. Each test uses its own Folder.
 * Cases needing other permissions run in a forked child, and the allocation case runs in a bounded
 * loop, so the parent can check the folder afterwards.
 */
#include "lummsh/core/text_files.h"

#include <gtest/gtest.h>

#include "failing_new.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Scratch folder made with mkdtemp. The destructor first sets every directory below it back to
// 0755, because a test may leave one at 0555 and remove_all could not delete the entries inside
// it.
struct Folder {
  fs::path path;
  Folder() {
    char pattern[] = "/tmp/lum_text_XXXXXX";
    path = mkdtemp(pattern);
    chmod(path.c_str(), 0755);
  }
  ~Folder() {
    for (const auto &entry : fs::recursive_directory_iterator(path))
      if (entry.is_directory()) chmod(entry.path().c_str(), 0755);
    fs::remove_all(path);
  }
};

// Binary streams keep bytes such as the carriage return and the zero bytes that the reading tests
// depend on.
void write(const fs::path &path, const std::string &text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string read(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(TextFiles, OnlyRegularFilesOpenAndNothingWaitsForAWriter) {
  Folder dir;
  write(dir.path / "plain", "one\n");
  ASSERT_EQ(mkfifo((dir.path / "fifo").c_str(), 0644), 0);
  fs::create_directory(dir.path / "folder");
  testing::internal::CaptureStdout();
  LumTextFile plain(lum_OpenTextFile((dir.path / "plain").c_str()));
  EXPECT_TRUE(plain);
  // Opening the fifo must return null at once rather than block waiting for a writer, or the test
  // would hang. Only the fifo and the folder print errors. A missing file fails silently, and
  // lum_TextFileAcceptable counts a missing name as acceptable.
  EXPECT_FALSE(LumTextFile(lum_OpenTextFile((dir.path / "fifo").c_str())));
  EXPECT_FALSE(LumTextFile(lum_OpenTextFile((dir.path / "folder").c_str())));
  EXPECT_FALSE(LumTextFile(lum_OpenTextFile((dir.path / "missing").c_str())));
  EXPECT_TRUE(lum_TextFileAcceptable((dir.path / "missing").c_str()));
  EXPECT_FALSE(lum_TextFileAcceptable((dir.path / "fifo").c_str()));
  const std::string fifo = (dir.path / "fifo").string(), folder = (dir.path / "folder").string();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "  ## ERROR: " + fifo + " is not a regular file\n  ## ERROR: " + folder + " is a directory\n" +
                "  ## ERROR: " + fifo + " is not a regular file\n");
}

TEST(TextFiles, LinesAndWordsAreBounded) {
  Folder dir;
  write(dir.path / "list", "short\r\n" + std::string(9, 'x') + "\nnever read\n");
  LumTextFile file(lum_OpenTextFile((dir.path / "list").c_str()));
  ASSERT_TRUE(file);
  std::string line;
  // With a limit of 8, "short\r" comes back with its carriage return and the nine x's exceed the
  // limit. The call after TooLong reports End even though a third line is still in the file.
  EXPECT_EQ(lum_ReadTextLine(file.get(), line, 8), LumLineRead::Line);
  EXPECT_EQ(line, "short\r");
  EXPECT_EQ(lum_ReadTextLine(file.get(), line, 8), LumLineRead::TooLong);
  EXPECT_EQ(lum_ReadTextLine(file.get(), line, 8), LumLineRead::End);

  write(dir.path / "words", "  ab\tcd" + std::string(300, '\0'));
  file.reset(lum_OpenTextFile((dir.path / "words").c_str()));
  bool atEnd = true;
  // Leading blanks are skipped and the tab ends "ab". The next word, cd followed by 300 zero
  // bytes, runs past 255, and atEnd turns true only on the End call.
  EXPECT_EQ(lum_ReadTextWord(file.get(), line, 255, &atEnd), LumLineRead::Line);
  EXPECT_EQ(line, "ab");
  EXPECT_FALSE(atEnd);
  EXPECT_EQ(lum_ReadTextWord(file.get(), line, 255, &atEnd), LumLineRead::TooLong);
  EXPECT_EQ(lum_ReadTextWord(file.get(), line, 255, &atEnd), LumLineRead::End);
  EXPECT_TRUE(atEnd);
}

TEST(TextFiles, ReplacingFileKeepsTheOldOneUntilCommitted) {
  Folder dir;
  const fs::path name = dir.path / "table.dat";
  write(name, "old");
  chmod(name.c_str(), 0640);
  {
    LumReplacingFile file(name.c_str());
    ASSERT_TRUE(file.get());
    fputs("abandoned", file.get());
  }
  // A file destroyed without commit leaves the old contents and no temporary entry. Before commit
  // the target still reads "old"; after it, the new contents keep the old 0640 mode.
  EXPECT_EQ(read(name), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
  LumReplacingFile file(name.c_str());
  ASSERT_TRUE(file.get());
  fputs("new", file.get());
  EXPECT_EQ(read(name), "old");
  EXPECT_TRUE(file.commit());
  EXPECT_EQ(read(name), "new");
  struct stat info;
  ASSERT_EQ(stat(name.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_FALSE(LumReplacingFile(dir.path.c_str()).get()); // a folder is not replaced
}

TEST(TextFiles, WriteInAFolderWhereNothingMayBeCreatedFailsAndKeepsTheFile) {
  Folder dir;
  const fs::path folder = dir.path / "closed", name = folder / "state.state";
  fs::create_directory(folder);
  write(name, "old state");
  chmod(name.c_str(), 0666);
  // Flushing before fork stops buffered output from being printed by both processes. The child
  // ends with _exit, so no exit handlers or destructors run there.
  fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    // As root, as an ordinary user who may write the file but not the folder; otherwise the folder is closed.
    if (geteuid() == 0 ? setgid(65534) != 0 || setuid(65534) != 0 : chmod(folder.c_str(), 0555) != 0)
      _exit(4);
    LumReplacingFile file(name.c_str());
    if (file.get()) fputs("new state", file.get());
    // The child exits 0 only if no temporary file could be made and commit also fails. Exit 4
    // means the permissions could not be set up.
    _exit(file.get() || file.commit() ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(read(name), "old state");
}

// An allocation that fails while the file is being set up leaves no temporary file behind: the constructor
// either owns what it made or made nothing.
TEST(TextFiles, AnAllocationFailureInTheSetUpLeavesNoTemporaryFile) {
  Folder dir;
  const fs::path name = dir.path / "table.dat";
  write(name, "old");
  bool failedOnce = false;
  // Each pass builds and drops an uncommitted file. The loop stops at the first n for which no
  // allocation failed, and every earlier pass must leave table.dat alone in the folder.
  for (long n = 1; n < 200; n++) {
    fixtures::FailNewAfter(n);
    try {
      LumReplacingFile file(name.c_str());
    } catch (const std::bad_alloc &) {
    }
    fixtures::FailNewAfter(0);
    if (!fixtures::NewFailed()) break;
    failedOnce = true;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1)
        << "allocation " << n;
  }
  EXPECT_TRUE(failedOnce);
  EXPECT_EQ(read(name), "old");
}

} // namespace
