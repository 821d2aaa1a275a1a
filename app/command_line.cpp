// The reading of the command line of lumoq4.
#include "app/command_line.h"

#include "app/tools/tool_conventions.h"
#include "lummsh/core/core.h"

#include <cstring>

int lumOptionValueIndex(int argc, char **argv, const char *option) {
  int index = 0;
  // Each match overwrites index, so the last occurrence wins. The value equals argc when the
  // option is the last argument.
  for (int i = 1; i < argc; i++)
    if (std::strcmp(argv[i], option) == 0) index = i + 1;
  return index;
}

std::string lumStateFileName(const char *stateValue, const char *meshName) {
  // Cutting at ".mesh" then at ".state" cuts at whichever comes first (".meshb" starts with ".mesh").
  if (stateValue) return cutFileNameAt(cutFileNameAt(stateValue, ".mesh"), ".state") + ".state";
  // With no -state value, a null mesh name is taken as empty.
  return cutFileNameAt(meshName ? meshName : "", ".mesh") + ".state";
}

void lumPrintArgumentMissing() {
  lum_Printf("%s", lumMsgArgumentMissing);
}

bool lumReadWindowArgs(int argc, char **argv, LumWindowArgs *args) {
  args->in = lumOptionValueIndex(argc, argv, "-in");
  args->sol = lumOptionValueIndex(argc, argv, "-sol");
  args->state = lumOptionValueIndex(argc, argv, "-state");
  args->sols = lumOptionValueIndex(argc, argv, "-sols");
  args->zero = lumOptionValueIndex(argc, argv, "-0");
  // Without -sol, the solution is read from the -in position.
  if (!args->sol) args->sol = args->in;
  // A position equal to argc means the option had no value; -0 is left out of this check.
  for (int index : {args->in, args->sol, args->state, args->sols})
    if (index >= argc) {
      lumPrintArgumentMissing();
      return false;
    }
  args->nbrWindows = 0;
  // Counts from argv[2] up to the first argument that starts with '-': for "-in a.mesh b.mesh -sol
  // s" the count is 2.
  for (int i = 2; i < argc && argv[i][0] != '-'; i++) args->nbrWindows++;
  args->stateName =
      lumStateFileName(args->state ? argv[args->state] : nullptr, args->in ? argv[args->in] : "");
  return true;
}
