// The dispatch of lumoq4 on its first argument.
#include "app/dispatch.h"

#include "app/banner.h"
#include "app/ending_signals.h"
#include "app/help_texts.h"
#include "app/mode_table.h"
#include "app/tools/tool_conventions.h"
#include "app/tools/tools_two.h"
#include "lummsh/core/core.h"

#include <cstring>

namespace {

// A request of the default kind Exit that carries `code`; main returns that code at once, before
// any application object is made.
LumStartRequest exitWith(int code) {
  LumStartRequest request;
  request.exitCode = code;
  return request;
}

// A request of `kind` with exit code 0 and every other field at its default; each caller fills in
// only what that kind reads.
LumStartRequest startKind(LumStartKind kind) {
  LumStartRequest request;
  request.kind = kind;
  return request;
}

// A mode named alone: banner, launch line, the error and the usage.
LumStartRequest reportMissingArguments(const LumMode &mode) {
  lumPrintBanner();
  lum_Printf("%s\n", mode.launchLine);
  lum_Printf("%s\n", lumMsgMissingArguments);
  // The exit code is 1 even though the usage was shown, since the mode cannot run without its
  // arguments.
  mode.usage();
  return exitWith(1);
}

LumStartRequest startMovie(int argc, char **argv) {
  LumStartRequest request = startKind(LumStartKind::Movie);
  if (!optionsKnown(argc, argv, {"-state"})) return exitWith(1);
  // An index of 0 means the option is absent; an index at or past argc means the option ends the
  // command line with no value after it.
  const int state = lumOptionValueIndex(argc, argv, "-state");
  if (state >= argc) {
    lumPrintArgumentMissing();
    return exitWith(1);
  }
  // Without -state the name is the default lumoq.state, and stateGiven records which of the two
  // was taken.
  request.stateName = state ? lumStateFileName(argv[state], nullptr) : "lumoq.state";
  request.stateGiven = state != 0;
  return request;
}

LumStartRequest startSequence(int argc, char **argv) {
  LumStartRequest request = startKind(LumStartKind::Sequence);
  LumWindowArgs &window = request.window;
  if (!optionsKnown(argc, argv, {"-in", "-sol", "-nameseq"})) return exitWith(1);
  window.in = lumOptionValueIndex(argc, argv, "-in");
  window.sol = lumOptionValueIndex(argc, argv, "-sol");
  const int nameSeq = lumOptionValueIndex(argc, argv, "-nameseq");
  if (!window.in) {
    lum_Printf("  ERROR: -in is missing\n");
    return exitWith(1);
  }
  // Without -sol the solutions come from the same argument as the meshes; the range check below
  // runs after this default, so it covers both.
  if (!window.sol) window.sol = window.in;
  if (window.in >= argc || nameSeq >= argc || window.sol >= argc) {
    lumPrintArgumentMissing();
    return exitWith(1);
  }
  window.nbrWindows = 1;
  request.listName = nameSeq ? argv[nameSeq] : "lumoq.seq";
  return request;
}

LumStartRequest startImages(int argc, char **argv) {
  if (!optionsKnown(argc, argv, {"-images"})) return exitWith(1);
  const int list = lumOptionValueIndex(argc, argv, "-images");
  if (list >= argc) {
    lumPrintArgumentMissing();
    return exitWith(1);
  }
  LumStartRequest request = startKind(LumStartKind::Images);
  request.listName = argv[list];
  return request;
}

// The demo scenes, started alone.
const struct {
  const char *option;
  LumStartKind kind;
} kDemos[] = {{"-demo", LumStartKind::Demo},
              {"-demofull", LumStartKind::DemoFull},
              {"-poly", LumStartKind::PolygonsDemo}};

// Tried in order: help, mode help, movie with the default state, the demo table, then any known
// mode named alone; anything else prints the check-input text and exits with 1.
LumStartRequest dispatchAlone(const char *option) {
  if (!std::strcmp(option, "-help") || !std::strcmp(option, "-h")) {
    printHelp();
    return exitWith(0);
  }
  if (!std::strcmp(option, "-helpmodes")) {
    printModesHelp();
    return exitWith(0);
  }
  if (!std::strcmp(option, "-movie")) {
    LumStartRequest request = startKind(LumStartKind::Movie);
    request.stateName = "lumoq.state";
    return request;
  }
  for (const auto &demo : kDemos)
    if (!std::strcmp(option, demo.option)) return startKind(demo.kind);
  if (const LumMode *mode = lumFindMode(option)) return reportMissingArguments(*mode);
  return exitWith(printCheckInput());
}

} // namespace

// One argument goes to dispatchAlone, so "-in" alone, which has no mode row, ends in the
// check-input text rather than a window.
LumStartRequest lumDispatch(int argc, char **argv) {
  if (argc < 2) return startKind(LumStartKind::EmptyWindow);
  const char *option = argv[1];
  if (argc == 2) return dispatchAlone(option);
  if (!std::strcmp(option, "-in")) {
    LumStartRequest request = startKind(LumStartKind::Windows);
    if (!optionsKnown(argc, argv, {"-in", "-sol", "-state", "-sols", "-0"}) ||
        !lumReadWindowArgs(argc, argv, &request.window))
      return exitWith(1);
    return request;
  }
  const LumMode *mode = lumFindMode(option);
  if (!mode) return exitWith(printCheckInput());
  // A command-line tool stopped by a signal removes what it was writing.
  if (mode->start != LumModeStart::Movie && mode->start != LumModeStart::Sequence &&
      mode->start != LumModeStart::Images)
    lumRemovePendingFilesOnSignals();
  switch (mode->start) {
  case LumModeStart::Runner:
    lumPrintBanner();
    // The runner gets a null readFlags, and its return value becomes the exit code.
    return exitWith(mode->runner(argc, argv, nullptr));
  case LumModeStart::Movie:
    return startMovie(argc, argv);
  case LumModeStart::Sequence:
    return startSequence(argc, argv);
  case LumModeStart::Images:
    return startImages(argc, argv);
  case LumModeStart::Convert:
    lumPrintBanner();
    return exitWith(runConvert(argc, argv, mode->usage));
  case LumModeStart::Solana:
    lumPrintBanner();
    return exitWith(runSolana(argc, argv, mode->usage));
  case LumModeStart::NormalsVerEdg:
    lumPrintBanner();
    return exitWith(runNormalsVerEdg(argc, argv, mode->usage));
  }
  // Reached only for a start value outside the cases above.
  return exitWith(printCheckInput());
}
