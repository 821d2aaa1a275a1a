#include "lummsh/editing/output_group.h"

#include "lummsh/core/core.h"
#include "lummsh/io/mesh_io.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string folderOf(const std::string &path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string fileOf(const std::string &path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void replaceAll(std::string &text, const std::string &from, const std::string &to) {
  if (from.empty()) return;
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

} // namespace

LumOutputGroup::~LumOutputGroup() {
  discard();
}

bool LumOutputGroup::overwritesInput(const std::string &target) const {
  return OutputOverwritesInput(target, inputs_);
}

std::string LumOutputGroup::stage(const std::string &target) {
  if (overwritesInput(target)) return std::string();
  std::string placed = target;
  struct stat info;
  if (stat(target.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) return target;
    if (char *resolved = realpath(target.c_str(), nullptr)) {
      placed = resolved;
      free(resolved);
    }
  }
  for (const Staged &s : staged_)
    if (s.placed == placed) return s.staging;
  // Letters and digits only: the prefix adds no dot, so the name holds the target's extensions and no other.
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  const uint64_t seed = static_cast<uint64_t>(now.tv_nsec) ^ (static_cast<uint64_t>(now.tv_sec) << 30) ^
                        (static_cast<uint64_t>(getpid()) << 16) ^ reinterpret_cast<uintptr_t>(this);
  std::string staging;
  for (int tries = 0; tries < 100; tries++) {
    uint64_t x = seed + 0x9E3779B97F4A7C15ull * ++attempts_;
    std::string name = folderOf(placed) + ".lum";
    for (int k = 0; k < 6; k++) {
      x ^= x >> 29;
      x *= 0xBF58476D1CE4E5B9ull;
      name += letters[x % 62];
    }
    name += "-" + fileOf(target);
    struct stat taken;
    if (lstat(name.c_str(), &taken) != 0 && errno == ENOENT) {
      staging = name;
      break;
    }
  }
  // Without a free name (or a folder to look in) the target is written as it is: its writer reports why it
  // cannot.
  if (staging.empty()) return target;
  staged_.push_back({target, placed, staging});
  return staging;
}

std::string LumOutputGroup::withTargetNames(std::string text) const {
  for (const Staged &s : staged_) replaceAll(text, s.staging, s.target);
  return text;
}

bool LumOutputGroup::commit() {
  auto fail = [&](const std::string &target, const char *reason) {
    lum_Printf("  ERROR: the output %s could not be written: %s \n", target.c_str(), reason);
    discard();
    return false;
  };
  std::vector<const Staged *> written;
  for (const Staged &s : staged_) {
    struct stat info;
    if (lstat(s.staging.c_str(), &info) != 0) continue;
    if (stat(s.placed.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
      return fail(s.target, "it is not a regular file");
    written.push_back(&s);
  }
  for (const Staged *s : written) {
    struct stat info;
    if (stat(s->placed.c_str(), &info) == 0) chmod(s->staging.c_str(), info.st_mode & 07777);
    if (rename(s->staging.c_str(), s->placed.c_str()) != 0) return fail(s->target, strerror(errno));
  }
  staged_.clear();
  return true;
}

void LumOutputGroup::discard() {
  for (const Staged &s : staged_) unlink(s.staging.c_str());
  staged_.clear();
}
