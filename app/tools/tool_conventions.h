// What every command-line tool shares: the start of a run, the option scan, value parsing, the output-name
// rules and suffix table, reading and writing with their messages, and the exit codes.
//
// A run prints its launch line and usage, scans argv once for the tool's option names (exact, case-sensitive
// matches; the last occurrence wins; an option's index is the argv position of its first value), checks the
// required options and that their values are present, parses the values, composes the output names, reads,
// operates and writes. Values must be numbers as a whole ("-sca abc" is refused naming the option).
//
// The files of a run appear together or not at all: every output is staged in the run's output group, which
// also refuses an output that would replace one of the files read, and the group is committed by finish()
// once the work is done; a run that stops before leaves no new file and every old file as it was.
//
// Exit codes, one rule for every mode of lumoq4 so that scripts can rely on them:
//   0  the work was done, a help text was asked for, or the run was a deliberate no-op (nothing to merge);
//   1  a user error or a failure, with a message and no further file written: arguments missing, an option
//      without its value, an unknown option, a required option absent, an input that cannot be read, an
//      output that would overwrite an input, an input mesh that holds no vertex, a failed write, or nothing
//      written (no element of the kinds the tool handles, no solution keyword, no picture);
//   2  an unknown element type name.
#pragma once

#include "lummsh/editing/editing.h"
#include "lummsh/io/mesh_io.h"
#include "lummsh/object/mesh_object.h"

#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

constexpr int LUM_TOOL_OK = 0;
constexpr int LUM_TOOL_FAILED = 1;
constexpr int LUM_TOOL_BAD_TYPE = 2;
// ToolRun::loadMesh's code for a mesh that holds no vertex (no reader code is negative).
constexpr int LUM_TOOL_NO_VERTEX = -1;

// Shared messages.
extern const char *const lumMsgMissingArguments; // "  ERROR: missing arguments"
extern const char *const lumMsgArgumentMissing;  // "Argument missing, please check your command \n"

// Prints each line followed by a newline.
void printToolLines(std::initializer_list<const char *> lines);

// The first argument of argv[2..argc-1] that looks like an option (a '-' then a letter) and is none of
// `known`; null when there is none. Numbers such as "-0.5" are values, never options.
const char *unknownOption(int argc, char **argv, std::initializer_list<const char *> known);
// Prints "  ERROR: unknown option %s \n" when there is one; false then.
bool optionsKnown(int argc, char **argv, std::initializer_list<const char *> known);

// Launch line; below minArgc arguments the missing-arguments message and the usage (false); otherwise the
// usage (true).
bool startTool(const char *launch, int argc, int minArgc, void (*usage)());

// ---- Output names ----

// The name cut at the first occurrence of `text` in its file name (a directory of the path is never cut).
std::string cutFileNameAt(const std::string &name, const char *text);
// True when the file name (not the directories) contains `text`.
bool fileNameHolds(const std::string &name, const char *text);
// The base "-out" cut at ".mesh", or the input cut at ".mesh" followed by the suffix; then ".meshb", or
// ".mesh" with ascii.
std::string meshOutputName(const std::string &input, const char *out, const char *suffix, bool ascii);
// The mesh output name cut at ".mesh" (or at ".sol" when it holds no ".mesh"), ".solb" appended unless the
// result holds ".sol".
std::string binarySolutionName(const std::string &meshName);
// The default output suffix of a tool option ("-concatenate" -> ".merge"); null for an unknown option.
const char *toolSuffix(const char *toolOption);

// ---- Values ----

// A real number made of the whole text (finite); otherwise prints "  ERROR: invalid value %s for %s \n" and
// returns false.
bool parseToolReal(const char *text, const char *option, double *value);
// A whole real number truncated toward zero, within the range of int.
bool parseToolInteger(const char *text, const char *option, int *value);

// A list "1,2-4,8" or "3 6 8 9 10" kept as inclusive ranges, so that a huge range costs nothing until it is
// expanded against what it indexes. Every item must be an integer or a range of two; otherwise the error
// message names the option and the result is false.
using ToolRanges = std::vector<std::pair<int, int>>;
bool parseToolRanges(const char *text, const char *option, ToolRanges *ranges);
// The values of the ranges in order. A range that reaches below 1 or beyond `maxValue` is cut with a
// message; single values are kept as given (the operation reports those out of range).
std::vector<int> expandToolRanges(const ToolRanges &ranges, int maxValue, const char *option);
// The same for references, which need not be consecutive: a range gives the references of `present` (sorted,
// without repeats) that it holds, with a message when that is not the whole range; single values are kept.
std::vector<int> expandToolReferenceRanges(const ToolRanges &ranges, const std::vector<int> &present,
                                           const char *option);
// The references of the elements of a kind (a type code), sorted, without repeats.
std::vector<int> toolKindReferences(const LumObject *object, int typ);
// Prints "  %d given values:", " %d" per value, " \n".
void printGivenValues(const std::vector<int> &values);

// True (after a message) when the axis is too short to give a direction.
bool toolAxisIsZero(const double axis[3]);

// The next blank-separated word of at most LUM_MAX_TEXT_WORD characters; false when none is left, or after
// a message for a longer word (the rest of the file is then not read). `atEnd`: the file ended right after
// it.
bool readToolWord(FILE *file, std::string &word, bool *atEnd);
// Reads the next blank-separated token of `file` as a base-10 integer into *value: 1 when the whole token was
// converted, 0 otherwise (the MISSING message at end of file, the READING message when characters remain; the
// converted prefix stays stored).
int readIntegerValue(const char *keyword, FILE *file, int *value);

// ---- The run ----

