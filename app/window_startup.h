// The start-ups of lumoq4 that need a window: the empty window, the windows of "-in", and the batch
// rendering modes. They create the Qt application, set the numeric locale back to "C" and carry out the
// start request made by the dispatch.
#pragma once

#include "app/dispatch.h"

// Returns the exit code of the process.
int lumRunWindowStart(const LumStartRequest &request, int argc, char **argv);
