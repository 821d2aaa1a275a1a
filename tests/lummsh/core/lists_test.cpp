/*
 * Tests the chunked IntList and DoubleList, ParseIntRangeList with its counting twin
 * CountIntRangeList, ParseDoubleList, NextToken and CompareIntTuples. Lists grow in chunks of
 * LUM_LIST_CHUNK values: the head is the newest chunk and older chunks hang off previous. That is
 * why ParseDoubleList returns the newest chunk's values first, while IntListToArray restores
 * insertion order. parseInts turns the parser result into a vector and checks that null comes back
 * exactly when the count is zero.
 */
#include "lummsh/lummsh.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<int> parseInts(const char *text) {
  int count = -1;
  int *values = ParseIntRangeList(text, &count);
  std::vector<int> result(values, values + count);
  EXPECT_EQ(values == nullptr, count == 0) << text;
  free(values);
  return result;
}

TEST(IntList, AppendsAcrossChunksInOrder) {
  IntList *list = nullptr;
  for (int i = 0; i < 1500; i++) list = AddIntToList(i, list);
  EXPECT_EQ(list->count, 1500 - LUM_LIST_CHUNK); // the 1025th value opened a chunk in front
  ASSERT_NE(list->previous, nullptr);
  EXPECT_EQ(list->previous->count, LUM_LIST_CHUNK);
  EXPECT_EQ(GetIntListSize(list), 1500);
  int count = 0;
  int *values = IntListToArray(list, &count);
  ASSERT_EQ(count, 1500);
  for (int i = 0; i < 1500; i++) ASSERT_EQ(values[i], i);
  free(values);
  EXPECT_EQ(FreeIntList(list), 0);
  EXPECT_EQ(IntListToArray(nullptr, &count), nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(GetIntListSize(nullptr), 0);
}

TEST(ParseIntRangeList, ExamplesOfTheListSyntax) {
  struct Case {
    const char *text;
    std::vector<int> values;
  };
  // The cases show that a reversed range, a trailing dash and a newline yield nothing, and that
  // ':' also works as a range sign. Spaces around '-' split it into its own token, which reads as
  // 0. An upper bound past INT_MAX stops at 2147483647.
  const Case cases[] = {
      {"1,2-10,150", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 150}},
      {"3 6 8 9 10", {3, 6, 8, 9, 10}},
      {"", {}},
      {" , ,", {}},
      {"10-2", {}},
      {"4-4", {4}},
      {"5-", {}},
      {"7:9", {7, 8, 9}},
      {"-3--1", {-3, -2, -1}},
      {"-5", {-5}},
      {"2 - 10", {2, 0, 10}},
      {"abc", {0}},
      {"x5", {0, 1, 2, 3, 4, 5}},
      {"4\n", {}},
      {"1-3,2", {1, 2, 3, 2}},
      {"2147483646-99999999999", {2147483646, 2147483647}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(parseInts(c.text), c.values) << '"' << c.text << '"';
    EXPECT_EQ(CountIntRangeList(c.text), static_cast<int64_t>(c.values.size())) << '"' << c.text << '"';
  }
}

TEST(ParseIntRangeList, RefusesResultsTooLargeToCount) {
  // 1-2147483647 needs 2147483647 values, and two ranges of 1500000001 need 3000000002, so the
  // parser returns nothing. CountIntRangeList returns int64_t and still reports these totals.
  EXPECT_TRUE(parseInts("1-2147483647").empty());
  EXPECT_TRUE(parseInts("-2147483648-2147483647").empty());
  EXPECT_TRUE(parseInts("0-1500000000,0-1500000000").empty());
  EXPECT_EQ(parseInts("1-3000").size(), 3000u);
  // The count is known without making the values.
  EXPECT_EQ(CountIntRangeList("1-2147483647"), 2147483647);
  EXPECT_EQ(CountIntRangeList("0-1500000000,0-1500000000"), 3000000002);
  EXPECT_EQ(CountIntRangeList(nullptr), 0);
}

TEST(ParseIntRangeList, LeavesTheCallersTextAlone) {
  const std::string text = "1,2 3";
  char buffer[16];
  text.copy(buffer, text.size());
  buffer[text.size()] = '\0';
  // The parser tokenizes, yet the buffer must come back unchanged.
  EXPECT_EQ(parseInts(buffer).size(), 3u);
  EXPECT_EQ(std::string(buffer), text);
}

TEST(ParseDoubleList, ReadsRealsInChunkOrder) {
  int count = 0;
  double *values = ParseDoubleList("0.5, 1e-3 ,-2", &count);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(values[0], 0.5);
  EXPECT_EQ(values[1], 0.001);
  EXPECT_EQ(values[2], -2.0);
  free(values);

  std::string text;
  for (int i = 1; i <= 2000; i++) text += std::to_string(i) + " ";
  values = ParseDoubleList(text.c_str(), &count);
  ASSERT_EQ(count, 2000);
  // With 1024 values per chunk, the newest chunk holds 1025 to 2000 at indices 0 to 975, and 1 to
  // 1024 follow at 976 to 1999.
  EXPECT_EQ(values[0], 1025.0); // the newest chunk comes first
  EXPECT_EQ(values[975], 2000.0);
  EXPECT_EQ(values[976], 1.0);
  EXPECT_EQ(values[1999], 1024.0);
  free(values);
  EXPECT_EQ(ParseDoubleList("", &count), nullptr);
  EXPECT_EQ(count, 0);
}

TEST(DoubleList, PrintsNewestChunkFirst) {
  DoubleList *list = nullptr;
  list = AddDoubleToList(1.5, list);
  list = AddDoubleToList(2, list);
  testing::internal::CaptureStdout();
  PrintDoubleList(list);
  PrintDoubleList(nullptr);
  // A null list still prints the closing newline.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), " 1.5  2 \n\n");
  FreeDoubleList(list);
}

TEST(NextToken, SplitsInPlaceLikeStrsep) {
  char text[] = "a,,b";
  char *cursor = text;
  std::vector<std::string> tokens;
  while (char *token = NextToken(&cursor, " ,")) tokens.push_back(token);
  EXPECT_EQ(tokens, (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(cursor, nullptr);
  EXPECT_EQ(NextToken(&cursor, " ,"), nullptr);
}

TEST(CompareIntTuples, ComparesLeadingEntries) {
  const int a[] = {1, 2, 3}, b[] = {1, 2, 4};
  // Gives 1 when the first n entries agree and 0 when they differ; with n = 0 the tuples always
  // agree.
  EXPECT_EQ(CompareIntTuples(0, a, b), 1);
  EXPECT_EQ(CompareIntTuples(2, a, b), 1);
  EXPECT_EQ(CompareIntTuples(3, a, b), 0);
}

} // namespace
