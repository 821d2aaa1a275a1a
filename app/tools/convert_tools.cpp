// The conversion (-convert) and analytic solution (-solana) modes, and the surface completion driver.
//
// -convert converts each input on its own: the files of one input (its mesh and its solution) appear
// together or not at all, an input that fails is named and the others are still written. An input named
// twice is converted once. Inputs whose outputs collide, or whose outputs would replace a file an input is
// read from, are refused before anything is written, and the others are converted; so is an input whose
// output turns out to be a file that an earlier input wrote (a second name that did not exist before).
#include "app/tools/tool_conventions.h"
#include "app/tools/tools_two.h"

#include "lummsh/editing/editing.h"
#include "lummsh/io/mesh_io.h"
#include "lummsh/topology/topology.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

int launchSurfaceReconstruction(LumObject *object, const char *meshName, const char *solName,
                                LumOutputGroup *outputs) {
  lum_Printf("  Launching Surface Reconstruction Mode. This may take a while\n \n");
  const double start = 1000.0 * static_cast<double>(clock()) / CLOCKS_PER_SEC;
  // The completion writes nothing itself, so that each write is checked here.
  int result = checksurfMesh(object, meshName, solName, 0, 1);
  LumOutputGroup own;
  LumOutputGroup &group = outputs ? *outputs : own;
  LumStatus status{};
  // The lines that say the files written, with the time the reconstruction and the writes took: said by the
  // commit that gives the files their names, never for a file that does not get it.
  std::string written;
  // Writes one file into the group; false, after its message, when it failed.
  auto write = [&](const char *name, const char *what, auto writer) {
    const std::string staged = group.stage(name);
    if (staged.empty()) return false;
    if (writer(staged.c_str()) != LUM_SUCCESS) {
      lum_Printf(" lum_Write%s failed error %3d : %s\n", what, LUM_FAILURE,
                 group.withTargetNames(status.message).c_str());
      return false;
    }
    lum_Appendf(written, "  %%%% %s written in %s\n", what, lum_ShownName(name).c_str());
    return true;
  };
  if (result == LUM_SUCCESS && meshName &&
      !write(meshName, "Mesh", [&](const char *file) { return lum_WriteMesh(object, file, &status); }))
    result = LUM_FAILURE;
  if (result == LUM_SUCCESS && meshName && solName && !write(solName, "Solution", [&](const char *file) {
        return lum_WriteSolution(object, file, -1, &status);
      }))
    result = LUM_FAILURE;
  const double stop = 1000.0 * static_cast<double>(clock()) / CLOCKS_PER_SEC;
  std::string time;
  lum_Appendf(time, "  Total time to reconstruct the surface and add it %5.2f s \n",
              static_cast<double>(static_cast<float>(stop - start) / 1000.0f));
  if (result != LUM_SUCCESS || written.empty()) {
    lum_Printf("%s", time.c_str());
    return result;
  }
  group.sayOnceWritten(written + time);
  if (!outputs && !own.commit()) result = LUM_FAILURE;
  return result;
}

