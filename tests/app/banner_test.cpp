// The start-up banner: a box of 69-character lines around the build date and time.
#include "app/banner.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {
std::vector<std::string> splitLines(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}
} // namespace

TEST(Lumoq4Banner, BannerLinesAre69Characters) {
  testing::internal::CaptureStdout();
  lumPrintBanner();
  const std::vector<std::string> lines = splitLines(testing::internal::GetCapturedStdout());
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], " ");
  EXPECT_EQ(lines[1], " " + std::string(67, '-') + " ");
  for (int i = 1; i < 5; i++) EXPECT_EQ(lines[i].size(), 69u) << lines[i];
  EXPECT_EQ(lines[5], " " + std::string(67, '-'));
  // The library's build date and time (11 and 8 characters) sit between fixed texts.
  EXPECT_EQ(lines[3].substr(0, 27), "|         Version compiled ");
  EXPECT_EQ(lines[3].substr(38, 4), " at ");
  EXPECT_EQ(lines[3].substr(50), std::string(18, ' ') + "|");
  EXPECT_EQ(lines[6], " ");
}
