// Hostile input given to the built program: values, files and arguments that used to crash it, lose data,
// hang it or make it report success for a wrong result. Each case runs in a forked child with a time limit,
// in a fresh folder of its own; the cases that open windows need a display (Xvfb in ./test.sh).
#include "run_lumoq4.h"

#include "lummsh/io/mesh_io.h"
#include "lummsh/object/mesh_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The unit cube cut in five tetrahedra, its faces as triangles of reference 1.
const char *const kCube = "MeshVersionFormatted 2\nDimension 3\nVertices\n8\n"
                          "0 0 0 1\n1 0 0 1\n1 1 0 1\n0 1 0 1\n0 0 1 1\n1 0 1 1\n1 1 1 1\n0 1 1 1\n"
                          "Triangles\n12\n1 4 2 1\n2 4 3 1\n5 6 7 1\n5 7 8 1\n1 2 5 1\n2 6 5 1\n"
                          "4 7 3 1\n4 8 7 1\n1 5 4 1\n4 5 8 1\n2 3 7 1\n2 7 6 1\n"
                          "Tetrahedra\n5\n1 2 4 5 1\n2 3 4 7 1\n2 5 6 7 1\n4 5 7 8 1\n2 4 5 7 1\nEnd\n";

// Two triangles of the unit square in 2-D; its edges carry references 1 and 2.
const char *const kSquare = "MeshVersionFormatted 2\nDimension 2\nVertices\n4\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n"
                            "Edges\n4\n1 2 1\n2 3 1\n3 4 2\n4 1 2\nTriangles\n2\n1 2 3 0\n1 3 4 0\nEnd\n";

// A vertex field whose values span more than the largest float.
const char *const kWideField = "MeshVersionFormatted 2\nDimension 3\nSolAtVertices\n8\n1 1\n"
                               "-1.8e38\n1.8e38\n-1.8e38\n1.8e38\n-1.8e38\n1.8e38\n-1.8e38\n1.8e38\nEnd\n";

// A state file of the single keyword SolOn with value 1, used as v.state by the first case.
const char *const kShowField = "SolOn\n1\nEnd\n";

