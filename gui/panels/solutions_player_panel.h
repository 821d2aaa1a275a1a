// The solutions player "[n] Non stationary solutions": drives the viewer's list of solution files.
#pragma once

#include "gui/panels/panel.h"

class QLumComboBox;
class QLumPushButton;
class QSlider;

class LumSolutionsPlayerPanel : public LumPanel {
  Q_OBJECT
public:
  explicit LumSolutionsPlayerPanel(LumMeshViewerWidget *window);
  std::vector<Connection> connections() const override;
  void opening() override;
  // Reads the solution list `name` (an empty name is a cancelled dialog) and refills the number combo.
  void allSolsLoadList(const QString &name);
  // The slider's range and the number combo follow the viewer's list.
  void updateWidgetAllSols();

public slots:
  void allSolsLoadFiles();
  void allSolsPrev();
  void allSolsNext();
  void allSolsGoTo1();
  void allSolsPlay();
  void setallSolsGoToi(int index);
  void setallSolsInterval(int index);
  void setallSolsSli(int value);
  void setithAllSolBox();

private:
  // Loads listed file `position` (0-based) when the list has it, and shows it at the next frame.
  void allSolsShow(int position);

  QLumPushButton *allSolsLoadFilesBox = nullptr, *allSolsPrevBox = nullptr, *allSolsNextBox = nullptr,
                 *allSolsGoTo1Box = nullptr, *allSolsPlayBox = nullptr;
  QLumComboBox *allSolsGoToiBox = nullptr, *allSolsIntervalBox = nullptr;
  QSlider *allSolsSlider = nullptr;
};
