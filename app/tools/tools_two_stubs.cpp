// Placeholders of the plot-over-line and extraction runners until their own files replace them.
#include "app/tools/tools.h"

#include "lummsh/core/core.h"

int runPlotLine(int, char **, int *) {
  lum_Printf("  Launching the plot over line mode \n");
  return 0;
}
int runExtr(int, char **, int *) {
  lum_Printf("  Launching the extraction mode \n");
  return 0;
}
void usagePlotLine() {}
void usageExtr() {}