// Binary mode writes the text byte for byte; the stream is a temporary, so it is closed and
// flushed before the next statement reads the file. A failed write is not reported.
void write(const fs::path &path, const std::string &text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string read(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A named pipe: opening it to read waits for a writer, so a program that opened it as a file would
// hang until the time limit. The ASSERT returns only from this helper.
void fifo(const fs::path &path) {
  ASSERT_EQ(mkfifo(path.c_str(), 0644), 0) << path;
}

// A folder whose files may be written but where no file may be created: owned by root when the test runs as
// root (the command then runs as nobody), closed to writing otherwise.
void closedFolder(const fs::path &folder, const std::string &file, const std::string &text) {
  // The file is written and opened to all before the folder is closed; closing the folder first
  // would make the write fail.
  fs::create_directory(folder);
  write(folder / file, text);
  chmod((folder / file).c_str(), 0666);
  chmod(folder.c_str(), geteuid() == 0 ? 0755 : 0555);
}

// `lines` lines of `line`.
std::string repeated(const std::string &line, size_t lines) {
  // Reserving the final size up front avoids regrowth; repeated("s.sol\n", (1 << 20) + 1) holds 6
  // x 1048577 = 6291462 bytes.
  std::string text;
  text.reserve(line.size() * lines);
  for (size_t i = 0; i < lines; i++) text += line;
  return text;
}

// The cases are written as positional brace lists, so the order of these fields is the order every
// case gives its values in: reordering or inserting a field changes the meaning of every list.
struct HostileCase {
  const char *what;
  // Called with the case's fresh folder after m.mesh has been written in it.
  std::function<void(const fs::path &)> prepare;
  std::string args;
  bool display = false;               // opens a window
  int exitCode = 0;                   // expected exit code
  std::vector<std::string> said = {}; // texts the output holds
  // Run last, after the exit code and the texts are checked, with the folder and the run.
  std::function<void(const fs::path &, const Lumoq4ChildRun &)> check = nullptr;
  // Appended after the variables runCases builds, so it can set a variable the base prefix unset,
  // as DISPLAY=:999 does after -u DISPLAY.
  std::string env = ""; // more variables for the run
  // Passed to the runner; when the test runs as root such a case runs as nobody, so permission
  // bits apply to it.
  bool unprivileged = false;
  std::vector<std::string> notSaid = {}; // texts the output does not hold
  // 4ull << 30 is 4294967296 bytes, the 4 GB of the picture cases.
  unsigned long long addressSpace = 0;   // bytes the run may map; 0: no limit
};

class HostileInput : public testing::Test {
protected:
  // A case may close a folder to 0555, where no entry can be removed; every directory below is
  // opened to 0755 first so that remove_all can empty it. A file of mode 0 is still removable, as
  // removal depends on its folder.
  void TearDown() override {
    for (const fs::path &dir : dirs) {
      // Folders closed by a case are opened again to be removed.
      for (const auto &entry : fs::recursive_directory_iterator(dir))
        if (entry.is_directory()) chmod(entry.path().c_str(), 0755);
      fs::remove_all(dir);
    }
  }

  // Each case runs in its own fresh folder holding m.mesh; the exit code, the texts said and not
  // said, and the case's check are then tested in that order.
  void runCases(const std::vector<HostileCase> &cases, int seconds = 60) {
    for (const HostileCase &c : cases) {
      SCOPED_TRACE(c.what);
      // A window case with no DISPLAY is skipped without a message or failure.
      if (c.display && !std::getenv("DISPLAY")) continue;
      // When the test runs as root and nobodysLumoq4() reports a reason in why, the program cannot
      // be run as nobody, so the case is skipped and the reason printed.
      if (c.unprivileged && geteuid() == 0 && !nobodysLumoq4().why.empty()) {
        std::printf("  skipped, as it runs as the user nobody: %s: %s\n", c.what,
                    nobodysLumoq4().why.c_str());
        continue;
      }
      // mkdtemp replaces the X's in place, so the pattern must be a writable array, not a string
      // literal.
      char pattern[] = "/tmp/lum_hostile_XXXXXX";
      ASSERT_NE(mkdtemp(pattern), nullptr);
      const fs::path dir = pattern;
      dirs.push_back(dir);
      // mkdtemp creates the folder as 0700; 0755 lets a run as nobody enter it.
      chmod(dir.c_str(), 0755);
      // Every case starts from the cube as m.mesh, which prepare may copy or write beside.
      write(dir / "m.mesh", kCube);
      c.prepare(dir);
      // Window cases get software OpenGL and an XDG config folder inside the case folder, so
      // settings under it come from and go to that folder only; the others run with DISPLAY
      // removed.
      const std::string env = c.display
                                  ? "LIBGL_ALWAYS_SOFTWARE=1 XDG_CONFIG_HOME='" + dir.string() + "' " + c.env
                                  : "-u DISPLAY " + c.env;
      const Lumoq4ChildRun run =
          runLumoq4Within(seconds, c.args, env, dir.string(), c.unprivileged, c.addressSpace);
      // Output in failure messages is cut to its first 4096 or 8192 characters to keep them
      // readable.
      EXPECT_FALSE(run.timedOut) << "still running after " << seconds << " s\n" << run.out.substr(0, 4096);
      EXPECT_EQ(run.exitCode, c.exitCode) << run.out.substr(0, 8192);
      for (const std::string &text : c.said)
        EXPECT_NE(run.out.find(text), std::string::npos) << text << "\n" << run.out.substr(0, 8192);
      for (const std::string &text : c.notSaid)
        EXPECT_EQ(run.out.find(text), std::string::npos) << text << "\n" << run.out.substr(0, 8192);
      if (c.check) c.check(dir, run);
    }
  }

  // Every folder made by runCases or a test, removed by TearDown; a skipped case makes none.
  std::vector<fs::path> dirs;
};

// Expected first line when a window or batch mode finds no display it can use.
const char *const kNoDisplay = "  ERROR: no display: the windows and the batch rendering modes need one";

// Inputs that are to end in a message or a refusal instead of a crash: the list lines are 1 << 17
// = 131072 characters, above the 65536 limit, and the list names (1 << 20) + 1 = 1048577 files,
// one more than 1048576.
TEST_F(HostileInput, CrashesBecomeMessages) {
  runCases({
      {"a field spanning more than the largest float keeps its palette and the list goes on",
       [](const fs::path &d) {
         write(d / "wide.sol", kWideField);
         write(d / "v.state", kShowField);
         fs::copy_file(d / "m.mesh", d / "n.mesh");
         // Each list line names a mesh, a solution, a state file and a picture; both lines use the
         // wide field, and the case passes only when both pictures exist and no palette message is
         // printed.
         write(d / "list", "m.mesh wide.sol v.state one.png\nn.mesh wide.sol v.state two.png\n");
       },
       "-images list",
       true,
       0,
       {"  Total time to launch the images generator "},
       [](const fs::path &d, const Lumoq4ChildRun &) {
         EXPECT_TRUE(fs::exists(d / "one.png"));
         EXPECT_TRUE(fs::exists(d / "two.png"));
       },
       "",
       false,
       {"Please provide a correct palette"}},
      {"the offscreen platform without a display",
       [](const fs::path &) {},
       "-in m.mesh -0",
       false,
       1,
       {kNoDisplay},
       nullptr,
       "QT_QPA_PLATFORM=offscreen"},
      {"a display that cannot be reached",
       [](const fs::path &) {},
       "-in m.mesh -0",
       false,
       1,
       {kNoDisplay},
       nullptr,
       "DISPLAY=:999 QT_QPA_PLATFORM=xcb"},
      {"a solution list with a line longer than a list line",
       [](const fs::path &d) { write(d / "list", std::string(1 << 17, 'a') + "\n"); },
       "-in m.mesh -sols list -0",
       true,
       0,
       {"  ## ERROR: line 1 of list is longer than 65536 characters: the list is refused\n"}},
      {"a solution list of more names than a list holds",
       [](const fs::path &d) { write(d / "list", repeated("s.sol\n", (1 << 20) + 1)); },
       "-in m.mesh -sols list -0",
       true,
       0,
       {"  ## ERROR: list names more than 1048576 files: the list is refused\n"}},
  });
}

// Writes that fail or are refused must leave the existing file as it was, and the run must exit
// with 1.
TEST_F(HostileInput, FailedOrRefusedWritesKeepWhatWasThere) {
  runCases({
      {"a folder named as the input beside the mesh read",
       [](const fs::path &d) { fs::create_directory(d / "m"); },
       "-transform -in m -out m -ascii",
       false,
       1,
       {"  ERROR: the output m.mesh would overwrite the input m.mesh \n"},
       [](const fs::path &d, const Lumoq4ChildRun &) { EXPECT_EQ(read(d / "m.mesh"), kCube); }},
      {"a mesh written in a folder where no file may be created",
       [](const fs::path &d) { closedFolder(d / "closed", "out.mesh", "old mesh"); },
       "-transform -in m.mesh -out closed/out.mesh -ascii",
       false,
       1,
       {},
       [](const fs::path &d, const Lumoq4ChildRun &) {
         // The old content is intact and the folder still holds only that file, so no other file
         // was left beside it.
         EXPECT_EQ(read(d / "closed/out.mesh"), "old mesh");
         EXPECT_EQ(std::distance(fs::directory_iterator(d / "closed"), fs::directory_iterator()), 1);
       },
       "",
       true},
      {"a plane table written in a folder where no file may be created",
       [](const fs::path &d) {
         // The closed folder holds an old cut_0.dat, the name the -out prefix closed/cut gives the
         // first table in the expected message.
         closedFolder(d / "closed", "cut_0.dat", "old table");
         write(d / "f.sol", kWideField);
         write(d / "planes", "CutPlaneEquation 1\n1 0 0 -0.5\nReference 1\n1 1\nEnd\n");
       },
       "-extr -in m.mesh -sol f.sol -dat planes -out closed/cut",
       false,
       1,
       {"Error opening file! closed/cut_0.dat: Permission denied\n"},
       [](const fs::path &d, const Lumoq4ChildRun &) {
         // The refused open left the old table untouched.
         EXPECT_EQ(read(d / "closed/cut_0.dat"), "old table");
       },
       "",
       true},
  });
}

// An input that exists but cannot be opened (for want of permission) is named with the system's reason and
// fails the run, where a missing one is only named (whatever the length of its name): a mesh, a solution
// (which -convert would otherwise take for absent and leave out) and a plane file.
TEST_F(HostileInput, InputsThatCannotBeOpenedNameTheSystemsReason) {
  // Mode 0 takes every permission away; root would still read the file, so the cases using it are
  // unprivileged and run as nobody.
  auto closed = [](const fs::path &file, const std::string &text) {
    write(file, text);
    chmod(file.c_str(), 0);
  };
  runCases({
      {"a mesh that cannot be opened",
       [&](const fs::path &d) { closed(d / "unr.mesh", kCube); },
       "-transform -in unr.mesh -sca 2 2 2",
       false,
       1,
       {" lum_OpenMesh failed error   2 : Cannot open mesh file unr.mesh: Permission denied\n"},
       nullptr,
       "",
       true},
      {"a solution that cannot be opened beside the mesh converted",
       [&](const fs::path &d) {
         // The mesh is readable but its solution beside it is closed, so -convert must stop with a
         // message instead of writing a.meshb without the solution.
         write(d / "a.cgns.mesh", kCube);
         closed(d / "a.cgns.sol", kWideField);
       },
       "-convert -in a.cgns",
       false,
       1,
       {"  lum_OpenSolution failed error   2 : Cannot open solution file a.cgns.sol: Permission denied\n",
        "  ERROR: nothing written for a.cgns \n"},
       [](const fs::path &d, const Lumoq4ChildRun &) { EXPECT_FALSE(fs::exists(d / "a.meshb")); },
       "",
       true},
      {"a mesh whose name is too long for the whole message about its missing solution",
       [&](const fs::path &d) {
         // Two folder names of 240 characters, each within the usual 255 limit, so the path is
         // valid but too long for the whole message; only the start of the message is checked, and
         // the run still succeeds.
         fs::create_directories(d / std::string(240, 'a') / std::string(240, 'b'));
         write(d / std::string(240, 'a') / std::string(240, 'b') / "m.mesh", kCube);
       },
       "-transform -in " + std::string(240, 'a') + "/" + std::string(240, 'b') + "/m.mesh -sca 2 2 2",
       false,
       0,
       {"  lum_OpenSolution failed error   2 : Cannot open solution file " + std::string(240, 'a')},
       [](const fs::path &d, const Lumoq4ChildRun &) {
         // The output m.o.meshb is written beside the input in the long path.
         EXPECT_TRUE(fs::exists(d / std::string(240, 'a') / std::string(240, 'b') / "m.o.meshb"));
       }},
      {"a plane file that cannot be opened",
       [&](const fs::path &d) { closed(d / "planes", "CutPlaneEquation 1\n1 0 0 -0.5\nEnd\n"); },
       "-extr -in m.mesh -dat planes",
       false,
       1,
       {"  ## ERROR: cannot open planes: Permission denied\n"},
       nullptr,
       "",
       true},
  });
}

// A 30 s limit for each case: a FIFO opened and read, a billion levels or a two billion reference
// range looped over, would not end within it.
TEST_F(HostileInput, EndlessInputsAndHugeRequestsEndPromptly) {
  // The message the FIFO cases expect, after the name of the file refused.
  const std::string notRegular = " is not a regular file\n";
  runCases(
      {
          {"a FIFO as the parameter file",
           [](const fs::path &d) { fifo(d / "m.lumoq"); },
           "-in m.mesh -0",
           true,
           0,
           {"  ## ERROR: m.lumoq" + notRegular}},
          {"a FIFO as the state file",
           [](const fs::path &d) { fifo(d / "v.state"); },
           "-in m.mesh -state v -0",
           true,
           0,
           {"  ## ERROR: v.state" + notRegular}},
          {"a FIFO as the solution list",
           [](const fs::path &d) { fifo(d / "list"); },
           "-in m.mesh -sols list -0",
           true,
           0,
           {"  ## ERROR: list" + notRegular}},
          {"a FIFO as the images list",
           [](const fs::path &d) { fifo(d / "list"); },
           "-images list",
           true,
           1,
           {"  ## ERROR: list" + notRegular}},
          {"a FIFO as the state sequence",
           [](const fs::path &d) { fifo(d / "list"); },
           "-seq -in m.mesh -nameseq list",
           true,
           1,
           {"  ## ERROR: list" + notRegular}},
          {"a FIFO as the movie list",
           [](const fs::path &d) { fifo(d / "lumoq.movie"); },
           "-movie",
           true,
           1,
           {"  ## ERROR: lumoq.movie" + notRegular}},
          {"a FIFO as the plane file",
           [](const fs::path &d) { fifo(d / "planes"); },
           "-extr -in m.mesh -dat planes",
           false,
           1,
           {"  ## ERROR: planes" + notRegular}},
          {"a folder as the images list",
           [](const fs::path &d) { fs::create_directory(d / "list"); },
           "-images list",
           true,
           1,
           {"  ## ERROR: list is a directory\n"}},
          {"a mini-mesh of a billion levels",
           [](const fs::path &) {},
           "-minimesh -in m.mesh -typ Tet -num 1 -lvl 1e9 -out mini",
           false,
           0,
           {"  Thank you for using the minimesh mode of Lumoq 4"}},
          {"a reference range up to two billion",
           [](const fs::path &d) { write(d / "s.mesh", kSquare); },
           "-normalsveredg -in s.mesh -ref 1-2000000000",
           false,
           0,
           {"  %% -ref: range 1-2000000000 cut to the 2 references of the mesh in it \n",
            "Number of references of edges to be extracted: 2 \n"}},
          {"NUL bytes as the images list",
           [](const fs::path &d) { write(d / "list", std::string(1 << 17, '\0')); },
           "-images list",
           true,
           1,
           {"  ## ERROR: line 1 of list is longer than 65536 characters"}},
          {"NUL bytes as the plane file",
           [](const fs::path &d) { write(d / "planes", std::string(1 << 17, '\0')); },
           "-extr -in m.mesh -dat planes",
           false,
           1,
           {"## ERROR: Lumoq: a word of more than 255 characters: the rest of the file is not read\n"}},
          {"a state file asking for a window of 30000 x 30000",
           [](const fs::path &d) {
             // The list line uses m.mesh as both mesh and solution; the 30000 x 30000 window is
             // refused before any picture is written.
             write(d / "v.state", "WindowSize\n30000 30000\nEnd\n");
             write(d / "list", "m.mesh m.mesh v.state big.png\n");
           },
           "-images list",
           true,
           1,
           {"  ## ERROR: WindowSize 30000 30000 refused: each side must be 1 to "},
           [](const fs::path &d, const Lumoq4ChildRun &) { EXPECT_FALSE(fs::exists(d / "big.png")); }},
          {"a state file asking for a window of the largest int",
           [](const fs::path &d) {
             // 2147483647 is the largest 32-bit int; the request must be refused, not overflow.
             write(d / "v.state", "WindowSize\n2147483647 2147483647\nEnd\n");
             write(d / "list", "m.mesh m.mesh v.state big.png\n");
           },
           "-images list",
           true,
           1,
           {"  ## ERROR: WindowSize 2147483647 2147483647 refused: each side must be 1 to "},
           [](const fs::path &d, const Lumoq4ChildRun &) { EXPECT_FALSE(fs::exists(d / "big.png")); }},
          {"a plane tilted by a hair through the cube",
           [](const fs::path &d) {
             // A plane tilted by 1e-7 on y and z, which the extraction must still finish with exit
             // code 0.
             write(d / "planes", "CutPlaneEquation 1\n1 1e-7 1e-7 -0.5\nReference 1\n1 1\nEnd\n");
           },
           "-extr -in m.mesh -dat planes",
           false,
           0,
           {"  Thank you for using the surface extraction mode of Lumoq 4"}},
      },
      30);
}

// Deterministic bytes of every value, blanks included: a file of no keyword at all.
std::string garbage(size_t size) {
  // Byte i is (i x 7919 + i / 13) mod 256, the same on every run: byte 1 is 7919 mod 256 = 239,
  // byte 13 is 102948 mod 256 = 36.
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; i++) bytes[i] = static_cast<char>((i * 7919 + i / 13) % 256);
  return bytes;
}

// A batch line fails only when its state or parameter file holds no text, when a value of the view in it
// cannot be drawn (the camera, the cut plane, the box, the warp: not finite, out of range, or overflowing
// once used), when the picture cannot be made at the size asked, when its list line names fewer than four
// fields, or when its picture would replace a file the run reads. Such a line prints why, naming the file
// read, and writes no picture; anything else in the files is skipped, warned about or clamped and the
// picture is drawn. One images run holds every row: line k shows mesh mk.mesh (whose parameter file is
// mk.lumoq when the row gives one, else the default file) with state sk.state into pk.png.
TEST_F(HostileInput, BatchLinesFailOnlyWhenTheViewCannotBeDrawn) {
  // Unlike runCases, which skips window cases silently, this test reports the skip.
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display";
  // Which failure a row expects: No means its picture is written, the others name the failure line
  // printed for it.
  enum class Fails { No, State, Parameters, Fields, Link };
  struct Row {
    const char *what;
    std::string state, parameters;
    std::string said; // a text the output holds
    Fails fails;
    // When empty, the line names the mesh itself as its solution.
    std::string solution = ""; // the line's solution file, when not the mesh's
  };
  const std::string side = "refused: each side must be 1 to ";
  const std::string finite = "refused: each value must be a finite number\n";
  // 3.40282e+38 is the largest float as printed.
  const std::string single = "refused: each value must be finite, at most 3.40282e+38 in magnitude\n";
  const std::string unscaled =
      "refused: each bound must be at most 3.40282e+38 in magnitude and each side at "
      "most 8.50706e+37\n";
  const std::string unseen = " refused: the view would not be finite\n";
  // A vector field of the cube's eight vertices, for the warp.
  std::string vectors = "MeshVersionFormatted 2\nDimension 3\nSolAtVertices\n8\n1 2\n";
  // One vector line for each of the cube's eight vertices.
  for (int i = 0; i < 8; i++) vectors += "1 0 0\n";
  vectors += "End\n";
  // A row's place in this array gives its list line: row i is line i + 1.
  const Row rows[] = {
      {"Fovy nan", "Fovy\nnan\n", "", "## ERROR: Lumoq: fovy: nan " + finite, Fails::State},
      {"Fovy inf", "Fovy\ninf\n", "", "## ERROR: Lumoq: fovy: inf " + finite, Fails::State},
      {"Fovy 0", "Fovy\n0\n", "",
       "## ERROR: Lumoq: fovy: 0 refused: the angle must be 1e-09 to 179 degrees\n", Fails::State},
      {"Fovy 1e308", "Fovy\n1e308\n", "",
       "## ERROR: Lumoq: fovy: 1e+308 refused: the angle must be 1e-09 to 179 degrees\n", Fails::State},
      {"Fovy 500 before other keywords", "Fovy\n500\nLineOn\n0\n", "",
       "## ERROR: Lumoq: fovy: 500 refused: the angle must be 1e-09 to 179 degrees\n", Fails::State},
      {"Translation inf 0 -inf", "Translation\ninf 0 -inf\n", "",
       "## ERROR: Lumoq: translation: inf " + single, Fails::State},
      {"Center nan 0 0", "Center\nnan 0 0\n", "", "## ERROR: Lumoq: center: nan " + finite, Fails::State},
      {"Center 1e300 0 0", "Center\n1e300 0 0\n", "", "## ERROR: Lumoq: center: 1e+300 0 0" + unseen,
       Fails::State},
      {"CutPlaneEquation 1e308 0 0 0", "CutPlaneEquation\n1e308 0 0 0\n", "",
       "## ERROR: Lumoq: cutplaneequation: 1e+308 0 0 0 refused: the plane would not be finite on the scene "
       "box\n",
       Fails::State},
      {"a box of NaNs", "UseBoundingBox\n1\nBoundingBox\nnan nan nan nan nan nan\n", "",
       "## ERROR: Lumoq: boundingbox: nan " + finite, Fails::State},
      {"BoundingBox -1e308 1e308", "UseBoundingBox\n1\nBoundingBox\n-1e308 1e308 0 1 0 1\n", "",
       "## ERROR: Lumoq: boundingbox: -1e+308 1e+308 0 1 0 1 " + unscaled, Fails::State},
      {"WindowSize 100000 100000", "WindowSize\n100000 100000\n", "",
       "  ## ERROR: WindowSize 100000 100000 " + side, Fails::State},
      {"WindowSize -5 -5", "WindowSize\n-5 -5\n", "", "  ## ERROR: WindowSize -5 -5 " + side, Fails::State},
      {"WindowSize 0 600", "WindowSize\n0 600\n", "", "  ## ERROR: WindowSize 0 600 " + side, Fails::State},
      {"a state file of binary garbage", garbage(4096), "",
       " is not a text file: nothing in it is read as a state file\n", Fails::State},
      {"a parameter box of NaNs", "", "BoundingBox nan nan nan nan nan nan\n",
       "## ERROR: Lumoq: boundingbox: nan " + single, Fails::Parameters},
      {"a parameter file of binary garbage", "", garbage(4096),
       ".lumoq is not a text file: nothing in it is read as a parameter file\n", Fails::Parameters},
      {"WarpVec 1 1e308", "", "WarpVec 1 1e308\n",
       "## ERROR: Lumoq: warpvec: field 1 with scaling 1e+308 refused: the warped mesh would not fit a scene "
       "box "
       "that can be drawn",
       Fails::Parameters, vectors},
      {"a line of three fields", "", "",
       " field(s) where a line names a mesh, a solution, a state file and a "
       "picture",
       Fails::Fields},
      {"a picture that links to the parameter file", "", "NumberOfSubIsolines 3\n",
       "would overwrite the input", Fails::Link},
      {"a parameter file of a comment", "", "# parameters of my runs\n", "", Fails::No},
      {"a parameter file of a keyword behind a comment sign", "", "#Palette 0 1 2 3 4\n", "", Fails::No},
      {"a state file of the writer's header", "#### Generated by Lumoq 4 - Thu Dec 12 10:00:00 2024\n \n", "",
       "", Fails::No},
      {"a state file of unknown words", "hello world\n", "", "", Fails::No},
      {"two billion sub-isolines", "", "NumberOfSubIsolines 2000000000\n",
       "% Warning 2000000000 is an invalid value for keyword numberofsubisolines, should be between 0 and "
       "100: "
       "100 is used\n",
       Fails::No},
      {"negative sub-isolines", "", "NumberOfSubIsolines -3\n",
       "% Warning -3 is an invalid value for keyword numberofsubisolines, should be between 0 and 100: 0 is "
       "used\n",
       Fails::No},
      {"negative jacobian sub-isolines", "", "NumberOfJacobianSubIsolines -5\n",
       "% Warning -5 is an invalid value for keyword numberofjacobiansubisolines, should be between 0 and 9: "
       "0 "
       "is used\n",
       Fails::No},
      {"a parameter box upside down", "", "BoundingBox 1 0 0 1 0 1\n",
       "% Warning the bounds 1 0 0 1 0 1 of keyword boundingbox hold a minimum above its maximum: the two "
       "are "
       "swapped\n",
       Fails::No},
      {"a state box upside down", "UseBoundingBox\n1\nBoundingBox\n0 1 1 0 0 1\n", "",
       "% Warning the bounds 0 1 1 0 0 1 of keyword boundingbox hold a minimum above its maximum: the two "
       "are "
       "swapped\n",
       Fails::No},
      {"a rotation beyond single precision", "Rotation\n1e39 0 0 0\n", "",
       "  %% Warning the rotation inf 0 0 0 is no rotation, the view keeps its rotation \n", Fails::No},
      {"a negative count", "NumberOfHiddenRefObjects\n-5\n", "",
       "## ERROR: Lumoq: numberofhiddenrefobjects: ERROR WHILE READING INTEGER VALUE (-5)\n", Fails::No},
      {"a 1 MB token", std::string(1 << 20, 'x') + "\nFovy\n30\n", "",
       "## ERROR: Lumoq: token of 1048576 characters refused (at most 255): ", Fails::No},
  };
  // A single folder for every row, registered in dirs so that TearDown removes it.
  char pattern[] = "/tmp/lum_hostile_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path dir = pattern;
  dirs.push_back(dir);
  // The meshes without a parameter file of their own read the default one: the text's own comment.
  write(dir / "default.lumoq", "# palette for the mesh\nColormap jet\n");
  // For row k = 3, Fovy 0, the list line is "m3.mesh m3.mesh s3.state p3.png".
  std::string list;
  for (size_t i = 0; i < sizeof rows / sizeof rows[0]; i++) {
    const Row &row = rows[i];
    const std::string k = std::to_string(i + 1), mesh = "m" + k + ".mesh", picture = "p" + k + ".png";
    write(dir / mesh, kCube);
    write(dir / ("s" + k + ".state"), row.state);
    // A row with no parameter text gets no mk.lumoq, so its mesh reads default.lumoq.
    if (!row.parameters.empty()) write(dir / ("m" + k + ".lumoq"), row.parameters);
    std::string solution = mesh;
    // The assignment inside the path also makes the line name fk.sol as its solution.
    if (!row.solution.empty()) write(dir / (solution = "f" + k + ".sol"), row.solution);
    // The picture is made a link to the parameter file before the run, so writing the picture
    // would write through it into the file read.
    if (row.fails == Fails::Link) fs::create_symlink("m" + k + ".lumoq", dir / picture);
    // The Fields row leaves out the picture, giving a line of three fields.
    list += mesh + " " + solution + " s" + k + ".state" + (row.fails == Fails::Fields ? "" : " " + picture) +
            "\n";
  }
  write(dir / "list", list);
  // One images run for all rows, without runCases, so a row that hangs or crashes fails the whole
  // test.
  const Lumoq4ChildRun run = runLumoq4Within(
      60, "-images list", "LIBGL_ALWAYS_SOFTWARE=1 XDG_CONFIG_HOME='" + dir.string() + "'", dir.string());
  // At least one line fails, so the run ends with 1.
  EXPECT_EQ(run.exitCode, 1);
  for (size_t i = 0; i < sizeof rows / sizeof rows[0]; i++) {
    const Row &row = rows[i];
    SCOPED_TRACE(row.what);
    const std::string k = std::to_string(i + 1), picture = "p" + k + ".png";
    // Rows with an empty said are found at position 0, so only the failure checks below test them.
    EXPECT_NE(run.out.find(row.said), std::string::npos) << row.said;
    const std::string why =
        row.fails == Fails::State ? "the state file s" + k + ".state cannot be read"
        : row.fails == Fails::Parameters
            ? "the parameter file m" + k + ".lumoq of the mesh m" + k + ".mesh holds a refused value"
        : row.fails == Fails::Fields ? "3 field(s) where"
        : row.fails == Fails::Link ? "the picture " + picture + " would overwrite the input m" + k + ".lumoq"
                                   : "";
    const std::string failure = "  ERROR: line " + k + " of list: " + why;
    if (row.fails == Fails::No) {
      EXPECT_EQ(run.out.find(failure), std::string::npos);
      EXPECT_TRUE(fs::is_regular_file(dir / picture));
    } else {
      EXPECT_NE(run.out.find(failure), std::string::npos) << failure;
      // symlink_status does not follow links: the Link row passes while its picture is still the
      // link, the others when no picture exists.
      EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(dir / picture)));
    }
    if (row.fails == Fails::Link) {
      // The parameter file behind the link must hold exactly its own text after the run.
      EXPECT_EQ(read(dir / ("m" + k + ".lumoq")), row.parameters);
    }
  }
  // default.lumoq holds only a comment and a colormap, so no line may be failed for it.
  EXPECT_EQ(run.out.find("the parameter file default.lumoq of"), std::string::npos)
      << run.out.substr(0, 8192);
}

