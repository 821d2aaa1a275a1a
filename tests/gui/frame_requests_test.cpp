// Frames on request in a linked run: changes made within one event-loop turn give one frame per window once
// the loop runs, and the panel refresh that follows a change draws and asks for nothing.
#include "gl_test_harness.h"
#include "gui/lum_widgets.h"
#include "gui/mesh_viewer_widget.h"
#include "gui_fixtures.h"

#include <vector>

using guitest::MeshRun;

namespace {

const char *const kTwoTriangles = "MeshVersionFormatted 2\nDimension 3\nVertices\n4\n"
                                  "0 0 0 0\n1 0 0 0\n0 1 0 0\n1 1 0 0\n"
                                  "Triangles\n2\n1 2 3 1\n2 4 3 2\nEnd\n";

class FrameRequests : public MeshRun {
protected:
  // Lets every asked-for frame be drawn, then the window system settle.
  void settle() {
    EXPECT_TRUE(lumtest::waitFor([this] {
      for (LumMeshViewerWidget *w : run)
        if (w->viewer->updatePending || w->pendingRefreshes) return false;
      return true;
    }));
    lumtest::processEvents(100);
  }
  // Every frame drawn, or only those drawn for requests (the window system's exposes draw too).
  std::vector<int> frames(bool requestedOnly = false) const {
    std::vector<int> out;
    for (LumMeshViewerWidget *w : run)
      out.push_back(requestedOnly ? w->viewer->requestedFramesDrawn : w->viewer->framesDrawn);
    return out;
  }
  std::vector<int> drawnSince(const std::vector<int> &before, bool requestedOnly = false) const {
    std::vector<int> out = frames(requestedOnly);
    for (size_t i = 0; i < out.size(); i++) out[i] -= before[i];
    return out;
  }
};

TEST_F(FrameRequests, TenCheckBoxesInOneTurnDrawOneFramePerWindow) {
  open(3, kTwoTriangles);
  settle();
  const char *const boxes[] = {"LineOnBox", "LineSurfOnBox", "EdgeOnBox",    "CornerOnBox", "AxisOnBox",
                               "BboxOnBox", "DisPntBox",     "SrfNumPntBox", "TessOnBox",   "TransOnBox"};
  const std::vector<int> before = frames(), requestedBefore = frames(true);
  const bool lineOn = run[1]->viewer->renderOptions.LineOn;
  guitest::console([&] {
    for (const char *name : boxes) {
      QLumCheckBox *box = guitest::control<QLumCheckBox>(run[1], name);
      ASSERT_NE(box, nullptr) << name;
      box->click();
    }
  });
  EXPECT_EQ(drawnSince(before), (std::vector<int>{0, 0, 0})) << "no frame is drawn inside the slots";
  for (LumMeshViewerWidget *w : run) EXPECT_TRUE(w->viewer->updatePending) << w->index;
  guitest::console([&] { settle(); });
  EXPECT_EQ(drawnSince(requestedBefore, true), (std::vector<int>{1, 1, 1}));
  // Each click flipped its flag here and, through the linked boxes, in the other windows.
  for (LumMeshViewerWidget *w : run) EXPECT_EQ(w->viewer->renderOptions.LineOn, !lineOn) << w->index;
}

TEST_F(FrameRequests, PanelRefreshDrawsNoFrame) {
  open(3, kTwoTriangles);
  settle();
  // A change made outside the panels (a key's flag, the wheel's zoom) reaches the boxes at the next turn.
  run[1]->viewer->BboxOn = true;
  run[1]->viewer->fovy = 40;
  run[1]->viewer->requestFrame();
  guitest::console([&] { settle(); });
  EXPECT_EQ(guitest::control<QLumCheckBox>(run[1], "disbBox")->checkState(), Qt::Checked);
  EXPECT_DOUBLE_EQ(guitest::control<QLumDoubleSpinBox>(run[1], "FovyBox")->value(), 40);

  const std::vector<int> before = frames(), requestedBefore = frames(true);
  guitest::console([&] {
    for (LumMeshViewerWidget *w : run) {
      w->updateWidgetClip();
      w->updateWidgetState();
      w->updateWidgetSol();
      w->meshPanel->updateWidgetMesh();
    }
  });
  EXPECT_EQ(drawnSince(before), (std::vector<int>{0, 0, 0}));
  for (LumMeshViewerWidget *w : run) EXPECT_FALSE(w->viewer->updatePending) << w->index;
  guitest::console([&] { settle(); });
  EXPECT_EQ(drawnSince(requestedBefore, true), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(run[0]->viewer->fovy, 30) << "the refresh ran no slot that reaches the linked windows";
}

} // namespace
