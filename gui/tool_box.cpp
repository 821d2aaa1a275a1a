#include "gui/tool_box.h"

LumToolBox::LumToolBox() {
  setCheckable(false);
  setStyleSheet("LumToolBox::indicator {\twidth: 10px;\theight: 10px;}"
                "LumToolBox::indicator:checked {\timage: url(:/images/triangle.png);}"
                "LumToolBox::indicator:unchecked {\timage: url(:/images/triangle2.png);}");
  connect(this, &QGroupBox::toggled, this, &LumToolBox::setVisibleBox);
}

void LumToolBox::setContent(QWidget *widget, const QString &title, QBoxLayout *layout) {
  setTitle(title);
  content = widget;
  layout->addWidget(widget);
}

void LumToolBox::setVisibleBox(bool visible) {
  if (!isCheckable()) return;
  setChecked(visible); // re-entrant through toggled(); the second call changes nothing
  if (!content) return;
  content->setVisible(visible);
  setFlat(!visible);
}

LumTool::LumTool() : innerLayout(new QVBoxLayout) {
  innerLayout->setSizeConstraint(QLayout::SetFixedSize);
  innerLayout->setContentsMargins(5, 15, 5, 5);
}

void LumTool::addBox(QWidget *content, const QString &title, bool expanded) {
  auto *header = new LumToolBox;
  innerLayout->addWidget(header);
  header->setContent(content, title, innerLayout);
  if (expanded) {
    header->setVisibleBox(true); // no effect yet: the header is not checkable
    header->setCheckable(true);  // a group box becomes checkable checked: the section starts open
  } else {
    header->setCheckable(true);
    header->setVisibleBox(false);
  }
}