// The width and height a PNG file's header gives, or 0 x 0.
std::pair<int, int> pngSize(const fs::path &path) {
  const std::string bytes = read(path);
  // A PNG file begins with one byte then the letters PNG, and its header gives width and height as
  // four-byte big-endian numbers at bytes 16 and 20.
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
  auto at = [&](size_t i) {
    int v = 0;
    // Bytes 00 00 03 20 give (3 << 8) | 0x20 = 800.
    for (size_t k = i; k < i + 4; k++) v = (v << 8) | static_cast<unsigned char>(bytes[k]);
    return v;
  };
  return {at(16), at(20)};
}

// A picture too big to hold fails its line with a message and writes nothing; the run goes on, and the
// window is back at the size it had before that line, so that the lines after it that name no size are
// drawn at that size. A line after it that names the same files loads them again, and fails again.
TEST_F(HostileInput, APictureTooBigToHoldFailsItsLine) {
  // The states of the picture cases: 16384 x 16384, 800 x 600, 640 x 480, and one naming no size;
  // n.mesh is a copy of m.mesh.
  const auto sizes = [](const fs::path &d) {
    write(d / "big.state", "WindowSize\n16384 16384\nEnd\n");
    write(d / "small.state", "WindowSize\n800 600\nEnd\n");
    write(d / "mid.state", "WindowSize\n640 480\nEnd\n");
    write(d / "plain.state", "SolOn\n0\nEnd\n");
    fs::copy_file(d / "m.mesh", d / "n.mesh");
  };
  // Builds a check that big.png was never written and that each listed picture has the given size.
  const auto drawnAt = [](std::vector<const char *> pictures, std::pair<int, int> size) {
    return [=](const fs::path &d, const Lumoq4ChildRun &) {
      EXPECT_FALSE(fs::exists(d / "big.png"));
      for (const char *picture : pictures) EXPECT_EQ(pngSize(d / picture), size) << picture;
    };
  };
  // The tail every failure line of big.png must end with.
  const std::string failed = "the picture big.png cannot be written: no picture written \n";
  // Each case runs within 4 GB of address space and its 120 s limit; window cases are skipped with
  // no display.
  runCases({{"a window of 16384 x 16384 within 4 GB of address space",
             [&](const fs::path &d) {
               sizes(d);
               // A big line followed by a line at 800 x 600: the second must still be drawn at its
               // own size.
               write(d / "list", "m.mesh m.mesh big.state big.png\nn.mesh n.mesh small.state small.png\n");
             },
             "-images list",
             true,
             1,
             {"ERROR: could not write png screenshot file big.png: ", "  ERROR: line 1 of list: " + failed},
             drawnAt({"small.png"}, {800, 600}),
             "",
             false,
             {},
             4ull << 30},
            {"images, the same line again, then a line that names no size",
             [&](const fs::path &d) {
               sizes(d);
               // The same failing line twice, then a line naming no size, which the test expects
               // at 800 x 600.
               write(d / "list", "m.mesh m.mesh big.state big.png\nm.mesh m.mesh big.state big.png\n"
                                 "m.mesh m.mesh plain.state after.png\n");
             },
             "-images list",
             true,
             1,
             {"  ERROR: line 1 of list: " + failed, "  ERROR: line 2 of list: " + failed,
              "  ERROR: 2 line(s) of list failed \n"},
             drawnAt({"after.png"}, {800, 600}),
             "",
             false,
             {},
             4ull << 30},
            {"images lines after it that name no size",
             [&](const fs::path &d) {
               sizes(d);
               write(d / "list", "m.mesh m.mesh mid.state one.png\nn.mesh n.mesh big.state big.png\n"
                                 "m.mesh m.mesh plain.state three.png\nm.mesh m.mesh plain.state four.png\n");
             },
             "-images list",
             true,
             1,
             {"  ERROR: line 2 of list: " + failed, "  ERROR: 1 line(s) of list failed \n"},
             drawnAt({"one.png", "three.png", "four.png"}, {640, 480}),
             "",
             false,
             {},
             4ull << 30},
            {"sequence lines after it that name no size",
             [&](const fs::path &d) {
               sizes(d);
               // The same order as the previous case through -seq, whose list lines name only a
               // state file and a picture, the mesh coming from -in.
               write(d / "list", "mid.state one.png\nbig.state big.png\nplain.state three.png\n"
                                 "plain.state four.png\n");
             },
             "-seq -in m.mesh -nameseq list",
             true,
             1,
             {"  ERROR: line 2 of list: " + failed, "  ERROR: 1 line(s) of list failed \n"},
             drawnAt({"one.png", "three.png", "four.png"}, {640, 480}),
             "",
             false,
             {},
             4ull << 30}},
           120);
}

