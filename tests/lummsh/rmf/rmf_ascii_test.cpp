// The mapped ASCII reads (chunks on several threads, or token by token) against the stream's own reads:
// the same values, failures and messages on every fixture, the fuzz corpus and layouts written here.
#include "file_fixtures.h"
#include "lummsh/io/mesh_io.h"
#include "lummsh/rmf/rmf_ascii.h"
#include "lummsh/rmf/rmf_decimal.h"
#include "lummsh/rmf/rmf_file.h"
#include "lummsh/rmf/rmf_stream.h"
#include "mesh_fixtures.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstring>
#include <dirent.h>
#include <random>
#include <unistd.h>

namespace {

// Every section of a file read whole by block, each field into 8 bytes (int64_t or double): the values in
// hexadecimal, the result and what the library found besides; then the keywords outside the table.
std::string readEverySection(const std::string &name) {
  int version = 0, dim = 0;
  int64_t h = RmfOpenFile(name.c_str(), RmfRead, &version, &dim);
  if (!h) return "no open";
  std::string out;
  char text[160];
  for (int code = 1; code < RmfNbrKwd; code++) {
    int nbrTyp = 0, solSiz = 0, degree = 0, nbrNod = 0;
    std::vector<int> types(static_cast<size_t>(std::max(1, RmfGetNumberOfFieldTypes(h, code))));
    const int64_t lines = RmfGetKeywordInfo(h, code, &nbrTyp, &solSiz, types.data(), &degree, &nbrNod);
    RmfLineLayout layout;
    if (!lines || lines > 100000 ||
        !RmfExpandFormat(code, dim, version, version == 1 ? 32 : 64, nbrTyp, types.data(), nbrNod, 100000,
                         &layout) ||
        layout.letters.empty() || layout.letters.find_first_not_of("ir") != std::string::npos)
      continue;
    const size_t width = layout.letters.size();
    std::vector<uint64_t> values(width * static_cast<size_t>(lines), 0);
    std::vector<int> kinds(width);
    std::vector<void *> firsts(width), lasts(width);
    for (size_t f = 0; f < width; f++) {
      kinds[f] = layout.letters[f] == 'r' ? RmfDouble : RmfLong;
      firsts[f] = &values[f];
      lasts[f] = &values[width * static_cast<size_t>(lines - 1) + f];
    }
    const int ok = RmfReadBlock(h, code, 1, lines, 0, nullptr, nullptr, RmfArgList, kinds.data(), nullptr,
                                firsts.data(), lasts.data());
    snprintf(text, sizeof text, "%s %d error %d per line %d:", RmfKeywordTable[code][0], ok,
             RmfGetLastError(h), RmfGetNumbersPerLine(h));
    out += text;
    if (ok) // a failed read may have filled part of the arrays
      for (uint64_t v : values) out += " " + std::to_string(v);
    out += "\n"; // A line read goes on where the block read stopped.
    std::vector<int> ints(width + 1, 0);
    std::vector<double> reals(width + 1, 0.0);
    int reference = 0;
    if (ok)
      out += "next " + std::to_string(RmfReadLine(h, -code, ints.data(), reals.data(), &reference)) + " " +
             std::to_string(ints[0]) + " " + std::to_string(reals[0]) + "\n";
  }
  for (const RmfUnknownKeyword &keyword : RmfGetUnknownKeywords(h))
    out += "outside the table: " + keyword.text + " " + std::to_string(keyword.lines) + "\n";
  RmfCloseFile(h);
  return out;
}

// A mesh read through lum_OpenMesh: result, message, printed lines and every array read.
std::string readMesh(const std::string &name) {
  LumObject *o = nullptr;
  lum_NewInterface(&o);
  LumStatus status{};
  testing::internal::CaptureStdout();
  const int code = lum_OpenMesh(o, name.c_str(), &status);
  std::string out = std::to_string(code) + " " + status.message + testing::internal::GetCapturedStdout();
  char text[80];
  for (int v = 1; v <= o->Ver.nbr; v++) {
    snprintf(text, sizeof text, "%a %a %a %d\n", o->crdVer[3 * v], o->crdVer[3 * v + 1], o->crdVer[3 * v + 2],
             o->Ver.ref[v]);
    out += text;
  }
  for (const LumKind &kind : lumElementKinds()) {
    const LumEntityArrays &arrays = lum_Arrays(o, kind);
    for (int64_t e = 1; e <= arrays.nbr; e++) {
      for (int k = 0; k < kind.nodes; k++) out += std::to_string(arrays.nod[e * kind.nodes + k]) + " ";
      out += std::to_string(arrays.ref[e]) + "\n";
    }
  }
  lum_FreeInterface(&o);
  return out;
}

// Both reads with the mapping on (small chunks on `cores` threads) and off.
void expectSameReads(const std::string &name, const char *cores = "3") {
  SCOPED_TRACE(name);
  const int64_t share = RmfAsciiShareBytes;
  RmfAsciiShareBytes = 16;
  setenv("LUM_IDLE_CORES", cores, 1);
  const std::string mappedSections = readEverySection(name), mappedMesh = readMesh(name);
  unsetenv("LUM_IDLE_CORES");
  RmfAsciiShareBytes = share;
  RmfAllowMappedReads(false);
  const std::string streamSections = readEverySection(name), streamMesh = readMesh(name);
  RmfAllowMappedReads(true);
  EXPECT_EQ(mappedSections, streamSections);
  EXPECT_EQ(mappedMesh, streamMesh);
}

std::vector<std::string> filesIn(const std::string &folder) {
  std::vector<std::string> names;
  if (DIR *dir = opendir(folder.c_str())) {
    while (dirent *entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name.find(".mesh") != std::string::npos || name.find(".sol") != std::string::npos)
        names.push_back(folder + "/" + name);
    }
    closedir(dir);
  }
  return names;
}

