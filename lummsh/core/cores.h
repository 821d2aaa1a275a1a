// How many cores a worker-thread split may use.
#pragma once

// Cores the rest of the machine leaves idle (by the one-minute load average), at least 1: threads beyond
// them would only wait for a core and make a call slower than one thread. The environment variable
// LUM_IDLE_CORES, when set to a positive number, replaces the estimate (the thread checks use it to take
// the threaded paths on a busy machine).
int lum_IdleCores();
