// A window of a run driven by real keys, whose presented frames are kept, for the tests that compare what
// the window shows.
#pragma once

#include "drawable_meshes.h"
#include "gl_test_harness.h"
#include "gui_fixtures.h"

#include <QImage>
#include <QTest>
#include <memory>
#include <vector>

namespace drawmesh {

// One window of a run at a time, its presented frames kept, driven through the window system's key path.
class WindowPictures : public guitest::GuiTest {
protected:
  // Closes the windows open and opens one, whose frames are watched.
  void openWindow() {
    guitest::closeQuietly(run);
    run = guitest::openRun(1);
    window = run[0];
    presented = std::make_unique<lumtest::PresentedFrames>(*window->viewer);
  }
  void TearDown() override { guitest::closeQuietly(run); }

  // A key (its text for a printable one), `times` times; after each the event loop runs until the frame is
  // shown.
  void press(Qt::Key key, char text = 0, int times = 1) {
    for (int i = 0; i < times; i++)
      guitest::console([&] {
        if (text)
          QTest::keyClick(window->viewer, text);
        else
          QTest::keyClick(window->viewer, key);
        settle();
      });
  }
  void settle() {
    LumMeshViewer *v = window->viewer;
    EXPECT_TRUE(lumtest::waitFor([&] { return !v->updatePending && !window->pendingRefreshes; }, 60000));
    lumtest::processEvents(100);
  }
  QImage shown() const { return presented->last.convertToFormat(QImage::Format_RGB32); }

  QTemporaryDir folder;
  std::vector<LumMeshViewerWidget *> run;
  LumMeshViewerWidget *window = nullptr;
  std::unique_ptr<lumtest::PresentedFrames> presented;
};

} // namespace drawmesh
