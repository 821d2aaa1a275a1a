// Helpers of the file tests: a scratch folder, whole-file reads and writes, and a converter that rewrites a
// binary keyword file in the other byte order (the fixture for files written on machines of the other order).
#pragma once

#include "rmf_keywords.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

class ScratchDir {
public:
  ScratchDir() {
    char pattern[] = "/tmp/lum_files_XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~ScratchDir() { std::system(("rm -rf " + path_).c_str()); }
  std::string operator/(const std::string &name) const { return path_ + "/" + name; }

private:
  std::string path_;
};

inline std::string readBytes(const std::string &path) {
  std::string data;
  if (FILE *f = fopen(path.c_str(), "rb")) {
    char chunk[65536];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) data.append(chunk, n);
    fclose(f);
  }
  return data;
}

inline void writeBytes(const std::string &path, const std::string &data) {
  FILE *f = fopen(path.c_str(), "wb");
  fwrite(data.data(), 1, data.size(), f);
  fclose(f);
}

template <typename T> T wordAt(const std::string &data, size_t offset) {
  T value;
  memcpy(&value, data.data() + offset, sizeof(T));
  return value;
}

// Rewrites a binary file written in this machine's byte order with every number byte-reversed: the header
// words, each section's code, position, count and solution header, and every field of its lines.
inline std::string swapByteOrder(const std::string &data) {
  std::string out = data;
  auto swap = [&](size_t at, int bytes) {
    for (int i = 0; i < bytes / 2; i++) std::swap(out[at + i], out[at + bytes - 1 - i]);
  };
  int version = wordAt<int32_t>(data, 4);
  int positionBytes = version >= 3 ? 8 : 4;
  swap(0, 4);
  swap(4, 4);
  swap(8, 4);
  swap(12, positionBytes);
  size_t at = 12 + positionBytes;
  int dim = wordAt<int32_t>(data, at);
  swap(at, 4);
  at += 4;
  for (;;) {
    int code = wordAt<int32_t>(data, at);
    swap(at, 4);
    at += 4;
    int64_t next = positionBytes == 8 ? wordAt<int64_t>(data, at) : wordAt<int32_t>(data, at);
    swap(at, positionBytes);
    at += positionBytes;
    if (code == RmfEnd || next == 0) break;
    int kind = RmfKeywordKindOf(code);
    int64_t count = 1;
    if (kind != RmfKindSingle) {
      count = version >= 4 ? wordAt<int64_t>(data, at) : wordAt<int32_t>(data, at);
      swap(at, version >= 4 ? 8 : 4);
      at += version >= 4 ? 8 : 4;
    }
    std::vector<int> types;
    int nbrNod = 1;
    if (kind == RmfKindSolution) {
      int nbrTyp = wordAt<int32_t>(data, at);
      swap(at, 4);
      at += 4;
      for (int t = 0; t < nbrTyp; t++, at += 4) {
        types.push_back(wordAt<int32_t>(data, at));
        swap(at, 4);
      }
      if (!strcmp(RmfKeywordTable[code][2], "hr")) {
        nbrNod = wordAt<int32_t>(data, at + 4);
        swap(at, 4);
        swap(at + 4, 4);
        at += 8;
      }
    }
    RmfLineLayout layout;
    RmfExpandFormat(code, dim, version, version == 1 ? 32 : 64, static_cast<int>(types.size()), types.data(),
                    nbrNod, 1 << 30, &layout);
    for (int64_t line = 0; line < count; line++)
      for (char letter : layout.letters) {
        int bytes = letter == 'c' ? 256 : letter == 'i' ? (version >= 4 ? 8 : 4) : (version == 1 ? 4 : 8);
        if (letter != 'c') swap(at, bytes);
        at += static_cast<size_t>(bytes);
      }
    at = static_cast<size_t>(next);
  }
  return out;
}
