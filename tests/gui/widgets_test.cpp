// The small widgets: QLum wrappers, tool boxes, terminal pane and message box.
#include "gui/lum_application.h"
#include "gui/lum_widgets.h"
#include "gui/message_box.h"
#include "gui/terminal.h"
#include "gui/tool_box.h"
#include "gui_fixtures.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>
#include <stdexcept>

using guitest::GuiTest;

// The object name comes from lumControlName with %1 replaced by 3, giving "cli:aEdi:3". Each
// resent_ signal carries that name as its first argument and the current text as its second.
// Typing "1" then "2" gives two resent_textChanged emissions.
TEST_F(GuiTest, LineEditNamedByWindowResendsWithCurrentText) {
  QLumLineEdit edit(lumControlName("cli:aEdi:%1", 3));
  EXPECT_EQ(edit.objectName(), "cli:aEdi:3");
  // The wrapper gives itself a fixed 75 by 20 size when it is built, before any layout sizes it.
  EXPECT_EQ(edit.size(), QSize(75, 20));
  // The spies must exist before the key clicks, because a QSignalSpy only records emissions made
  // after it is created.
  QSignalSpy typed(&edit, &QLumLineEdit::resent_textChanged);
  QSignalSpy returned(&edit, &QLumLineEdit::resent_returnPressed);
  QSignalSpy finished(&edit, &QLumLineEdit::resent_editingFinished);
  edit.show();
  QTest::keyClicks(&edit, "12");
  ASSERT_EQ(typed.count(), 2);
  EXPECT_EQ(typed.at(1).at(0).toString(), "cli:aEdi:3");
  EXPECT_EQ(typed.at(1).at(1).toString(), "12"); // the whole text, not the last character
  // One Return press is expected to emit resent_returnPressed and resent_editingFinished exactly
  // once each.
  QTest::keyClick(&edit, Qt::Key_Return);
  ASSERT_EQ(returned.count(), 1);
  ASSERT_EQ(finished.count(), 1);
  EXPECT_EQ(returned.at(0).at(1).toString(), "12");
  EXPECT_EQ(finished.at(0).at(0).toString(), "cli:aEdi:3");
}

TEST_F(GuiTest, WrappersAnnounceTheirDestructionWithTheirName) {
  auto *button = new QLumPushButton("updBox:1", "Update");
  QSignalSpy gone(button, &QLumPushButton::lum_destroyed);
  // The pointer is kept as a QObject* before the delete, so it can be compared with the signal's
  // second argument, which holds a raw QObject*.
  QObject *address = button;
  delete button;
  ASSERT_EQ(gone.count(), 1);
  EXPECT_EQ(gone.at(0).at(0).toString(), "updBox:1");
  // The object is gone: compare the address only, never look through it.
  EXPECT_EQ(*static_cast<QObject *const *>(gone.at(0).at(1).constData()), address);

  // The same check on a second wrapper class whose only constructor argument is its name.
  auto *spin = new QLumDoubleSpinBox("lenBox:2");
  QSignalSpy spinGone(spin, &QLumDoubleSpinBox::lum_destroyed);
  delete spin;
  ASSERT_EQ(spinGone.count(), 1);
  EXPECT_EQ(spinGone.at(0).at(0).toString(), "lenBox:2");
}

TEST_F(GuiTest, WrappersResendOnlyWhatIsConnected) {
  QLumCheckBox check("cli:solBox:1", "Solution");
  QSignalSpy resent(&check, &QLumCheckBox::resent_stateChanged);
  check.setChecked(true); // the Qt signal is not connected to the re-sending slot
  EXPECT_EQ(resent.count(), 0);
  QMetaObject::invokeMethod(&check, "slot_stateChanged"); // the form without argument sends 0
  ASSERT_EQ(resent.count(), 1);
  EXPECT_EQ(resent.at(0).at(0).toString(), "cli:solBox:1");
  EXPECT_EQ(resent.at(0).at(1).toInt(), 0);

  // Unlike the check box, the push button has its clicked signal wired to the re-sending slot, so
  // a programmatic click() is enough to produce resent_clicked with the button's name.
  QLumPushButton button("okBox:2", "OK");
  QSignalSpy clicked(&button, &QLumPushButton::resent_clicked);
  button.click();
  ASSERT_EQ(clicked.count(), 1);
  EXPECT_EQ(clicked.at(0).at(0).toString(), "okBox:2");
}

