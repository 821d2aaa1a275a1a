// The command-line tools and the signals that end a process.
//
// A tool run ended by a signal removes the files it was writing (its staged outputs and the writers'
// temporary files: lummsh/core/pending_files.h) before it ends, then ends as the signal would have ended it
// (a core dump where the signal makes one and the system allows it), so that its exit status still tells
// what stopped it: SIGTERM, SIGINT, SIGHUP, SIGPIPE (its output read by a program that stopped reading),
// SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, and the other catchable signals whose
// default action ends the process (lum_EndingSignals). While an output group takes its names the signal waits
// for the renames to end. A signal that was ignored when the program started (as nohup ignores SIGHUP) stays
// ignored, and one that already had a handler (a profiler's) keeps it. SIGKILL cannot be caught: it may leave
// the hidden files behind.
#pragma once

// Installs the handlers; called once a command-line tool is chosen.
void lumRemovePendingFilesOnSignals();
