// Runs the built lumoq4 executable with no display and gives its standard output and exit code.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

struct Lumoq4Run {
  std::string out;
  int exitCode = -1;
};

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
};

// The same in a forked child, standard error included, given `seconds` to end: past that the child and what
// it started are killed and `timedOut` is set. `unprivileged`: when this process is root, the child runs as
// the user nobody, so that folders without write permission refuse it. `addressSpace`: when not 0, the
// child's address space is limited to that many bytes. At most the first megabyte of the output is kept.
inline Lumoq4ChildRun runLumoq4Within(int seconds, const std::string &args, const std::string &env,
                                      const std::string &dir, bool unprivileged = false,
                                      unsigned long long addressSpace = 0) {
  const std::string command = "cd '" + dir + "' && exec env " + env + " '" LUMOQ4_EXE "' " + args + " 2>&1";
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
    if (unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(125);
    const rlimit limit = {static_cast<rlim_t>(addressSpace), static_cast<rlim_t>(addressSpace)};
    if (addressSpace && setrlimit(RLIMIT_AS, &limit) != 0) _exit(125);
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char *>(nullptr));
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
  return run;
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
