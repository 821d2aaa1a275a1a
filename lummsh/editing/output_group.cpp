#include "lummsh/editing/output_group.h"

#include "lummsh/core/core.h"
#include "lummsh/io/mesh_io.h"
#include "lummsh/rmf/rmf.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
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

// The file name the staging name ends with: the target's own when it fits the folder's longest name with the
// 11 bytes of the prefix; otherwise its start (cut between characters) and the extension that decides the
// format, so that every writer writes the format of the target.
std::string stagedFileName(const std::string &file, size_t nameMax) {
  constexpr size_t PREFIX = 11; // ".lum", 6 letters, "-"
  if (file.size() + PREFIX <= nameMax) return file;
  const std::string extension = RmfKindExtension(file.c_str());
  size_t keep = nameMax > PREFIX + extension.size() ? nameMax - PREFIX - extension.size() : 0;
  while (keep > 0 && (static_cast<unsigned char>(file[keep]) & 0xC0) == 0x80) keep--;
  return file.substr(0, keep) + extension;
}

// 0 when the file at `placed` (absent, or a regular file) may be replaced by a rename, as far as can be told
// before trying: an immutable or append-only file or folder refuses it, and so does a folder with the sticky
// bit when neither the file nor the folder is the user's. Otherwise the error the rename would give.
int replacementRefusal(const std::string &placed) {
  auto attributesRefuse = [](const std::string &name) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    int flags = 0;
    const bool refused =
        ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL));
    ::close(fd);
    return refused;
  };
  const std::string folder = folderOf(placed).empty() ? "." : folderOf(placed);
  struct stat file, dir;
  const bool exists = stat(placed.c_str(), &file) == 0;
  if (attributesRefuse(folder) || (exists && attributesRefuse(placed))) return EPERM;
  if (exists && geteuid() != 0 && stat(folder.c_str(), &dir) == 0 && (dir.st_mode & S_ISVTX) &&
      file.st_uid != geteuid() && dir.st_uid != geteuid())
    return EPERM;
  return 0;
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
  const bool exists = stat(target.c_str(), &info) == 0;
  if (exists) {
    if (!S_ISREG(info.st_mode)) return target;
    placed = lum_ResolvedPath(target);
  }
  for (const Staged &s : staged_)
    if (s.placed == placed) return s.staging;
  const std::string folder = folderOf(placed);
  const size_t nameMax = lum_FileNameMax(folder);
  // A name the folder cannot hold is refused before anything is written for it.
  if (fileOf(placed).size() > nameMax) {
    lum_Printf("  ERROR: the output %s could not be written: %s \n", target.c_str(), strerror(ENAMETOOLONG));
    return std::string();
  }
  const std::string file = stagedFileName(fileOf(target), nameMax);
  // Created with no permission the target lacks (the umask may take more), then given its very bits.
  const mode_t mode = exists ? info.st_mode & 07777 : 0666;
  for (int tries = 0; tries < 100; tries++) {
    // Letters and digits only: the prefix adds no dot, so the name holds the target's extensions only.
    const std::string staging = folder + ".lum" + lum_RandomLetters(6) + "-" + file;
    LumPendingName pending(staging);
    const int fd = ::open(staging.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 0777);
    if (fd < 0 && errno == EEXIST) continue;
    Staged s{target, placed, staging, std::move(pending), fd >= 0, 0, 0, {}};
    if (fd >= 0) {
      struct stat created;
      if (exists) fchmod(fd, mode);
      if (fstat(fd, &created) == 0) {
        s.device = created.st_dev;
        s.inode = created.st_ino;
        s.changed = created.st_ctim;
      } else {
        s.placeholder = false;
      }
      ::close(fd);
    }
    staged_.push_back(std::move(s));
    return staging;
  }
  lum_Printf("  ERROR: the output %s could not be written: no free name to stage it \n", target.c_str());
  return std::string();
}

