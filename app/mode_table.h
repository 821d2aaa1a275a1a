// The modes of lumoq4 selected by the first argument: one row per mode, with its launch line, its title in
// the help of all modes, its line in the mode list of -h, its usage printer and, for the command-line tools,
// its runner.
//
// The rows stand in the order of the help of all modes; a mode without a title ("-solana") is not listed
// there. The mode list of -h has an order of its own (the batch modes first, then the tools), given by each
// row's place in it; "-convert" and "-solana" are not listed there. A row without a runner is started by main
// itself (batch modes, conversion, generators).
#pragma once

#include <vector>

using LumToolRunner = int (*)(int argc, char **argv, int *readFlags);
using LumUsagePrinter = void (*)();

// How main starts a mode that is not a tool runner.
enum class LumModeStart { Runner, Movie, Sequence, Images, Convert, Solana, NormalsVerEdg };

struct LumMode {
  const char *option;     // the first argument, compared as a whole
  const char *helpTitle;  // title line of the help of all modes, or null
  const char *launchLine; // printed when the mode is given without arguments, or null (the movie mode runs)
  const char *listText;   // description in the mode list of -h, after ':' (null: not listed)
  int listPlace;          // place in that list, from 1 (0: not listed)
  LumUsagePrinter usage;
  LumToolRunner runner; // null unless start is Runner
  LumModeStart start;
};

const std::vector<LumMode> &lumModes();
// The row whose option equals `option`, or null.
const LumMode *lumFindMode(const char *option);
