// The QLum widgets: thin subclasses of the Qt controls the panels use most.
//
// The same panel exists once per main window, so every control carries an object name made of a prefix, the
// control's name and the window number ("cli:solBox:%1" gives cli:solBox:2 in window 2; see
// `lumControlName`). A wrapper can re-send its Qt signal with that name attached (`resent_...`), and most
// announce their destruction with it (`lum_destroyed`). The main window itself connects the controls' own
// Qt signals; the re-sent ones are there for code that needs to tell the windows apart.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QString>

// The object name of a control of window `index` from its pattern ending in "%1".
QString lumControlName(const QString &pattern, int index);

class QLumCheckBox : public QCheckBox {
  Q_OBJECT
public:
  QLumCheckBox(const QString &name, const QString &text, QWidget *parent = nullptr);
  ~QLumCheckBox() override;
signals:
  void resent_stateChanged(QString name, int state);
  void lum_destroyed(QString name, QObject *object);
public slots:
  void slot_stateChanged(int state = 0);
};

class QLumComboBox : public QComboBox {
  Q_OBJECT
public:
  QLumComboBox(const QString &name, QWidget *parent = nullptr);
signals:
  void resent_activated(QString name, int index);
public slots:
  void slot_activated(int index = 0);
};

// A line edit of fixed size 75 x 20 whose return, end of editing and text changes are re-sent with the
// current text.
class QLumLineEdit : public QLineEdit {
  Q_OBJECT
public:
  QLumLineEdit(const QString &name, QWidget *parent = nullptr);
signals:
  void resent_returnPressed(QString name, QString text);
  void resent_editingFinished(QString name, QString text);
  void resent_textChanged(QString name, QString text);
  void lum_destroyed(QString name, QObject *object);
public slots:
  void slot_returnPressed();
  void slot_editingFinished();
  void slot_textChanged(const QString &);
};

class QLumPushButton : public QPushButton {
  Q_OBJECT
public:
  QLumPushButton(const QString &name, const QString &text, QWidget *parent = nullptr);
  ~QLumPushButton() override;
signals:
  void resent_clicked(QString name);
  void lum_destroyed(QString name, QObject *object);
public slots:
  void slot_clicked();
};

class QLumSpinBox : public QSpinBox {
  Q_OBJECT
public:
  explicit QLumSpinBox(const QString &name);
  ~QLumSpinBox() override;
signals:
  void resent_valueChanged(QString name, int value);
  void lum_destroyed(QString name, QObject *object);
public slots:
  void slot_valueChanged(int value);
};

class QLumDoubleSpinBox : public QDoubleSpinBox {
  Q_OBJECT
public:
  explicit QLumDoubleSpinBox(const QString &name);
  ~QLumDoubleSpinBox() override;
signals:
  void resent_valueChanged(QString name, double value);
  void lum_destroyed(QString name);
public slots:
  void slot_valueChanged(double value);
};

class QLumSlider : public QSlider {
  Q_OBJECT
public:
  explicit QLumSlider(const QString &name, QWidget *parent = nullptr);
  ~QLumSlider() override;
signals:
  void resent_valueChanged(QString name, int value);
  void lum_destroyed(QString name);
public slots:
  void slot_valueChanged(int value);
};
