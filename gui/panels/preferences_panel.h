// The Preferences panel: sixteen check boxes and the text-size combo, each bound to one key of the settings
// store, restored when the panel is built and applied to the viewer.
#pragma once

#include "gui/panels/panel.h"

class QLumCheckBox;
class QLumComboBox;

class LumPreferencesPanel : public LumPanel {
  Q_OBJECT
public:
  explicit LumPreferencesPanel(LumMeshViewerWidget *window);
  struct PreferenceRow; // one preference of the panel's table
  std::vector<Connection> connections() const override;

public slots:
  void setSolButton(int state);
  void setAngButton(int state);
  void setScrollButton(int state);
  void setAxisButton(int state);
  void setMetButton(int state);
  void setellipsMetButton(int state);
  void setrenumButton(int state);
  void setVerEltButton(int state);
  void setDisplayTime(int state);
  void setPropKeysButton(int state);
  void setPropSolButton(int state);
  void setPropViewsButton(int state);
  void setPropClipButton(int state);
  void setPropPickButton(int state);
  void setPropCentButton(int state);
  void setPropBbButton(int state);
  // Item 0 (the title) sets 24 pixels without a redraw; items 1..9 set 16 to 48 pixels.
  void setSizeText(int item);

private:
  // Stores check state `state` (2 on, 0 off) of preference `preference` (a row of the panel's table) and
  // applies it to the viewer, and to every linked viewer for the propagation preferences; any other state is
  // refused with a warning.
  void setPreference(int preference, int state);

  QLumCheckBox *solBox = nullptr, *angBox = nullptr, *scrollBox = nullptr, *axisBox = nullptr,
               *metBox = nullptr, *ellipsMetPrefBox = nullptr, *renumInfoBox = nullptr, *verEltBox = nullptr,
               *disTimeBox = nullptr, *propKeysBox = nullptr, *propSolBox = nullptr, *propViewsBox = nullptr,
               *propClipBox = nullptr, *propPickBox = nullptr, *propCentBox = nullptr, *propBbBox = nullptr;
  QLumComboBox *sizeTextBox = nullptr;
  static const PreferenceRow kPreferences[];
};