const char *const HEADER = "MeshVersionFormatted 2\nDimension 3\n";
const char *const FOUR_VERTICES = "Vertices\n4\n0 0 0 1\n1 0 0 1\n0 1 0 1\n0 0 1 2\n";

TEST(AsciiReads, MappedReadsMatchTheStreamOnEveryFixture) {
  ScratchDir dir;
  // Layouts over lines, number forms, and the failures a section can meet.
  const std::vector<std::pair<std::string, std::string>> layouts = {
      {"gmsh", " MeshVersionFormatted 2\n Dimension\n 3\n Vertices\n 4\n                    0          "
               "0.28320757600098   1E-05      1\n   1 0 0 1\n 0 1 0 1\n 0 0 1 2\n Tetrahedra\n 1\n 1 2 3 4 "
               "1\n End\n"},
      {"across_lines", std::string(HEADER) + "Vertices 4 0 0 0\n1 1 0\n0 1 0 1 0 1\n0 1 0 0 1 2\n"
                                             "Tetrahedra\n1\n1 2\n3 4 1\nEnd\n"},
      {"blank_and_comments", std::string(HEADER) + FOUR_VERTICES +
                                 "\n# a comment\n\nTetrahedra\n2\n\n1 2 3 4 1\n\n"
                                 "2 3 4 1 5\n\n# done\nEnd\n"},
      {"comment_inside",
       std::string(HEADER) + FOUR_VERTICES + "Tetrahedra\n2\n1 2 3 4 1\n# no\n2 3 4 1 5\nEnd\n"},
      {"crlf", "MeshVersionFormatted 2\r\nDimension 3\r\nVertices\r\n4\r\n0 0 0 1\r\n1 0 0 1\r\n0 1 0 1\r\n"
               "0 0 1 2\r\nTetrahedra\r\n1\r\n1 2 3 4 1\r\nEnd\r\n"},
      {"glued", std::string(HEADER) + FOUR_VERTICES + "Tetrahedra\n1\n1 2 3-4 1\nEnd\n"},
      {"forms", std::string(HEADER) +
                    "Vertices\n4\n+1.5e3 -0 .25 +1\n1e400 1e-400 0x1p-2 1\nnan inf -inf 1\n"
                    "0.1000000000000000055511151231257827 3.4028235677973366e38 2 -2147483648\n"
                    "Edges\n1\n1 2 4294967298\nEnd\n"},
      {"hexadecimal", std::string(HEADER) + "Vertices\n2\n0 0 0 1\n0x1p-2 0 0 1\nEnd\n"},
      {"too_few", std::string(HEADER) + FOUR_VERTICES + "Tetrahedra\n2\n1 2 3 4 1\n2 3 4 1\nEnd\n"},
      {"numbers_after", std::string(HEADER) + FOUR_VERTICES +
                            "Triangles\n2\n1 2 3 4 5 6 7 8 9 10 11\n"
                            "1 2 3 4 5 6 7 8 9 10 11\nEnd\n"},
      {"glued_to_the_last",
       std::string(HEADER) + FOUR_VERTICES + "Tetrahedra\n2\n1 2 3 4 1\n2 3 4 1 7abc\nEnd\n"},
      {"exponent_ending_the_vertices", std::string(HEADER) + "Vertices\n2\n0 0 0 1\n1 0 0 1e3\nEnd\n"},
      {"hexadecimal_last_at_the_end", std::string(HEADER) + FOUR_VERTICES + "Edges\n1\n1 2 0x10"},
      {"number_glued_after",
       std::string(HEADER) + FOUR_VERTICES + "Tetrahedra\n2\n1 2 3 4 1\n2 3 4 1 5-9\nEnd\n"},
      {"one_number_after",
       std::string(HEADER) + FOUR_VERTICES + "Tetrahedra\n2\n1 2 3 4 1\n2 3 4 1 5 9\nEnd\n"},
      {"sign_after", std::string(HEADER) + FOUR_VERTICES + "Tetrahedra\n1\n1 2 3 4 1\n+\nEnd\n"},
      {"word_after",
       std::string(HEADER) + FOUR_VERTICES + "Tetrahedra\n1\n1 2 3 4 1\nSomething\n5 6 7\nEnd\n"},
      {"ordering", std::string(HEADER) + "Vertices\n6\n0 0 0 1\n1 0 0 1\n0 1 0 1\n0.5 0 0 1\n0.5 0.5 0 1\n"
                                         "0 0.5 0 1\nTrianglesP2\n1\n1 2 3 5 6 4 9\nTrianglesP2Ordering\n6\n"
                                         "2 0 0\n0 2 0\n0 0 2\n1 1 0\n0 1 1\n1 0 1\nEnd\n"},
      {"no_end", std::string(HEADER) + FOUR_VERTICES + "Tetrahedra\n1\n1 2 3 4 1"},
      {"solution.sol",
       std::string(HEADER) + "SolAtVertices\n4\n2 1 2\n1 0 0 1\n2 0 1 0\n3 1 0 0\n4 1 1 1\nEnd\n"},
  };
  std::vector<std::string> names;
  for (const auto &[stem, text] : layouts) {
    names.push_back(dir / (stem.find(".sol") != std::string::npos ? stem : stem + ".mesh"));
    writeBytes(names.back(), text);
  }
  // A grid of tetrahedra over many chunks, with two numbers beyond 32 bits far apart.
  std::string grid = std::string(HEADER) + "Vertices\n1000\n";
  for (int v = 0; v < 1000; v++)
    grid +=
        std::to_string(v % 10) + " " + std::to_string(v / 10 % 10) + " " + std::to_string(v / 100) + " 0\n";
  grid += "Tetrahedra\n3000\n";
  for (int t = 0; t < 3000; t++)
    grid += std::to_string(t % 997 + 1) + " " + (t == 2100 ? "8589934593" : std::to_string(t % 991 + 2)) +
            " " + std::to_string(t % 983 + 3) + " " + std::to_string(t % 977 + 4) +
            (t == 1700 ? " 4294967296\n" : " 1\n");
  grid += "End\n";
  names.push_back(dir / "grid.mesh");
  writeBytes(names.back(), grid);
  // Reals in the forms writers print them: short and long, with and without exponents, far and near zero.
  std::string reals = std::string(HEADER) + "Vertices\n3000\n";
  const char *const forms[] = {"%.14G", "%.17g", "%.9g", "%.3e", "%.0f", "%.20f"};
  char text[120];
  for (int v = 0; v < 3000; v++) {
    for (int c = 0; c < 3; c++) {
      const double x = std::sin(v * 3.0 + c) * std::pow(10.0, v % 61 - 30);
      snprintf(text, sizeof text, forms[(v + c) % 6], x);
      reals += std::string(text) + " ";
    }
    reals += "1\n";
  }
  names.push_back(dir / "reals.mesh");
  writeBytes(names.back(), reals + "End\n");
  // Integers of every width up to eleven digits, signed and zero-led, at every offset of a line.
  std::string integers = std::string(HEADER) + FOUR_VERTICES + "Edges\n2000\n";
  for (int e = 0; e < 2000; e++) {
    integers += std::string(static_cast<size_t>(e % 37), ' ');
    for (int c = 0; c < 3; c++) {
      const int64_t magnitude = (e * 7919 + c * 104729) % std::max<int64_t>(1, int64_t(1) << (e % 36));
      integers += (e % 11 == 5 && c == 1   ? "-"
                   : e % 13 == 3 && c == 2 ? "000"
                                           : "") +
                  std::to_string(magnitude) + (c < 2 ? " " : "\n");
    }
  }
  names.push_back(dir / "integers.mesh");
  writeBytes(names.back(), integers + "End\n");
  for (const std::string &folder :
       {std::string(LUM_SOURCE_DIR) + "/tests/fuzz/corpus", std::string(LUM_TEST_DATA)})
    for (const std::string &name : filesIn(folder)) names.push_back(name);
  for (const std::string &name : names) expectSameReads(name);
}

