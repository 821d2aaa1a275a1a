// Collapsible sections of the panels.
//
// `LumTool` carries a vertical box (`innerLayout`) that a panel installs as its window's layout, which makes
// the window the owner of the box and of every section in it; the `LumTool` object itself is never
// installed. `addBox` appends one section: a `LumToolBox` header (a group box whose check indicator is a
// small triangle) followed by the content widget. Unchecking the header hides the content and flattens the
// frame, so that a closed section shows only its title line.
#pragma once

#include <QBoxLayout>
#include <QGroupBox>
#include <QString>
#include <QVBoxLayout>

class LumToolBox : public QGroupBox {
  Q_OBJECT
public:
  LumToolBox();
  // Sets the title and adds `content` to `layout`, right after this header, which is already in it.
  void setContent(QWidget *content, const QString &title, QBoxLayout *layout);

  QWidget *content = nullptr;

public slots:
  // Opens or closes the section; does nothing while the header is not checkable.
  void setVisibleBox(bool visible = false);
};

class LumTool : public QVBoxLayout {
public:
  LumTool();
  void addBox(QWidget *content, const QString &title, bool expanded);

  QVBoxLayout *innerLayout = nullptr; // owned by the window it is installed on
};