std::string LumOutputGroup::withTargetNames(std::string text) const {
  for (const Staged &s : staged_) replaceAll(text, s.staging, s.target);
  return text;
}

bool LumOutputGroup::wasWritten(const Staged &s) const {
  struct stat info;
  if (lstat(s.staging.c_str(), &info) != 0) return false;
  // The writers rename their file over the staging name; one that writes in place fills the empty file.
  return !s.placeholder || info.st_dev != s.device || info.st_ino != s.inode || info.st_size != 0 ||
         info.st_ctim.tv_sec != s.changed.tv_sec || info.st_ctim.tv_nsec != s.changed.tv_nsec;
}

bool LumOutputGroup::makeBackup(Replaced *replaced) const {
  const std::string folder = folderOf(replaced->staged->placed);
  for (int tries = 0; tries < 100; tries++) {
    const std::string backup = folder + ".lum" + lum_RandomLetters(6);
    if (hardLinks_ && link(replaced->staged->placed.c_str(), backup.c_str()) == 0) {
      replaced->backup = backup;
      return true;
    }
    if (hardLinks_ && errno == EEXIST) continue;
    // No second name here (a file system without hard links, a link refused): the target is moved aside,
    // and its name stays empty until the staged file takes it.
    struct stat taken;
    if (lstat(backup.c_str(), &taken) == 0) continue;
    if (rename(replaced->staged->placed.c_str(), backup.c_str()) != 0) return false;
    replaced->backup = backup;
    replaced->movedAside = true;
    return true;
  }
  errno = EEXIST;
  return false;
}

void LumOutputGroup::putBack(const std::vector<Replaced> &replaced) const {
  for (auto r = replaced.rbegin(); r != replaced.rend(); ++r) {
    const std::string &placed = r->staged->placed;
    if (!r->existed) {
      unlink(placed.c_str());
    } else if (rename(r->backup.c_str(), placed.c_str()) != 0) {
      lum_Printf("  ERROR: %s could not be put back (%s): its former content is in %s \n",
                 r->staged->target.c_str(), strerror(errno), r->backup.c_str());
    }
  }
}

bool LumOutputGroup::commit() {
  auto fail = [&](const std::string &target, const char *reason) {
    lum_Printf("  ERROR: the output %s could not be written: %s \n", target.c_str(), reason);
    discard();
    return false;
  };
  std::vector<const Staged *> written;
  for (const Staged &s : staged_) {
    if (!wasWritten(s)) continue;
    struct stat info;
    if (stat(s.placed.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
      return fail(s.target, "it is not a regular file");
    if (const int refusal = replacementRefusal(s.placed)) return fail(s.target, strerror(refusal));
    written.push_back(&s);
  }
  // No signal stops the renames halfway; one that comes meanwhile is handled once they are done.
  LumSignalHold hold;
  std::vector<Replaced> replaced;
  replaced.reserve(written.size());
  for (const Staged *s : written) {
    struct stat info;
    Replaced r{s, stat(s->placed.c_str(), &info) == 0, false, std::string()};
    if (r.existed) chmod(s->staging.c_str(), info.st_mode & 07777);
    int error = 0;
    if (r.existed && !makeBackup(&r))
      error = errno;
    else if (!failingTarget_.empty() && s->target == failingTarget_)
      error = failingError_;
    else if (rename(s->staging.c_str(), s->placed.c_str()) != 0)
      error = errno;
    if (error) {
      if (r.movedAside)
        replaced.push_back(r); // its name is empty: the moved file goes back
      else if (!r.backup.empty())
        unlink(r.backup.c_str());
      putBack(replaced);
      return fail(s->target, strerror(error));
    }
    replaced.push_back(r);
  }
  for (const Replaced &r : replaced)
    if (!r.backup.empty()) unlink(r.backup.c_str());
  // The staged names that were never written are removed.
  discard();
  return true;
}

void LumOutputGroup::discard() {
  for (const Staged &s : staged_) unlink(s.staging.c_str());
  staged_.clear();
}