// Long element sections, read many kilobytes of whole lines at a time while they hold only digits and white
// space, with one line that breaks that rule at the start, in the middle or at the end: the same values,
// failures and messages as the stream, on one thread and on three.
TEST(AsciiReads, LongIntegerSectionsMatchTheStreamWhateverOneLineHolds) {
  ScratchDir dir;
  const int tetrahedra = 12000;
  // Line t of the section with the change `kind` at line `at`.
  auto line = [](int t, int at, const std::string &kind) {
    const int a = t % 997 + 1, b = t * 7 % 991 + 2, c = t * 13 % 983 + 3, d = t * 31 % 977 + 4;
    const std::string rest = " " + std::to_string(b) + (t % 3 ? " " : "\t") + std::to_string(c) + " " +
                             std::to_string(d) + " " + std::to_string(t % 4);
    const std::string text = std::string(static_cast<size_t>(t % 5), ' ') + std::to_string(a) + rest;
    if (t != at) return text + "\n";
    if (kind == "negative") return "-" + std::to_string(a) + rest + "\n";
    if (kind == "nine_digits") return "123456789" + rest + "\n";
    if (kind == "eight_digits") return "12345678" + rest + "\n";
    if (kind == "two_then_blank") return text + " " + text + "\n\n";
    if (kind == "blank") return text + "\n\n";
    if (kind == "split") return text + "\n1 2 3\n4 5\n";
    if (kind == "two_on_one") return text + " 1 2 3 4 5\n";
    if (kind == "crlf") return text + "\r\n";
    if (kind == "zeros") return "0000001" + rest + "\n";
    if (kind == "letter") return text + "x\n";
    if (kind == "short") return std::to_string(a) + "\n";
    return text + "\n";
  };
  const std::vector<std::string> kinds = {"plain", "negative", "nine_digits", "eight_digits",
                                          "blank", "split",    "two_on_one",  "two_then_blank",
                                          "crlf",  "zeros",    "letter",      "short"};
  for (const std::string &kind : kinds)
    for (int at : {1, 2, tetrahedra / 2 + 7, tetrahedra - 1, tetrahedra}) {
      if (kind == "plain" && at > 1) continue;
      std::string text = std::string(HEADER) + "Vertices\n1000\n";
      for (int v = 0; v < 1000; v++)
        text += std::to_string(v % 10) + " " + std::to_string(v / 10 % 10) + " " + std::to_string(v / 100) +
                " 0\n";
      text += "Tetrahedra\n" + std::to_string(tetrahedra) + "\n";
      for (int t = 1; t <= tetrahedra; t++) text += line(t, at, kind);
      const std::string name = dir / (kind + "_" + std::to_string(at) + ".mesh");
      writeBytes(name, text + "Triangles\n2\n1 2 3 1\n2 3 4 1\nEnd\n");
      expectSameReads(name, "1");
      expectSameReads(name, "3");
    }
}

