// The reading of the command line of lumoq4: option positions, the window count of the graphical start-up
// and the state-file names. Pure functions on argc/argv, no output except where stated.
#pragma once

#include <string>

// The position after the last occurrence of `option` among argv[1..argc-1], 0 when it is absent.
int lumOptionValueIndex(int argc, char **argv, const char *option);

// The state file of a start-up: the "-state" value cut at ".mesh", ".meshb" or ".state", or else the mesh
// name cut at ".mesh"; then ".state".
std::string lumStateFileName(const char *stateValue, const char *meshName);

// What the graphical start-up ("-in" first) reads from the command line.
struct LumWindowArgs {
  int in = 0, sol = 0, state = 0, sols = 0, zero = 0; // positions after the options, 0 when absent
  int nbrWindows = 0; // the run of arguments after the first "-in" that do not begin with '-'
  std::string stateName;
};

// Fills `args`; false, after printing "Argument missing, please check your command \n", when "-in", "-sol",
// "-state" or "-sols" is the last argument.
bool lumReadWindowArgs(int argc, char **argv, LumWindowArgs *args);

// The message of an option given without its value.
void lumPrintArgumentMissing();
