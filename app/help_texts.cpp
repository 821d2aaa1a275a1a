// The help texts of lumoq4. The texts are part of the interface: they are printed exactly as they stand.
#include "app/help_texts.h"

#include "app/banner.h"
#include "app/mode_table.h"
#include "app/tools/tool_conventions.h"
#include "lummsh/core/core.h"

#include <algorithm>
#include <vector>

namespace {
// One line of the mode list: the option padded to 21 columns, then ':' and the description.
void printModeLine(const char *option, const char *text) {
  // With %-21s an option shorter than 21 characters is padded with blanks: "-help or -h" (11
  // characters) gets 10, so ':' lands in column 23 after the leading blank; a longer option is not
  // cut and pushes ':' to the right.
  lum_Printf(" %-21s:%s\n", option, text);
}

// These are the three start kinds that main runs as batch renderings; printModes uses them to
// place the single blank line of the mode list.
bool isBatchMode(const LumMode &mode) {
  return mode.start == LumModeStart::Movie || mode.start == LumModeStart::Sequence ||
         mode.start == LumModeStart::Images;
}
} // namespace

// The two help options have no mode rows, so they are printed by hand; the rows then come from the
// table, skipping those without list text (-convert and -solana).
void printModes() {
  printModeLine("-help or -h", " print the help ");
  printModeLine("-helpmodes", " print the detailed help of all modes ");
  lum_Printf(" \n");
  // Pointers into the static table of lumModes, which outlives this call.
  std::vector<const LumMode *> listed;
  for (const LumMode &mode : lumModes())
    if (mode.listText) listed.push_back(&mode);
  // The listed rows have distinct places (1 to 21), so the unstable sort still gives one order:
  // -images, -movie, -seq, then -addcorners and the other tools.
  std::sort(listed.begin(), listed.end(),
            [](const LumMode *a, const LumMode *b) { return a->listPlace < b->listPlace; });
  // The batch modes, then a blank line and the tools.
  for (size_t i = 0; i < listed.size(); i++) {
    // The blank line comes only where a batch row is followed by a tool row, which with these
    // places happens once, just before -addcorners.
    if (i > 0 && isBatchMode(*listed[i - 1]) && !isBatchMode(*listed[i])) lum_Printf(" \n");
    printModeLine(listed[i]->option, listed[i]->listText);
  }
}

void printUsage() {
  lum_Printf("** Required input (one among the following)\n");
  lum_Printf(" -in       file       : name of the input mesh file, format .mesh[b] \n");
  lum_Printf("\n** Optional \n");
  lum_Printf(" -sol      file       : name of the input solution file, format .sol[b]  \n");
  lum_Printf(" -state    file       : name of the input state file, format .state  \n");
  lum_Printf("\n** Usage example \n");
  lum_Printf(" lumoq4 -in xxx.mesh[b] (-sol xxx.sol[b]) \n");
  lum_Printf(
      "\n** Other modes (instead of -in), launch a mode without argument to get the help (example lumoq4 "
      "-seq)  \n");
  printModes();
  // Each entry carries its own line ends and is printed through "%s", so no character in it is
  // read as a format directive.
  static const char *const keywords[] = {
      "\n** Keywords in default.lumoq (not case sensitive)\n",
      "  Palette             : 5 reals to define the range of the palette \n",
      "  Colormap            : a string to define the colormap \n",
      "  CutPlaneEquation    : the number of planes, and then for each plane, 4 reals to define the plane \n",
      "  CutPlaneNormal      : the number of planes, and then for each plane, a point of the plane and one "
      "normal\n",
      "  CapPlaneEquation    : the number of planes, and then for each plane, 4 reals to define the plane    "
      "     "
      "(capping mode)\n",
      "  CapPlaneNormal      : the number of planes, and then for each plane, a point of the plane and one "
      "normal "
      "(capping mode)\n",
      "  Numberofsubisolines : an integer to define the number of subisolines\n",
      "  Isolines            : an integer to define the number of isolines, and then the lists of isolines\n",
      "  IsosurfacesField    : an integer to define the field used to create the isosurfaces\n",
      "  Isosurfaces         : an integer to define the number of isosurfaces, and then the lists of "
      "isosurfaces\n",
      "  Displayfield        : an integer to define which field is displayed\n",
      "  WarpVec             : an integer to define which field is displayed, then a real to define warp "
      "scale \n",
      "  Checksurf           : an integer to able/disable the surface reconstruction\n",
      "  Scrolling           : an integer to able/disable the mouse wheel scrolling\n",
      "  Boundingbox         : 6 reals (xmin, xmax, ymin, ymax, zmin, zmax) to define the bounding box\n",
      "  RefColor            : an integer for the number of colors, then for each color three integers "
      "between 0 "
      "and 255 to define the rgb\n",
      "  Coordpalette        : 8 reals (4 points x,y) to define the palette coordinates \n",
      "\n  More in the user guide on https://lumoq.org/guide \n",
      "\n** Type lumoq4 -helpmodes to print the detailed help of all modes \n",
  };
  for (const char *line : keywords) lum_Printf("%s", line);
}