// One real of many forms in the middle of a long vertex section, where the coordinates are read from their
// known extent: the same values, failures and messages as the stream.
TEST(AsciiReads, RealFormsAmidLongVertexSectionsMatchTheStream) {
  ScratchDir dir;
  const std::vector<std::string> forms = {"12345678.1234567890123456",
                                          "1234567.123456789012",
                                          "12345678.12345678901",
                                          "1.2.3",
                                          "12a",
                                          "-.5",
                                          "5.",
                                          "-0",
                                          "0.000",
                                          "-12345678.9",
                                          "123456789.5",
                                          "1.12345678901234567",
                                          "00000000000000000001.5",
                                          ".",
                                          "-",
                                          "1-2",
                                          "--1",
                                          "1..2",
                                          ".e5",
                                          "1.5e",
                                          "1.5E+3",
                                          "9007199254740993",
                                          "9007199254740993.5",
                                          "0.1000000000000000055511151231257827",
                                          "-0.013157894736842",
                                          "99999999.9999999999",
                                          "0.059240627893714003",
                                          "-0.99824373176432002",
                                          "0.0000000000000000001",
                                          "0.000000000000000012",
                                          "1.00000000000000000"};
  for (size_t i = 0; i < forms.size(); i++) {
    std::string text = std::string(HEADER) + "Vertices\n2000\n";
    for (int v = 0; v < 2000; v++) {
      char line[120];
      snprintf(line, sizeof line, " %20.14G %25.14G %25.14G %6d\n", v / 7.0, -v / 13.0, 1e-3 * v, v % 3);
      text += v == 1000 ? " 1 " + forms[i] + " 3 1\n" : line;
    }
    const std::string name = dir / ("form" + std::to_string(i) + ".mesh");
    writeBytes(name, text + "End\n");
    expectSameReads(name, "1");
  }
}