// setLayout makes the panel the parent of the tool's innerLayout, so widgets added to it later are
// reparented to the panel and deleted with it.
TEST_F(GuiTest, ToolBoxSectionsOpenAndCloseWithTheirHeader) {
  QWidget panel;
  LumTool tool;
  panel.setLayout(tool.innerLayout);
  auto *open = new QLabel("open");
  auto *closed = new QLabel("closed");
  tool.addBox(open, "General", true);
  tool.addBox(closed, "Propagate", false);
  panel.show();
  // addBox puts a LumToolBox header and then its content into innerLayout, so items 0 and 1 belong
  // to "General" and item 2 is the header of "Propagate". qobject_cast gives null for any other
  // widget, which the assert catches.
  auto *openHeader = qobject_cast<LumToolBox *>(tool.innerLayout->itemAt(0)->widget());
  auto *closedHeader = qobject_cast<LumToolBox *>(tool.innerLayout->itemAt(2)->widget());
  ASSERT_TRUE(openHeader && closedHeader);
  EXPECT_EQ(tool.innerLayout->itemAt(1)->widget(), open); // content right below its header
  EXPECT_EQ(openHeader->title(), "General");
  EXPECT_TRUE(openHeader->isChecked());
  // The checked state drives both the content's visibility and the header's frame: an open section
  // has a framed header, a closed one a flat header with hidden content.
  EXPECT_FALSE(openHeader->isFlat());
  EXPECT_TRUE(open->isVisible());
  EXPECT_FALSE(closedHeader->isChecked());
  EXPECT_TRUE(closedHeader->isFlat());
  EXPECT_FALSE(closed->isVisible());

  openHeader->setChecked(false); // what a click on the indicator does
  EXPECT_FALSE(open->isVisible());
  EXPECT_TRUE(openHeader->isFlat());
  // Checking the header again restores both the content and the frame.
  openHeader->setChecked(true);
  EXPECT_TRUE(open->isVisible());
  EXPECT_FALSE(openHeader->isFlat());
}

// This header is built directly and is not checkable, so setVisibleBox(false) is expected to
// change neither the content's visibility nor the flat state.
TEST_F(GuiTest, ToolBoxHeaderThatIsNotCheckableIgnoresVisibility) {
  QWidget panel;
  QVBoxLayout box(&panel);
  LumToolBox header;
  box.addWidget(&header);
  auto *content = new QLabel("content");
  header.setContent(content, "Section", &box);
  panel.show();
  header.setVisibleBox(false);
  EXPECT_TRUE(content->isVisible());
  EXPECT_FALSE(header.isFlat());
}

// The inner scope destroys the first terminal before the setting is written. Its height of 100 is
// the value used when the test has written none.
TEST_F(GuiTest, TerminalHeightComesFromTheSettings) {
  {
    LumTerm term;
    EXPECT_EQ(term.height(), 100);
    EXPECT_TRUE(term.isReadOnly());
    EXPECT_EQ(term.verticalScrollBar(), term.scrollBar);
  }
  QSettings().setValue("Terminal height", 150);
  LumTerm term;
  EXPECT_EQ(term.height(), 150);
  // Freeing keeps the minimum at the saved 150 and raises the maximum above it, and the action
  // then offers locking. Locking pins the maximum back to 150.
  term.setFree(true);
  EXPECT_EQ(term.minimumHeight(), 150);
  EXPECT_GT(term.maximumHeight(), 150);
  EXPECT_EQ(term.freeAction->text(), "Lock Terminal");
  term.setFree(false);
  EXPECT_EQ(term.minimumHeight(), 150);
  EXPECT_EQ(term.maximumHeight(), 150);
  EXPECT_EQ(term.freeAction->text(), "Free Terminal");
  EXPECT_EQ(QSettings().value("Terminal height").toInt(), 150); // read, never written
}

