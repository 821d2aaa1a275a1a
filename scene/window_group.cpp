/*
 * Keeps each scene window in one ordered group. link and leave move a window between groups
 * through takeOut, and the window's shared group pointer records where it now is. othersOf builds
 * the walk order as a fresh copy of members_.
 */
#include "scene/window_group.h"

#include "scene/scene_window.h"

#include <algorithm>

int &LumShareFlags::shareFlag(LumShare share) {
  switch (share) {
  case LumShare::Keys:
    return propKeys;
  case LumShare::Views:
    return propViews;
  case LumShare::Clip:
    return propClip;
  case LumShare::Pick:
    return propPick;
  case LumShare::Centres:
    return propCent;
  case LumShare::Box:
    return propBb;
  case LumShare::Fields:
    break;
  }
  // Fields, and any value outside the listed cases, map to propSol.
  return propSol;
}

int LumShareFlags::shareFlag(LumShare share) const {
  // Reuses the non-const overload and only reads through the returned reference.
  return const_cast<LumShareFlags *>(this)->shareFlag(share);
}

int LumWindowGroup::indexOf(const LumSceneWindow *scene) const {
  for (size_t i = 0; i < members_.size(); ++i)
    if (members_[i].scene == scene) return static_cast<int>(i);
  return -1;
}

std::vector<LumWindowGroup::Member> LumWindowGroup::othersOf(const LumSceneWindow *from) const {
  std::vector<Member> walk;
  const int at = indexOf(from);
  if (at < 0) return walk;
  walk.reserve(members_.size() - 1);
  walk.insert(walk.end(), members_.begin() + at + 1, members_.end());
  // Earlier members, nearest first. With four members and at=1, rbegin()+3 lands on index 0.
  walk.insert(walk.end(), members_.rbegin() + (members_.size() - at), members_.rend());
  return walk;
}

// Removes `scene` from its group and gives back what it was recorded with.
static LumWindowGroup::Member takeOut(LumSceneWindow *scene, std::vector<LumWindowGroup::Member> &members) {
  LumWindowGroup::Member self{scene, nullptr};
  auto it = std::find_if(members.begin(), members.end(),
                         [scene](const LumWindowGroup::Member &m) { return m.scene == scene; });
  if (it != members.end()) {
    self = *it;
    members.erase(it);
  }
  return self;
}

void LumWindowGroup::leave(LumSceneWindow *scene) {
  // A window already alone keeps its group and its recorded main window.
  if (scene->group && scene->group->members_.size() == 1) return;
  LumWindowGroup::Member self{scene, nullptr};
  if (scene->group) self = takeOut(scene, scene->group->members_);
  scene->group = std::make_shared<LumWindowGroup>();
  scene->group->members_.push_back(self);
}

void LumWindowGroup::link(LumSceneWindow *first, LumSceneWindow *second) {
  if (first == second) return;
  // Remove before indexOf, because second's removal can shift first. [A,B,C] with link(C,A) gives
  // [B,C], at=1, then [B,C,A].
  const Member moved = takeOut(second, second->group->members_);
  std::vector<Member> &into = first->group->members_;
  const int at = first->group->indexOf(first);
  into.insert(into.begin() + at + 1, moved);
  second->group = first->group;
}

void LumWindowGroup::setWindow(LumSceneWindow *scene, QObject *window) {
  std::vector<Member> &members = scene->group->members_;
  // scene must be in its own group, since indexOf's result is used directly as an index.
  members[static_cast<size_t>(scene->group->indexOf(scene))].window = window;
}