TEST(AsciiReads, RealsBeyondTheRangeReadAsScanfReadsThem) {
  for (const char *text :
       {"1e400", "-1e400", "1e-400", "-1e-400", "123456789e300", "0.000001e-320", "-0.00e999",
        "1000000000000000000000000000000000000000000000000000000e300", "2e-324", "3e38", "1e39", "-1e-50",
        "+1e999", "0.0000000000000000000000000000000000000000000000001e-300"}) {
    SCOPED_TRACE(text);
    const char *end = text + strlen(text);
    double d = 0;
    float f = 0;
    size_t used = 0;
    ASSERT_TRUE(RmfParseNumber(text, end, true, &d, &used));
    EXPECT_EQ(used, strlen(text));
    const double expectedDouble = strtod(text, nullptr);
    EXPECT_EQ(memcmp(&d, &expectedDouble, sizeof d), 0) << d;
    ASSERT_TRUE(RmfParseNumber(text, end, true, &f, &used));
    const float expectedFloat = strtof(text, nullptr);
    EXPECT_EQ(memcmp(&f, &expectedFloat, sizeof f), 0) << f;
  }
}

// Reals of up to nineteen digits and ties, subnormals and range ends, read from a file on the mapped path:
// every value as strtod gives it, bit for bit.
TEST(AsciiReads, LongDecimalsReadAsStrtodReadsThem) {
  std::vector<std::string> texts = {"9007199254740993",
                                    "9007199254740995",
                                    "18014398509481986",
                                    "18014398509481990",
                                    "4503599627370496.5",
                                    "4503599627370497.5",
                                    "-4503599627370497.5",
                                    "0.30000000000000004",
                                    "0.1000000000000000055511151231257827",
                                    "9999999999999999999",
                                    "9999999999999999999e-19",
                                    "1.8446744073709551615e19",
                                    "12345678901234567e-19",
                                    "12345678901234567e19",
                                    "2.2250738585072011e-308",
                                    "2.2250738585072014e-308",
                                    "4.9406564584124654e-324",
                                    "2.4703282292062327e-324",
                                    "1.7976931348623157e308",
                                    "1.7976931348623159e308",
                                    "-0.0000000000000000000",
                                    "1e-19",
                                    "1e22",
                                    "1e23",
                                    "0.018181818181818181",
                                    "-6.1232339957368E-17",
                                    "00000000000000000000000000000000012345678901234567"};
  std::mt19937_64 random(7);
  char text[64];
  for (int k = 0; k < 20000; k++) {
    const int digits = 16 + k % 4; // 16 to 19 significant digits, the point anywhere, exponents near zero
    const uint64_t mantissa =
        rmf_decimal::POWERS_OF_TEN[digits - 1] + random() % (9 * rmf_decimal::POWERS_OF_TEN[digits - 1]);
    std::string number = std::to_string(mantissa);
    const int point = static_cast<int>(random() % static_cast<uint64_t>(digits + 1));
    number.insert(static_cast<size_t>(point), ".");
    const int exponent = static_cast<int>(random() % 61) - 30;
    snprintf(text, sizeof text, "%s%se%d", k % 5 ? "" : "-", number.c_str(), exponent);
    texts.push_back(text);
  }
  for (int k = 0; k < 2000; k++) { // the forms writers use, over the whole range
    const double x =
        std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 2100) - 1100);
    snprintf(text, sizeof text, k % 2 ? "%.17g" : "%.16e", x);
    texts.push_back(text);
  }
  std::string file = std::string(HEADER) + "Vertices\n" + std::to_string(texts.size()) + "\n";
  for (const std::string &t : texts) file += t + " 0 0 1\n";
  ScratchDir dir;
  writeBytes(dir / "long.mesh", file + "End\n");
  // Read by the library (the mesh reader refuses the coordinate that overflows to infinity).
  for (const char *cores : {"1", "3"}) {
    SCOPED_TRACE(cores);
    setenv("LUM_IDLE_CORES", cores, 1);
    int version = 0, dim = 0;
    const int64_t h = RmfOpenFile((dir / "long.mesh").c_str(), RmfRead, &version, &dim);
    ASSERT_NE(h, 0);
    const int64_t n = RmfGetKeywordInfo(h, RmfVertices);
    ASSERT_EQ(n, static_cast<int64_t>(texts.size()));
    std::vector<double> xyz(3 * static_cast<size_t>(n));
    std::vector<int> refs(static_cast<size_t>(n));
    ASSERT_EQ(RmfReadBlock(h, RmfVertices, 1, n, 0, nullptr, nullptr, RmfDoubleVec, 3, &xyz.front(),
                           &xyz[xyz.size() - 3], RmfInt, &refs.front(), &refs.back()),
              1);
    RmfCloseFile(h);
    for (size_t v = 0; v < texts.size(); v++) {
      const double expected = strtod(texts[v].c_str(), nullptr);
      EXPECT_EQ(memcmp(&xyz[3 * v], &expected, sizeof expected), 0)
          << texts[v] << " read " << xyz[3 * v] << " for " << expected;
    }
  }
  unsetenv("LUM_IDLE_CORES");
}

