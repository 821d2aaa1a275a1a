// The files one run writes, made to appear together or not at all.
//
// Each writer writes whole files under a temporary name and renames them when complete, so no file is ever
// half written; but a run that writes a mesh and then fails on its solution would still leave the mesh. A
// group stages every output of a run: its writer writes it under a staging name beside its target
// ("<folder>/.lum<6 letters or digits>-<file name>": the name keeps the target's extensions, from which
// the writers take the format), and commit() renames the staged files over their targets once every write
// succeeded. A group given up (destroyed without a commit) removes what it staged: the targets keep what
// they held.
//
// The group also holds the files the run reads: a target that is one of them is refused before anything
// is written under it, so no output of the run replaces an input, whatever writes it.
#pragma once

#include <string>
#include <utility>
#include <vector>

class LumOutputGroup {
public:
  LumOutputGroup() = default;
  ~LumOutputGroup(); // an uncommitted group removes its staged files
  LumOutputGroup(const LumOutputGroup &) = delete;
  LumOutputGroup &operator=(const LumOutputGroup &) = delete;

  // A file the run reads.
  void addInput(const std::string &name) { inputs_.push_back(name); }
  // True, after the line "  ERROR: the output <target> would overwrite the input <input> \n", when writing
  // `target` would replace one of the inputs.
  bool overwritesInput(const std::string &target) const;

  // The name to write `target` under; empty after the message above when the target is an input. A target
  // staged twice gets the same name (the later write replaces the earlier). A target that exists and is no
  // regular file (a folder, a FIFO) is given back as it is: its writer refuses it with its own message. An
  // existing target reached through symbolic links is replaced where the links lead.
  std::string stage(const std::string &target);
  // `text` (a writer's message) with every staging name replaced by its target.
  std::string withTargetNames(std::string text) const;
  // The number of targets staged.
  size_t size() const { return staged_.size(); }

  // Renames every staged file over its target (a target that existed keeps its permissions); a staged name
  // that was never written is passed over. Before renaming anything, each target is checked to be absent or
  // a regular file. False, after "  ERROR: the output <target> could not be written: <reason> \n", when a
  // check or a rename failed: every file still staged is then removed.
  bool commit();
  // Removes every staged file; the group can stage again.
  void discard();

private:
  struct Staged {
    std::string target;  // the name given
    std::string placed;  // where the file goes: the target, or where its links lead
    std::string staging; // the name it is written under
  };
  std::vector<std::string> inputs_;
  std::vector<Staged> staged_;
  unsigned attempts_ = 0; // varies the staging names of one group
};