namespace {

// What the readers of an input may open: the mesh reader tries its name, then with ".meshb" and ".mesh"
// appended; the solution reader its name, then with ".solb" and ".sol".
const char *const kReadExtensions[] = {"", ".meshb", ".mesh", ".solb", ".sol"};

// Why argument `arg` of -convert (after the mode, and none of its options) is no input; null when it is one:
// an input is named xxx.cgns, with ".cgns" in lower case.
const char *notAnInput(const char *arg) {
  if (arg[0] == '-') return "it begins with '-' and is no option of -convert";
  if (strstr(arg, ".cgns")) return nullptr;
  if (strcasestr(arg, ".cgns")) return "the inputs of -convert are named xxx.cgns, in lower case";
  return "the inputs of -convert are named xxx.cgns";
}

// One input of -convert and the names of its outputs.
struct ConvertInput {
  const char *name;
  std::string mesh, solution;
  bool solutionFile = false; // a file the solution reader may open exists
  bool refused = false;      // its outputs collide: nothing of it is written
};

// The key under which the spellings of one existing file's name meet: its device and its path, links
// resolved, in lower case. Names of one key are one file only where their folder ignores case
// (lum_OneFileInTwoCases): a FAT file system mounted through FUSE gives each spelling its own inode number.
using CaseKey = std::pair<dev_t, std::string>;

CaseKey caseKeyOf(const std::string &name, dev_t device) {
  std::string path = lum_ResolvedPath(name);
  for (char &c : path)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return {device, path};
}

// Where a file written under a name goes, for the collision checks: its entry (lum_OutputEntry: links
// followed, one folder reached by several paths known as one) and, for an existing file of one link, the
// file itself, whose other names (through a bind mount, on a case-insensitive file system) give other
// entries, and the key of its spellings. A file of several links is known by its entry alone: an output
// renamed over one of its names leaves it the others, so a hard link between an output and a file read is
// no risk.
struct Place {
  const std::string *name;
  LumEntry entry;
  bool single = false; // an existing file of one link, this one:
  dev_t device = 0;
  ino_t inode = 0;
  CaseKey spellings = {};
};

Place placeOf(const std::string &name) {
  Place place{&name, lum_OutputEntry(name)};
  struct stat info;
  if (stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1) {
    place.single = true;
    place.device = info.st_dev;
    place.inode = info.st_ino;
    place.spellings = caseKeyOf(name, info.st_dev);
  }
  return place;
}

// The places of the outputs, each with the input that writes it and its name.
class OutputPlaces {
public:
  using Owner = std::pair<size_t, const std::string *>;
  // The owner of an output at `place`; null when there is none.
  const Owner *find(const Place &place) const {
    const auto at = byEntry_.find(place.entry);
    if (at != byEntry_.end()) return &at->second;
    if (!place.single) return nullptr;
    const auto file = byFile_.find({place.device, place.inode});
    if (file != byFile_.end()) return &file->second;
    const auto spelling = bySpellings_.find(place.spellings);
    return spelling != bySpellings_.end() && lum_OneFileInTwoCases(*place.name, *spelling->second.second)
               ? &spelling->second
               : nullptr;
  }
  void add(const Place &place, const Owner &owner) {
    byEntry_.emplace(place.entry, owner);
    if (!place.single) return;
    byFile_.emplace(std::make_pair(place.device, place.inode), owner);
    bySpellings_.emplace(place.spellings, owner);
  }

private:
  std::map<LumEntry, Owner> byEntry_;
  std::map<std::pair<dev_t, ino_t>, Owner> byFile_;
  std::map<CaseKey, Owner> bySpellings_;
};

// The place of an argument (its folder's entry, "." and ".." and links resolved, with its own file name): two
// arguments of one place read the same files and write the same outputs. A link in the last part is not
// followed, since the outputs take the name given.
LumEntry argumentPlace(const std::string &name) {
  const std::string folder = lum_FolderOf(name);
  return lum_EntryIn(folder, name.substr(folder.size()));
}

// Marks the inputs that take part in a collision, after a message per collision: two inputs that would write
// one file (both refused), or an output that would be a file that the readers of an input may open (written
// before that input is read, it would replace it: the writer and the reader refused).
void refuseCollisions(std::vector<ConvertInput> &inputs) {
  OutputPlaces written;
  for (size_t i = 0; i < inputs.size(); i++)
    for (const std::string *output : {&inputs[i].mesh, &inputs[i].solution}) {
      if (output == &inputs[i].solution && !inputs[i].solutionFile) continue;
      const Place place = placeOf(*output);
      const OutputPlaces::Owner *owner = written.find(place);
      if (!owner) written.add(place, {i, output});
      if (!owner || owner->first == i) continue;
      lum_Printf("  ERROR: the inputs %s and %s both write %s \n",
                 lum_ShownName(inputs[owner->first].name).c_str(), lum_ShownName(inputs[i].name).c_str(),
                 lum_ShownName(*output).c_str());
      inputs[owner->first].refused = inputs[i].refused = true;
    }
  for (ConvertInput &input : inputs)
    for (const char *extension : kReadExtensions) {
      const std::string read = input.name + std::string(extension);
      const OutputPlaces::Owner *owner = written.find(placeOf(read));
      if (!owner) continue;
      lum_Printf("  ERROR: the output %s would overwrite the input %s \n",
                 lum_ShownName(*owner->second).c_str(), lum_ShownName(read).c_str());
      inputs[owner->first].refused = input.refused = true;
    }
}

// Converts one input in an output group of its own: its mesh and its solution appear together, or nothing
// of it when a step fails. A solution file that exists but is refused fails the input: its mesh is not
// written alone. The commit waits for locked folders from the run's `lockWait`, shared by every input.
bool convertInput(int argc, char **argv, const ConvertInput &input, bool checkSurf,
                  LumOutputGroup::LockWait *lockWait) {
  ToolRun run(argc, argv, nullptr, {});
  run.outputs().shareLockWait(lockWait);
  run.writesTheMeshesRead();
  for (const char *extension : kReadExtensions) run.addInput(input.name + std::string(extension));
  LumObjectPtr object = run.newObject();
  if (!object || !run.readMesh(object.get(), input.name)) return false;
  const int solution = run.readSolution(object.get(), input.name, false);
  if (solution < 0) return false;
  const bool written = checkSurf ? launchSurfaceReconstruction(object.get(), input.mesh.c_str(),
                                                               solution ? input.solution.c_str() : nullptr,
                                                               &run.outputs()) == LUM_SUCCESS
                                 : run.writeMesh(object.get(), input.mesh) &&
                                       (!solution || run.writeSolution(object.get(), input.solution));
  return written && run.outputs().commit();
}

} // namespace