TEST(AsciiReads, ChunkedReadsFindTheFirstWideNumberAndTheSectionEnds) {
  ScratchDir dir;
  std::string text = std::string(HEADER) + FOUR_VERTICES + "Edges\n400\n";
  for (int e = 0; e < 400; e++)
    text += e == 300 ? "1 4294967297 7\n" : e == 250 ? "1 2 -4294967296\n" : "1 2 3\n";
  text += "\nCorners\n1\n4\n";
  writeBytes(dir / "e.mesh", text);
  const int64_t share = RmfAsciiShareBytes;
  RmfAsciiShareBytes = 64;
  setenv("LUM_IDLE_CORES", "4", 1);
  int version = 0, dim = 0;
  int64_t h = RmfOpenFile((dir / "e.mesh").c_str(), RmfRead, &version, &dim);
  ASSERT_NE(h, 0);
  std::vector<int> edges(3 * 400);
  EXPECT_EQ(RmfReadBlock(h, RmfEdges, 1, 400, 0, nullptr, nullptr, RmfIntVec, 3, &edges[0], &edges[3 * 399]),
            1);
  int64_t line = 0, value = 0;
  int field = 0;
  ASSERT_EQ(RmfGetNarrowedValue(h, &line, &field, &value), 1);
  EXPECT_EQ(line, 251);
  EXPECT_EQ(field, 2);
  EXPECT_EQ(value, -4294967296);
  EXPECT_EQ(edges[3 * 300 + 1], 1); // the low 32 bits
  int corner = 0;
  EXPECT_EQ(RmfReadBlock(h, RmfCorners, 1, 1, 0, nullptr, nullptr, RmfInt, &corner, &corner), 1);
  EXPECT_EQ(corner, 4);
  EXPECT_EQ(RmfGetNarrowedValue(h, &line, &field, &value), 0);
  RmfCloseFile(h);
  unsetenv("LUM_IDLE_CORES");
  RmfAsciiShareBytes = share;
}

