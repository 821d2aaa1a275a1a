// What the readers take from the edges of the keyword format, and what they refuse. A time or an iteration
// that does not read is ignored with a warning while the fields are read; bytes after the last section of a
// binary file and bytes a Reserved section carries are stepped over; ASCII line ends of any form (LF, CRLF, a
// lone CR) read alike, and a comment may follow the version or the dimension right away; junk glued to a
// header number or to any number of a record (its record named), a count of 0 followed by records, a file
// that holds no keyword, a next position of 0 with sections after it and a Dimension position beyond the end
// of the file are refused. Every file is made here, the binary ones byte by byte.
#include "file_fixtures.h"
#include "lummsh/io/mesh_io.h"
#include "lummsh/io/solution_reader.h"
#include "lummsh/rmf/rmf.h"
#include "mesh_fixtures.h"
#include "solution_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

template <typename T> std::string bytesOf(T value) {
  return std::string(reinterpret_cast<const char *>(&value), sizeof value);
}

// An integer field, line count or position of a file of `version`, in this machine's byte order.
std::string integer(int64_t value, int version) {
  return version >= 4 ? bytesOf(value) : bytesOf(static_cast<int32_t>(value));
}
std::string position(int64_t value, int version) {
  return version >= 3 ? bytesOf(value) : bytesOf(static_cast<int32_t>(value));
}

struct Section {
  int32_t code;
  std::string body;    // what follows the next position: count, solution header, lines
  bool chained = true; // the next position leads to the following section; 0 when false or last
};

// A binary file of dimension 3 written as the writer lays it out: the header (the Dimension's next position
// is `dimensionNext`, or the position of the first section when negative), then each section, then `tail`.
std::string binaryFile(int version, const std::vector<Section> &sections, const std::string &tail = "",
                       int64_t dimensionNext = -1) {
  const size_t positionBytes = version >= 3 ? 8 : 4;
  std::string out = bytesOf<int32_t>(1) + bytesOf<int32_t>(version) + bytesOf<int32_t>(RmfDimension);
  const int64_t first = static_cast<int64_t>(out.size() + positionBytes + 4);
  out += position(dimensionNext < 0 ? first : dimensionNext, version) + bytesOf<int32_t>(3);
  for (size_t s = 0; s < sections.size(); s++) {
    const int64_t next = static_cast<int64_t>(out.size() + 4 + positionBytes + sections[s].body.size());
    const bool chained = sections[s].chained && s + 1 < sections.size();
    out += bytesOf(sections[s].code) + position(chained ? next : 0, version) + sections[s].body;
  }
  return out + tail;
}

// The unit tetrahedron: its four vertices (reference 0) and one element of reference 1.
Section vertices(int version) {
  std::string body = integer(4, version);
  const double corners[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (const auto &c : corners) body += bytesOf(c[0]) + bytesOf(c[1]) + bytesOf(c[2]) + integer(0, version);
  return {RmfVertices, body};
}
// One tetrahedron of reference 1, of the four vertices or (`stray`) of vertices that do not exist.
Section tetrahedron(int version, bool stray = false) {
  std::string body = integer(1, version);
  for (int v : {1, 2, 3, 4}) body += integer(stray ? v + 10 : v, version);
  return {RmfTetrahedra, body + integer(1, version)};
}
Section end() {
  return {RmfEnd, ""};
}
// One scalar field at the four vertices: 1, 2, 3, 4.
Section vertexField(int version) {
  std::string body = integer(4, version) + bytesOf<int32_t>(1) + bytesOf<int32_t>(1);
  for (double v : {1.0, 2.0, 3.0, 4.0}) body += bytesOf(v);
  return {RmfSolAtVertices, body};
}

const std::string header = "MeshVersionFormatted 2\nDimension 3\n";
const std::string tetrahedronText =
    "Vertices\n4\n0 0 0 0\n1 0 0 0\n0 1 0 0\n0 0 1 0\nTetrahedra\n1\n1 2 3 4 1\n";
const std::string fieldText = "SolAtVertices\n4\n1 1\n1\n2\n3\n4\n";

// `text` with its line feeds made `lineEnd` (old Mac text: a lone carriage return).
std::string withLineEnds(std::string text, const std::string &lineEnd = "\r") {
  std::string out;
  for (char c : text) out += c == '\n' ? lineEnd : std::string(1, c);
  return out;
}

} // namespace

