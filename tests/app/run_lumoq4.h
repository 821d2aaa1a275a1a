// Runs the built lumoq4 executable with no display and gives its standard output and exit code.
#pragma once

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

struct Lumoq4Run {
  std::string out;
  int exitCode = -1;
};

// The lumoq4 that runLumoq4Within runs: the one the environment variable LUMOQ4_EXE names (another build of
// it, such as a sanitizer build), else the one built beside the tests.
inline std::string lumoq4Executable() {
  const char *named = std::getenv("LUMOQ4_EXE");
  return named && *named ? named : LUMOQ4_EXE;
}

// `args` is passed to the shell as it stands; `env` goes before the program (e.g. "-u DISPLAY"); `shell`
// is a shell command run first in the same shell (e.g. "ulimit -f 4 && ").
inline Lumoq4Run runLumoq4(const std::string &args, const std::string &env = "-u DISPLAY",
                           const std::string &dir = ".", const std::string &shell = "") {
  const std::string command =
      "cd '" + dir + "' && " + shell + "env " + env + " '" LUMOQ4_EXE "' " + args + " 2>/dev/null";
  Lumoq4Run run;
  FILE *pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

struct Lumoq4ChildRun : Lumoq4Run {
  bool timedOut = false;
  int signal = 0; // the signal that ended the child (exitCode then -1), 0 when none did
};

// lumoq4 as the user nobody runs it, for a test program that runs as root. The build may lie in a folder that
// only its owner enters (a clone in a folder made by `mktemp -d`, or in root's home, as CI containers use),
// so the executable, which loads no library from the build tree, is copied once into a temporary folder that
// every user reaches; the folder is removed when the test program ends. `why` says why nobody cannot run the
// copy (empty when it can).
struct NobodysLumoq4 {
  std::string folder, exe, why;
  pid_t owner = getpid(); // forked children leave the folder to the test program

  NobodysLumoq4() {
    char pattern[] = "/tmp/lum_exe_XXXXXX";
    if (!mkdtemp(pattern)) {
      why = std::string("no temporary folder for a copy of lumoq4: ") + strerror(errno);
      return;
    }
    folder = pattern;
    std::error_code error;
    std::filesystem::copy_file(LUMOQ4_EXE, folder + "/lumoq4", error);
    if (error || chmod(folder.c_str(), 0755) != 0 || chmod((folder + "/lumoq4").c_str(), 0755) != 0) {
      why = "lumoq4 could not be copied to " + folder + ": " + (error ? error.message() : strerror(errno));
      return;
    }
    exe = folder + "/lumoq4";
    // Asked as nobody: a temporary folder mounted without execution refuses it too.
    const pid_t child = fork();
    if (child == 0)
      _exit(setgid(65534) != 0 || setuid(65534) != 0 ? 255 : access(exe.c_str(), X_OK) ? errno : 0);
    int status = 0;
    waitpid(child, &status, 0);
    const int refusal = child < 0 ? errno : WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (refusal == 255)
      why = "the test cannot become the user nobody";
    else if (refusal != 0)
      why =
          "the user nobody cannot run " + exe + ": " + (refusal > 0 ? strerror(refusal) : "the check ended");
  }
  ~NobodysLumoq4() {
    if (!folder.empty() && getpid() == owner) {
      std::error_code error;
      std::filesystem::remove_all(folder, error);
    }
  }
  NobodysLumoq4(const NobodysLumoq4 &) = delete;
  NobodysLumoq4 &operator=(const NobodysLumoq4 &) = delete;
};

inline const NobodysLumoq4 &nobodysLumoq4() {
  static const NobodysLumoq4 copy;
  return copy;
}

// Runs `start` in a forked child of its own process group whose standard output goes to a pipe, given
// `seconds` to end: past that the child and what it started are killed and `timedOut` is set. `start` execs
// the program (it returns only on failure). At most the first megabyte of the output is kept.
template <typename Start> Lumoq4ChildRun runChildWithin(int seconds, Start start) {
  Lumoq4ChildRun run;
  int channel[2];
  if (pipe(channel) != 0) return run;
  const pid_t child = fork();
  if (child < 0) return run;
  if (child == 0) {
    setpgid(0, 0);
    dup2(channel[1], STDOUT_FILENO);
    close(channel[0]);
    close(channel[1]);
    start();
    _exit(127);
  }
  close(channel[1]);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  char buffer[4096];
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      run.timedOut = true;
      break;
    }
    pollfd ready = {channel[0], POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
    const ssize_t n = read(channel[0], buffer, sizeof buffer);
    if (n <= 0) break;
    if (run.out.size() < (1u << 20)) run.out.append(buffer, static_cast<size_t>(n));
  }
  if (run.timedOut) kill(-child, SIGKILL);
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return run;
}

// The same in a forked child, standard error included. `unprivileged`: when this process is root, the
// child runs as the user nobody (the copy of nobodysLumoq4(), which the caller checks), so that folders
// without write permission refuse it. `addressSpace`: when not 0, the child's address space is limited to
// that many bytes.
inline Lumoq4ChildRun runLumoq4Within(int seconds, const std::string &args, const std::string &env,
                                      const std::string &dir, bool unprivileged = false,
                                      unsigned long long addressSpace = 0) {
  unprivileged = unprivileged && geteuid() == 0;
  const std::string exe = unprivileged ? nobodysLumoq4().exe : lumoq4Executable();
  const std::string command = "cd '" + dir + "' && exec env " + env + " '" + exe + "' " + args + " 2>&1";
  return runChildWithin(seconds, [&] {
    if (unprivileged && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(125);
    const rlimit limit = {static_cast<rlim_t>(addressSpace), static_cast<rlim_t>(addressSpace)};
    if (addressSpace && setrlimit(RLIMIT_AS, &limit) != 0) _exit(125);
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char *>(nullptr));
  });
}

// lumoq4Executable() with the words of `args`, no shell between, in `dir`, without DISPLAY, standard error
// included: for the tests that run it many times over.
inline Lumoq4ChildRun runLumoq4Words(int seconds, const std::vector<std::string> &args,
                                     const std::string &dir) {
  const std::string exe = lumoq4Executable();
  std::vector<std::string> words = {exe};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char *> argv, envp;
  for (std::string &word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  for (char **variable = environ; *variable; variable++)
    if (strncmp(*variable, "DISPLAY=", 8) != 0) envp.push_back(*variable);
  envp.push_back(nullptr);
  return runChildWithin(seconds, [&] {
    dup2(STDOUT_FILENO, STDERR_FILENO);
    if (chdir(dir.c_str()) == 0) execve(exe.c_str(), argv.data(), envp.data());
  });
}

inline int countLinesStartingLikeTitle(const std::string &text) {
  // Lines of the form "-word: ", the titles of the help of all modes.
  int count = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    size_t i = 1;
    if (!line.empty() && line[0] == '-') {
      while (i < line.size() && line[i] >= 'a' && line[i] <= 'z') i++;
      if (line.compare(i, 2, ": ") == 0) count++;
    }
    start = end + 1;
  }
  return count;
}
