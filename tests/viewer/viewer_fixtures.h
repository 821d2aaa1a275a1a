// Shared helpers of the viewer tests: a private working directory, captured console output, and a viewer in
// an open window.
#pragma once

#include "gl_test_harness.h"
#include "viewer/mesh_viewer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

// Runs each test inside a fresh temporary directory, so that relative names ("default.lumoq") are its own.
class InTempDir : public testing::Test {
protected:
  void SetUp() override {
    old_ = std::filesystem::current_path();
    char pattern[] = "/tmp/lumviewer_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  static void writeFile(const std::string &name, const std::string &text) {
    std::ofstream(name, std::ios::binary) << text;
  }
  static std::string readFile(const std::string &name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static bool exists(const std::string &name) { return std::filesystem::exists(name); }

private:
  std::filesystem::path old_, dir_;
};

// Runs `body` and returns what it printed on standard output.
template <typename Body> std::string capturedOutput(Body body) {
  testing::internal::CaptureStdout();
  body();
  return testing::internal::GetCapturedStdout();
}

// The number of "## ERROR" lines of a console output: each refusal of the state and parameter readers prints
// one.
inline int errorLines(const std::string &output) {
  int n = 0;
  for (size_t at = output.find("## ERROR"); at != std::string::npos; at = output.find("## ERROR", at + 1))
    n++;
  return n;
}

// A terminal pane that keeps what it is given.
struct RecordingTerminal : LumViewerTerminal {
  std::string text;
  void appendText(const char *t) override { text += t; }
};

// A viewer in an open window of `size` pixels, inside a private working directory, its terminal pane
// recorded.
template <int size> class ViewerWindow : public InTempDir {
protected:
  void SetUp() override {
    InTempDir::SetUp();
    viewer = std::make_unique<LumMeshViewer>(lumtest::surfaceFormat(0), true);
    viewer->setTerminal(&terminal);
    ASSERT_TRUE(lumtest::openWindow(*viewer, size, size, 0));
  }
  void TearDown() override {
    viewer.reset();
    InTempDir::TearDown();
  }

  RecordingTerminal terminal;
  std::unique_ptr<LumMeshViewer> viewer;
};