// The coordinates of vertex `v` (from 1) of a mesh file.
std::vector<double> vertexOf(const fs::path &mesh, int v) {
  // The object made by lum_NewInterface is handed to LumObjectPtr at once, so it is released when
  // the function returns.
  LumObjectPtr object;
  LumObject *raw = nullptr;
  lum_NewInterface(&raw);
  object.reset(raw);
  LumStatus status{};
  // An empty vector when the mesh cannot be opened or v exceeds its vertex count; callers test the
  // size before indexing. For v = 2 the coordinates are crdVer[6] to crdVer[8].
  if (lum_OpenMesh(raw, mesh.c_str(), &status) != LUM_SUCCESS || v > raw->Ver.nbr) return {};
  return {raw->crdVer[3 * v], raw->crdVer[3 * v + 1], raw->crdVer[3 * v + 2]};
}

// Runs that would give a wrong result must either give the right one or fail with exit code 1.
TEST_F(HostileInput, WrongResultsAreNotReportedAsSuccess) {
  runCases({
      {"an axis of huge components keeps its direction",
       [](const fs::path &) {},
       "-rotate -in m.mesh -axis 1e308 1e308 1e308 -cent 0 0 0 -angle 120 -out r -ascii",
       false,
       0,
       {},
       [](const fs::path &d, const Lumoq4ChildRun &) {
         // A third of a turn about the diagonal takes (1, 0, 0) to (0, 1, 0).
         const std::vector<double> p = vertexOf(d / "r.mesh", 2);
         // Stops before indexing when the rotated mesh could not be read; vertex 2 of the cube is
         // (1, 0, 0).
         ASSERT_EQ(p.size(), 3u);
         EXPECT_NEAR(p[0], 0, 1e-12);
         EXPECT_NEAR(p[1], 1, 1e-12);
         EXPECT_NEAR(p[2], 0, 1e-12);
       }},
      {"an axis of huge components cuts as the unit axis does",
       [](const fs::path &) {},
       "-rad -in m.mesh -axis 1e308 0 0 -cent 0 0 0 -dist 0.5 -out r -ascii",
       false,
       0,
       {},
       [](const fs::path &d, const Lumoq4ChildRun &) {
         // The same cut with the unit axis, run in the same folder into u.mesh; both files must be
         // equal byte for byte.
         const Lumoq4ChildRun unit = runLumoq4Within(
             30, "-rad -in m.mesh -axis 1 0 0 -cent 0 0 0 -dist 0.5 -out u -ascii", "-u DISPLAY", d.string());
         ASSERT_EQ(unit.exitCode, 0) << unit.out;
         EXPECT_EQ(read(d / "r.mesh"), read(d / "u.mesh"));
       }},
      {"field 0 only",
       [](const fs::path &d) { write(d / "f.sol", kWideField); },
       "-extractfields -in f.sol -idx 0",
       false,
       1,
       {"  ERROR: -idx: no field to extract, the file has 1 fields; out of range: 0 \n"},
       [](const fs::path &d, const Lumoq4ChildRun &) { EXPECT_FALSE(fs::exists(d / "f.o.solb")); }},
      {"fields beyond the file only",
       [](const fs::path &d) { write(d / "f.sol", kWideField); },
       "-extractfields -in f.sol -idx 3,7",
       false,
       1,
       {"  ERROR: -idx: no field to extract, the file has 1 fields; out of range: 3 7 \n"},
       [](const fs::path &d, const Lumoq4ChildRun &) { EXPECT_FALSE(fs::exists(d / "f.o.solb")); }},
  });
}

} // namespace
