// The console help of lumoq4: the mode list, the general usage with the parameter-file keywords, the help of
// every mode, the text for an unknown command line, and the usage of the modes that main runs itself.
//
// Two output styles: formatted lines that carry their own line ends (printModes, printUsage, printHelp,
// printCheckInput), and usage lines printed one by one, each followed by a line end; every usage printer
// ends with a line of two blanks. All output goes through lum_Printf so tests can capture it.
#pragma once

void printModes();
void printUsage();
// Banner, usage, farewell: what "-help" and "-h" print.
void printHelp();
// Banner, then for each mode its title and its usage printer, then the farewell.
void printModesHelp();
// The text for an unknown or incomplete command line; returns 1, the exit code of a user error.
int printCheckInput();

void usageSeq();
void usageMovie();
void usageSolana();
void usageConvert();
void usageImages();
void usageNormalsVerEdg();