int runConvert(int argc, char **argv, void (*usage)()) {
  lum_Printf("  Launching the convert mode \n");
  if (usage) usage();
  if (!optionsKnown(argc, argv, {"-in", "-ascii", "-checksurf"})) return LUM_TOOL_FAILED;
  bool ascii = false, checkSurf = false;
  for (int i = 1; i < argc; i++) {
    if (!strcmp(argv[i], "-ascii")) {
      lum_Printf("Output will be in ascii format \n");
      ascii = true;
    } else if (!strcmp(argv[i], "-checksurf")) {
      lum_Printf("Surface reconstruction mode will be used \n");
      checkSurf = true;
    }
  }
  std::vector<ConvertInput> inputs;
  std::map<LumEntry, const char *> named; // argument place -> the argument converted
  for (int i = 2; i < argc; i++) {
    if (!strcmp(argv[i], "-in") || !strcmp(argv[i], "-ascii") || !strcmp(argv[i], "-checksurf")) continue;
    // Every other argument is an input or is named with the reason it is not read.
    if (const char *why = notAnInput(argv[i])) {
      lum_Printf("  %%%% WARNING: %s is not read: %s \n", lum_ShownName(argv[i]).c_str(), why);
      continue;
    }
    // An input named again (the same name, or through "./", ".." or a folder link) is converted once.
    const auto [first, added] = named.emplace(argumentPlace(argv[i]), argv[i]);
    if (!added) {
      if (!strcmp(first->second, argv[i]))
        lum_Printf("  %s is named twice: converted once \n", lum_ShownName(argv[i]).c_str());
      else
        lum_Printf("  %s names the input %s again: converted once \n", lum_ShownName(argv[i]).c_str(),
                   lum_ShownName(first->second).c_str());
      continue;
    }
    ConvertInput input{argv[i], {}, {}};
    const std::string base = cutFileNameAt(argv[i], ".cgns");
    input.mesh = base + (ascii ? ".mesh" : ".meshb");
    // The completion writes the solution under the base name; the plain conversion writes it in binary.
    input.solution = checkSurf ? base + (ascii ? ".sol" : ".solb") : binarySolutionName(input.mesh);
    for (const char *extension : {"", ".solb", ".sol"}) {
      struct stat info;
      input.solutionFile =
          input.solutionFile || stat((input.name + std::string(extension)).c_str(), &info) == 0;
    }
    inputs.push_back(std::move(input));
  }
  if (inputs.empty()) {
    lum_Printf("  ERROR: no input named xxx.cgns: nothing converted \n");
    return LUM_TOOL_FAILED;
  }
  // Collisions are known from the names alone: the inputs in one are refused before anything is written.
  refuseCollisions(inputs);
  // Each input on its own: one that fails writes nothing of its own, and the others go on.
  std::vector<const char *> failed;
  // The files written so far, and the input that wrote each: a name that did not exist before the run may
  // still be a second name of one of them (on a case-insensitive file system), which a later input would
  // replace. Where each spelling of a name shows its own inode number, the spellings of the files written
  // tell.
  std::map<std::pair<dev_t, ino_t>, const char *> made;
  std::map<CaseKey, std::pair<const std::string *, const char *>> madeSpellings;
  // The run waits for locked folders at most LumOutputGroup::kLockWait in all, whatever its inputs.
  LumOutputGroup::LockWait lockWait;
  auto outputsOf = [](const ConvertInput &input) {
    std::vector<const std::string *> outputs = {&input.mesh};
    if (input.solutionFile) outputs.push_back(&input.solution);
    return outputs;
  };
  for (ConvertInput &input : inputs) {
    for (const std::string *output : outputsOf(input)) {
      struct stat info;
      if (input.refused || stat(output->c_str(), &info) != 0) continue;
      const char *writer = nullptr;
      if (const auto earlier = made.find({info.st_dev, info.st_ino}); earlier != made.end())
        writer = earlier->second;
      else if (const auto spelling = madeSpellings.find(caseKeyOf(*output, info.st_dev));
               spelling != madeSpellings.end() && lum_OneFileInTwoCases(*output, *spelling->second.first))
        writer = spelling->second.second;
      if (!writer) continue;
      lum_Printf("  ERROR: the inputs %s and %s both write %s \n", lum_ShownName(writer).c_str(),
                 lum_ShownName(input.name).c_str(), lum_ShownName(*output).c_str());
      input.refused = true;
    }
    if (input.refused) {
      failed.push_back(input.name);
      continue;
    }
    lum_Printf("Case of cgns file: %s\n", lum_ShownName(input.name).c_str());
    if (!convertInput(argc, argv, input, checkSurf, &lockWait)) {
      lum_Printf("  ERROR: nothing written for %s \n", lum_ShownName(input.name).c_str());
      failed.push_back(input.name);
    } else {
      for (const std::string *output : outputsOf(input)) {
        struct stat info;
        if (stat(output->c_str(), &info) != 0) continue;
        made.emplace(std::make_pair(info.st_dev, info.st_ino), input.name);
        madeSpellings.emplace(caseKeyOf(*output, info.st_dev), std::make_pair(output, input.name));
      }
    }
    lum_Printf("\n");
  }
  if (!failed.empty()) {
    lum_Printf("  ERROR: %d of %d inputs could not be converted:", static_cast<int>(failed.size()),
               static_cast<int>(inputs.size()));
    for (const char *name : failed) lum_Printf(" %s", lum_ShownName(name).c_str());
    lum_Printf(" \n");
  }
  lum_Printf("  Thank you for using the convert mode of Lumoq 4\n");
  return failed.empty() ? LUM_TOOL_OK : LUM_TOOL_FAILED;
}

