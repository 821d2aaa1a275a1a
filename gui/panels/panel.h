// LumPanel: the base of every panel window of a main window.
//
// A panel is a window of its own (Qt::Window) whose Qt parent is its main window, so Qt deletes it with the
// main window. It holds its controls, the slots they reach and the rows that connect them; the main window
// builds every panel from its panel table, then connects each panel's rows once.
#pragma once

#include "render/opengl_window.h"

#include <QMetaMethod>
#include <QWidget>
#include <array>
#include <cstring>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

class LumMeshViewer;
class QFont;
class QGroupBox;
class QLabel;
class QLumLineEdit;
class QLumPushButton;
class LumMeshViewerWidget;

// The class that declares a member function, and its argument types without const and references.
template <class Member> struct LumMemberFunction;
template <class R, class C, class... A> struct LumMemberFunction<R (C::*)(A...)> {
  using Class = C;
  using Arguments = std::tuple<std::decay_t<A>...>;
};
template <class R, class C, class... A> struct LumMemberFunction<R (C::*)(A...) const> {
  using Class = C;
  using Arguments = std::tuple<std::decay_t<A>...>;
};

// Whether a slot takes the first arguments of a signal, type for type (as a connection by signature
// requires: no conversion, an int is not a double).
template <class SignalArguments, class SlotArguments, size_t... I>
constexpr bool lumSameArguments(std::index_sequence<I...>) {
  return (
      std::is_same<std::tuple_element_t<I, SignalArguments>, std::tuple_element_t<I, SlotArguments>>::value &&
      ...);
}
template <class Signal, class Slot> constexpr bool lumSlotFitsSignal() {
  using SignalArguments = typename LumMemberFunction<Signal>::Arguments;
  using SlotArguments = typename LumMemberFunction<Slot>::Arguments;
  constexpr size_t taken = std::tuple_size<SlotArguments>::value;
  if constexpr (taken > std::tuple_size<SignalArguments>::value)
    return false;
  else
    return lumSameArguments<SignalArguments, SlotArguments>(std::make_index_sequence<taken>());
}

class LumPanel : public QWidget {
  Q_OBJECT
public:
  explicit LumPanel(LumMeshViewerWidget *window);

  // One connection of a control's signal to a slot, written as the arguments of a typed `connect`:
  //   {PalOnBox, &QCheckBox::stateChanged, this, &LumSolutionPanel::setPalOn}
  // Signal and slot are member pointers (an overloaded signal through `qOverload`), so a row whose control
  // has no such signal, whose receiver has no such slot, or whose slot does not take the signal's argument
  // types as they are, does not build. (A member function that is not a signal builds but never connects:
  // the panel wiring test connects every row.) A row whose control or receiver is missing (not built) is
  // skipped.
  class Connection {
  public:
    template <class Control, class Signal, class Receiver, class Slot>
    Connection(const Control *control, Signal signal, const Receiver *receiver, Slot slot);

    QObject *control = nullptr; // null when the control or the receiver is missing
    QObject *receiver = nullptr;

    // Makes the connection unless it exists (Qt::UniqueConnection) / removes it; whether Qt did.
    bool connect() const;
    bool disconnect() const;
    // The control's name, the signal's signature and the receiver's class, for messages:
    // "cli:aEdi:2 editingFinished() -> LumCutPlanePanel".
    std::string describe() const;
    // Whether the row's slot is `slot`.
    template <class Slot> bool reaches(Slot slot) const;

  private:
    // What a row does with its member pointers, made once for each combination of their types.
    struct Operations {
      bool (*connect)(const Connection &);
      bool (*disconnect)(const Connection &);
      QMetaMethod (*signal)(const Connection &);
      const std::type_info *slotType;
    };
    template <class Signal, class Receiver, class Slot> struct Typed;
    // A member function pointer kept by value; the row's operations read it back with its own type.
    using MemberBytes = std::aligned_storage_t<2 * sizeof(void *), alignof(void *)>;
    template <class Member> static void store(MemberBytes &bytes, Member member);
    template <class Member> static Member load(const MemberBytes &bytes);

    const Operations *operations;
    MemberBytes signal{}, slot{};
  };
  // The panel's connection rows. Each row is connected at most once.
  virtual std::vector<Connection> connections() const { return {}; }
  void connectControls();
  void disconnectControls();
  // While it lives, the controls of the panel's rows send no signal: a refresh writes the viewer's state into
  // them without running their slots (nor asking for frames).
  class ControlsBlocked {
  public:
    explicit ControlsBlocked(const LumPanel &panel);
    ~ControlsBlocked();
    ControlsBlocked(const ControlsBlocked &) = delete;
    ControlsBlocked &operator=(const ControlsBlocked &) = delete;