TEST_F(GuiTest, TerminalToolHoldsItsWidgetAndSaysGoodbye) {
  auto *tool = new LumTermTool("Terminal");
  EXPECT_TRUE(tool->isWindow());
  EXPECT_EQ(tool->windowTitle(), "Terminal");
  EXPECT_EQ(tool->size(), QSize(600, 600));
  QPointer<LumTerm> term = new LumTerm;
  tool->setWidget(term);
  EXPECT_EQ(tool->layout->itemAt(0)->widget(), term.data());
  // The tool's destructor prints a line, with a space before the newline, on stdout. The capture
  // must start before the delete.
  testing::internal::CaptureStdout();
  delete tool;
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "destroy LumTermTool \n");
  EXPECT_TRUE(term.isNull());
}

// The box is shown and the call returns at once (no event loop waits); Continue closes and deletes it.
TEST_F(GuiTest, MessageBoxReturnsAtOnceAndShowsPlainText) {
  // post returns at once. A QPointer is used because the box deletes itself later, after which a
  // raw pointer would dangle.
  QPointer<LumMessage> message = LumMessage::post("Entity <3> & more", QMessageBox::Warning, Qt::PlainText);
  ASSERT_FALSE(message.isNull());
  EXPECT_TRUE(message->isVisible());
  EXPECT_FALSE(message->isModal());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(message->icon(), QMessageBox::Warning);
  // With Qt::PlainText the angle brackets and the ampersand come back exactly as given.
  EXPECT_EQ(message->text(), "Entity <3> & more");
  EXPECT_EQ(message->textFormat(), Qt::PlainText);
  QStringList buttons;
  for (QAbstractButton *b : message->buttons()) buttons << b->text();
  EXPECT_EQ(buttons, QStringList{"Continue"});
  message->buttons().first()->click();
  EXPECT_FALSE(message->isVisible());
  // Deletion is queued as a DeferredDelete event. Sending the posted events of that type performs
  // it here without running an event loop.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(message.isNull()) << "the closed box deletes itself";
}

// This overload takes a pixmap for the icon instead of a standard icon. The text format is kept as
// given.
TEST_F(GuiTest, MessageBoxWithPictureKeepsRichText) {
  QPixmap icon(16, 16);
  icon.fill(Qt::red);
  QPointer<LumMessage> message =
      LumMessage::post("<a href=\"https://example.org\">documentation</a>", icon, Qt::RichText);
  EXPECT_EQ(message->textFormat(), Qt::RichText);
  EXPECT_FALSE(message->iconPixmap().isNull());
  // close() alone is enough for the box to delete itself, as with the Continue button.
  message->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(message.isNull());
}

// What a slot throws is printed and the delivery reports false; a plain delivery keeps its result.
TEST(LumApplicationGuard, ExceptionsFromSlotsArePrintedAndStopped) {
  testing::internal::CaptureStderr();
  // A std::exception is printed as its what() after "  ## ERROR: ", and any other thrown value as
  // "unexpected exception". Both make the delivery return false.
  EXPECT_FALSE(LumApplication::deliver([]() -> bool { throw std::runtime_error("bad slot"); }));
  EXPECT_FALSE(LumApplication::deliver([]() -> bool { throw 3; }));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "  ## ERROR: bad slot\n  ## ERROR: unexpected exception\n");
  // When nothing is thrown, the callable's own result is returned.
  EXPECT_TRUE(LumApplication::deliver([] { return true; }));
}
