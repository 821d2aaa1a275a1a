// The parameter file of a mesh: display parameters read once when a mesh is opened, before its palettes and
// its scene are built. The system only reads it.
//
// The file is named after the mesh (the name cut at the first ".mesh", then ".lumoq" appended) or, failing
// that, is "default.lumoq" of the working directory. Its keywords fill a `LumParameterFile`; a keyword that
// does not occur leaves its member as it was, so the caller fills the record with its current state first.
// Lists grow as their values are read: a count in the file never sizes anything, and a list holds only the
// values actually read. Console lines go through lum_Printf.
#pragma once

#include "render/colormaps.h"

#include <string>
#include <vector>

class LumTokenReader;

// A plane a x + b y + c z + d = 0, (a, b, c) its normal.
struct LumPlane {
  double a = 0, b = 0, c = 0, d = 0;
};

struct LumParameterFile {
  // "cutplanenormal" planes first, then "cutplaneequation" planes; likewise for the capping planes.
  std::vector<LumPlane> usrCutPlanes, usrCapPlanes;
  int nbrSubIso = 9;            // "numberofsubisolines"
  int nbrJacSubIso = 9;         // "numberofjacobiansubisolines", at most 9
  std::vector<float> usrIso;    // "isolines"
  std::vector<float> jacUsrIso; // "jacobianisolines"
  int paletteSet = 0;           // "palette": 1 when five non-decreasing levels were read
  float paletteLevels[5] = {0, 0, 0, 0, 0};
  int jacPaletteSet = 0; // "jacobianpalette"
  float jacPaletteLevels[5] = {0, 0, 0, 0, 0};
  float paletteCorners[8] = {0, 0, 0, 0, 0, 0, 0, 0}; // "coordpalette": x1 y1 .. x4 y4 of the colour bar
  bool paletteLayoutChanged = false;                  // the corners were read in full
  int vertexFieldIndex = 1;                           // "displayfield" (ithVerSol)
  int elementFieldIndex = 1;                          // "displayfield" (ithEltSol)
  double boundingBox[6] = {0, 0, 0, 0, 0, 0};         // "boundingbox": xmin xmax ymin ymax zmin zmax
  bool fixedBoundingBox = false;
  int checkSurface = 0; // "checksurf"
  // "checksurf 0": a mesh of volume elements without surface elements is shown without its rebuilt skin.
  bool surfaceCheckOff = false;
  bool scrollingOn = true; // "scrolling"
  int warpField = 0;       // "warpvec": field (0 = no warp) and scale
  double warpScale = 1.0;
  int colormap = 0;                     // "colormap": index into LumColormapTable
  std::vector<int> refColors;           // "refcolor": r g b per reference, 0..255
  std::vector<double> isosurfaceValues; // "isosurfaces"
  int isosurfaceField = 0;              // "isosurfacesfield"; 0 means the displayed vertex field

  std::string fileName; // the file read
  int refusals = 0;     // values and tokens the reading refused, each with its "## ERROR" message
  // Of those, the ones that leave the view unable to show what the file asks: a box or a plane that cannot
  // be drawn, a warp scale that is not finite, or a file that holds no text (then nothing else is read).
  int viewRefusals = 0;

  // The reference colours as the display options hold them (a copy).
  LumRefColorTable refColorTable() const {
    return LumRefColorTable{static_cast<int>(refColors.size() / 3), refColors};
  }
};

// The name of the parameter file of a mesh file: cut at the first ".mesh", ".lumoq" appended.
std::string lum_ParameterFileName(const std::string &meshFileName);

// Reads the parameter file of `meshFileName` (or "default.lumoq") into `params`. `verbose` prints which file
// was opened, or that none was found. Returns LUM_SUCCESS when a file was read, LUM_FAILURE when none opened.
// A token that is no keyword is skipped without a word and a failing keyword never ends the reading. Counts
// of sub-isolines are kept within what can be drawn (0 to 100, 0 to 9 for the Jacobian) and a box whose
// minimum exceeds its maximum is read with the two swapped, each with a warning.
int lum_ReadParameterFile(const char *meshFileName, LumParameterFile *params, bool verbose);

// One plane as the console shows it: "   " then its terms then " = 0", no new line.
std::string lum_PlaneText(const LumPlane &plane);

// The keyword of a colour-map index; any other index prints "  unknown colormap ! " and gives "Unknown ".
const char *lum_ColormapName(int colormap);
// The console line of a colour-map index ("   Rainbow colormap used"), or null.
const char *lum_ColormapLine(int colormap);

// The box (xmin xmax ymin ymax zmin zmax) of `keyword` as the scene takes it: a minimum above its maximum is
// swapped with it, with a warning; a box that cannot be drawn (scene/scene_bounds.h) is refused through
// `in` as a value of the view, with a message naming `keyword` and the six values, and false returned.
bool lum_CheckBoundingBox(LumTokenReader &in, const char *keyword, double box[6]);

// True when the five levels do not decrease. Otherwise prints the warning that the levels of `keyword` are
// ignored and the colour-map palette is kept.
bool lum_CheckPaletteLevels(const char *keyword, const float levels[5]);