int runSolana(int argc, char **argv, void (*usage)()) {
  if (argc < 4) {
    lum_Printf("  ERROR: missing arguments\n");
    if (usage) usage();
    return LUM_TOOL_FAILED;
  }
  if (usage) usage();
  ToolRun run(argc, argv, nullptr, {"-in", "-out", "-test"});
  if (!run.optionsKnown() || !run.requiredPresent({"-in"}) || !run.valuesPresent({{"-in", 1}, {"-out", 1}}))
    return LUM_TOOL_FAILED;
  // "-test" is the one solution keyword: without it there is nothing to write.
  if (!run.has("-test")) {
    lum_Printf("  ERROR: no solution keyword given (-test): nothing to write \n");
    return LUM_TOOL_FAILED;
  }
  LumObjectPtr object = run.newObject();
  if (!object) return LUM_TOOL_FAILED;
  const int opened = run.loadMesh(object.get(), run.value("-in"));
  if (opened != LUM_SUCCESS) {
    if (opened == LUM_TOOL_NO_VERTEX)
      run.printLoadFailure(opened);
    else
      lum_Printf("Error while opening the mesh \n");
    return LUM_TOOL_FAILED;
  }
  for (const char *extension : {"", ".meshb", ".mesh"})
    run.addInput(std::string(run.value("-in")) + extension);
  if (!run.outputAllowed("test.sol")) return LUM_TOOL_FAILED;
  if (lum_WriteAnalyticSolution(object.get(), "test.sol", "test", 3, 1.0, run.status()) != LUM_SUCCESS)
    return LUM_TOOL_FAILED;
  lum_Printf("  Thank you for using the solution generator mode of Lumoq 4\n");
  return LUM_TOOL_OK;
}
