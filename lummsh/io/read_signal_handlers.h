// Handlers for fatal signals met while reading mesh or solution data. Nothing installs them by default; a
// caller that wants a last word before the process ends installs one around a read. Each writes what went
// wrong to standard error, the farewell to standard output, and ends the process with exit code 1.
#pragma once

void lum_MeshReadSignalHandler(int signal);
void lum_SolutionReadSignalHandler(int signal);