// The option scan and the files of one run.
class ToolRun {
public:
  // `options` are the option names the tool knows (flags included).
  ToolRun(int argc, char **argv, int *readFlags, std::initializer_list<const char *> options);

  int argc() const { return argc_; }
  char **argv() const { return argv_; }
  // The argv position of the option's first value; 0 when the option is absent.
  int at(const char *option) const;
  bool has(const char *option) const { return at(option) != 0; }
  // The k-th value (0-based) of an option that is present.
  const char *value(const char *option, int k = 0) const { return argv_[at(option) + k]; }
  // False, after the unknown-option message, when argv holds an option the tool does not know.
  bool optionsKnown() const;
  // True when every listed option that is present has its `count` values on the line; otherwise prints the
  // argument-missing message.
  bool valuesPresent(std::initializer_list<std::pair<const char *, int>> options) const;
  // The first absent option of `required` is reported with "  ERROR: %s is missing" + `tail`; false then.
  bool requiredPresent(std::initializer_list<const char *> required, const char *tail = "\n") const;
  // The "-in", "-idx" [, "-out"] checks of the list tools and the "-idx" list: false when the run stops, with
  // its exit code in *code.
  bool indexList(ToolRanges *ranges, int *code) const;
  // `count` reals after the option.
  bool reals(const char *option, int count, double *values) const;
  // False, after "  ERROR: -out <value> names no file \n", when the "-out" value, its file name cut at each
  // of `extensions` in turn, leaves no name ("/", "dir/", ".", ".mesh" for a mesh): the output would be a
  // hidden file named by an extension alone, or a folder. True without "-out".
  bool outNamesAFile(std::initializer_list<const char *> extensions) const;

  // True when the mesh holds elements of one of the `handled` kinds; otherwise prints the kinds the tool
  // handles and the kinds the mesh has (the tool then writes nothing and fails).
  static bool meshHasKinds(const LumObject *object, std::initializer_list<EntTyp> handled);

  // A new object carrying the read flags; null (after the message) when memory is exhausted.
  LumObjectPtr newObject() const;
  // The run writes a mesh that carries the entities of the meshes it reads: each mesh it reads then names,
  // after its statistics and once per file, every keyword with lines that the written mesh will not hold
  // ("  %% RequiredVertices: 12 lines not kept").
  void writesTheMeshesRead() { namesNotKept_ = true; }
  // Reads a mesh with the reader's messages and statistics; false when it could not be read.
  bool readMesh(LumObject *object, const std::string &name);
  // After the statistics of the mesh loaded last: the keywords its file holds that the output will not
  // (see writesTheMeshesRead).
  void printNotKept();
  // A mesh appended to another loses its ridges and normals (the append carries vertices and elements only):
  // the keywords of `file` that held them are named once per file ("  %% Ridges: 5 lines not kept where
  // b.mesh is appended").
  void printNotAppended(const LumObject *appended, const std::string &file);
  // Reads a mesh and remembers the file read, printing nothing: the reader's code (the status holds its
  // message, or the name of the file read), or LUM_TOOL_NO_VERTEX for a file read whole that holds no
  // vertex (the message then says so).
  int loadMesh(LumObject *object, const std::string &name);
  // Prints why loadMesh failed with `code`.
  void printLoadFailure(int code) const;
  // Reads the vertex solution and prints its statistics: 1 read, 0 no solution file (when `required` is
  // false), -1 the file exists but cannot be read or does not fit the mesh.
  int readSolution(LumObject *object, const std::string &name, bool required);
  // The "-in" mesh read into a new object; null when it cannot be made or read.
  LumObjectPtr openInputMesh();
  // The mesh output name of the "-in" value, "-out" and "-ascii" with the tool's suffix.
  std::string outputMeshName(const char *suffix) const;
  // Remembers a file the run reads, so that no output overwrites it.
  void addInput(const std::string &name) { outputs_.addInput(name); }
  // The same for a solution name and the names its reader also tries (".solb", ".sol" appended).
  void addInputCandidates(const std::string &name);
  // False (after a message) when an output is one of the files read, a link that leads to no file that can
  // be made, or a name too long for its folder; empty names are skipped.
  bool outputAllowed(const std::string &output) const;
  bool outputsAllowed(std::initializer_list<std::string> outputs) const;
  // The run's outputs, for the operations that write their own files.
  LumOutputGroup &outputs() { return outputs_; }
  // Writes into the output group. The line that names the file written (and, with `info`, the statistics of
  // what it holds) is said by the commit that gives the file its name, never for a file that does not get it.
  bool writeMesh(LumObject *object, const std::string &name, bool info = false);
  bool writeSolution(LumObject *object, const std::string &name, bool info = false);
  // The end of a run that did its work: the outputs take their names, then the farewell line; the exit code
  // (a failure when the outputs could not take their names).
  int finish(const char *farewell);
  // The mesh written with its statistics (unless the name is empty), the same for the solution, then
  // finish().
  int writeAndFinish(LumObject *object, const std::string &mesh, const std::string &solution,
                     const char *farewell);

  LumStatus *status() { return &status_; }

private:
  int argc_;
  char **argv_;
  int *readFlags_;
  std::vector<std::pair<std::string, int>> index_;
  LumOutputGroup outputs_;
  bool namesNotKept_ = false;
  std::vector<LumKeywordLines> notKept_;  // of the mesh loaded last
  std::vector<std::string> namedNotKept_; // the files whose keywords were named
  std::vector<std::string> namedNotAppended_;

  void addOpenedInput(const std::string &name, std::initializer_list<const char *> extensions);

  LumStatus status_{};
};