// One row per file: the mesh or solution reader's result, its message, what it printed, and what it read. A
// solution is read into an object of four vertices; a mesh into an empty object, which a refusal leaves
// empty. The ASCII rows show the text's tokens, comments, line ends and numbers as the readers take them.
TEST(ReaderOutcomes, ValuesTheFormatIgnoresAreSkippedAndDamageIsRefused) {
  ScratchDir dir;
  const std::string mesh = dir / "m.mesh", binary = dir / "m.meshb", solution = dir / "s.sol",
                    binarySolution = dir / "s.solb";
  auto ignored = [&](const std::string &name, const char *keyword, const std::string &text) {
    return "  %% WARNING: " + std::string(keyword) + " in solution file " + name + ": the value \"" + text +
           "\" does not read and is ignored\n";
  };
  auto missing = [&](const std::string &name, const char *keyword) {
    return "  %% WARNING: " + std::string(keyword) + " in solution file " + name +
           ": no value follows it, and it is ignored\n";
  };
  auto noEnd = [](const std::string &name) {
    return "  %% WARNING: no End keyword in " + name + ": the file may be truncated\n";
  };
  const std::string unreadMesh = "Error while reading mesh file ";
  // The end of the message of a read refused for text glued to a number.
  auto glued = [](const std::string &number) {
    return " holds \"" + number + "\", a number with text glued to it\n";
  };
  struct Case {
    std::string what, name, bytes;
    std::string message; // empty: the file reads
    std::string printed;
    double time = 0; // a solution's time, iteration and field name once read
    int iteration = 0;
    std::string fieldName = "";
  };
  const int v2 = 2, v3 = 3, v4 = 4;
  const std::vector<Section> plain2 = {vertices(v2), tetrahedron(v2), end()};
  Section cutVertices = vertices(v3);
  cutVertices.chained = false;
  const std::vector<Case> cases = {
      // Time and iteration values that do not read are ignored, the fields read.
      {"Time abc", solution, header + "Time abc\n" + fieldText + "End\n", "",
       ignored(solution, "Time", "abc")},
      {"Time with nothing before the next keyword", solution, header + "Time\n\n" + fieldText + "End\n", "",
       missing(solution, "Time")},
      {"Time with nothing, at the end of the file", solution, header + fieldText + "Time", "",
       noEnd(solution) + missing(solution, "Time")},
      {"Time 0.5s", solution, header + "Time\n0.5s\n" + fieldText + "End\n", "",
       ignored(solution, "Time", "0.5s")},
      {"1.5abc as the time", solution, header + "Time\n1.5abc\n" + fieldText + "End\n", "",
       ignored(solution, "Time", "1.5abc")},
      {"Iterations x", solution, header + "Iterations x\nTime 2\n" + fieldText + "End\n", "",
       ignored(solution, "Iterations", "x"), 2},
      {"1e3 as the iteration", solution, header + "Iterations\n1e3\n" + fieldText + "End\n", "",
       ignored(solution, "Iterations", "1e3")},
      {"version-4 iteration beyond 32 bits", binarySolution,
       binaryFile(v4, {{RmfIterations, integer(99999999999, v4)}, vertexField(v4), end()}), "",
       ignored(binarySolution, "Iterations", "99999999999")},
      {"Time abc and no field", solution, header + "Time abc\nEnd\n",
       "Error while reading solution file " + solution + ": no solution field read\n",
       ignored(solution, "Time", "abc")},
      // Well-formed values read as they are.
      {"Time 0.5 and Iterations 7", solution, header + "Time\n0.5\nIterations\n7\n" + fieldText + "End\n", "",
       "", 0.5, 7},
      {"binary Time 0.25 and Iterations 3", binarySolution,
       binaryFile(v2, {{RmfTime, bytesOf(0.25)}, {RmfIterations, integer(3, v2)}, vertexField(v2), end()}),
       "", "", 0.25, 3},
      // Bytes the binary scan steps over.
      {"plain binary, version 2", binary, binaryFile(v2, plain2), "", ""},
      {"plain binary, version 4, other byte order", binary,
       swapByteOrder(binaryFile(v4, {vertices(v4), tetrahedron(v4), end()})), "", ""},
      {"padding after a last section of next position 0", binary,
       binaryFile(v2, {vertices(v2), tetrahedron(v2)}, std::string(16, '\0')), "", noEnd(binary)},
      {"text after a last section of next position 0", binary,
       binaryFile(v3, {vertices(v3), tetrahedron(v3)}, "written by hand\n"), "", noEnd(binary)},
      {"End never chained after a last section of next position 0", binary,
       binaryFile(v2, {vertices(v2), tetrahedron(v2)}, bytesOf<int32_t>(RmfEnd) + position(0, v2)), "",
       noEnd(binary)},
      {"a Reserved section carrying bytes", binary,
       binaryFile(v2, {{2, "reserved bytes"}, vertices(v2), tetrahedron(v2), end()}), "", ""},
      {"a code outside 1 to 227 stepped over", binary,
       binaryFile(v3, {vertices(v3), {300, std::string(24, 'x')}, tetrahedron(v3), end()}), "", ""},
      {"a keyword present twice, the later kept", binary,
       binaryFile(v2, {tetrahedron(v2, true), vertices(v2), tetrahedron(v2), end()}), "", ""},
      {"the Dimension's next position 0", binary, binaryFile(v2, plain2, "", 0), "", ""},
      {"the Dimension's next position inside the file", binary,
       binaryFile(v3, {vertices(v3), tetrahedron(v3), end()}, "", 40), "", ""},
      // Damage the binary scan refuses.
      {"the Dimension's next position beyond the end", binary,
       binaryFile(v2, plain2, std::string(600 - binaryFile(v2, plain2).size(), '\0'), 1073741824),
       unreadMesh + binary + ": a keyword position lies beyond the end of the file\n", ""},
      {"next position 0 with sections after it", binary,
       binaryFile(v3, {cutVertices, tetrahedron(v3), end()}),
       unreadMesh + binary + ": a keyword position of 0 where the file goes on (keyword Vertices)\n", ""},
      // Junk in ASCII header numbers and counts, refused as it is in records.
      {"MeshVersionFormatted 2x", mesh, "MeshVersionFormatted 2x\nDimension 3\n" + tetrahedronText + "End\n",
       unreadMesh + mesh + ": a number with text glued to it (keyword MeshVersionFormatted)\n", ""},
      {"Dimension 3abc", mesh, "MeshVersionFormatted 2\nDimension 3abc\n" + tetrahedronText + "End\n",
       unreadMesh + mesh + ": a number with text glued to it (keyword Dimension)\n", ""},
      {"Dimension 3e+", mesh, "MeshVersionFormatted 2\nDimension 3e+\n" + tetrahedronText + "End\n",
       unreadMesh + mesh + ": a number with text glued to it (keyword Dimension)\n", ""},
      {"count 0abc", mesh, header + tetrahedronText + "Triangles\n0abc\nEnd\n",
       unreadMesh + mesh + ": a number with text glued to it (keyword Triangles)\n", ""},
      {"count 0 followed by two records", mesh,
       header + tetrahedronText + "Triangles\n0\n1 2 3 0\n2 3 4 0\nEnd\n",
       unreadMesh + mesh + ": numbers go on after the records of a keyword (keyword Triangles)\n", ""},
      {"solution count 0 followed by values", solution, header + "SolAtVertices\n0\n1 1\n1\n2\n3\n4\nEnd\n",
       "Error while reading solution file " + solution +
           ": numbers go on after the records of a keyword (keyword SolAtVertices)\n",
       ""},
      // What the ASCII text reads still reads.
      {"count 0 alone", mesh, header + tetrahedronText + "Triangles\n0\n\nEnd\n", "", ""},
      {"count 0 followed by a comment", mesh, header + tetrahedronText + "Triangles\n0\n# none\nEnd\n", "",
       ""},
      {"header numbers on CRLF lines, a comment after", mesh,
       "MeshVersionFormatted 2\r\nDimension\r\n3 # three\r\n" + tetrahedronText + "End\r\n", "", ""},
      // Line ends of old Mac text (a lone CR), alone or mixed with others, read as line feeds: keywords
      // start lines, comments and strings end at them.
      {"CR-only line ends", mesh, withLineEnds(header + tetrahedronText + "End\n"), "", ""},
      {"mixed line ends, a comment ending at a lone CR", mesh,
       "MeshVersionFormatted 2\r\nDimension 3\r# a comment\rVertices\n4\r\n0 0 0 0\r1 0 0 0\n0 1 0 0\r\n"
       "0 0 1 0\rTetrahedra\r1\r\n1 2 3 4 1\r# done\rEnd\r",
       "", ""},
      {"CR-only solution with its time, iteration and field name", solution,
       withLineEnds(header + "Time\n0.5\nIterations\n7\n" + fieldText + "ReferenceStrings\n1\n62 1 T\nEnd\n"),
       "", "", 0.5, 7, "T"},
      {"CRLF field name", solution,
       withLineEnds(header + fieldText + "ReferenceStrings\n1\n62 1 T\nEnd\n", "\r\n"), "", "", 0, 0, "T"},
      {"a file that holds no keyword", mesh, header + "vertices\n4\n0 0 0 0\n",
       unreadMesh + mesh + ": it holds no keyword\n", ""},
      {"a file that holds nothing but its header", mesh, header,
       unreadMesh + mesh + ": it holds no keyword\n", ""},
      // Numbers are separated by white space: what is glued to a number is no further number.
      {"a point after an integer (a vertex line missing its reference)", mesh,
       header + "Vertices\n4\n0 0 0 0\n1 0 0\n7.25 1 0 0\n0 0 1 0\nTetrahedra\n1\n1 2 3 4 1\nEnd\n",
       "Error while reading Vertices in mesh file " + mesh + ": record 2" + glued("7.25"), ""},
      {"a sign right after a real", mesh,
       header + "Vertices\n4\n0 0 0 0\n1.25-3.5 0 0\n0 1 0 0\n0 0 1 0\nTetrahedra\n1\n1 2 3 4 1\nEnd\n",
       "Error while reading Vertices in mesh file " + mesh + ": record 2" + glued("1.25-3.5"), ""},
      {"a second exponent right after a real", mesh,
       header + "Vertices\n4\n0 0 0 0\n1 0 0 0\n0 1e0e0 0 0\n0 0 1 0\nTetrahedra\n1\n1 2 3 4 1\nEnd\n",
       "Error while reading Vertices in mesh file " + mesh + ": record 3" + glued("1e0e0"), ""},
      {"a second point right after a real, in a solution", solution,
       header + "SolAtVertices\n4\n1 1\n1\n-7.8422.655981\n4\nEnd\n",
       "Error while reading SolAtVertices in solution file " + solution + ": record 2" +
           glued("-7.8422.655981"),
       ""},
      {"Dimension 3.5", mesh, "MeshVersionFormatted 2\nDimension 3.5\n" + tetrahedronText + "End\n",
       unreadMesh + mesh + ": a number with text glued to it (keyword Dimension)\n", ""},
      {"Iterations 7.5", solution, header + "Iterations 7.5\n" + fieldText + "End\n", "",
       ignored(solution, "Iterations", "7.5")},
      {"Time 0.5-1", solution, header + "Time 0.5-1\n" + fieldText + "End\n", "",
       ignored(solution, "Time", "0.5-1")},
      // A comment glued to the version or the dimension is a comment.
      {"Dimension 3# three", mesh, "MeshVersionFormatted 2\nDimension 3# three\n" + tetrahedronText + "End\n",
       "", ""},
      {"MeshVersionFormatted 2#v", mesh,
       "MeshVersionFormatted 2#v\nDimension 3\n" + tetrahedronText + "End\n", "", ""},
      // Records after a count of 0, whatever comment lines and blank lines come first.
      {"count 0, a comment line, then records", mesh,
       header + tetrahedronText + "Triangles\n0\n# none\n1 2 3 0\n2 3 4 0\nEnd\n",
       unreadMesh + mesh + ": numbers go on after the records of a keyword (keyword Triangles)\n", ""},
      {"count 0, blank lines and comments, then records, CR-only", mesh,
       withLineEnds(header + tetrahedronText + "Triangles\n0\n\n# none\n\n# really\n1 2 3 0\nEnd\n"),
       unreadMesh + mesh + ": numbers go on after the records of a keyword (keyword Triangles)\n", ""},
      {"solution count 0, a comment, then values", solution,
       header + "SolAtVertices\n0\n1 1\n# none\n1\n2\n3\n4\nEnd\n",
       "Error while reading solution file " + solution +
           ": numbers go on after the records of a keyword (keyword SolAtVertices)\n",
       ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    writeBytes(c.name, c.bytes);
    const bool isSolution = c.name == solution || c.name == binarySolution;
    CountedObject object(3);
    if (isSolution) object.count(LUM_TYP_VER, 4);
    LumStatus status{};
    int code = -1;
    const std::string printed = capturedOutput([&] {
      code = isSolution ? lum_OpenSolution(object.get(), c.name.c_str(), &status)
                        : lum_OpenMesh(object.get(), c.name.c_str(), &status);
    });
    EXPECT_EQ(std::string(status.message), c.message);
    EXPECT_EQ(code, c.message.empty() ? LUM_SUCCESS : LUM_FAILURE);
    EXPECT_EQ(printed, c.printed);
    // Each row goes on to the next whatever it found, so that every row is reported.
    if (isSolution) {
      const LumSolution *field = object->Ver.sol;
      EXPECT_EQ(field != nullptr, c.message.empty());
      if (!field || !c.message.empty()) continue;
      EXPECT_EQ(field->values[4], 4.0);
      EXPECT_EQ(field->time, c.time);
      EXPECT_EQ(object->time, c.time);
      EXPECT_EQ(object->iteration, c.iteration);
      EXPECT_EQ(std::string(field->name), c.fieldName);
    } else if (c.message.empty()) {
      EXPECT_EQ(object->Ver.nbr, 4);
      EXPECT_EQ(object->Tet.nbr, 1);
      if (object->Ver.nbr != 4 || object->Tet.nbr != 1) continue;
      EXPECT_EQ(object->crdVer[3 * 4 + 2], 1.0);
      EXPECT_EQ(fixtures::join(object->Tet.nod + 4, 4), "1 2 3 4");
      EXPECT_EQ(object->Tet.ref[1], 1);
    } else {
      EXPECT_EQ(object->Ver.nbr, 0);
      EXPECT_EQ(object->Tet.nbr, 0);
    }
  }
}
