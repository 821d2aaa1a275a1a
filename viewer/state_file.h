// The state file: one view of a viewer as keyword text.
//
// The writer emits a header line, then each keyword on a line of its own followed by a line of values, in a
// fixed order, ending with the hidden objects. The reader takes tokens as the parameter file does (keywords
// in any case and order, "#" tokens and unknown tokens skipped) and fills a `LumStateFile`. Each keyword
// either abandons itself on a bad value and reading goes on ("continue"), or ends the reading as if the file
// ended ("end"); the final steps run in both cases. `seen` tells which keywords were read in full, so that
// the viewer applies only those. Counts never size anything: the hidden-object list grows as entries are
// read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The keywords of the file, in the order the writer emits them; the last two are only read.
enum LumStateKey {
  LumStateWindowSize,
  LumStateCenter,
  LumStateRotation,
  LumStateTranslation,
  LumStateFovy,
  LumStateCutPlaneEquation,
  LumStateUseCutPlane,
  LumStateShowCut,
  LumStateCapping,
  LumStateLineOn,
  LumStateTessOn,
  LumStateTessLevel,
  LumStateEdgeOn,
  LumStateRenMod,
  LumStateRenEdgMod,
  LumStateSolOn,
  LumStateIsoOn,
  LumStatePalOn,
  LumStateUsePalette,
  LumStatePalette,
  LumStateCurSol,
  LumStateIthSol,
  LumStateIsoSiz,
  LumStateColormap,
  LumStateVecComp,
  LumStateTextOn,
  LumStateLineSurfOn,
  LumStateHideSurfOn,
  LumStateHideSolSurfOn,
  LumStateHideSolVolOn,
  LumStateCutoffBelowOn,
  LumStateCutoffBelowVal,
  LumStateCutoffAboveOn,
  LumStateCutoffAboveVal,
  LumStateCutoffDiscardOn,
  LumStateTransOn,
  LumStateShaMod,
  LumStateWireSiz,
  LumStateUseBoundingBox,
  LumStateBoundingBox,
  LumStateHiddenObjects,
  LumStateScaleSol,
  LumStateSubSol,
  LumStateNbrKeys
};

struct LumHiddenObject {
  int drawType = -1; // -1: a name that is no draw type
  int ref = 0;
};

// The view state. Before reading, the viewer fills it with its current state (the reader changes only what
// the file gives) and with the facts the checks need: the field counts and whether a solution palette exists.
struct LumStateFile {
  int windowWidth = 0, windowHeight = 0;
  double rotationCenter[3] = {0, 0, 0};
  double rotation[4] = {1, 0, 0, 0}; // quaternion w, x, y, z; read back in single precision
  double translation[3] = {0, 0, 0}; // read back in single precision
  double fovy = 30;
  double cutPlane[4] = {0, 0, 0, 0}; // a, b, c, d
  bool useCutPlane = false, showCut = true, capping = false, lineOn = true, tessOn = false;
  int8_t tessLevel = 4; // 1..125 once read
  bool edgeOn = false;
  int renMod = 7, renEdgMod = 7;
  int solOn = 0, isoOn = 0; // 0 to 2
  bool palOn = true;
  bool hasPalette = false; // the viewer has a solution palette; without one "usepalette" ends the reading
  bool usePalette = false; // the palette's user flag
  double palette[5] = {0, 0, 0, 0, 0};
  int curSol = 0;                                // 0 none, 1 vertex fields, 2 element fields
  int nbrVertexFields = 0, vertexFieldIndex = 0; // nbrVerSol, ithVerSol
  int nbrElementFields = 0, elementFieldIndex = 0;
  bool hasSolution = false;
  float isoSiz = 0.75f;
  int colormap = 0;
  int vecComp = 0; // 0 to 3
  bool textOn = true, lineSurfOn = true, hideSurfOn = false, hideSolSurfOn = false, hideSolVolOn = false;
  bool cutoffBelowOn = false;
  double cutoffBelowVal = 0; // read back in single precision
  bool cutoffAboveOn = false;
  double cutoffAboveVal = 0;
  bool cutoffDiscardOn = true, transOn = false;
  int8_t shaMod = 0;
  float wireSiz = 0.25f;
  bool useBoundingBox = false;
  double boundingBox[6] = {0, 0, 0, 0, 0, 0};
  std::vector<LumHiddenObject> hiddenObjects;
  // "scalesol" and "subsol": kept from one file to the next. A second request sets `reloadSolution`: the
  // viewer reloads the solution file before applying the requests again.
  bool scaleSolRequested = false, subSolRequested = false, reloadSolution = false;
  double solScale = 1, solShift = 0;

  bool seen[LumStateNbrKeys] = {}; // keywords read in full by the last reading
  int refusals = 0;                // values and tokens the last reading refused, each with its message
  // Of those, the values of the view: the camera, the cut plane, the box, the window size. The view cannot
  // be drawn as the file asks.
  int viewRefusals = 0;
  bool paletteApplies = false;     // final steps: the palette read is to become the user levels
  bool boundingBoxApplies = false; // final steps: the box read is to become the scene box
};

// Writes `state` to `name`. A name without ".state" is warned about and gets ".state" appended. `date` is the
// 24-character date of the header; null takes the current local time. The whole text is made first: a file
// that does not open, or a failed write or close, prints a failure line, leaves no file and gives
// LUM_FAILURE.
int lum_WriteStateFile(const char *name, const LumStateFile &state, bool verbose, const char *date = nullptr);

// The text the writer puts in the file.
std::string lum_StateFileText(const LumStateFile &state, const char *date);

// Reads `name` into `state` and runs the final steps that need no window (the displayed solution kind, the
// palette and box checks, the end of the hidden-object list). A file that does not open prints
// "error while loading %s \n", and a file that holds no text is refused with its message; both give
// LUM_FAILURE with `state` unchanged except its hidden objects. Otherwise LUM_SUCCESS, with `refusals`
// counting what the reading refused (values that do not convert, reals that are not finite in the precision
// they are kept in, over-long tokens, a negative count) and `viewRefusals` the values of the view among
// them: a camera value or a cut plane that is not finite, a field of view outside 1e-09 to 179 degrees, a
// box that cannot be drawn. A box whose minimum exceeds its maximum is read with the two swapped.
int lum_ReadStateFile(const char *name, LumStateFile *state, bool verbose);
