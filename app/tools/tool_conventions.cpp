/*
 * Holds the command-line conventions the tools share: checks of options, usage text, rules for
 * output names, parsing of reals, integers and ranges, and the ToolRun class that carries one
 * tool's run. ToolRun records, when it is built, the argv position that follows each option it
 * knows; value reads depend on that index, so optionsKnown, requiredPresent and valuesPresent are
 * called first. Meshes and solutions are opened through one status record whose detail names the
 * file read, and that file is recorded with addInput. Writes go to a name that outputs_ stages,
 * the success text is handed to sayOnceWritten, and finish prints the farewell only after
 * outputs_.commit succeeds.
 */
#include "app/tools/tool_conventions.h"

#include "lummsh/core/core.h"
#include "lummsh/editing/editing.h"
#include "lummsh/io/mesh_io.h"
#include "lummsh/rmf/rmf.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

const char *const lumMsgMissingArguments = "  ERROR: missing arguments";
const char *const lumMsgArgumentMissing = "Argument missing, please check your command \n";

void printToolLines(std::initializer_list<const char *> lines) {
  for (const char *line : lines) lum_Printf("%s\n", line);
}

// An argument counts as an option only when its '-' is followed by a letter, so negative values
// such as "-2.5" or "-1" pass as values.
static bool looksLikeOption(const char *arg) {
  return arg[0] == '-' && std::isalpha(static_cast<unsigned char>(arg[1]));
}

// Scanning starts at argv[2], past the program name and the tool's own option, and returns the
// first unknown option in argv order, or nullptr.
const char *unknownOption(int argc, char **argv, std::initializer_list<const char *> known) {
  for (int i = 2; i < argc; i++) {
    if (!looksLikeOption(argv[i])) continue;
    if (std::none_of(known.begin(), known.end(), [&](const char *k) { return strcmp(k, argv[i]) == 0; }))
      return argv[i];
  }
  return nullptr;
}

static void printUnknownOption(const char *option) {
  lum_Printf("  ERROR: unknown option %s \n", option);
}

bool optionsKnown(int argc, char **argv, std::initializer_list<const char *> known) {
  const char *unknown = unknownOption(argc, argv, known);
  if (unknown) printUnknownOption(unknown);
  return !unknown;
}

// The launch line and the usage text are printed on every call, not only when arguments are
// missing; only too few arguments adds the missing-arguments line and makes the result false.
bool startTool(const char *launch, int argc, int minArgc, void (*usage)()) {
  lum_Printf("%s\n", launch);
  if (argc < minArgc) lum_Printf("%s\n", lumMsgMissingArguments);
  usage();
  return argc >= minArgc;
}

// ---- Output names ----

std::string cutFileNameAt(const std::string &name, const char *text) {
  return CutFileNameAt(name, text);
}

bool fileNameHolds(const std::string &name, const char *text) {
  return FileNameHolds(name, text);
}

// A given out is only cut at ".mesh" and takes no suffix; the suffix goes only on the input's
// base, and the extension follows ascii.
std::string meshOutputName(const std::string &input, const char *out, const char *suffix, bool ascii) {
  std::string base = out ? cutFileNameAt(out, ".mesh") : cutFileNameAt(input, ".mesh") + suffix;
  return base + (ascii ? ".mesh" : ".meshb");
}

std::string binarySolutionName(const std::string &meshName) {
  return CappingSolutionName(meshName);
}

namespace {
struct ToolSuffix {
  const char *option;
  const char *suffix;
};
// clang-format off
const ToolSuffix toolSuffixes[] = {
    {"-checksurf", ".surfOK"},   {"-minimesh", ".o"},          {"-capping", ".capping"},
    {"-rad", ".rad"},            {"-transform", ".o"},         {"-rotate", ".merge"},
    {"-duplicate", ".merge"},    {"-concatenate", ".merge"},   {"-concatenatesol", ".merge"},
    {"-extractfields", ".o"},    {"-mergevertices", ".merge"}, {"-addedges", ".e"},
    {"-addcorners", ".c"},       {"-addlistcorners", ".c"},    {"-changeref", ".r"},
};
// clang-format on
} // namespace

// Linear search of the table: a null option or one not listed gives nullptr.
const char *toolSuffix(const char *toolOption) {
  for (const ToolSuffix &row : toolSuffixes)
    if (toolOption && strcmp(row.option, toolOption) == 0) return row.suffix;
  return nullptr;
}

