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
int connectionsOf(const LumPanel *panel, const LumPanel::Connection &row) {
  QObject *receiver = row.receiver ? row.receiver : const_cast<LumPanel *>(panel);
  int count = 0;
  while (QObject::disconnect(row.control, row.signal, receiver, row.slot)) count++;
  for (int i = 0; i < count; i++) QObject::connect(row.control, row.signal, receiver, row.slot);
  return count;
}

} // namespace

TEST_F(GuiTest, EveryPanelRowReachesItsSlotOnceAndADisconnectRemovesIt) {
  const auto run = openRun(2);
  LumMeshViewerWidget *w = run[1];
  int rows = 0;
  for (const LumPanel *panel : w->panels()) {
    for (const LumPanel::Connection &row : panel->connections()) {
      ASSERT_NE(row.control, nullptr) << panel->windowTitle().toStdString() << " " << row.slot;
      EXPECT_TRUE(panel->isAncestorOf(qobject_cast<QWidget *>(row.control)))
          << panel->windowTitle().toStdString() << " " << row.slot;
      EXPECT_EQ(connectionsOf(panel, row), 1) << panel->windowTitle().toStdString() << " " << row.slot;
      rows++;
    }
  }
  EXPECT_GT(rows, 0);

  w->disconnectPanels();
  for (const LumPanel *panel : w->panels())
    for (const LumPanel::Connection &row : panel->connections())
      EXPECT_EQ(connectionsOf(panel, row), 0) << panel->windowTitle().toStdString() << " " << row.slot;
  w->connectPanels();
  w->connectPanels(); // connecting twice still leaves one connection per row
  for (const LumPanel *panel : w->panels())
    for (const LumPanel::Connection &row : panel->connections())
      EXPECT_EQ(connectionsOf(panel, row), 1) << panel->windowTitle().toStdString() << " " << row.slot;
  closeQuietly(run);
}
