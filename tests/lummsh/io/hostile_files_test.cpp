// Files under hostile input and faults: special files, integers beyond 32 bits, kinds decided by the file
// name, skipped keywords, damaged headers, truncated files, text glued to numbers, counts and positions that
// disagree with the file, non-finite coordinates, failed writes and outputs that are inputs. Every fixture is
// made here.
#include "file_fixtures.h"
#include "lummsh/io/mesh_io.h"
#include "lummsh/rmf/rmf.h"
#include "mesh_fixtures.h"
#include "solution_fixtures.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using fixtures::newObject;
using fixtures::Object;

const std::string tetHead = "MeshVersionFormatted 2\nDimension 3\nVertices\n4\n0 0 0 0\n1 0 0 0\n0 1 0 0\n"
                            "0 0 1 0\n";

std::string asciiFile(int dim, const std::string &body) {
  return "MeshVersionFormatted 2\n\nDimension " + std::to_string(dim) + "\n\n" + body + "\nEnd\n";
}

std::string join(const int *values, int n) {
  std::string text;
  for (int k = 0; k < n; k++) text += (k ? " " : "") + std::to_string(values[k]);
  return text;
}

// Names in a folder, sorted: what a failed write may have left behind.
std::vector<std::string> entries(const std::string &folder) {
  std::vector<std::string> names;
  if (DIR *d = opendir(folder.c_str())) {
    while (dirent *e = readdir(d))
      if (e->d_name[0] != '.') names.push_back(e->d_name);
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Runs `body` in a child process that may live `seconds`: the child's exit code, or -1 when it had to be
// killed (it blocked) or died of a signal.
int inChild(int seconds, const std::function<int()> &body) {
  fflush(stdout);
  pid_t pid = fork();
  if (pid == 0) {
    alarm(static_cast<unsigned>(seconds));
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A mesh of one tetrahedron of degree 1, with `extra` more vertices (to make files of some size).
Object tetMesh(int extra = 0) {
  Object o = newObject();
  o->dim = 3;
  int n = 4 + extra;
  o->Ver.nbr = o->Ver.max = n;
  o->crdVer = static_cast<double *>(calloc(3 * (n + 1), sizeof(double)));
  o->Ver.ref = static_cast<int *>(calloc(n + 1, sizeof(int)));
  for (int v = 1; v <= n; v++) o->crdVer[3 * v + (v % 3)] = v;
  o->Tet.nbr = o->Tet.max = 1;
  o->Tet.nod = static_cast<int *>(calloc(8, sizeof(int)));
  o->Tet.ref = static_cast<int *>(calloc(2, sizeof(int)));
  for (int k = 0; k < 4; k++) o->Tet.nod[4 + k] = k + 1;
  return o;
}

// The offset of the code word of section `code` in a binary file of this machine's byte order, npos when
// the file has none.
size_t sectionOf(const std::string &data, int code) {
  const size_t position = wordAt<int32_t>(data, 4) >= 3 ? 8 : 4;
  for (size_t at = 12 + position + 4; at + 4 + position <= data.size();) {
    if (wordAt<int32_t>(data, at) == code) return at;
    const int64_t next = position == 8 ? wordAt<int64_t>(data, at + 4) : wordAt<int32_t>(data, at + 4);
    if (next <= static_cast<int64_t>(at)) break;
    at = static_cast<size_t>(next);
  }
  return std::string::npos;
}

// A binary file of this machine's byte order with the number of `bytes` bytes at `offset` set to `value`,
// rewritten in the other byte order first when `swapped`.
std::string damaged(const std::string &data, bool swapped, size_t offset, int bytes, int64_t value) {
  std::string out = swapped ? swapByteOrder(data) : data;
  const int32_t narrow = static_cast<int32_t>(value);
  memcpy(&out[offset], bytes == 8 ? static_cast<const void *>(&value) : &narrow, static_cast<size_t>(bytes));
  if (swapped)
    std::reverse(out.begin() + static_cast<std::ptrdiff_t>(offset),
                 out.begin() + static_cast<std::ptrdiff_t>(offset) + bytes);
  return out;
}

// Reads of a named file into a fresh object, for tables of cases that give the operation per row.
int readMesh(const char *name, LumStatus *status) {
  Object mesh = newObject();
  return lum_OpenMesh(mesh.get(), name, status);
}
int readSolution(const char *name, LumStatus *status) {
  CountedObject object(3);
  object.count(LUM_TYP_VER, 1);
  return lum_OpenSolution(object.get(), name, status);
}

} // namespace

// A FIFO, a device or a folder never blocks an open: reading and writing refuse them with a clear message.
TEST(HostileFiles, SpecialFilesAreRefusedWithoutBlocking) {
  ScratchDir dir;
  ASSERT_EQ(mkfifo((dir / "f.mesh").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((dir / "f.sol").c_str(), 0600), 0);
  ASSERT_EQ(mkdir((dir / "d.mesh").c_str(), 0700), 0);
  struct Case {
    const char *what;
    std::string name;
    std::function<int(const char *, LumStatus *)> operation;
    std::string message;
  };
  auto writeMesh = [](const char *name, LumStatus *status) {
    return lum_WriteMesh(tetMesh().get(), name, status);
  };
  auto writeSolution = [](const char *name, LumStatus *status) {
    Object mesh = tetMesh();
    appendRecord(mesh->Ver.sol, 3, LUM_SCALAR, 4, 0, 1, 1.0);
    return lum_WriteSolution(mesh.get(), name, -1, status);
  };
  const std::vector<Case> cases = {
      {"FIFO read as a mesh", dir / "f.mesh", readMesh,
       "Error while reading mesh file " + (dir / "f.mesh") + ": not a regular file\n"},
      {"folder read as a mesh", dir / "d.mesh", readMesh,
       "Error while reading mesh file " + (dir / "d.mesh") + ": not a regular file\n"},
      {"FIFO read as a solution", dir / "f.sol", readSolution,
       "Error while reading solution file " + (dir / "f.sol") + ": not a regular file\n"},
      {"FIFO found by the solution stem", dir / "f", readSolution,
       "Error while reading solution file " + (dir / "f.sol") + ": not a regular file\n"},
      {"FIFO written as a mesh", dir / "f.mesh", writeMesh,
       "Cannot open mesh file " + (dir / "f.mesh") + ": not a regular file\n"},
      {"FIFO written as a solution", dir / "f.sol", writeSolution,
       "Cannot open solution file " + (dir / "f.sol") + ": not a regular file\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    int code = inChild(10, [&] {
      LumStatus status{};
      if (c.operation(c.name.c_str(), &status) != LUM_FAILURE) return 2;
      if (c.message != status.message) {
        fprintf(stderr, "message: %s", status.message);
        return 3;
      }
      return 0;
    });
    EXPECT_EQ(code, 0) << "-1: blocked or crashed, 2: succeeded, 3: another message";
  }
  // Nothing was made beside the special files.
  EXPECT_EQ(entries(dir / ""), (std::vector<std::string>{"d.mesh", "f.mesh", "f.sol"}));
}

// A file that exists but cannot be opened (for want of permission) is named with the system's reason, for
// meshes, solutions and the text files the tools read, whether it is named whole or found by its stem. Root
// opens any file: the reads then run as the user nobody.
TEST(HostileFiles, FilesThatCannotBeOpenedNameTheSystemsReason) {
  ScratchDir dir;
  chmod((dir / "").c_str(), 0755);
  writeBytes(dir / "unr.mesh", tetHead + "End\n");
  writeBytes(dir / "unr.sol", "MeshVersionFormatted 2\nDimension 3\nSolAtVertices\n1\n1 1\n1\nEnd\n");
  writeBytes(dir / "planes.dat", "1 0 0 0.5\n");
  for (const char *name : {"unr.mesh", "unr.sol", "planes.dat"}) chmod((dir / name).c_str(), 0);
  const std::string denied = std::string(": ") + strerror(EACCES) + "\n";
  struct Case {
    const char *what;
    std::string name;
    std::function<int(const char *, LumStatus *)> operation;
    std::string said; // the status message, or what was printed
  };
  auto readText = [](const char *name, LumStatus *) {
    return LumTextFile(lum_OpenTextFile(name)) ? LUM_SUCCESS : LUM_FAILURE;
  };
  const std::vector<Case> cases = {
      {"mesh", dir / "unr.mesh", readMesh, "Cannot open mesh file " + (dir / "unr.mesh") + denied},
      {"mesh by its stem", dir / "unr", readMesh, "Cannot open mesh file " + (dir / "unr.mesh") + denied},
      {"solution", dir / "unr.sol", readSolution, "Cannot open solution file " + (dir / "unr.sol") + denied},
      {"solution by its stem", dir / "unr", readSolution,
       "Cannot open solution file " + (dir / "unr.sol") + denied},
      {"plane file", dir / "planes.dat", readText,
       "  ## ERROR: cannot open " + (dir / "planes.dat") + denied},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const int code = inChild(10, [&] {
      if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 4;
      LumStatus status{};
      int result = LUM_SUCCESS;
      const std::string printed = capturedOutput([&] { result = c.operation(c.name.c_str(), &status); });
      if (result != LUM_FAILURE) return 2;
      if (c.said != printed + status.message) {
        fprintf(stderr, "said: %s%s", printed.c_str(), status.message);
        return 3;
      }
      return 0;
    });
    if (code == 4) GTEST_SKIP() << "the test runs as root and cannot become the user nobody";
    EXPECT_EQ(code, 0) << "-1: blocked or crashed, 2: opened, 3: another message";
  }
}

// Vertex numbers beyond 32 bits are read whole and refused, never wrapped onto a vertex.
TEST(HostileFiles, IntegersBeyond32BitsAreRefused) {
  ScratchDir dir;
  const int64_t wide = (int64_t(1) << 32) + 1;
  // Version 4 binary: the index 2^32 + 1 in the tetrahedron, the reference 2^40, or a wide reference of
  // vertex 3.
  auto version4 = [&](const std::string &name, int64_t node, int64_t reference, int64_t vertexReference = 0) {
    int64_t h = RmfOpenFile(name.c_str(), RmfWrite, 4, 3);
    ASSERT_NE(h, 0);
    ASSERT_EQ(RmfBeginKeyword(h, RmfVertices, 4), 1);
    for (int v = 0; v < 4; v++)
      ASSERT_EQ(RmfWriteLine(h, RmfVertices, v == 1 ? 1.0 : 0.0, v == 2 ? 1.0 : 0.0, v == 3 ? 1.0 : 0.0,
                             v == 2 ? vertexReference : int64_t(0)),
                1);
    ASSERT_EQ(RmfBeginKeyword(h, RmfTetrahedra, 1), 1);
    ASSERT_EQ(RmfWriteLine(h, RmfTetrahedra, int64_t(1), int64_t(2), int64_t(3), node, reference), 1);
    ASSERT_EQ(RmfCloseFile(h), 1);
  };
  struct Case {
    const char *what;
    std::string name;
    std::string message; // empty: the file reads
  };
  std::string a = dir / "a.mesh", b = dir / "b.meshb", c = dir / "c.meshb", d = dir / "d.mesh",
              e = dir / "e.mesh", f = dir / "f.meshb", g = dir / "g.mesh", h = dir / "h.meshb",
              i = dir / "i.mesh", j = dir / "j.meshb";
  writeBytes(a, tetHead + "Tetrahedra\n1\n1 2 3 4294967297 1\nEnd\n");
  version4(b, wide, 1);
  version4(c, 4, int64_t(1) << 40);
  writeBytes(d, tetHead + "Tetrahedra\n1\n1 2 3 -4294967295 1\nEnd\n");
  writeBytes(e, tetHead + "Corners\n1\n4294967298\nEnd\n");
  version4(f, 4, 9);
  // Vertex references: 3000000000 would be kept as -1294967296, -2147483649 as 2147483647.
  const std::string vertices = "MeshVersionFormatted 2\nDimension 3\nVertices\n4\n0 0 0 0\n1 0 0 0\n";
  writeBytes(g, vertices + "0 1 0 3000000000\n0 0 1 0\nTetrahedra\n1\n1 2 3 4 9\nEnd\n");
  version4(h, 4, 9, 3000000000);
  writeBytes(i, vertices + "0 1 0 -2147483649\n0 0 1 0\nTetrahedra\n1\n1 2 3 4 9\nEnd\n");
  version4(j, 4, 9, -2147483649);
  const std::vector<Case> cases = {
      {"ASCII index 2^32 + 1", a,
       "Error while reading Tetrahedra in mesh file " + a + ": vertex 4294967297 of line 1 outside 1..4\n"},
      {"version-4 index 2^32 + 1", b,
       "Error while reading Tetrahedra in mesh file " + b + ": vertex 4294967297 of line 1 outside 1..4\n"},
      {"version-4 reference 2^40", c,
       "Error while reading Tetrahedra in mesh file " + c +
           ": number 1099511627776 of line 1 does not fit in "
           "32 bits\n"},
      {"ASCII index 1 - 2^32", d,
       "Error while reading Tetrahedra in mesh file " + d + ": vertex -4294967295 of line 1 outside 1..4\n"},
      {"ASCII corner 2^32 + 2", e,
       "Error while reading Corners in mesh file " + e + ": vertex 4294967298 of line 1 outside 1..4\n"},
      {"version-4 file that fits", f, ""},
      {"ASCII vertex reference 3000000000", g,
       "Error while reading Vertices in mesh file " + g +
           ": number 3000000000 of line 3 does not fit in 32 bits\n"},
      {"version-4 vertex reference 3000000000", h,
       "Error while reading Vertices in mesh file " + h +
           ": number 3000000000 of line 3 does not fit in 32 bits\n"},
      {"ASCII vertex reference -2^31 - 1", i,
       "Error while reading Vertices in mesh file " + i +
           ": number -2147483649 of line 3 does not fit in 32 bits\n"},
      {"version-4 vertex reference -2^31 - 1", j,
       "Error while reading Vertices in mesh file " + j +
           ": number -2147483649 of line 3 does not fit in 32 bits\n"},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.what);
    Object mesh = newObject();
    LumStatus status{};
    int code = lum_OpenMesh(mesh.get(), k.name.c_str(), &status);
    if (k.message.empty()) {
      ASSERT_EQ(code, LUM_SUCCESS) << status.message;
      EXPECT_EQ(join(mesh->Tet.nod + 4, 4), "1 2 3 4");
      EXPECT_EQ(mesh->Tet.ref[1], 9);
    } else {
      EXPECT_EQ(code, LUM_FAILURE);
      EXPECT_EQ(std::string(status.message), k.message);
      EXPECT_EQ(mesh->Ver.nbr, 0);
      EXPECT_EQ(mesh->Tet.nbr, 0);
    }
  }
}

// The encoding comes from the file name's own extension, never from the folders above it.
TEST(HostileFiles, KindComesFromTheFileNameNotTheFolders) {
  ScratchDir dir;
  ASSERT_EQ(mkdir((dir / "v.meshb.d").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((dir / "w.solb.d").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((dir / "m.mesh.d").c_str(), 0700), 0);
  // Reading: an ASCII mesh and an ASCII solution below folders whose names hold binary extensions.
  std::string mesh = dir / "v.meshb.d/ascii.mesh";
  writeBytes(mesh, tetHead + "Tetrahedra\n1\n1 2 3 4 5\nEnd\n");
  Object object = newObject();
  LumStatus status{};
  ASSERT_EQ(lum_OpenMesh(object.get(), mesh.c_str(), &status), LUM_SUCCESS) << status.message;
  EXPECT_EQ(object->Tet.nbr, 1);
  writeBytes(dir / "m.mesh.d/field.sol", asciiFile(3, "SolAtVertices\n4\n1 1\n1\n2\n3\n4\n"));
  ASSERT_EQ(lum_OpenSolution(object.get(), (dir / "m.mesh.d/field.sol").c_str(), &status), LUM_SUCCESS)
      << status.message;
  EXPECT_EQ(object->Ver.sol->values[4], 4);
  // A mesh name holding ".mesh" only in a folder is still tried with the extensions.
  writeBytes(dir / "m.mesh.d/stem.meshb", readBytes(dir / "m.mesh.d/field.sol"));
  writeBytes(dir / "m.mesh.d/plain.mesh", tetHead + "End\n");
  ASSERT_EQ(lum_OpenMesh(object.get(), (dir / "m.mesh.d/plain").c_str(), &status), LUM_SUCCESS)
      << status.message;
  EXPECT_EQ(std::string(status.detail), dir / "m.mesh.d/plain.mesh");
  // Writing: ASCII files below folders named like binary files, a binary one below an ASCII-named folder.
  struct Case {
    std::string name;
    bool ascii;
    bool solution;
  } cases[] = {
      {dir / "v.meshb.d/section.mesh", true, false},
      {dir / "w.solb.d/values.sol", true, true},
      {dir / "m.mesh.d/section.meshb", false, false},
  };
  Object written = tetMesh();
  appendRecord(written->Ver.sol, 3, LUM_SCALAR, 4, 0, 1, 1.0);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    int code = c.solution ? lum_WriteSolution(written.get(), c.name.c_str(), -1, &status)
                          : lum_WriteMesh(written.get(), c.name.c_str(), &status);
    ASSERT_EQ(code, LUM_SUCCESS) << status.message;
    EXPECT_EQ(readBytes(c.name).rfind("MeshVersionFormatted 2", 0) == 0, c.ascii);
  }
}

// A high-order keyword whose degree, node count or size does not fit is skipped, and says so on the
// console while the rest of the file is read.
TEST(HostileFiles, SkippedHighOrderKeywordsAreReported) {
  ScratchDir dir;
  struct Case {
    const char *header;
    int values;
    std::string message;
  } cases[] = {
      {"1 1\n5 10", 10,
       "Invalid number of nodes of solution for Type HOSolAtTetrahedraP2 : 10 and it should be 56 \n"},
      {"1 1\n12 10", 10,
       "Invalid degree of solution for Type HOSolAtTetrahedraP2 : 12 and it should be between 0 and 10 \n"},
      {"1 1\n2 0", 1, "Invalid size of solution for Type HOSolAtTetrahedraP2 : 0 and it should be 1 \n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.header);
    CountedObject object(3);
    object.count(LUM_TYP_VER, 1).count(lum_ShapeDeg2Typ(LUM_TET, 2), 1);
    std::string values;
    for (int v = 0; v < c.values; v++) values += "1 ";
    writeBytes(dir / "t.sol", asciiFile(3, std::string("HOSolAtTetrahedraP2\n1\n") + c.header + "\n" +
                                               values + "\nSolAtVertices\n1\n1 1\n8\n"));
    LumStatus status{};
    std::string printed = capturedOutput(
        [&] { EXPECT_EQ(lum_OpenSolution(object.get(), (dir / "t.sol").c_str(), &status), LUM_SUCCESS); });
    EXPECT_EQ(printed, "  %% WARNING: HOSolAtTetrahedraP2 skipped: " + c.message);
    EXPECT_EQ(std::string(status.message), c.message);
    EXPECT_EQ(object.list(lum_ShapeDeg2Typ(LUM_TET, 2)), nullptr);
    ASSERT_NE(object->Ver.sol, nullptr);
    EXPECT_EQ(object->Ver.sol->values[1], 8);
  }
}

// A file that exists but whose header cannot be read is reported as unreadable, with the reason (and the
// keyword), not as missing; for meshes and solutions alike.
TEST(HostileFiles, DamagedHeadersNameTheirReason) {
  ScratchDir dir;
  std::string v2 = std::string("\1\0\0\0\2\0\0\0\3\0\0\0", 12);
  auto word = [](int32_t w) { return std::string(reinterpret_cast<const char *>(&w), 4); };
  struct Case {
    const char *what;
    bool binary;
    std::string bytes;
    std::string reason;
  } cases[] = {
      {"version 7", false, "MeshVersionFormatted 7\nDimension 3\nEnd\n", "the version is not 1 to 4"},
      {"dimension 4", false, "MeshVersionFormatted 2\nDimension 4\nEnd\n", "the dimension is not 2 or 3"},
      {"no dimension", false, "MeshVersionFormatted 2\nVertices\n0\n", "no Dimension keyword"},
      {"count beyond the file", false, "MeshVersionFormatted 2\nDimension 3\nSolAtVertices\n99\n1 1\n1\n",
       "a line count or solution header that the file cannot hold (keyword SolAtVertices)"},
      {"byte order", true, word(5) + word(2) + word(3) + word(20) + word(3),
       "the byte-order word is neither 1 nor 16777216"},
      // A 2-D mesher saving ASCII under a binary name.
      {"text under a binary name", true,
       "MeshVersionFormatted 1\n\nDimension 2\n\nVertices\n3\n0 0 1\n1 0 1\n0 1 1\n\nEnd\n",
       "the file holds text where a binary file is expected"},
      {"binary version 9", true, word(1) + word(9) + word(3) + word(20) + word(3),
       "the version is not 1 to 4"},
      {"first keyword", true, word(1) + word(2) + word(4) + word(20) + word(3),
       "the first keyword is not Dimension"},
      {"position beyond the end", true, v2 + word(20) + word(3) + word(54) + word(999),
       "a keyword position lies beyond the end of the file"},
      {"position going back", true,
       v2 + word(20) + word(3) + word(77) + word(32) + word(5) + word(77) + word(24) + word(6),
       "a keyword position does not follow the one before"},
      {"cut in a header", true, v2 + word(20) + word(3) + word(62) + word(36) + word(1) + word(1),
       "the file ends inside a header (keyword SolAtVertices)"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    for (const char *role : {"mesh", "solution"}) {
      bool mesh = !strcmp(role, "mesh");
      std::string name = dir / (std::string("bad.") + (mesh ? "mesh" : "sol") + (c.binary ? "b" : ""));
      writeBytes(name, c.bytes);
      CountedObject object(3);
      object.count(LUM_TYP_VER, 1);
      LumStatus status{};
      // Solutions by their stem: the extension found is named in the message.
      std::string given = mesh ? name : dir / "bad";
      int code = mesh ? lum_OpenMesh(object.get(), given.c_str(), &status)
                      : lum_OpenSolution(object.get(), given.c_str(), &status);
      EXPECT_EQ(code, LUM_FAILURE);
      EXPECT_EQ(std::string(status.message),
                std::string("Error while reading ") + role + " file " + name + ": " + c.reason + "\n");
      unlink(name.c_str());
    }
  }
}

// A file without End is read, with a warning that it may be cut short; with End nothing is said.
TEST(HostileFiles, MissingEndWarnsOfTruncation) {
  ScratchDir dir;
  struct Case {
    const char *what;
    std::string name;
    std::string text;
    bool warned;
  } cases[] = {
      {"mesh cut at a line end", dir / "cut.mesh", tetHead + "Tetrahedra\n1\n1 2 3 4 5\n", true},
      {"whole mesh", dir / "whole.mesh", tetHead + "Tetrahedra\n1\n1 2 3 4 5\nEnd\n", false},
      {"solution cut at a line end", dir / "cut.sol",
       "MeshVersionFormatted 2\nDimension 3\nSolAtVertices\n4\n1 1\n1\n2\n3\n4\n", true},
      {"whole solution", dir / "whole.sol",
       "MeshVersionFormatted 2\nDimension 3\nSolAtVertices\n4\n1 1\n1\n2\n3\n4\nEnd", false},
  };
  Object mesh = newObject();
  writeBytes(dir / "m.mesh", tetHead + "End\n");
  LumStatus status{};
  ASSERT_EQ(lum_OpenMesh(mesh.get(), (dir / "m.mesh").c_str(), &status), LUM_SUCCESS);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    writeBytes(c.name, c.text);
    bool solution = c.name.find(".sol") != std::string::npos;
    std::string printed = capturedOutput([&] {
      int code = solution ? lum_OpenSolution(mesh.get(), c.name.c_str(), &status)
                          : lum_OpenMesh(mesh.get(), c.name.c_str(), &status);
      EXPECT_EQ(code, LUM_SUCCESS) << status.message;
    });
    EXPECT_EQ(printed,
              c.warned ? "  %% WARNING: no End keyword in " + c.name + ": the file may be truncated\n" : "");
  }
}

// A non-finite coordinate refuses the mesh, naming the first vertex that holds one; a field without a finite
// value is kept and says so.
TEST(HostileFiles, NonFiniteValuesAreRefusedOrNamed) {
  ScratchDir dir;
  struct Case {
    const char *what;
    std::string vertices;
    std::string message;
  } cases[] = {
      {"NaN and infinities", "4\n0 0 0 0\nnan 0 0 0\n1 inf 0 0\n0 1 -inf 0\n",
       ": vertex 2 has a non-finite coordinate\n"},
      {"all finite", "4\n0 0 0 0\n1 0 0 0\n0 1 0 0\n0 0 1 0\n", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::string name = dir / "n.mesh";
    writeBytes(name, "MeshVersionFormatted 2\nDimension 3\nVertices\n" + c.vertices + "End\n");
    Object mesh = newObject();
    LumStatus status{};
    std::string printed = capturedOutput([&] {
      EXPECT_EQ(lum_OpenMesh(mesh.get(), name.c_str(), &status),
                c.message.empty() ? LUM_SUCCESS : LUM_FAILURE);
    });
    EXPECT_EQ(printed, "");
    EXPECT_EQ(std::string(status.message),
              c.message.empty() ? "" : "Error while reading Vertices in mesh file " + name + c.message);
    EXPECT_EQ(mesh->Ver.nbr, c.message.empty() ? 4 : 0);
  }
  Object mesh = newObject();
  mesh->dim = 3;
  mesh->Ver.nbr = 2;
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  appendRecord(mesh->Ver.sol, 3, LUM_SCALAR, 2, 0, 1, 0.0, "p")->values[1] = nan;
  mesh->Ver.sol->values[2] = nan;
  appendRecord(mesh->Ver.sol, 3, LUM_SCALAR, 2, 0, 1, 0.0)->values[1] = inf;
  mesh->Ver.sol->next->values[2] = -inf;
  appendRecord(mesh->Ver.sol, 3, LUM_SCALAR, 2, 0, 1, 0.0)->values[1] = nan;
  LumStatus status{};
  EXPECT_EQ(capturedOutput([&] { lum_PrintVertexSolutionRanges(mesh.get(), 0, &status); }),
            "  Scalar  1: no finite value  p\n"
            "  Scalar  2: no finite value\n"
            "  Scalar  3: [                2,                 2]\n");
}

// What a reader would take wrongly is refused: text glued to the last number of a section (refused as the
// same text is in any other line), binary counts and positions that disagree with the bytes up to the next
// section, a solution file of which no field is read, and vertices whose coordinates are not finite.
TEST(HostileFiles, ReadersRefuseWhatTheyWouldTakeWrongly) {
  ScratchDir dir;
  // Two tetrahedra and a field at their vertices, in binary versions 2 to 4.
  fixtures::Mesh mesh;
  mesh->dim = 3;
  mesh.vertices({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0, 0});
  mesh.elements(LUM_TYP_TET, {1, 2, 3, 4, 2, 1, 3, 4}, {1, 2});
  appendRecord(mesh->Ver.sol, 3, LUM_SCALAR, 4, 0, 1, 1.0);
  std::string meshes[5], solutions[5];
  for (int version = 2; version <= 4; version++) {
    LumStatus status{};
    const std::string m = dir / "w.meshb", s = dir / "w.solb";
    ASSERT_EQ(lum_WriteMeshVersion(mesh.object, m.c_str(), version, &status), LUM_SUCCESS);
    ASSERT_EQ(lum_WriteSolution(mesh.object, s.c_str(), -1, &status), LUM_SUCCESS);
    meshes[version] = readBytes(m);
    solutions[version] = version == 3 ? readBytes(s) : "";
  }
  // The offsets of the count and of the next position of a section, with their widths in bytes.
  auto count = [](const std::string &data, int code, int *bytes) {
    const int version = wordAt<int32_t>(data, 4);
    *bytes = version >= 4 ? 8 : 4;
    return sectionOf(data, code) + 4 + (version >= 3 ? 8 : 4);
  };
  auto position = [](const std::string &data, int code, int *bytes) {
    *bytes = wordAt<int32_t>(data, 4) >= 3 ? 8 : 4;
    return sectionOf(data, code) + 4;
  };
  int bytes = 0;
  const std::string tetrahedra = tetHead + "Tetrahedra\n2\n1 2 3 4 1\n";
  const std::string values = "MeshVersionFormatted 2\nDimension 3\nSolAtVertices\n4\n1 1\n1\n2\n3\n";
  struct Case {
    std::string what, name, bytes, message;
  };
  // The end of the message of a read refused for text glued to a number.
  auto glued = [](int record, const std::string &number) {
    return ": record " + std::to_string(record) + " holds \"" + number +
           "\", a number with text glued to it\n";
  };
  auto realNumber = [](int record, const std::string &number) {
    return ": record " + std::to_string(record) + " holds \"" + number +
           "\", a real number where an integer is expected\n";
  };
  const std::string a = dir / "a.mesh", b = dir / "b.meshb", s = dir / "s.sol", t = dir / "t.solb";
  std::vector<Case> cases = {
      {"junk in a line before the last, as before", a,
       tetHead + "Tetrahedra\n2\n1 2 3 4 1abc\n2 1 3 4 2\nEnd\n",
       "Error while reading Tetrahedra in mesh file " + a + glued(1, "1abc")},
      {"7abc ending the last line", a, tetrahedra + "2 1 3 4 7abc\nEnd\n",
       "Error while reading Tetrahedra in mesh file " + a + glued(2, "7abc")},
      {"1e3 as the last integer", a, tetrahedra + "2 1 3 4 1e3\nTriangles\n1\n1 2 3 4\nEnd\n",
       "Error while reading Tetrahedra in mesh file " + a + realNumber(2, "1e3")},
      {"0x10 as the last integer, no End", a, tetrahedra + "2 1 3 4 0x10",
       "Error while reading Tetrahedra in mesh file " + a + glued(2, "0x10")},
      {"1e3 ending the vertices", a,
       "MeshVersionFormatted 2\nDimension 3\nVertices\n2\n0 0 0 1\n1 0 0 1e3\nEnd\n",
       "Error while reading Vertices in mesh file " + a + realNumber(2, "1e3")},
      {"a number more than the records hold", a, tetrahedra + "2 1 3 4 2 9\nEnd\n",
       "Error while reading Tetrahedra in mesh file " + a +
           ": it holds 11 numbers where its 2 records have 10\n"},
      {"7abc ending the last value", s, values + "7abc\nEnd\n",
       "Error while reading SolAtVertices in solution file " + s + glued(4, "7abc")},
      {"0x10 ending the last value", s, values + "0x10\n",
       "Error while reading SolAtVertices in solution file " + s + glued(4, "0x10")},
      {"no solution keyword", s, "MeshVersionFormatted 2\nDimension 3\nTime\n1.5\nEnd\n",
       "Error while reading solution file " + s + ": no solution field read\n"},
      {"every keyword skipped", s,
       "MeshVersionFormatted 2\nDimension 3\nSolAtVertices\n4\n1 7\n1\n2\n3\n4\nEnd\n",
       "Error while reading solution file " + s + ": no solution field read\n"},
      {"nan coordinate", a,
       "MeshVersionFormatted 2\nDimension 3\nVertices\n3\n0 0 0 1\n1 nan 0 1\n0 1 0 1\nEnd\n",
       "Error while reading Vertices in mesh file " + a + ": vertex 2 has a non-finite coordinate\n"},
      {"-inf coordinate in 2-D", a,
       "MeshVersionFormatted 2\nDimension 2\nVertices\n2\n0 0 1\n-inf 1 1\nEnd\n",
       "Error while reading Vertices in mesh file " + a + ": vertex 2 has a non-finite coordinate\n"},
  };
  const std::string miscount =
      ": a line count that does not match the bytes up to the next keyword (keyword ";
  for (bool swapped : {false, true}) {
    const std::string order = swapped ? ", other byte order" : "";
    const std::string &v2 = meshes[2], &v3 = meshes[3], &v4 = meshes[4], &sol = solutions[3];
    const size_t tetCount2 = count(v2, RmfTetrahedra, &bytes);
    cases.push_back({"count 0, version 2" + order, b, damaged(v2, swapped, tetCount2, bytes, 0),
                     "Error while reading mesh file " + b + miscount + "Tetrahedra)\n"});
    const size_t tetCount3 = count(v3, RmfTetrahedra, &bytes);
    cases.push_back({"count one short, version 3" + order, b, damaged(v3, swapped, tetCount3, bytes, 1),
                     "Error while reading mesh file " + b + miscount + "Tetrahedra)\n"});
    const size_t tetCount4 = count(v4, RmfTetrahedra, &bytes);
    cases.push_back({"count one more, version 4" + order, b, damaged(v4, swapped, tetCount4, bytes, 3),
                     "Error while reading mesh file " + b + miscount + "Tetrahedra)\n"});
    const size_t vertexNext = position(v3, RmfVertices, &bytes);
    cases.push_back({"next position 0, version 3" + order, b, damaged(v3, swapped, vertexNext, bytes, 0),
                     "Error while reading mesh file " + b +
                         ": a keyword position of 0 where the file goes on (keyword Vertices)\n"});
    const size_t solCount = count(sol, RmfSolAtVertices, &bytes);
    cases.push_back({"solution count 0" + order, t, damaged(sol, swapped, solCount, bytes, 0),
                     "Error while reading solution file " + t + miscount + "SolAtVertices)\n"});
    // Vertex 3 (0, 1, 0) of version 3: lines of three reals and a reference after the count; y made infinite.
    const size_t y = count(v3, RmfVertices, &bytes) + 4 + 2 * 28 + 8;
    cases.push_back(
        {"infinite coordinate" + order, b, damaged(v3, swapped, y, 8, 0x7ff0000000000000),
         "Error while reading Vertices in mesh file " + b + ": vertex 3 has a non-finite coordinate\n"});
  }
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    writeBytes(c.name, c.bytes);
    const bool solution = c.name == s || c.name == t;
    CountedObject object(3);
    object.count(LUM_TYP_VER, 4);
    LumStatus status{};
    const int code = solution ? lum_OpenSolution(object.get(), c.name.c_str(), &status)
                              : lum_OpenMesh(object.get(), c.name.c_str(), &status);
    EXPECT_EQ(code, LUM_FAILURE);
    EXPECT_EQ(std::string(status.message), c.message);
    // A mesh file that opens and fails later leaves the object empty; otherwise it stays as it was.
    const bool emptied = !solution && c.message.find(" in mesh file ") != std::string::npos;
    EXPECT_EQ(object->Ver.nbr, emptied ? 0 : 4);
    EXPECT_EQ(object->Ver.sol, nullptr);
  }
}

// A write that fails (the file-size limit, a full disk) leaves what the name held, and no temporary file.
TEST(HostileFiles, FailedWritesLeaveNoPartialFile) {
  ScratchDir dir;
  std::string name = dir / "out.meshb", solution = dir / "out.sol";
  writeBytes(name, "old mesh");
  writeBytes(solution, "old solution");
  // A mesh and a solution of about 64 KiB each, written under a limit of 20,000 bytes.
  Object big = tetMesh(2000);
  appendRecord(big->Ver.sol, 3, LUM_VECTOR, big->Ver.nbr, 0, 1, 0.5);
  struct Case {
    const char *what;
    std::string name;
    std::function<int(LumStatus *)> write;
    std::string message;
  } cases[] = {
      {"mesh", name, [&](LumStatus *status) { return lum_WriteMesh(big.get(), name.c_str(), status); },
       " mesh file " + name + ": " + strerror(EFBIG) + "\n"},
      {"solution", solution,
       [&](LumStatus *status) { return lum_WriteSolution(big.get(), solution.c_str(), -1, status); },
       " solution file " + solution + ": " + strerror(EFBIG) + "\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::string before = readBytes(c.name);
    int code = inChild(20, [&] {
      signal(SIGXFSZ, SIG_IGN);
      struct rlimit limit = {20000, 20000};
      setrlimit(RLIMIT_FSIZE, &limit);
      LumStatus status{};
      if (c.write(&status) != LUM_FAILURE) return 2;
      // Which section meets the limit depends on buffering: the message names it, then the file and the
      // reason.
      std::string message = status.message;
      if (message.rfind("Error while writing ", 0) != 0 || message.size() < c.message.size() ||
          message.compare(message.size() - c.message.size(), c.message.size(), c.message) != 0) {
        fprintf(stderr, "message: %s", status.message);
        return 3;
      }
      return 0;
    });
    EXPECT_EQ(code, 0) << "-1: killed, 2: succeeded, 3: another message";
    EXPECT_EQ(readBytes(c.name), before);
  }
  EXPECT_EQ(entries(dir / ""), (std::vector<std::string>{"out.meshb", "out.sol"}));
  // Without the limit the same writes succeed and replace the former contents, keeping their mode.
  chmod(name.c_str(), 0640);
  LumStatus status{};
  ASSERT_EQ(lum_WriteMesh(big.get(), name.c_str(), &status), LUM_SUCCESS);
  struct stat info;
  ASSERT_EQ(stat(name.c_str(), &info), 0);
  EXPECT_GT(info.st_size, 20000);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(entries(dir / ""), (std::vector<std::string>{"out.meshb", "out.sol"}));
}

// A full disk: a tmpfs of 64 KiB (mounting needs the right to; without it the test is skipped).
TEST(HostileFiles, FullDiskLeavesNoPartialFile) {
  ScratchDir dir;
  std::string mountPoint = dir / "small";
  ASSERT_EQ(mkdir(mountPoint.c_str(), 0700), 0);
  if (mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "no tmpfs mount";
  struct Unmount {
    std::string path;
    ~Unmount() { umount(path.c_str()); }
  } unmount{mountPoint};
  std::string name = mountPoint + "/m.mesh";
  writeBytes(name, "old");
  Object big = tetMesh(6000); // about 190 KB of ASCII text
  LumStatus status{};
  EXPECT_EQ(lum_WriteMesh(big.get(), name.c_str(), &status), LUM_FAILURE);
  EXPECT_EQ(std::string(status.message).rfind("Error while writing ", 0), 0u) << status.message;
  const std::string reason = " mesh file " + name + ": " + strerror(ENOSPC) + "\n", said = status.message;
  EXPECT_EQ(said.size() > reason.size() ? said.substr(said.size() - reason.size()) : said, reason);
  EXPECT_EQ(readBytes(name), "old");
  EXPECT_EQ(entries(mountPoint), (std::vector<std::string>{"m.mesh"}));
  // A small file still fits and replaces it.
  EXPECT_EQ(lum_WriteMesh(tetMesh().get(), name.c_str(), &status), LUM_SUCCESS) << status.message;
  EXPECT_EQ(readBytes(name).rfind("MeshVersionFormatted 2", 0), 0u);
}

// Two names of one file (a chain of symbolic links, a hard link) are the same file; distinct or missing
// files are not. A written file replaces the file a link leads to, and the links stay.
TEST(HostileFiles, SameFileThroughLinks) {
  ScratchDir dir;
  std::string file = dir / "same.mesh";
  writeBytes(file, tetHead + "End\n");
  writeBytes(dir / "other.mesh", tetHead + "End\n");
  ASSERT_EQ(symlink(file.c_str(), (dir / "l1").c_str()), 0);
  ASSERT_EQ(symlink((dir / "l1").c_str(), (dir / "l2").c_str()), 0);
  ASSERT_EQ(symlink("l2", (dir / "l3.mesh").c_str()), 0);
  ASSERT_EQ(link(file.c_str(), (dir / "hard.mesh").c_str()), 0);
  struct Case {
    std::string a, b;
    int same;
  } cases[] = {
      {file, file, 1},
      {file, dir / "l3.mesh", 1},
      {dir / "l3.mesh", dir / "l1", 1},
      {file, dir / "hard.mesh", 1},
      {dir / "./same.mesh", file, 1},
      {file, dir / "other.mesh", 0},
      {file, dir / "missing.mesh", 0},
      {dir / "missing.mesh", dir / "missing.mesh", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.a + " " + c.b);
    EXPECT_EQ(lum_SameFile(c.a.c_str(), c.b.c_str()), c.same);
  }
  EXPECT_EQ(lum_SameFile(nullptr, file.c_str()), 0);
  // Writing through the links replaces the file they lead to.
  LumStatus status{};
  ASSERT_EQ(lum_WriteMesh(tetMesh().get(), (dir / "l3.mesh").c_str(), &status), LUM_SUCCESS);
  struct stat info;
  ASSERT_EQ(lstat((dir / "l3.mesh").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(readBytes(file).rfind("MeshVersionFormatted 2", 0), 0u);
}

// A writable file in a folder where no temporary file may be created: the write fails and the old file stays
// whole (truncating it in place would lose it whenever the write then fails).
TEST(HostileFiles, WritableFileInAClosedFolderIsKeptWhenTheWriteFails) {
  ScratchDir dir;
  std::string folder = dir / "closed", name = folder + "/m.mesh";
  ASSERT_EQ(chmod((dir / "").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  writeBytes(name, "old");
  ASSERT_EQ(chmod(name.c_str(), 0666), 0);
  int code = inChild(20, [&] {
    // As root, as an ordinary user who may write the file but not the folder; otherwise the folder is closed.
    if (geteuid() == 0) {
      if (setgid(65534) != 0 || setuid(65534) != 0) return 4;
    } else if (chmod(folder.c_str(), 0555) != 0) {
      return 4;
    }
    LumStatus status{};
    return lum_WriteMesh(tetMesh().get(), name.c_str(), &status) == LUM_SUCCESS ? 0 : 2;
  });
  chmod(folder.c_str(), 0755);
  EXPECT_EQ(code, 2);
  EXPECT_EQ(readBytes(name), "old");
  EXPECT_EQ(entries(folder), (std::vector<std::string>{"m.mesh"}));
}
