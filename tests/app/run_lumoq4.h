// Runs the built lumoq4 executable with no display and gives its standard output and exit code.
#pragma once

#include <cstdio>
#include <string>
#include <sys/wait.h>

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
