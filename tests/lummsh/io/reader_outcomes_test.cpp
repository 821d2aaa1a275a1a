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

// A real of a file whose reals are `width` bits wide.
std::string real(double value, int width) {
  return width == 32 ? bytesOf(static_cast<float>(value)) : bytesOf(value);
}

// The unit tetrahedron: its four vertices (reference 0), or `count` of them from vertex `first` on, their
// coordinates `width` bits wide, and one element of reference 1.
Section vertices(int version, int first = 1, int count = 4, int width = 64) {
  std::string body = integer(count, version);
  const double corners[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int v = first; v < first + count; v++) {
    const double *c = corners[v - 1];
    body += real(c[0], width) + real(c[1], width) + real(c[2], width) + integer(0, version);
  }
  return {RmfVertices, body};
}
// The FloatingPointPrecision section stating reals `width` bits wide.
Section precision(int version, int width) {
  return {RmfFloatingPointPrecision, integer(width, version)};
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
// One scalar field at the four vertices: 1, 2, 3, 4 (each times `scale`).
Section vertexField(int version, double scale = 1) {
  std::string body = integer(4, version) + bytesOf<int32_t>(1) + bytesOf<int32_t>(1);
  for (double v : {1.0, 2.0, 3.0, 4.0}) body += bytesOf(v * scale);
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
  auto repeated = [](const std::string &name, const char *keyword, int times) {
    return "  %% WARNING: " + std::string(keyword) + " appears " + std::to_string(times) + " times in " +
           name + ": its last section replaces the others\n";
  };
  auto noEnd = [](const std::string &name) {
    return "  %% WARNING: no End keyword in " + name + ": the file may be truncated\n";
  };
  const std::string unreadMesh = "Error while reading mesh file ";
  // The end of the message of a read refused for text glued to a number.
  auto glued = [](const std::string &number) {
    return " holds \"" + number + "\", a number with text glued to it\n";
  };
  // ... and for a real number where an integer is expected.
  auto realNumber = [](const std::string &number) {
    return " holds \"" + number + "\", a real number where an integer is expected\n";
  };
  struct Case {
    std::string what, name, bytes;
    std::string message; // empty: the file reads
    std::string printed;
    double time = 0; // a solution's time, iteration and field name once read
    int iteration = 0;
    std::string fieldName = "";
  };
  const int v1 = 1, v2 = 2, v3 = 3, v4 = 4;
  const std::vector<Section> plain2 = {vertices(v2), tetrahedron(v2), end()};
  Section cutVertices = vertices(v3);
  cutVertices.chained = false;
  std::vector<Case> cases = {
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
      // Reals as wide as FloatingPointPrecision states them, in the sections after it.
      {"version 1 stating 64-bit reals", binary,
       binaryFile(v1, {precision(v1, 64), vertices(v1), tetrahedron(v1), end()}), "", ""},
      {"version 2 stating 32-bit reals", binary,
       binaryFile(v2, {precision(v2, 32), vertices(v2, 1, 4, 32), tetrahedron(v2), end()}), "", ""},
      {"vertices in two sections, a width stated between them", binary,
       binaryFile(v1,
                  {vertices(v1, 1, 2, 32), precision(v1, 64), vertices(v1, 3, 2), tetrahedron(v1), end()}),
       "", ""},
      {"version-1 solution stating 64-bit reals, its time among them", binarySolution,
       binaryFile(v1, {precision(v1, 64), {RmfTime, bytesOf(0.1)}, vertexField(v1), end()}), "", "", 0.1},
      {"ASCII version-1 solution stating 64-bit reals", solution,
       "MeshVersionFormatted 1\nDimension 3\nFloatingPointPrecision\n64\nTime\n0.1\n" + fieldText + "End\n",
       "", "", 0.1},
      // The time at the width of its own section, whatever a later section states; in text, as written.
      {"version-1 64-bit time, 32-bit reals stated after the field", binarySolution,
       binaryFile(v1,
                  {precision(v1, 64), {RmfTime, bytesOf(0.1)}, vertexField(v1), precision(v1, 32), end()}),
       "", repeated(binarySolution, "FloatingPointPrecision", 2), 0.1},
      {"version-2 time, 32-bit reals stated after the field", binarySolution,
       binaryFile(v2, {{RmfTime, bytesOf(0.1)}, vertexField(v2), precision(v2, 32), end()}), "", "", 0.1},
      {"version-3 time, 32-bit reals stated after the field, other byte order", binarySolution,
       swapByteOrder(binaryFile(v3, {{RmfTime, bytesOf(0.1)}, vertexField(v3), precision(v3, 32), end()})),
       "", "", 0.1},
      {"version-4 time, 32-bit reals stated after the field", binarySolution,
       binaryFile(v4, {{RmfTime, bytesOf(0.1)}, vertexField(v4), precision(v4, 32), end()}), "", "", 0.1},
      {"ASCII version-2 solution stating 32-bit reals", solution,
       header + "FloatingPointPrecision\n32\nTime\n0.1\n" + fieldText + "End\n", "", "", 0.1},
      {"ASCII version-3 solution stating 32-bit reals after its time", solution,
       "MeshVersionFormatted 3\nDimension 3\nTime\n0.1\n" + fieldText + "FloatingPointPrecision\n32\nEnd\n",
       "", "", 0.1},
      {"ASCII version-4 solution stating 32-bit reals", solution,
       "MeshVersionFormatted 4\nDimension 3\nFloatingPointPrecision 32\nTime 0.1\n" + fieldText + "End\n", "",
       "", 0.1},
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
      {"an element keyword in two sections, the first of vertices that do not exist", binary,
       binaryFile(v2, {tetrahedron(v2, true), vertices(v2), tetrahedron(v2), end()}),
       "Error while reading Tetrahedra in mesh file " + binary + ": vertex 11 of line 1 outside 1..4\n", ""},
      // The sections of a keyword of entities are one list; a repeated keyword of another kind is known by
      // its last section, with a warning.
      {"vertices in two sections, the element between them", binary,
       binaryFile(v3, {vertices(v3, 1, 2), tetrahedron(v3), vertices(v3, 3, 2), end()}), "", ""},
      {"vertices in two sections, version 4, other byte order", binary,
       swapByteOrder(binaryFile(v4, {vertices(v4, 1, 3), vertices(v4, 4, 1), tetrahedron(v4), end()})), "",
       ""},
      {"ASCII vertices in two sections", mesh,
       header +
           "Vertices\n2\n0 0 0 0\n1 0 0 0\nTetrahedra\n1\n1 2 3 4 1\nVertices\n2\n0 1 0 0\n0 0 1 0\nEnd\n",
       "", ""},
      {"ASCII elements in a section of one line, then in an empty one", mesh,
       header + tetrahedronText + "Tetrahedra\n0\nEnd\n", "", ""},
      {"Time twice", solution, header + "Time\n0.25\n" + fieldText + "Time\n0.5\nEnd\n", "",
       repeated(solution, "Time", 2), 0.5},
      {"a vertex field three times, the last standing", solution,
       header + "SolAtVertices\n4\n1 1\n9\n9\n9\n9\nSolAtVertices\n4\n1 1\n8\n8\n8\n8\n" + fieldText +
           "End\n",
       "", repeated(solution, "SolAtVertices", 3)},
      {"a binary vertex field twice, the last standing", binarySolution,
       binaryFile(v2, {vertexField(v2, 10), vertexField(v2), end()}), "",
       repeated(binarySolution, "SolAtVertices", 2)},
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
      {"a solution file that holds no keyword", solution, header + "1 2 3\n",
       "Error while reading solution file " + solution + ": it holds no keyword\n", ""},
      // Numbers are separated by white space: what is glued to a number is no further number.
      {"a point after an integer (a vertex line missing its reference)", mesh,
       header + "Vertices\n4\n0 0 0 0\n1 0 0\n7.25 1 0 0\n0 0 1 0\nTetrahedra\n1\n1 2 3 4 1\nEnd\n",
       "Error while reading Vertices in mesh file " + mesh + ": record 2" + realNumber("7.25"), ""},
      {"a real as a vertex reference (TetGen's point attribute)", mesh,
       header + "Vertices\n4\n0 0 0 0\n1 0 0 0.25\n0 1 0 0\n0 0 1 0\nTetrahedra\n1\n1 2 3 4 1\nEnd\n",
       "Error while reading Vertices in mesh file " + mesh + ": record 2" + realNumber("0.25"), ""},
      {"an exponent after an integer (a real where an integer is expected)", mesh,
       header + "Vertices\n4\n0 0 0 0\n1 0 0 1e3\n0 1 0 0\n0 0 1 0\nTetrahedra\n1\n1 2 3 4 1\nEnd\n",
       "Error while reading Vertices in mesh file " + mesh + ": record 2" + realNumber("1e3"), ""},
      {"a point and an exponent in an element", mesh,
       header + "Vertices\n4\n0 0 0 0\n1 0 0 0\n0 1 0 0\n0 0 1 0\nTetrahedra\n1\n1 2 3 4 1.5e3\nEnd\n",
       "Error while reading Tetrahedra in mesh file " + mesh + ": record 1" + realNumber("1.5e3"), ""},
      {"a real of no fraction in an element", mesh,
       header + "Vertices\n4\n0 0 0 0\n1 0 0 0\n0 1 0 0\n0 0 1 0\nTetrahedra\n1\n1 2 3.0 4 1\nEnd\n",
       "Error while reading Tetrahedra in mesh file " + mesh + ": record 1" + realNumber("3.0"), ""},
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
      {"a point after an integer in the second section of a keyword", mesh,
       header +
           "Vertices\n2\n0 0 0 0\n1 0 0 0\nVertices\n2\n0 1 0 0\n0 0 1 7.5\nTetrahedra\n1\n1 2 3 4 1\nEnd\n",
       "Error while reading Vertices in mesh file " + mesh + ": record 4" + realNumber("7.5"), ""},
      {"a point in a polygon vertex list", mesh,
       header + tetrahedronText +
           "BoundaryPolygonHeaders\n1\n1 1\nBoundaryPolygonVertices\n3\n1\n2.5\n3\nEnd\n",
       "Error while reading BoundaryPolygonVertices in mesh file " + mesh + ": record 2" + realNumber("2.5"),
       ""},
      {"a point in a polyhedron header", mesh,
       header + tetrahedronText +
           "InnerPolygonHeaders\n1\n1 1\nInnerPolygonVertices\n3\n1\n2\n3\nPolyhedraHeaders\n1\n1 1.5\n"
           "PolyhedraFaces\n1\n1\nEnd\n",
       "Error while reading PolyhedraHeaders in mesh file " + mesh + ": record 1" + realNumber("1.5"), ""},
      {"Dimension 3.5", mesh, "MeshVersionFormatted 2\nDimension 3.5\n" + tetrahedronText + "End\n",
       unreadMesh + mesh + ": a real number where an integer is expected (keyword Dimension)\n", ""},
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
  // A number that an integer of the header, a count or a record does not take is named as what it is, in
  // every place and layout (records one a line or packed several a line) and with every line end; text glued
  // to a number and a word where a number is expected are refused as before.
  const std::string real = "a real number where an integer is expected",
                    notFinite = "a number that is not finite", tooLarge = "an integer too large",
                    gluedText = "a number with text glued to it";
  // In a count or a record (64 bits) and in a header integer (32 bits), an integer too large for it.
  const std::string tooLarge64 = "99999999999999999999", tooLarge32 = "3000000000";
  struct Form {
    std::string number, reason;
  };
  const std::vector<Form> forms = {
      {"1e3", real},       {"1.0", real},           {".5", real},
      {"1e400", real},     {"inf", notFinite},      {"nan", notFinite},
      {"-inf", notFinite}, {tooLarge64, tooLarge},  {tooLarge32, tooLarge},
      {"7abc", gluedText}, {"1.25-3.5", gluedText}, {"abc", "a number is missing"}};
  // A mesh whose version, vertex count and first node of its tetrahedron are given; a solution whose field
  // count and type are given.
  auto meshText = [&](const std::string &version, const std::string &count, const std::string &node,
                      bool packed) {
    const std::string next = packed ? " " : "\n";
    return "MeshVersionFormatted " + version + "\nDimension 3\nVertices" + next + count + next + "0 0 0 0" +
           next + "1 0 0 0" + next + "0 1 0 0" + next + "0 0 1 0\nTetrahedra" + next + "1" + next + node +
           " 2 3 4 1\nEnd\n";
  };
  auto solutionText = [&](const std::string &fields, const std::string &type, bool packed) {
    const std::string next = packed ? " " : "\n";
    return header + "SolAtVertices" + next + "4" + next + fields + " " + type + next + "1" + next + "2" +
           next + "3" + next + "4\nEnd\n";
  };
  const std::pair<const char *, const char *> lineEnds[] = {{"\n", "LF"}, {"\r\n", "CRLF"}, {"\r", "CR"}};
  for (const auto &[lineEnd, lineEndName] : lineEnds)
    for (bool packed : {false, true}) {
      const std::string layout = std::string(packed ? ", packed, " : ", one a line, ") + lineEndName;
      for (const Form &f : forms) {
        const bool wide = f.number == tooLarge64, narrow = f.number == tooLarge32;
        const bool word = f.number == "abc";
        // A 32-bit integer too large for the header is a count and a node that read.
        if (!narrow) {
          cases.push_back({"count " + f.number + layout, mesh,
                           withLineEnds(meshText("2", f.number, "1", packed), lineEnd),
                           unreadMesh + mesh + ": " + f.reason + " (keyword Vertices)\n", ""});
          // A word in a record names no number.
          cases.push_back({"node " + f.number + layout, mesh,
                           withLineEnds(meshText("2", "4", f.number, packed), lineEnd),
                           "Error while reading Tetrahedra in mesh file " + mesh +
                               (word ? "\n" : ": record 1 holds \"" + f.number + "\", " + f.reason + "\n"),
                           ""});
        }
        if (wide) continue;
        // The version of a file is known before its keywords: a word there is no number of a keyword.
        cases.push_back(
            {"version " + f.number + layout, mesh,
             withLineEnds(meshText(f.number, "4", "1", packed), lineEnd),
             unreadMesh + mesh + ": " + f.reason + (word ? "\n" : " (keyword MeshVersionFormatted)\n"), ""});
        const std::string unreadSolution =
            "Error while reading solution file " + solution + ": " + f.reason + " (keyword SolAtVertices)\n";
        cases.push_back({"field count " + f.number + layout, solution,
                         withLineEnds(solutionText(f.number, "1", packed), lineEnd), unreadSolution, ""});
        cases.push_back({"field type " + f.number + layout, solution,
                         withLineEnds(solutionText("1", f.number, packed), lineEnd), unreadSolution, ""});
      }
      // An integer written with its plus sign reads as the integer, in every place.
      cases.push_back({"signed integers" + layout, mesh,
                       withLineEnds(meshText("+2", "+4", "+1", packed), lineEnd), "", ""});
      cases.push_back({"signed field count and type" + layout, solution,
                       withLineEnds(solutionText("+1", "+1", packed), lineEnd), "", ""});
    }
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

namespace {

// The sections of a file as its writer lays them out: one keyword and its lines, each a list of numbers
// (integers or reals as the keyword's letters say), and for a solution keyword its field types.
struct Block {
  int code;
  std::vector<std::vector<double>> lines;
  std::vector<int> types = {};
};

std::string number(double value) {
  char text[32];
  snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// An ASCII file of `blocks`; `indent` goes before each keyword and the Dimension's value on a line of its own
// (as Gmsh writes them).
std::string asciiText(int version, int dim, const std::vector<Block> &blocks,
                      const std::string &indent = "") {
  std::string out = indent + "MeshVersionFormatted " + std::to_string(version) + "\n" + indent + "Dimension" +
                    (indent.empty() ? " " : "\n" + indent) + std::to_string(dim) + "\n";
  for (const Block &block : blocks) {
    out += indent + RmfKeywordTable[block.code][0] + "\n" + std::to_string(block.lines.size()) + "\n";
    if (!block.types.empty()) {
      out += std::to_string(block.types.size());
      for (int type : block.types) out += " " + std::to_string(type);
      out += "\n";
    }
    for (const auto &line : block.lines) {
      for (size_t k = 0; k < line.size(); k++) out += (k ? " " : "") + number(line[k]);
      out += "\n";
    }
  }
  return out + indent + "End\n";
}

// The same blocks in a binary file of dimension 3, each number at the width its letter takes.
std::string binaryText(int version, const std::vector<Block> &blocks) {
  std::vector<Section> sections;
  for (const Block &block : blocks) {
    RmfLineLayout layout;
    EXPECT_TRUE(RmfExpandFormat(block.code, 3, version, 64, static_cast<int>(block.types.size()),
                                block.types.data(), 1, 100000, &layout));
    std::string body = integer(static_cast<int64_t>(block.lines.size()), version);
    if (!block.types.empty()) {
      body += bytesOf<int32_t>(static_cast<int32_t>(block.types.size()));
      for (int type : block.types) body += bytesOf<int32_t>(type);
    }
    for (const auto &line : block.lines)
      for (size_t k = 0; k < line.size(); k++)
        body += layout.letters[k] == 'r' ? bytesOf(line[k]) : integer(static_cast<int64_t>(line[k]), version);
    sections.push_back({block.code, body});
  }
  sections.push_back(end());
  return binaryFile(version, sections);
}

// The lines of every block of `code`, in file order.
std::vector<std::vector<double>> linesOf(const std::vector<Block> &blocks, int code) {
  std::vector<std::vector<double>> lines;
  for (const Block &block : blocks)
    if (block.code == code) lines.insert(lines.end(), block.lines.begin(), block.lines.end());
  return lines;
}

// Blocks of `code` holding `lines` in pieces of the given sizes.
std::vector<Block> split(int code, const std::vector<std::vector<double>> &lines,
                         const std::vector<size_t> &sizes) {
  std::vector<Block> blocks;
  size_t at = 0;
  for (size_t size : sizes) {
    blocks.push_back({code, {lines.begin() + at, lines.begin() + at + size}});
    at += size;
  }
  return blocks;
}

std::vector<Block> joined(std::initializer_list<std::vector<Block>> parts) {
  std::vector<Block> all;
  for (const auto &part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// A grid of nx by ny vertices over (0.5 i, 0.25 j, z), z = 0.03125 i j in 3-D, of reference j; in 2-D
// lines of x, y, reference.
std::vector<std::vector<double>> gridVertices(int nx, int ny, int dim) {
  std::vector<std::vector<double>> lines;
  for (int j = 0; j < ny; j++)
    for (int i = 0; i < nx; i++) {
      if (dim == 3)
        lines.push_back({0.5 * i, 0.25 * j, 0.03125 * i * j, double(j)});
      else
        lines.push_back({0.5 * i, 0.25 * j, double(j)});
    }
  return lines;
}

// Two triangles per cell of that grid, the cells of row j of reference j + 1, row after row.
std::vector<std::vector<double>> gridTriangles(int nx, int ny) {
  std::vector<std::vector<double>> lines;
  auto id = [nx](int i, int j) { return double(1 + i + nx * j); };
  for (int j = 0; j + 1 < ny; j++)
    for (int i = 0; i + 1 < nx; i++) {
      lines.push_back({id(i, j), id(i + 1, j), id(i + 1, j + 1), double(j + 1)});
      lines.push_back({id(i, j), id(i + 1, j + 1), id(i, j + 1), double(j + 1)});
    }
  return lines;
}

// The edges along the bottom (reference 10) and the top (reference 20) of that grid.
std::vector<std::vector<double>> gridEdges(int nx, int ny) {
  std::vector<std::vector<double>> lines;
  for (int row : {0, ny - 1})
    for (int i = 0; i + 1 < nx; i++)
      lines.push_back({double(1 + i + nx * row), double(2 + i + nx * row), row ? 20.0 : 10.0});
  return lines;
}

// The unit cube: its eight vertices (reference v), six tetrahedra, twelve boundary triangles and edges.
std::vector<std::vector<double>> cubeVertices() {
  std::vector<std::vector<double>> lines;
  const int xyz[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                         {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  for (int v = 0; v < 8; v++)
    lines.push_back({double(xyz[v][0]), double(xyz[v][1]), double(xyz[v][2]), double(v + 1)});
  return lines;
}
const std::vector<std::vector<double>> cubeTetrahedra = {{1, 2, 3, 7, 1}, {1, 2, 6, 7, 1}, {1, 4, 3, 7, 1},
                                                         {1, 4, 8, 7, 2}, {1, 5, 6, 7, 2}, {1, 5, 8, 7, 2}};
const std::vector<std::vector<double>> cubeTriangles = {
    {1, 2, 3, 1}, {1, 3, 4, 1}, {5, 6, 7, 2}, {5, 7, 8, 2}, {1, 2, 6, 3}, {1, 6, 5, 3},
    {4, 3, 7, 4}, {4, 7, 8, 4}, {1, 4, 8, 5}, {1, 8, 5, 5}, {2, 3, 7, 6}, {2, 7, 6, 6}};
const std::vector<std::vector<double>> cubeEdges = {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 1, 1},
                                                    {5, 6, 2}, {6, 7, 2}, {7, 8, 2}, {8, 5, 2},
                                                    {1, 5, 3}, {2, 6, 3}, {3, 7, 3}, {4, 8, 3}};

std::vector<std::vector<double>> column(int from, int to) {
  std::vector<std::vector<double>> lines;
  for (int v = from; v <= to; v++) lines.push_back({double(v)});
  return lines;
}

// A vertex field of the given types at each vertex: value k of vertex v is v + k / 8.
Block vertexFieldBlock(int vertices, const std::vector<int> &types, int dim) {
  int size = 0;
  for (int type : types) size += lum_FieldComponents(dim, type);
  Block block{RmfSolAtVertices, {}, types};
  for (int v = 1; v <= vertices; v++) {
    std::vector<double> line;
    for (int k = 0; k < size; k++) line.push_back(v + k / 8.0);
    block.lines.push_back(line);
  }
  return block;
}

// Checks that the object holds every line of the blocks of the keywords it keeps.
void expectReadWhole(const LumObject *object, const std::vector<Block> &blocks, int dim) {
  const auto vertices = linesOf(blocks, RmfVertices);
  ASSERT_EQ(object->Ver.nbr, static_cast<int>(vertices.size()));
  for (size_t v = 1; v <= vertices.size(); v++) {
    const auto &line = vertices[v - 1];
    for (int c = 0; c < 3; c++)
      EXPECT_EQ(object->crdVer[3 * v + c], c < dim ? line[static_cast<size_t>(c)] : 0.0) << "vertex " << v;
    EXPECT_EQ(object->Ver.ref[v], line.back()) << "vertex " << v;
  }
  for (const LumKind &kind : lumElementKinds()) {
    const auto lines = linesOf(blocks, kind.keyword);
    const LumEntityArrays &arrays = lum_Arrays(object, kind);
    ASSERT_EQ(arrays.nbr, static_cast<int>(lines.size())) << kind.plural;
    for (size_t e = 1; e <= lines.size(); e++) {
      for (int k = 0; k < kind.nodes; k++)
        EXPECT_EQ(arrays.nod[e * kind.nodes + k], lines[e - 1][static_cast<size_t>(k)])
            << kind.plural << " " << e;
      EXPECT_EQ(arrays.ref[e], lines[e - 1].back()) << kind.plural << " " << e;
    }
  }
  const auto corners = linesOf(blocks, RmfCorners), ridges = linesOf(blocks, RmfRidges);
  ASSERT_EQ(object->Cor.nbr, static_cast<int>(corners.size()));
  for (size_t c = 1; c <= corners.size(); c++) {
    EXPECT_EQ(object->Cor.nod[c], corners[c - 1][0]);
    EXPECT_EQ(object->Cor.ref[c], object->Ver.ref[object->Cor.nod[c]]);
  }
  ASSERT_EQ(object->Rid.nbr, static_cast<int>(ridges.size()));
  for (size_t r = 1; r <= ridges.size(); r++) {
    EXPECT_EQ(object->Rid.nod[r], ridges[r - 1][0]);
    EXPECT_EQ(object->Rid.ref[r], object->Edg.ref[object->Rid.nod[r]]);
  }
  const auto normals = linesOf(blocks, RmfNormals), atVertices = linesOf(blocks, RmfNormalAtVertices);
  ASSERT_EQ(object->nbrNor, static_cast<int>(normals.size()));
  for (size_t n = 1; n <= normals.size(); n++)
    for (int c = 0; c < dim; c++)
      EXPECT_EQ(object->crdNor[3 * n + c], normals[n - 1][static_cast<size_t>(c)]);
  ASSERT_EQ(object->nbrNorAtVer, static_cast<int>(atVertices.size()));
  for (size_t p = 1; p <= atVertices.size(); p++)
    for (int c = 0; c < 2; c++)
      EXPECT_EQ(object->norAtVer[2 * p + c], atVertices[p - 1][static_cast<size_t>(c)]);
}

// Checks the vertex fields of the object against the one SolAtVertices block: the values of each field in
// file order, but for a 3-D metric, whose third and fourth components the reader exchanges.
void expectFields(const LumObject *object, const Block &block, int dim) {
  const LumSolution *field = object->Ver.sol;
  size_t offset = 0;
  for (int type : block.types) {
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->fieldTyp, type);
    const int size = lum_FieldComponents(dim, type);
    for (size_t v = 1; v <= block.lines.size(); v++)
      for (int k = 0; k < size; k++) {
        const int from = dim == 3 && type == 3 && (k == 2 || k == 3) ? 5 - k : k;
        EXPECT_EQ(field->values[v * size + k], block.lines[v - 1][offset + from]) << "vertex " << v;
      }
    offset += static_cast<size_t>(size);
    field = field->next;
  }
  EXPECT_EQ(field, nullptr);
}

} // namespace

// Files in the shapes other programs write, read whole: every vertex, element, corner, ridge and normal with
// its reference, every value of their vertex fields; the keywords that a mesh written from the object will
// not hold are listed with their lines. A converter writing one section per block of cells repeats Edges and
// Triangles (in binary, between other sections); a remesher writes required vertices and tangents beside its
// ridges; a 2-D mesher its sub-domains; a solver its vertex field.
TEST(ReaderOutcomes, FilesOfOtherWritersReadWhole) {
  ScratchDir dir;
  const int nx = 8, ny = 4; // 32 vertices, 42 triangles in three rows, 14 edges in two
  const auto triangles = gridTriangles(nx, ny), edges = gridEdges(nx, ny);
  const std::vector<Block> converted = joined({{{RmfVertices, gridVertices(nx, ny, 3)}},
                                               split(RmfEdges, edges, {7, 7}),
                                               split(RmfTriangles, triangles, {14, 14, 14})});
  const std::vector<Block> interleaved = {{RmfVertices, gridVertices(nx, ny, 3)},
                                          {RmfTriangles, {triangles.begin(), triangles.begin() + 14}},
                                          {RmfEdges, {edges.begin(), edges.begin() + 7}},
                                          {RmfTriangles, {triangles.begin() + 14, triangles.begin() + 28}},
                                          {RmfEdges, {edges.begin() + 7, edges.end()}},
                                          {RmfTriangles, {triangles.begin() + 28, triangles.end()}}};
  const std::vector<Block> remeshed = {{RmfVertices, cubeVertices()},
                                       {RmfEdges, cubeEdges},
                                       {RmfTriangles, cubeTriangles},
                                       {RmfTetrahedra, cubeTetrahedra},
                                       {RmfCorners, column(1, 8)},
                                       {RmfRidges, column(1, 12)},
                                       {RmfRequiredVertices, column(1, 8)},
                                       {RmfNormals, {{0, 0, -1}, {0, 0, 1}}},
                                       {RmfNormalAtVertices, {{1, 1}, {5, 2}}},
                                       {RmfTangents, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
                                       {RmfTangentAtVertices, {{2, 1}, {4, 2}, {5, 3}}}};
  const std::vector<Block> planar = {
      {RmfVertices, gridVertices(3, 3, 2)},
      {RmfEdges, {{1, 2, 1}, {2, 3, 1}, {3, 6, 2}, {6, 9, 2}, {9, 8, 3}, {8, 7, 3}, {7, 4, 4}, {4, 1, 4}}},
      {RmfTriangles, gridTriangles(3, 3)},
      {RmfSubDomainFromGeom, {{3, 1, 1}, {3, 5, 2}}}};
  const std::vector<Block> tetrahedral = {
      {RmfVertices, cubeVertices()}, {RmfTriangles, cubeTriangles}, {RmfTetrahedra, cubeTetrahedra}};
  const std::vector<Block> withField = joined({tetrahedral, {vertexFieldBlock(8, {1, 2}, 3)}});
  std::vector<std::vector<double>> flat = gridVertices(3, 3, 3);
  for (auto &line : flat) line[2] = 0;
  const std::vector<Block> flatIn3d = {
      {RmfVertices, flat}, {RmfEdges, {{1, 2, 1}, {2, 3, 1}}}, {RmfTriangles, gridTriangles(3, 3)}};
  struct Writer {
    const char *what;
    std::string name; // the mesh file; its solution, when given, is the same stem with ".sol"
    std::string mesh;
    std::vector<Block> blocks;
    int dim;
    std::vector<LumKeywordLines> notKept;
    std::vector<Block> solution = {};
    std::string printed = "";
  };
  const Block gridField = vertexFieldBlock(nx * ny, {1}, 3), cubeMetric = vertexFieldBlock(8, {3, 1}, 3),
              planarField = vertexFieldBlock(9, {2}, 2);
  const std::vector<Writer> writers = {
      {"a converter, ASCII",
       dir / "converted.mesh",
       asciiText(2, 3, converted),
       converted,
       3,
       {},
       {gridField}},
      {"a converter, binary",
       dir / "converted.meshb",
       binaryText(2, interleaved),
       interleaved,
       3,
       {},
       {gridField}},
      {"a converter, binary version 4", dir / "wide.meshb", binaryText(4, converted), converted, 3, {}},
      {"a remesher",
       dir / "remeshed.mesh",
       asciiText(2, 3, remeshed),
       remeshed,
       3,
       {{RmfRequiredVertices, 8}, {RmfTangents, 3}, {RmfTangentAtVertices, 3}},
       {cubeMetric}},
      {"a 2-D mesher",
       dir / "planar.mesh",
       asciiText(1, 2, planar),
       planar,
       2,
       {{RmfSubDomainFromGeom, 2}},
       {planarField}},
      {"a tetrahedral mesher", dir / "tetrahedral.mesh", asciiText(1, 3, tetrahedral), tetrahedral, 3, {}},
      {"a solver writing its field into the mesh, ASCII",
       dir / "field.mesh",
       asciiText(2, 3, withField),
       withField,
       3,
       {{RmfSolAtVertices, 8}}},
      {"a solver writing its field into the mesh, binary",
       dir / "field.meshb",
       binaryText(2, withField),
       withField,
       3,
       {{RmfSolAtVertices, 8}}},
      {"a mesher writing indented keywords, flat in 3-D",
       dir / "flat.mesh",
       asciiText(2, 3, flatIn3d, " "),
       flatIn3d,
       3,
       {}},
  };
  for (const Writer &w : writers) {
    SCOPED_TRACE(w.what);
    writeBytes(w.name, w.mesh);
    fixtures::Object object = fixtures::newObject();
    LumStatus status{};
    std::vector<LumKeywordLines> notKept = {{0, 0}};
    const std::string printed = capturedOutput([&] {
      EXPECT_EQ(lum_OpenMeshListingNotKept(object.get(), w.name.c_str(), &notKept, &status), LUM_SUCCESS);
    });
    EXPECT_EQ(std::string(status.message), "");
    EXPECT_EQ(printed, w.printed);
    EXPECT_EQ(notKept.size(), w.notKept.size());
    for (size_t k = 0; k < std::min(notKept.size(), w.notKept.size()); k++) {
      EXPECT_EQ(notKept[k].code, w.notKept[k].code);
      EXPECT_EQ(notKept[k].lines, w.notKept[k].lines);
    }
    expectReadWhole(object.get(), w.blocks, w.dim);
    if (w.solution.empty()) continue;
    const std::string sol = w.name.substr(0, w.name.rfind(".mesh")) + ".sol";
    writeBytes(sol, asciiText(2, w.dim, w.solution));
    EXPECT_EQ(lum_OpenSolution(object.get(), sol.c_str(), &status), LUM_SUCCESS) << status.message;
    expectFields(object.get(), w.solution.front(), w.dim);
  }
}