  private:
    std::vector<std::pair<QObject *, bool>> blocked; // each control once, with its previous state
  };
  // While it lives, the busy cursor shows over the panel and over its viewer's scene: a computation started
  // from one of the panel's buttons holds the event loop.
  class BusyCursor {
  public:
    explicit BusyCursor(LumPanel &panel);
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

  private:
    LumPanel &panel;
    OpenGLWindow::BusyCursor scene;
  };
  // What the panel does when the window opens it: before it is shown, and after.
  virtual void opening() {}
  virtual void opened() {}
  // The text of a cut-plane coefficient: the shortest (six significant digits at least) that reads back as
  // the same single-precision value, the precision the plane is kept in, so that reading the edit back never
  // moves the plane.
  static QString planeCoefficientText(double value);
  // The four coefficient edits read as a cut plane (typed_number.h: each coefficient, then the plane on the
  // viewer's scene box) into `plane`, each verdict into `valid` when given. False after a refusal: the
  // refused edits, or all four when the plane was refused as a whole, show the viewer's plane in force again.
  bool readPlaneEdits(const std::array<QLumLineEdit *, 4> &edits, double plane[4], bool valid[4] = nullptr);

protected:
  // The panel's outer box (margins 5, spacing 1, top-aligned, fixed size) around its one group; the panel is
  // fixed to its size hint.
  void placePanelGroup(QGroupBox *group);
  // A check box's state into `flag`: Checked on, Unchecked off, anything else leaves it and prints the
  // warning of `menu` ("State Menu", ...).
  static void readCheckState(int state, bool &flag, const char *menu);
  // Controls named after `pattern` and the window number ("qal1Box:%1"), children of `parent`: a push button
  // fixed to width x 40 and an edit fixed to width x height, when width > 0.
  QLumPushButton *namedButton(const char *pattern, const char *text, int width = 0,
                              QWidget *parent = nullptr) const;
  QLumLineEdit *namedEdit(const char *pattern, int width = 0, int height = 20,
                          QWidget *parent = nullptr) const;
  // A bound of the filter panels: width x 20, holding `text`, disabled until the extrema are known.
  QLumLineEdit *rangeEdit(const char *pattern, const char *text, int width, QWidget *parent = nullptr) const;
  // A label in the panels' 12-pixel font.
  static QLabel *smallLabel(const char *text, const QFont &font);

  LumMeshViewerWidget *window;
  LumMeshViewer *viewer;
  int index; // the window number, in titles and control names
};

template <class Signal, class Receiver, class Slot> struct LumPanel::Connection::Typed {
  using Control = typename LumMemberFunction<Signal>::Class;
  static bool connect(const Connection &row) {
    return static_cast<bool>(QObject::connect(static_cast<Control *>(row.control), load<Signal>(row.signal),
                                              static_cast<Receiver *>(row.receiver), load<Slot>(row.slot),
                                              Qt::UniqueConnection));
  }
  static bool disconnect(const Connection &row) {
    return QObject::disconnect(static_cast<Control *>(row.control), load<Signal>(row.signal),
                               static_cast<Receiver *>(row.receiver), load<Slot>(row.slot));
  }
  static QMetaMethod signal(const Connection &row) {
    return QMetaMethod::fromSignal(load<Signal>(row.signal));
  }
  static constexpr Operations operations{connect, disconnect, signal, &typeid(Slot)};
};

template <class Control, class Signal, class Receiver, class Slot>
LumPanel::Connection::Connection(const Control *control, Signal signal, const Receiver *receiver, Slot slot)
    : operations(&Typed<Signal, Receiver, Slot>::operations) {
  static_assert(std::is_base_of<typename LumMemberFunction<Signal>::Class, Control>::value,
                "the control has no such signal");
  static_assert(std::is_base_of<typename LumMemberFunction<Slot>::Class, Receiver>::value,
                "the receiver has no such slot");
  static_assert(lumSlotFitsSignal<Signal, Slot>(), "the slot's arguments are not the signal's");
  if (control && receiver) {
    this->control = const_cast<Control *>(control);
    this->receiver = const_cast<Receiver *>(receiver);
  }
  store(this->signal, signal);
  store(this->slot, slot);
}

template <class Slot> bool LumPanel::Connection::reaches(Slot slot) const {
  return *operations->slotType == typeid(Slot) && load<Slot>(this->slot) == slot;
}

template <class Member> void LumPanel::Connection::store(MemberBytes &bytes, Member member) {
  static_assert(std::is_member_function_pointer<Member>::value, "a row names member functions");
  static_assert(sizeof(Member) <= sizeof(MemberBytes), "a member function pointer larger than its room");
  std::memcpy(&bytes, &member, sizeof(Member));
}

template <class Member> Member LumPanel::Connection::load(const MemberBytes &bytes) {
  static_assert(std::is_member_function_pointer<Member>::value, "a row names member functions");
  Member member;
  std::memcpy(&member, &bytes, sizeof(Member));
  return member;
}
