// The readers of typed text: one number per edit (whole text, finite, in range, decimal comma where the
// field takes it) and the counted integer lists, with their exact refusal lines.
#include "gui/typed_number.h"
#include "viewer/typed_list.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

namespace {

template <class Fn> std::string printed(Fn read) {
  testing::internal::CaptureStdout();
  read();
  return testing::internal::GetCapturedStdout();
}

// The refusal line of `text` in `field`: the text quoted, or the word empty for an edit of blanks only.
std::string refusal(const char *field, const std::string &text, const std::string &expected) {
  const bool blank = text.find_first_not_of(' ') == std::string::npos;
  return "  %% WARNING: " + std::string(field) + ": " + (blank ? "empty" : "\"" + text + "\"") + " is not " +
         expected + ", nothing changed \n";
}

} // namespace

TEST(TypedNumber, RealsAreOneFiniteNumberOrRefusedWithFieldAndText) {
  const struct {
    const char *text;
    double value;
  } accepted[] = {{"2.25", 2.25}, {"  -3 ", -3}, {"+.5", 0.5}, {"1e3", 1000}, {"7.", 7}, {"0,5", 0.5}};
  for (const auto &c : accepted) {
    double v = -1;
    EXPECT_EQ(printed([&] { EXPECT_TRUE(lumReadTypedReal(nullptr, {"X"}, c.text, &v)); }), "") << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
  for (const char *text : {"abc", "1e999", "-1e999", "nan", "inf", "0x10", "1.5.5", "2;3", "1 2", "", " ",
                           "7x", "1,5,5", "e5", "--1"}) {
    double v = 42;
    EXPECT_EQ(printed([&] { EXPECT_FALSE(lumReadTypedReal(nullptr, {"Coord x"}, text, &v)); }),
              refusal("Coord x", text, "a finite number"))
        << text;
    EXPECT_EQ(v, 42) << text << ": the value stays";
  }
  // Without the decimal comma a comma is refused; a range names its bounds; a long text is cut.
  double v = 42;
  EXPECT_EQ(printed([&] {
              EXPECT_FALSE(lumReadTypedReal(nullptr, {"P", false}, "0,5", &v));
            }),
            refusal("P", "0,5", "a finite number"));
  // Bounds are written as they would be typed: whole ones in full, others with six significant digits.
  const struct {
    double lo, hi;
    const char *text, *expected;
  } ranges[] = {{0, 10, "11", "a number from 0 to 10"},
                {0, 2147483647, "-1", "a number from 0 to 2147483647"},
                {-1e14, 1e14, "2e14", "a number from -100000000000000 to 100000000000000"},
                {0.5, 2.25, "3", "a number from 0.5 to 2.25"},
                {1e-9, 179, "180", "a number from 1e-09 to 179"},
                {-FLT_MAX, FLT_MAX, "1e39", "a number from -3.40282e+38 to 3.40282e+38"}};
  for (const auto &r : ranges)
    EXPECT_EQ(printed([&] {
                EXPECT_FALSE(lumReadTypedReal(nullptr, {"Count", true, r.lo, r.hi}, r.text, &v));
              }),
              refusal("Count", r.text, r.expected));
  const std::string pasted(5000, '9');
  EXPECT_EQ(
      printed([&] { EXPECT_FALSE(lumReadTypedReal(nullptr, {"P"}, QString::fromStdString(pasted), &v)); }),
      refusal("P", std::string(40, '9') + "...", "a finite number"));
  EXPECT_EQ(v, 42);
  // Single precision: beyond its range is refused rather than made infinite; cut-offs take "inf".
  float f = 1;
  EXPECT_FALSE(printed([&] { EXPECT_FALSE(lumReadTypedFloat(nullptr, "Pal Max", "1e39", &f)); }).empty());
  EXPECT_EQ(f, 1);
  EXPECT_TRUE(lumReadTypedFloat(nullptr, "Cutoff below", "-inf", &f, true));
  EXPECT_EQ(f, -INFINITY);
  EXPECT_EQ(printed([&] { EXPECT_FALSE(lumReadTypedFloat(nullptr, "Cutoff below", "nan", &f, true)); }),
            refusal("Cutoff below", "nan", "a number from -3.40282e+38 to 3.40282e+38, -inf or inf"));
}

// A value in force is shown as its reader reads it back: six significant digits where they do, else as
// many as it takes (17 at most for a double, 9 for a value kept in single precision).
TEST(TypedNumber, ValuesInForceAreShownAsTheyReadBack) {
  const struct {
    double value;
    const char *shown;
  } doubles[] = {{0.5, "0.5"},
                 {-3, "-3"},
                 {1e6, "1e+06"},
                 {1e308, "1e+308"},
                 {0.1, "0.1"},
                 {INFINITY, "inf"},
                 {-INFINITY, "-inf"},
                 {1.0 / 3, "0.3333333333333333"},
                 {1.2345678, "1.2345678"},
                 {-2.5e-300, "-2.5e-300"},
                 {0.1234567890123456789, "0.12345678901234568"}};
  for (const auto &c : doubles) EXPECT_EQ(lumExactNumber(c.value).toStdString(), c.shown);
  const struct {
    float value;
    const char *shown;
  } floats[] = {{0.5f, "0.5"},
                {0.1f, "0.1"},
                {1.0f / 3, "0.33333334"},
                {0.7071068f, "0.7071068"},
                {FLT_MAX, "3.402823466e+38"},
                {-1e-40f, "-9.99995e-41"}};
  for (const auto &c : floats) EXPECT_EQ(lumExactNumber(c.value).toStdString(), c.shown);
  // Every one reads back, through the reader of its precision, as the value itself.
  float largest = 0;
  EXPECT_TRUE(lumReadTypedFloat(nullptr, "X", lumExactNumber(-FLT_MAX), &largest));
  EXPECT_EQ(largest, -FLT_MAX);
  for (double v = 1e-7; v < 1e7; v *= 1.37) {
    double d = 0;
    float f = 0;
    EXPECT_TRUE(lumReadTypedReal(nullptr, {"X"}, lumExactNumber(v), &d));
    EXPECT_EQ(d, v);
    EXPECT_TRUE(lumReadTypedFloat(nullptr, "X", lumExactNumber(static_cast<float>(-v)), &f));
    EXPECT_EQ(f, static_cast<float>(-v));
  }
}

TEST(TypedNumber, IntegersAreWholeBase10NumbersInRange) {
  int v = 0;
  EXPECT_TRUE(lumReadTypedInt(nullptr, "New reference", " -7 ", &v));
  EXPECT_EQ(v, -7);
  EXPECT_TRUE(lumReadTypedInt(nullptr, "New reference", "2147483647", &v));
  EXPECT_EQ(v, 2147483647);
  for (const char *text : {"abc", "1.5", "99999999999", "2147483648", "7x", "", " ", "0x10", "1,5", "1e3"}) {
    v = 42;
    EXPECT_EQ(printed([&] { EXPECT_FALSE(lumReadTypedInt(nullptr, "New reference", text, &v)); }),
              refusal("New reference", text, "an integer from -2147483648 to 2147483647"))
        << text;
    EXPECT_EQ(v, 42) << text;
  }
  EXPECT_EQ(printed([&] { EXPECT_FALSE(lumReadTypedInt(nullptr, "Into Vertex", "0", &v, 1, 9)); }),
            refusal("Into Vertex", "0", "an integer from 1 to 9"));
}

TEST(TypedList, ListsAreCountedBeforeTheyAreMade) {
  LumTypedList list = lumReadTypedList(nullptr, "L", "1,3-5 9", 0);
  EXPECT_FALSE(list.refused);
  EXPECT_EQ(list.count, 5);
  EXPECT_EQ(list.values, (std::vector<int>{1, 3, 4, 5, 9}));
  EXPECT_EQ(lumReadTypedList(nullptr, "L", "", 0).count, 0);
  // A list is refused for its length only far past the mesh: beyond twice the entities of the kind listed,
  // and beyond 2^20 values. Each row: exactly the most a list may name, then one more; a list a little past
  // the mesh is read whole.
  const struct {
    int64_t entities;
    const char *text;
    bool refused;
    int64_t count, bound;
  } bounds[] = {{0, "1-1048576", false, 1048576, 0},
                {0, "1-1048577", true, 1048577, 1048576},
                {1000, "1-1048577", true, 1048577, 1048576},
                {600000, "1-1200000", false, 1200000, 0},
                {600000, "1-1200001", true, 1200001, 1200000},
                {1098162, "1-1098162", false, 1098162, 0},
                {1098162, "1-1098163", false, 1098163, 0},
                {1098162, "1-1098162,7", false, 1098163, 0},
                {1098162, "1-2196324", false, 2196324, 0},
                {1098162, "1-2196325", true, 2196325, 2196324},
                {1098162, "1-2000000000", true, 2000000000, 2196324},
                {2147483647, "0-1500000000,0-1500000000", true, 3000000002, 2147483646}};
  for (const auto &b : bounds) {
    const std::string out = printed([&] { list = lumReadTypedList(nullptr, "L", b.text, b.entities); });
    EXPECT_EQ(list.refused, b.refused) << b.text;
    EXPECT_EQ(list.count, b.count) << b.text;
    EXPECT_EQ(list.values.size(), b.refused ? 0u : static_cast<size_t>(b.count)) << b.text;
    EXPECT_EQ(out, b.refused
                       ? "  %% WARNING: L: " + std::to_string(b.count) + " numbers typed, at most " +
                             std::to_string(b.bound) + " are read: the list is refused, nothing changed \n"
                       : "")
        << b.text;
  }
  // A list past the mesh keeps its values as typed: the caller handles those past the count.
  list = lumReadTypedList(nullptr, "L", "1098161-1098163,7", 1098162);
  EXPECT_EQ(list.values, (std::vector<int>{1098161, 1098162, 1098163, 7}));
}

// Digits, blanks, commas and dashes only: the range parser would read "1.5" as 1 to 5 and "abc" as 0.
TEST(TypedList, OtherCharactersRefuseTheList) {
  const struct {
    const char *text;
    std::vector<int> values;
  } accepted[] = {{"1-3,7 9", {1, 2, 3, 7, 9}}, {"  2\t4 ", {2, 4}}, {"-3--1", {-3, -2, -1}}, {"", {}}};
  for (const auto &a : accepted) {
    LumTypedList list;
    EXPECT_EQ(printed([&] { list = lumReadTypedList(nullptr, "Indices of triangles", a.text, 50); }), "")
        << a.text;
    EXPECT_FALSE(list.refused) << a.text;
    EXPECT_EQ(list.values, a.values) << a.text;
  }
  const std::string pasted = "1," + std::string(60, '7') + "x";
  for (const std::string text :
       {"1.5", "3/7", "1e9", "abc", "0x10", "1;2", "3:5", "+4", "2 - 10a", pasted.c_str()}) {
    LumTypedList list;
    const std::string out =
        printed([&] { list = lumReadTypedList(nullptr, "Indices of triangles", text, 50); });
    const std::string shown = text.size() > 40 ? text.substr(0, 40) + "..." : text;
    EXPECT_EQ(out,
              "  %% WARNING: Indices of triangles: \"" + shown +
                  "\" is not a list of integers (digits, blanks, commas and dashes), nothing changed \n");
    EXPECT_TRUE(list.refused) << text;
    EXPECT_TRUE(list.values.empty()) << text;
  }
}
