// LumWindowGroup: the linked windows of a run, in order, and the one walk that repeats an action in them.
//
// Every scene window belongs to exactly one group (a window alone is a group of one); the windows share it
// through a shared pointer, so the group lives while one of its members does. `link` puts a window right
// after another in that one's group; `leave` takes a window out (closing a window, destroying it) and the
// others stay linked in their order.
//
// The walk visits every later member, nearest first, then every earlier one, nearest first. It runs over a
// copy of the member list, so an action that closes a window does not disturb it.
//
// Share flags: each window keeps its own switches (the preferences set them window by window) saying what
// an action started in it repeats in the others: keys and display options, views, the cut plane, picks,
// scene centres, the bounding box and fields. `forEachOther(from, share, fn)` walks only while `from` has
// the switch on. Each member may also carry the main window that shows it, for the layers above.
#pragma once

#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

class LumSceneWindow;

// What a linked window repeats of an action started in another one.
enum class LumShare { Keys, Views, Clip, Pick, Centres, Box, Fields };

// The share switches of one window: 0 off, anything else on.
struct LumShareFlags {
  int propKeys = 0, propViews = 0, propClip = 0, propPick = 0, propCent = 0, propBb = 0, propSol = 0;
  // The switch of one share.
  int &shareFlag(LumShare share);
  int shareFlag(LumShare share) const;
  bool shares(LumShare share) const { return shareFlag(share) != 0; }
};

class LumWindowGroup {
public:
  struct Member {
    LumSceneWindow *scene;
    QPointer<QObject> window; // the main window showing the scene, or null (also once it is deleted)
  };

  // Moves `second` out of its group into `first`'s, right after `first`. Linking a window to itself
  // changes nothing.
  static void link(LumSceneWindow *first, LumSceneWindow *second);
  // Takes `scene` out of its group into a group of its own.
  static void leave(LumSceneWindow *scene);
  // Records the main window that shows `scene` (null to forget it).
  static void setWindow(LumSceneWindow *scene, QObject *window);

  const std::vector<Member> &members() const { return members_; }
  // The position of `scene` among the members, or -1.
  int indexOf(const LumSceneWindow *scene) const;
  // The members other than `from` in walk order: the later ones, then the earlier ones, nearest first.
  std::vector<Member> othersOf(const LumSceneWindow *from) const;

  // `fn(Member)` on every other member, in walk order.
  template <class Fn> void forEachOtherMember(const LumSceneWindow *from, Fn fn) const {
    for (const Member &m : othersOf(from)) fn(m);
  }
  // `fn(LumSceneWindow *)` on every other member, in walk order.
  template <class Fn> void forEachOther(const LumSceneWindow *from, Fn fn) const {
    for (const Member &m : othersOf(from)) fn(m.scene);
  }
  // The same, only while `from` shares `share`.
  template <class Fn> void forEachOther(const LumSceneWindow *from, LumShare share, Fn fn) const;

private:
  std::vector<Member> members_;
};

// A window's group: created with the window, never null.
using LumWindowGroupPtr = std::shared_ptr<LumWindowGroup>;
