// The command-line tools of lumoq4.
//
// Each tool is a runner and a usage printer. A runner takes main's argc and argv (argv[1] is the tool option)
// and an optional keyword read-flag array (null: every keyword is read), prints its report through lum_Printf
// and returns the exit code; it never ends the process. A usage printer prints the tool's fixed help lines.
#pragma once

int runCheckSurf(int argc, char **argv, int *readFlags);
int runMiniMesh(int argc, char **argv, int *readFlags);
int runCapping(int argc, char **argv, int *readFlags);
int runRadialDistance(int argc, char **argv, int *readFlags);
int runTransform(int argc, char **argv, int *readFlags);
int runRotate(int argc, char **argv, int *readFlags);
int runDuplicate(int argc, char **argv, int *readFlags);
int runConcatenate(int argc, char **argv, int *readFlags);
int runConcatenateSol(int argc, char **argv, int *readFlags);
int runExtractFields(int argc, char **argv, int *readFlags);
int runMergeVertices(int argc, char **argv, int *readFlags);
int runAddEdges(int argc, char **argv, int *readFlags);
int runAddCorners(int argc, char **argv, int *readFlags);
int runAddListCorners(int argc, char **argv, int *readFlags);
int runChangeRef(int argc, char **argv, int *readFlags);
int runPlotLine(int argc, char **argv, int *readFlags);
int runExtr(int argc, char **argv, int *readFlags);

void usageCheckSurf();
void usageMiniMesh();
void usageCapping();
void usageRadialDistance();
void usageTransform();
void usageRotate();
void usageDuplicate();
void usageConcatenate();
void usageConcatenateSol();
void usageExtractFields();
void usageMergeVertices();
void usageAddEdges();
void usageAddCorners();
void usageAddListCorners();
void usageChangeRef();
void usagePlotLine();
void usageExtr();
