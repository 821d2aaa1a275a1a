#include "gui/terminal.h"

#include "lummsh/core/core.h"

#include <QAction>
#include <QCursor>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QSize>

LumTerm::LumTerm(QWidget *parent) : QTextEdit(parent) {
  QSettings settings;
  setReadOnly(true);
  scrollBar = new QScrollBar(Qt::Vertical);
  setVerticalScrollBar(scrollBar); // the text area takes ownership
  // The scroll bar's range grows when the lines wrap anew (a narrower pane) or more are added; its value
  // then stays where it was, above the end, unless the pane follows its end.
  connect(scrollBar, &QScrollBar::valueChanged, this,
          [this](int value) { followsEnd = value >= scrollBar->maximum(); });
  connect(scrollBar, &QScrollBar::rangeChanged, this, [this](int, int maximum) {
    if (followsEnd) scrollBar->setValue(maximum);
  });
  freeAction = new QAction(this);
  termHeight = settings.value("Terminal height", 100).toInt();
  setFixedHeight(termHeight);
  auto *box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
}

void LumTerm::appendText(const char *text) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPixelSize(13);
  setFont(font);
  append(QString::fromLocal8Bit(text));
}

void LumTerm::waitBegins(const char *text) {
  appendText(text);
  if (!busy) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  busy = true;
  // The pane's window is painted and sent to the display here and now, as the cursor is.
  viewport()->repaint();
}

void LumTerm::waitEnded() {
  if (busy) QGuiApplication::restoreOverrideCursor();
  busy = false;
}

void LumTerm::setFree(bool free) {
  if (free) {
    freeAction->setText(tr("Lock Terminal"));
    setMinimumHeight(termHeight);
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    setMaximumHeight(screen ? screen->geometry().height() : QWIDGETSIZE_MAX);
  } else {
    freeAction->setText(tr("Free Terminal"));
    setFixedHeight(termHeight);
  }
}

LumTermTool::LumTermTool(const QString &title, QWidget *parent) : QWidget(parent, Qt::Window) {
  setWindowTitle(title);
  QSettings settings;
  resize(settings.value("size", QSize(600, 600)).toSize());
  layout = new QVBoxLayout(this);
  layout->setContentsMargins(5, 10, 5, 10);
  layout->setSizeConstraint(QLayout::SetMinAndMaxSize);
}

LumTermTool::~LumTermTool() {
  lum_Printf("destroy LumTermTool \n");
  delete widget;
}

void LumTermTool::setWidget(QWidget *w) {
  widget = w;
  layout->insertWidget(0, w, 0);
}