// A vertex reference that is no 32-bit integer is refused by every way an ASCII section is read: line by line
// on one thread, in chunks on several, token by token (records across lines) and through the stream when
// the file is not mapped. A wide one is named as such; a real number (TetGen writes a point attribute there,
// 1e3 and .5 are ones too) is named as a real, an infinity or a NaN as not finite, and an integer beyond
// 64 bits as too large; the largest and smallest 32-bit references still read.
TEST(AsciiReads, VertexReferencesOtherThan32BitIntegersAreRefusedByEveryRead) {
  ScratchDir dir;
  const int n = 3000;
  // Vertex `at` takes the reference `reference`; records on one line each, or split over two lines.
  auto file = [&](int at, const std::string &reference, bool split) {
    std::string text = "MeshVersionFormatted 2\nDimension 3\nVertices\n" + std::to_string(n) + "\n";
    for (int v = 1; v <= n; v++)
      text += std::to_string(v % 7) + " 0." + std::to_string(v) + (split ? "\n" : " ") + "1e-3 " +
              (v == at ? reference : std::to_string(v % 5)) + "\n";
    return text + "Edges\n1\n1 2 0\nEnd\n";
  };
  struct Path {
    const char *what;
    bool split, mapped;
    const char *cores;
    int64_t shareBytes;
  };
  const Path paths[] = {{"lines, one thread", false, true, "1", RmfAsciiShareBytes},
                        {"lines, chunks on four threads", false, true, "4", 256},
                        {"tokens", true, true, "1", RmfAsciiShareBytes},
                        {"stream", false, false, "1", RmfAsciiShareBytes}};
  struct Case {
    int at;
    const char *reference;
    const char *refused;   // the number named by the refusal; null: read
    const char *what = ""; // what the record holds; empty: a number beyond 32 bits
  };
  const char *real = "a real number where an integer is expected";
  const char *notFinite = "a number that is not finite", *tooLarge = "an integer too large";
  const Case cases[] = {{2500, "3000000000", "3000000000"},
                        {1, "-4294967297", "-4294967297"},
                        {n, "2147483648", "2147483648"},
                        {1700, "99999999999999", "99999999999999"},
                        {2500, "2147483647", nullptr},
                        {2500, "-2147483648", nullptr},
                        {2500, "0.25", "0.25", real},
                        {n, "7.0", "7.0", real},
                        {1, "-1e-3", "-1e-3", real},
                        {2500, "1e3", "1e3", real},
                        {n, "1.5e3", "1.5e3", real},
                        // Numbers that no integer read starts: named as what they are.
                        {2500, ".5", ".5", real},
                        {n, "-.5e1", "-.5e1", real},
                        {1, "inf", "inf", notFinite},
                        {2500, "-nan", "-nan", notFinite},
                        {n, "+Infinity", "+Infinity", notFinite},
                        {1700, "99999999999999999999", "99999999999999999999", tooLarge},
                        {n, "-9223372036854775809", "-9223372036854775809", tooLarge}};
  const int64_t share = RmfAsciiShareBytes;
  const std::string name = dir / "v.mesh";
  for (const Path &path : paths)
    for (const Case &c : cases) {
      SCOPED_TRACE(std::string(path.what) + ", " + c.reference + " at " + std::to_string(c.at));
      writeBytes(name, file(c.at, c.reference, path.split));
      setenv("LUM_IDLE_CORES", path.cores, 1);
      RmfAsciiShareBytes = path.shareBytes;
      RmfAllowMappedReads(path.mapped);
      fixtures::Object mesh = fixtures::newObject();
      LumStatus status{};
      const int code = lum_OpenMesh(mesh.get(), name.c_str(), &status);
      RmfAllowMappedReads(true);
      RmfAsciiShareBytes = share;
      unsetenv("LUM_IDLE_CORES");
      const std::string at = std::to_string(c.at);
      if (c.refused) {
        EXPECT_EQ(code, LUM_FAILURE);
        EXPECT_EQ(std::string(status.message),
                  "Error while reading Vertices in mesh file " + name +
                      (*c.what ? ": record " + at + " holds \"" + c.refused + "\", " + c.what + "\n"
                               : ": number " + std::string(c.refused) + " of line " + at +
                                     " does not fit in 32 bits\n"));
        EXPECT_EQ(mesh->Ver.nbr, 0);
      } else {
        ASSERT_EQ(code, LUM_SUCCESS) << status.message;
        EXPECT_EQ(mesh->Ver.ref[c.at], std::stoi(c.reference));
        EXPECT_EQ(mesh->Ver.ref[c.at - 1], (c.at - 1) % 5);
        EXPECT_EQ(mesh->Edg.nbr, 1);
      }
    }
}

