// Sends standard output to /dev/null while it lives, so that the reports of the timed calls stay out of the
// benchmark tables.
#pragma once

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

struct Silence {
  int saved;
  Silence() {
    fflush(stdout);
    saved = dup(1);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
  }
  ~Silence() {
    fflush(stdout);
    dup2(saved, 1);
    close(saved);
  }
  Silence(const Silence &) = delete;
  Silence &operator=(const Silence &) = delete;
};

// Runs `body` with standard output silenced.
template <class Body> void quietly(Body body) {
  Silence silence;
  body();
}
