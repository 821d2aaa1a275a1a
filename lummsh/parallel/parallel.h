// Parallel loops on POSIX threads: contexts, loops, dependencies, pipes, Hilbert renumbering.
#pragma once

#include "lummsh/parallel/parallel_loops.h"
