// The connection rows of every panel: each signal reaches its slot exactly once, and disconnecting the panels
// removes every connection until they are connected again.
#include "gui/mesh_viewer_widget.h"
#include "gui_fixtures.h"

using guitest::closeQuietly;
using guitest::GuiTest;
using guitest::openRun;

namespace {

// Whether the row's signal is connected to its slot: a connection is removed and made again, so a row
// connected once answers true once and false the second time.
int connectionsOf(const LumPanel::Connection &row) {
  int count = 0;
  while (row.disconnect()) count++;
  for (int i = 0; i < count; i++) row.connect();
  return count;
}

std::string where(const LumPanel *panel, const LumPanel::Connection &row) {
  return panel->windowTitle().toStdString() + ": " + row.describe();
}

} // namespace

TEST_F(GuiTest, EveryPanelRowReachesItsSlotOnceAndADisconnectRemovesIt) {
  const auto run = openRun(2);
  LumMeshViewerWidget *w = run[1];
  int rows = 0;
  for (const LumPanel *panel : w->panels()) {
    for (const LumPanel::Connection &row : panel->connections()) {
      ASSERT_NE(row.control, nullptr) << where(panel, row);
      EXPECT_TRUE(panel->isAncestorOf(qobject_cast<QWidget *>(row.control))) << where(panel, row);
      EXPECT_EQ(connectionsOf(row), 1) << where(panel, row);
      rows++;
    }
  }
  EXPECT_GT(rows, 0);

  w->disconnectPanels();
  for (const LumPanel *panel : w->panels())
    for (const LumPanel::Connection &row : panel->connections())
      EXPECT_EQ(connectionsOf(row), 0) << where(panel, row);
  w->connectPanels();
  w->connectPanels(); // connecting twice still leaves one connection per row
  for (const LumPanel *panel : w->panels())
    for (const LumPanel::Connection &row : panel->connections())
      EXPECT_EQ(connectionsOf(row), 1) << where(panel, row);
  closeQuietly(run);
}