void printHelp() {
  lumPrintBanner();
  printUsage();
  lum_Printf("\n  Thank you for using Lumoq 4\n");
}

// Walks the rows in table order, not list order, so -seq comes first here and -images third.
void printModesHelp() {
  lumPrintBanner();
  for (const LumMode &mode : lumModes()) {
    // -solana is the only row without a title, so its usage is printed only when it is named
    // alone.
    if (!mode.helpTitle) continue;
    lum_Printf("%s\n", mode.helpTitle);
    mode.usage();
  }
  lum_Printf("  Thank you for using Lumoq 4\n \n");
}

// Both dispatch paths for an unknown option return this value as the exit code.
int printCheckInput() {
  lum_Printf("\n  CHECK INPUT, UNKNOWN / MISSING PARAMETERS \n\n");
  // "-in" has no mode row, so it is written here by hand before the list taken from the table.
  lum_Printf(" -in                  : launch the app \n \n");
  printModes();
  lum_Printf("\n  Thank you for using Lumoq 4\n");
  return 1;
}

void usageSeq() {
  printToolLines(
      {"  The format is lumoq4 -seq -in xxx.mesh[b] (-sol xxx.sol[b] -nameseq xxx)",
       "  where -in      is required to define the input mesh files",
       "        -sol     is optional to define the input solution files",
       "        -nameseq is optional to define the state sequences file name (otherwise looking for "
       "lumoq.seq) ",
       "  "});
}

void usageMovie() {
  // -state is the one option startMovie accepts after -movie; without it startMovie takes
  // lumoq.state as the state name.
  printToolLines({"  The format is lumoq4 -movie (-state xxx.state)",
                  "  where -state  is optional to define the input state file", "  "});
}

void usageSolana() {
  printToolLines({"  The format is lumoq4 -solana -in xxx.mesh[b] ('-keyword par_1 ... par_n' -out xxx)",
                  "  where -in  is required to define the input mesh files",
                  "        '-keyword' is required to define the keyword of the analytical solution",
                  "        'par_1 ... par_n' are parameters associated to the keyword",
                  "        -out is optional to define the solution output file name", "  "});
}

void usageConvert() {
  printToolLines(
      {"  The format is lumoq4 -convert -in xxx.cgns (-ascii) (-checksurf)",
       "  where -in  is required to define the input mesh files", "  several cgns files can be provided",
       "  there is no CGNS reader: each xxx.cgns names a keyword mesh file xxx.cgns.meshb or xxx.cgns.mesh",
       "  (a file named xxx.cgns is never read), with the solution of the same name, and is written as",
       "  xxx.meshb (xxx.mesh with -ascii) and xxx.solb (xxx.sol with -ascii -checksurf)",
       "  -ascii is optional to set ascii output (binary by default otherwise)",
       "  -checksurf is optional to launch the surface reconstruction  (not used by default otherwise)",
       "  "});
}

void usageImages() {
  printToolLines(
      {"  The format is lumoq4 -images xxx",
       "  where -images is required to define the input file containing all mesh / solution / state / "
       "image names",
       "  one picture per line \"mesh solution state image\"; pictures are 800x600 unless the state file "
       "sets "
       "WindowSize (WindowSize 1024 768)",
       "  "});
}

void usageNormalsVerEdg() {
  printToolLines(
      {"  The format is lumoq4 -normalsveredg -in xxx.mesh[b] -ref ids (-dist d)",
       "  where -in   is required to define the input mesh files",
       "        -ref  is required to define the references (example 1,2-10,150 to have references 1 2 "
       "to 10 and 150)",
       "        -dist is optional to define the distance (1 by default)", "  "});
}