TEST(AsciiReads, AFileThatShrinksWhileMappedFailsTheRead) {
  ScratchDir dir;
  std::string text = std::string(HEADER) + FOUR_VERTICES + "Edges\n20000\n";
  for (int e = 0; e < 20000; e++) text += "1 2 3\n";
  text += "End\n";
  std::vector<int> edges(3 * 20000);
  const int64_t share = RmfAsciiShareBytes;
  // On one thread the read meets the zeros past the new end; on four, the chunks past it are touched at once
  // (SIGBUS).
  for (const char *cores : {"1", "4"}) {
    SCOPED_TRACE(cores);
    setenv("LUM_IDLE_CORES", cores, 1);
    RmfAsciiShareBytes = 4096;
    writeBytes(dir / "e.mesh", text);
    int version = 0, dim = 0;
    int64_t h = RmfOpenFile((dir / "e.mesh").c_str(), RmfRead, &version, &dim);
    ASSERT_NE(h, 0);
    // Another program rewrites the file in place: its pages past the new end are gone from the mapping.
    ASSERT_EQ(truncate((dir / "e.mesh").c_str(), 50000), 0);
    EXPECT_EQ(
        RmfReadBlock(h, RmfEdges, 1, 20000, 0, nullptr, nullptr, RmfIntVec, 3, &edges[0], &edges[3 * 19999]),
        0);
    EXPECT_EQ(RmfGetLastError(h), -48);
    RmfCloseFile(h);
  }
  unsetenv("LUM_IDLE_CORES");
  RmfAsciiShareBytes = share;
  // The handler is gone with the mapping: a later file reads as usual.
  writeBytes(dir / "e.mesh", text);
  int version = 0, dim = 0;
  int64_t h = RmfOpenFile((dir / "e.mesh").c_str(), RmfRead, &version, &dim);
  ASSERT_NE(h, 0);
  EXPECT_EQ(
      RmfReadBlock(h, RmfEdges, 1, 20000, 0, nullptr, nullptr, RmfIntVec, 3, &edges[0], &edges[3 * 19999]),
      1);
  RmfCloseFile(h);
}

} // namespace