// ---- Values ----

static void invalidValue(const char *text, const char *option) {
  lum_Printf("  ERROR: invalid value %s for %s \n", text, option);
}

// strtod must consume the whole text: null or empty text, trailing characters, infinity, NaN and
// ERANGE are all refused with a message that names the text as typed. Because strtod can also set
// ERANGE on underflow, a value as small as "1e-400" can be refused too.
bool parseToolReal(const char *text, const char *option, double *value) {
  char *end = nullptr;
  errno = 0;
  double v = text && *text ? strtod(text, &end) : 0.0;
  if (!text || !*text || *end != '\0' || !std::isfinite(v) || errno == ERANGE) {
    invalidValue(text ? text : "", option);
    return false;
  }
  *value = v;
  return true;
}

// The value is truncated toward zero before the range check, so "2.9" gives 2, "-2.9" gives -2 and
// "1e3" gives 1000; a value that is still beyond int after truncation is refused.
bool parseToolInteger(const char *text, const char *option, int *value) {
  double v = 0.0;
  if (!parseToolReal(text, option, &v)) return false;
  v = std::trunc(v);
  if (v < INT_MIN || v > INT_MAX) {
    invalidValue(text, option);
    return false;
  }
  *value = static_cast<int>(v);
  return true;
}

// A whole decimal integer within int.
static bool wholeInt(const std::string &text, int *value) {
  if (text.empty()) return false;
  char *end = nullptr;
  errno = 0;
  long v = strtol(text.c_str(), &end, 10);
  if (*end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
  *value = static_cast<int>(v);
  return true;
}

// Items are separated by spaces, commas or tabs, and the empty items left by repeated separators
// are skipped. Because the loop runs while pos <= size, the item after the last separator is still
// read. For example "1,2-4,8" gives (1,1), (2,4) and (8,8). On a bad item the message names the
// whole text, and any pairs already parsed stay in *ranges.
bool parseToolRanges(const char *text, const char *option, ToolRanges *ranges) {
  ranges->clear();
  std::string all = text ? text : "";
  size_t pos = 0;
  while (pos <= all.size()) {
    size_t end = all.find_first_of(" ,\t", pos);
    if (end == std::string::npos) end = all.size();
    std::string item = all.substr(pos, end - pos);
    pos = end + 1;
    if (item.empty()) continue;
    // A range is two integers around a '-' that is not a leading sign.
    size_t dash = item.find('-', 1);
    int first = 0, last = 0;
    bool ok = dash == std::string::npos
                  ? wholeInt(item, &first) && wholeInt(item, &last)
                  : wholeInt(item.substr(0, dash), &first) && wholeInt(item.substr(dash + 1), &last);
    if (!ok) {
      invalidValue(text, option);
      return false;
    }
    ranges->emplace_back(first, last);
  }
  // Text made only of separators gives no item and is refused.
  if (ranges->empty()) {
    invalidValue(text ? text : "", option);
    return false;
  }
  return true;
}

std::vector<int> expandToolRanges(const ToolRanges &ranges, int maxValue, const char *option) {
  std::vector<int> values;
  for (auto [first, last] : ranges) {
    if (first == last) {
      values.push_back(first);
      continue;
    }
    if (first > last) continue;
    int low = std::max(first, 1), high = std::min(last, maxValue);
    if (low != first || high != last)
      lum_Printf("  %%%% %s: range %d-%d cut to %d-%d \n", option, first, last, low, high);
    // The counter is long long so that a high end of INT_MAX still stops the loop.
    for (long long v = low; v <= high; v++) values.push_back(static_cast<int>(v));
  }
  return values;
}

// present must be sorted ascending, as toolKindReferences returns it. A range keeps only the
// present values inside it: with present {2,5,7}, the range 1-100 gives 2 5 7 and a notice that it
// was cut to 3 references. A single value is kept even when absent, and a reversed range is
// dropped.
std::vector<int> expandToolReferenceRanges(const ToolRanges &ranges, const std::vector<int> &present,
                                           const char *option) {
  std::vector<int> values;
  for (auto [first, last] : ranges) {
    if (first == last) {
      values.push_back(first);
      continue;
    }
    if (first > last) continue;
    const auto from = std::lower_bound(present.begin(), present.end(), first);
    const auto to = std::upper_bound(present.begin(), present.end(), last);
    // The span is computed in long long so that a range such as INT_MIN to INT_MAX does not
    // overflow.
    const long long span = static_cast<long long>(last) - first + 1;
    if (to - from != span)
      lum_Printf("  %%%% %s: range %d-%d cut to the %d references of the mesh in it \n", option, first, last,
                 static_cast<int>(to - from));
    values.insert(values.end(), from, to);
  }
  return values;
}

// Reference arrays are indexed from 1, so ref[1..nbr] is copied and a negative nbr copies nothing.
// An unknown type or a null ref array gives an empty list, which is returned sorted and without
// repeats.
std::vector<int> toolKindReferences(const LumObject *object, int typ) {
  std::vector<int> refs;
  if (const LumKind *kind = lum_KindOfTyp(static_cast<EntTyp>(typ))) {
    const LumEntityArrays &arrays = lum_Arrays(object, *kind);
    if (arrays.ref) refs.assign(arrays.ref + 1, arrays.ref + 1 + std::max(arrays.nbr, 0));
  }
  std::sort(refs.begin(), refs.end());
  refs.erase(std::unique(refs.begin(), refs.end()), refs.end());
  return refs;
}

void printGivenValues(const std::vector<int> &values) {
  lum_Printf("  %d given values:", static_cast<int>(values.size()));
  for (int v : values) lum_Printf(" %d", v);
  lum_Printf(" \n");
}

// Returns false after printing when a word is too long, and otherwise reports whether a word was
// read; atEnd is left to the reader.
bool readToolWord(FILE *file, std::string &word, bool *atEnd) {
  if (lum_ReadTextWord(file, word, LUM_MAX_TEXT_WORD, atEnd) != LumLineRead::TooLong) return !word.empty();
  lum_Printf("## ERROR: Lumoq: a word of more than %zu characters: the rest of the file is not read\n",
             LUM_MAX_TEXT_WORD);
  return false;
}

// Returns 1 on success and 0 after printing an error. *value is stored whenever the number fits in
// int, before the trailing-character check, so "12abc" stores 12 and still returns 0.
int readIntegerValue(const char *keyword, FILE *file, int *value) {
  std::string token;
  bool atEnd = false;
  // Its result is not checked: a word that is too long or missing leaves token empty, and the next
  // check reports it.
  readToolWord(file, token, &atEnd);
  if (token.empty()) {
    lum_Printf("## ERROR: Lumoq: %s: MISSING INTEGER VALUE \n", keyword);
    return 0;
  }
  char *end = nullptr;
  errno = 0;
  long v = strtol(token.c_str(), &end, 10);
  bool inRange = errno != ERANGE && v >= INT_MIN && v <= INT_MAX;
  if (inRange) *value = static_cast<int>(v);
  if (!inRange || *end != '\0' || end == token.c_str()) {
    lum_Printf("## ERROR: Lumoq: %s: ERROR WHILE READING INTEGER VALUE (%s)\n", keyword, token.c_str());
    return 0;
  }
  return 1;
}

// ---- The run ----

ToolRun::ToolRun(int argc, char **argv, int *readFlags, std::initializer_list<const char *> options)
    : argc_(argc), argv_(argv), readFlags_(readFlags) {
  // An index of 0 means the option is absent.
  for (const char *option : options) index_.emplace_back(option, 0);
  // A repeated option keeps the position after its last occurrence. An option given as the last
  // argument gets index argc, which valuesPresent then refuses.
  for (int i = 1; i < argc; i++)
    for (auto &[name, index] : index_)
      if (name == argv[i]) index = i + 1;
}

// Checks the same arguments as unknownOption, from argv[2], against the options this run was built
// with, and stops at the first unknown one.
bool ToolRun::optionsKnown() const {
  for (int i = 2; i < argc_; i++) {
    if (!looksLikeOption(argv_[i])) continue;
    if (std::none_of(index_.begin(), index_.end(),
                     [&](const auto &entry) { return entry.first == argv_[i]; })) {
      printUnknownOption(argv_[i]);
      return false;
    }
  }
  return true;
}

bool ToolRun::meshHasKinds(const LumObject *object, std::initializer_list<EntTyp> handled) {
  const std::string refusal = lum_HandledKindsRefusal(object, handled);
  if (refusal.empty()) return true;
  lum_Printf("%s", refusal.c_str());
  return false;
}

// Options that were absent or not given to the constructor both give 0.
int ToolRun::at(const char *option) const {
  for (const auto &[name, index] : index_)
    if (name == option) return index;
  return 0;
}

// An option with count values needs positions index through index+count-1 below argc, while absent
// options pass. For example, with argc 5 and "-p1" at argv[2], index is 3 and count 3 reaches 5,
// so the run is refused.
bool ToolRun::valuesPresent(std::initializer_list<std::pair<const char *, int>> options) const {
  for (auto [option, count] : options) {
    int index = at(option);
    if (index && index + count - 1 >= argc_) {
      lum_Printf("%s", lumMsgArgumentMissing);
      return false;
    }
  }
  return true;
}

// tail is printed right after "is missing", so callers choose the line ending.
bool ToolRun::requiredPresent(std::initializer_list<const char *> required, const char *tail) const {
  for (const char *option : required)
    if (!has(option)) {
      lum_Printf("  ERROR: %s is missing%s", option, tail);
      return false;
    }
  return true;
}

// code is set to failure first, so every false return carries it. The checks run in order: unknown
// options, then "-in", then "-idx", then the value counts, then the parse.
bool ToolRun::indexList(ToolRanges *ranges, int *code) const {
  *code = LUM_TOOL_FAILED;
  if (!optionsKnown() || !requiredPresent({"-in"})) return false;
  if (!has("-idx")) {
    lum_Printf("%s", lumMsgArgumentMissing);
    return false;
  }
  if (!valuesPresent({{"-in", 1}, {"-idx", 1}, {"-out", 1}})) return false;
  return parseToolRanges(value("-idx"), "-idx", ranges);
}

// Stops at the first value that fails to parse; the entries before it are already written.
bool ToolRun::reals(const char *option, int count, double *values) const {
  for (int k = 0; k < count; k++)
    if (!parseToolReal(value(option, k), option, &values[k])) return false;
  return true;
}

// The extensions are cut in the order given. The part after the last '/' (the whole text when
// there is none, since npos + 1 is 0) must be non-empty and must not be "." or "..": "-out dir/"
// is refused.
bool ToolRun::outNamesAFile(std::initializer_list<const char *> extensions) const {
  if (!has("-out")) return true;
  std::string base = value("-out");
  for (const char *extension : extensions) base = cutFileNameAt(base, extension);
  const std::string file = base.substr(base.rfind('/') + 1);
  if (!file.empty() && file != "." && file != "..") return true;
  lum_Printf("  ERROR: -out %s names no file \n", value("-out"));
  return false;
}

// The object is owned by LumObjectPtr before the flags are allocated, so an early return releases
// it. readFlags_ must point to RmfNbrKwd ints, since that many are copied.
LumObjectPtr ToolRun::newObject() const {
  LumObject *object = nullptr;
  int code = lum_NewInterface(&object);
  if (code != LUM_SUCCESS || !object) {
    lum_Printf(" lum_NewInterface  status %d \n", code);
    return nullptr;
  }
  LumObjectPtr owned(object);
  if (readFlags_) {
    int *flags = NewKeywordReadFlags();
    if (!flags) {
      lum_Printf(" lum_NewInterface  status %d \n", LUM_FAILURE);
      return nullptr;
    }
    memcpy(flags, readFlags_, sizeof(int) * RmfNbrKwd);
    owned->kwdReadFlags = flags;
  }
  return owned;
}

// Returns null after the failure has been printed, whether the object could not be made or the
// mesh could not be read.
LumObjectPtr ToolRun::openInputMesh() {
  LumObjectPtr object = newObject();
  if (!object || !readMesh(object.get(), value("-in"))) return nullptr;
  return object;
}

std::string ToolRun::outputMeshName(const char *suffix) const {
  return meshOutputName(value("-in"), has("-out") ? value("-out") : nullptr, suffix, has("-ascii"));
}

// Records the name as given, then with ".solb" and with ".sol".
void ToolRun::addInputCandidates(const std::string &name) {
  for (const char *extension : {"", ".solb", ".sol"}) addInput(name + extension);
}

// The readers open the first of these names that is a readable regular file (a folder of the same name is
// passed over) and name it in the status detail. The candidate the detail names is the file read; the detail
// is cut for long paths, so a cut detail is matched by its start, and the first such candidate that is a
// regular file is taken.
void ToolRun::addOpenedInput(const std::string &name, std::initializer_list<const char *> extensions) {
  const std::string opened = status_.detail;
  // The detail counts as cut when it fills its buffer up to the terminator.
  const bool cut = opened.size() + 1 >= sizeof status_.detail;
  for (const char *extension : extensions) {
    const std::string candidate = name + extension;
    struct stat info;
    const bool matches = cut ? candidate.compare(0, opened.size(), opened) == 0 : candidate == opened;
    if (matches && stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
      addInput(candidate);
      return;
    }
  }
  // When no candidate matched and the detail was not cut, the file the detail names is recorded
  // instead.
  if (!cut && !opened.empty()) addInput(opened);
}

int ToolRun::loadMesh(LumObject *object, const std::string &name) {
  const int code = lum_OpenMeshListingNotKept(object, name.c_str(), &notKept_, &status_);
  if (code != LUM_SUCCESS) return code;
  // The opened file is recorded before the vertex check, so a mesh without vertices still counts
  // as an input.
  addOpenedInput(name, {"", ".meshb", ".mesh"});
  // A file read whole may still hold no vertex (its keywords not found): no tool has anything to work on.
  if (object->Ver.nbr < 1) {
    // The message is rewritten to name the file, which printLoadFailure prints on its own for this
    // code.
    lum_SetStatus(&status_, "%s holds no vertex", status_.detail);
    return LUM_TOOL_NO_VERTEX;
  }
  return code;
}

void ToolRun::printLoadFailure(int code) const {
  if (code == LUM_TOOL_NO_VERTEX)
    lum_Printf("  ERROR: %s \n", status_.message);
  else
    lum_Printf(" lum_OpenMesh failed error %3d : %s\n", code, status_.message);
}

// On success it prints the opened name, the mesh statistics and, once per file, the keywords not
// kept.
bool ToolRun::readMesh(LumObject *object, const std::string &name) {
  const int code = loadMesh(object, name);
  if (code != LUM_SUCCESS) {
    printLoadFailure(code);
    return false;
  }
  lum_Printf("  %%%% %s OPENED\n", lum_ShownName(status_.detail).c_str());
  lum_PrintMeshInfo(object, &status_);
  printNotKept();
  return true;
}

// Prints only when namesNotKept_ is set, and at most once for each file named in the detail.
void ToolRun::printNotKept() {
  const std::string file = status_.detail;
  if (!namesNotKept_ || std::find(namedNotKept_.begin(), namedNotKept_.end(), file) != namedNotKept_.end())
    return;
  namedNotKept_.push_back(file);
  for (const LumKeywordLines &keyword : notKept_) {
    // Only codes from 1 up to RmfNbrKwd - 1 index RmfKeywordTable.
    const bool inTable = keyword.code >= 1 && keyword.code < RmfNbrKwd;
    // A keyword outside the table: by its text with the lines its block counts (none when it gives no
    // count), or from a binary file by its code with the bytes of its sections; past the first ones, as a
    // file may hold one on every line (a list of words), the others in one line.
    if (keyword.more)
      lum_Printf("  %%%% %" PRId64 " more keyword%s outside the table: not kept\n", keyword.more,
                 keyword.more == 1 ? "" : "s");
    else if (inTable || (!keyword.text.empty() && keyword.lines >= 0))
      // A count larger than the records there is named as the solution reader names it.
      lum_Printf("  %%%% %s: %" PRId64 " line%s not kept%s\n",
                 inTable ? RmfKeywordTable[keyword.code][0] : keyword.text.c_str(), keyword.lines,
                 keyword.lines == 1 ? "" : "s",
                 keyword.declared > keyword.lines
                     ? ("; " + lum_RecordsThatDoNotRead(keyword.lines, keyword.declared)).c_str()
                     : "");
    else if (!keyword.text.empty())
      lum_Printf("  %%%% %s: not kept\n", keyword.text.c_str());
    else
      lum_Printf("  %%%% keyword code %d: %" PRId64 " byte%s not kept\n", keyword.code, keyword.bytes,
                 keyword.bytes == 1 ? "" : "s");
  }
}

// Once for each appended file, reports the ridges, normals and normals at vertices of the appended
// object, which are not kept.
void ToolRun::printNotAppended(const LumObject *appended, const std::string &file) {
  if (std::find(namedNotAppended_.begin(), namedNotAppended_.end(), file) != namedNotAppended_.end()) return;
  namedNotAppended_.push_back(file);
  const std::pair<int, int> dropped[] = {{RmfRidges, appended->Rid.nbr},
                                         {RmfNormals, appended->nbrNor},
                                         {RmfNormalAtVertices, appended->nbrNorAtVer}};
  for (const auto &[code, lines] : dropped)
    if (lines > 0)
      lum_Printf("  %%%% %s: %d line%s not kept where %s is appended\n", RmfKeywordTable[code][0], lines,
                 lines == 1 ? "" : "s", file.c_str());
}

// Returns 1 when read, 0 when no file of the name exists and none was required, and -1 otherwise.
// The failure line is printed in both failing cases, including the 0 case.
int ToolRun::readSolution(LumObject *object, const std::string &name, bool required) {
  int code = lum_OpenSolution(object, name.c_str(), &status_);
  if (code != LUM_SUCCESS) {
    lum_Printf("  lum_OpenSolution failed error %3d : %s\n", code, status_.message);
    // No file of the solution's names, as opposed to one that exists and cannot be opened or read.
    return lum_SolutionMissing(name.c_str(), status_) && !required ? 0 : -1;
  }
  lum_Printf("  %%%% %s OPENED\n", lum_ShownName(status_.detail).c_str());
  // The candidates are built from the name cut at ".mesh".
  addOpenedInput(cutFileNameAt(name, ".mesh"), {"", ".solb", ".sol"});
  lum_PrintSolutionInfo(object, &status_);
  return 1;
}

bool ToolRun::outputAllowed(const std::string &output) const {
  return outputs_.acceptable(output);
}

// Empty names are skipped, so a caller passes "" for an output it will not make.
bool ToolRun::outputsAllowed(std::initializer_list<std::string> outputs) const {
  for (const std::string &output : outputs)
    if (!output.empty() && !outputAllowed(output)) return false;
  return true;
}

// The mesh is written to the file outputs_ stages, while the success text names the target name.
// The text goes to sayOnceWritten instead of being printed here.
bool ToolRun::writeMesh(LumObject *object, const std::string &name, bool info) {
  const std::string file = outputs_.stage(name);
  if (file.empty()) return false;
  int code = lum_WriteMesh(object, file.c_str(), &status_);
  if (code != LUM_SUCCESS) {
    lum_Printf(" lum_WriteMeshLibRmfio failed error %3d : %s\n", code,
               outputs_.withTargetNames(status_.message).c_str());
    return false;
  }
  std::string written = "  %% Mesh written in " + lum_ShownName(name) + "\n";
  if (info) lum_AppendMeshInfo(object, &written, &status_);
  outputs_.sayOnceWritten(written);
  return true;
}

bool ToolRun::writeSolution(LumObject *object, const std::string &name, bool info) {
  const std::string file = outputs_.stage(name);
  if (file.empty()) return false;
  int code = lum_WriteSolution(object, file.c_str(), -1, &status_);
  if (code != LUM_SUCCESS) {
    lum_Printf(" lum_WriteSolution failed error %3d : %s\n", code,
               outputs_.withTargetNames(status_.message).c_str());
    return false;
  }
  std::string written = "  %% Solution written in " + lum_ShownName(name) + "\n";
  if (info) lum_AppendSolutionInfo(object, &written, &status_);
  outputs_.sayOnceWritten(written);
  return true;
}

// When the commit fails, the farewell is not printed.
int ToolRun::finish(const char *farewell) {
  if (!outputs_.commit()) return LUM_TOOL_FAILED;
  lum_Printf("%s\n", farewell);
  return LUM_TOOL_OK;
}

// Empty names are skipped. The mesh is written before the solution, and a failure of either
// returns before finish, so nothing is committed.
int ToolRun::writeAndFinish(LumObject *object, const std::string &mesh, const std::string &solution,
                            const char *farewell) {
  if (!mesh.empty() && !writeMesh(object, mesh, true)) return LUM_TOOL_FAILED;
  if (!solution.empty() && !writeSolution(object, solution, true)) return LUM_TOOL_FAILED;
  return finish(farewell);
}
