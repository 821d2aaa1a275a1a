// Reading the parameter file: one handler per keyword, compared in the order of the table below.
#include "viewer/parameter_file.h"

#include "lummsh/core/core.h"
#include "scene/scene_bounds.h"
#include "viewer/token_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace {
constexpr double kPlaneZero = 1e-12;
constexpr int kMaxJacSubIso = 9;
// Each isoline costs every coloured fragment a step: more than this many per band draw nothing finer.
constexpr int kMaxSubIso = 100;
constexpr int kDefaultComponent = 214;

// The console line of each colour map, indexed by its id in LumColormapTable.
const char *const kColormapLines[LUM_NBR_COLORMAPS] = {
    "   Rainbow colormap used",        "   Grayscale colormap used",
    "   Coolwarm colormap used",       "   Magma colormap used",
    "   Inferno colormap used",        "   Plasma colormap used",
    "   Viridis colormap used",        "   Jet colormap used",
    "   Cubehelix blue colormap used", "   Reverse cubehelix blue colormap used",
    "   Rainbow desaturated used",     "   Cf Map Tecplot used",
    "   Nato1 colormap used",          "   Nato2 colormap used",
    "   Tolvi white colormap used",    "   Cmocean thermal colormap used",
};

double roundToFloat(double value) {
  return static_cast<double>(static_cast<float>(value));
}

// Reals kept as floats must be finite in single precision.
template <typename T> LumRealRange rangeOf() {
  return std::is_same<T, float>::value ? LumRealRange::FiniteSingle : LumRealRange::Finite;
}

// The state of one reading: the record, and the plane lists kept apart until the end of the file.
struct ParameterReader {
  LumTokenReader &in;
  LumParameterFile &p;
  std::vector<LumPlane> cutNormal, cutEquation, capNormal, capEquation;

  // The warning after a failed real of a list keyword, naming the file read.
  void missingValue(const char *keyword) const {
    lum_Printf("Warning: missing value for keyword %s in %s \n", keyword, p.fileName.c_str());
  }

  // N planes through a point with a normal (px py pz nx ny nz) or as four coefficients. Only groups read in
  // full become planes; a failing count empties the list. A plane that is not finite cannot be drawn.
  void readPlanes(const char *keyword, bool normalForm, std::vector<LumPlane> &planes) {
    planes.clear();
    int count = 0;
    if (!in.readCount(keyword, count)) return;
    const int nbrValues = normalForm ? 6 : 4;
    for (int i = 0; i < count; i++) {
      double v[6];
      for (int k = 0; k < nbrValues; k++) {
        if (!in.readDouble(keyword, v[k], LumRealRange::FiniteSingle, LumValueUse::View)) {
          missingValue(keyword);
          return;
        }
        v[k] = roundToFloat(v[k]);
      }
      if (normalForm)
        planes.push_back({v[3], v[4], v[5], -(v[0] * v[3] + v[1] * v[4] + v[2] * v[5])});
      else
        planes.push_back({v[0], v[1], v[2], v[3]});
    }
  }

  // N reals; the list holds the values read. `warningKeyword` names the list in the missing-value warning.
  template <typename T>
  void readList(const char *keyword, const char *warningKeyword, std::vector<T> &values) {
    values.clear();
    int count = 0;
    if (!in.readCount(keyword, count)) return;
    for (int i = 0; i < count; i++) {
      double v = 0;
      if (!in.readDouble(keyword, v, rangeOf<T>())) {
        missingValue(warningKeyword);
        return;
      }
      values.push_back(static_cast<T>(v));
    }
  }

  // A fixed number of reals stored as they are read; false after the missing-value warning.
  template <typename T> bool readReals(const char *keyword, int count, T *values) {
    for (int i = 0; i < count; i++) {
      double v = 0;
      if (!in.readDouble(keyword, v, rangeOf<T>())) {
        missingValue(keyword);
        return false;
      }
      values[i] = static_cast<T>(v);
    }
    return true;
  }

  void readPalette(const char *keyword, int &set, float *levels) {
    set = readReals(keyword, 5, levels) && lum_CheckPaletteLevels(keyword, levels) ? 1 : 0;
  }

  // A 0-or-1 value; anything else, negative values included, is reported and ignored.
  template <typename T> void readFlag(const char *keyword, T &flag) {
    int v = 0;
    if (!in.readInt(keyword, v)) return;
    if (static_cast<unsigned>(v) > 1) {
      lum_Printf("%% Warning %d is an invalid value for keyword %s, should be equal to 0 or 1\n", v, keyword);
      return;
    }
    flag = static_cast<T>(v);
  }

  void readRefColors(const char *keyword) {
    p.refColors.clear();
    int count = 0;
    if (!in.readCount(keyword, count)) return;
    std::vector<int> colors;
    for (int i = 0; i < count; i++) {
      int rgb[3];
      for (int k = 0; k < 3; k++) {
        int v = 0;
        if (!in.readInt(keyword, v)) {
          missingValue(keyword);
          p.refColors = std::move(colors);
          return;
        }
        if (v < 0 || v > 255) {
          lum_Printf("%% Warning %d is an invalid value for keyword %s, should be between 0 and 255 or 1\n",
                     v, keyword);
          v = kDefaultComponent;
        }
        rgb[k] = v;
      }
      colors.insert(colors.end(), rgb, rgb + 3);
    }
    p.refColors = std::move(colors);
  }

  void readWarp(const char *keyword) {
    int field = 0;
    if (!in.readInt(keyword, field)) {
      p.warpField = 0;
      return;
    }
    p.warpField = field < 1 ? 1 : field;
    double scale = 0;
    if (in.readDouble(keyword, scale, LumRealRange::Finite, LumValueUse::View)) p.warpScale = scale;
    lum_Printf("   Ask Warp solution field %d with scaling %g\n", p.warpField, p.warpScale);
  }

  void readColormap() {
    std::string name;
    if (!in.readWord(name)) return;
    lum_LowerCase(name);
    const int id = LumColormapId(name.c_str());
    if (id < 0) {
      lum_Printf("   unknown colormap ! %s\n", name.c_str());
      return;
    }
    p.colormap = id;
    lum_Printf("%s\n", kColormapLines[id]);
  }

  // A number of isolines in each band of a palette, kept within 0 to `most`. Counts above the most the
  // Jacobian palette draws become that most without a word, as they always did; `warnAbove` warns of them.
  void readSubIsolines(const char *keyword, int most, bool warnAbove, int &count) {
    int v = 0;
    if (!in.readInt(keyword, v)) return;
    const int kept = std::clamp(v, 0, most);
    if (v < 0 || (v > most && warnAbove))
      lum_Printf("%% Warning %d is an invalid value for keyword %s, should be between 0 and %d: %d is used\n",
                 v, keyword, most, kept);
    count = kept;
  }

  // The values read before a failure are stored; only a full box that can be drawn fixes the scene box.
  void readBoundingBox(const char *keyword) {
    for (int i = 0; i < 6; i++) {
      double value = 0;
      if (!in.readDouble(keyword, value, LumRealRange::FiniteSingle, LumValueUse::View)) {
        missingValue(keyword);
        return;
      }
      p.boundingBox[i] = roundToFloat(value);
    }
    if (lum_CheckBoundingBox(in, keyword, p.boundingBox)) p.fixedBoundingBox = true;
  }

  // Reads the values of `key`; a token that is no keyword of the file is skipped.
  void keyword(const std::string &key) {
    const char *k = key.c_str();
    int v = 0;
    if (key == "cutplanenormal")
      readPlanes(k, true, cutNormal);
    else if (key == "cutplaneequation")
      readPlanes(k, false, cutEquation);
    else if (key == "capplanenormal")
      readPlanes(k, true, capNormal);
    else if (key == "capplaneequation")
      readPlanes(k, false, capEquation);
    else if (key == "numberofsubisolines")
      readSubIsolines(k, kMaxSubIso, true, p.nbrSubIso);
    else if (key == "isolines")
      readList(k, k, p.usrIso);
    else if (key == "numberofjacobiansubisolines")
      readSubIsolines(k, kMaxJacSubIso, false, p.nbrJacSubIso);
    else if (key == "jacobianisolines")
      readList(k, "isolines", p.jacUsrIso);
    else if (key == "palette")
      readPalette(k, p.paletteSet, p.paletteLevels);
    else if (key == "jacobianpalette")
      readPalette(k, p.jacPaletteSet, p.jacPaletteLevels);
    else if (key == "coordpalette") {
      if (readReals(k, 8, p.paletteCorners)) {
        p.paletteLayoutChanged = true;
        lum_Printf("  Modify the position of the palette \n");
      }
    } else if (key == "displayfield") {
      if (in.readInt(k, v)) {
        if (v < 1) v = 1;
        lum_Printf("   Display Solution Field %d \n", v);
        p.vertexFieldIndex = p.elementFieldIndex = v;
      }
    } else if (key == "boundingbox")
      readBoundingBox(k);
    else if (key == "checksurf") {
      int flag = -1;
      readFlag(k, flag);
      if (flag >= 0) {
        p.checkSurface = flag;
        p.surfaceCheckOff = flag == 0;
      }
    } else if (key == "scrolling")
      readFlag(k, p.scrollingOn);
    else if (key == "warpvec")
      readWarp(k);
    else if (key == "colormap")
      readColormap();
    else if (key == "refcolor")
      readRefColors(k);
    else if (key == "isosurfaces")
      readList(k, k, p.isosurfaceValues);
    else if (key == "isosurfacesfield") {
      if (!in.readInt(k, p.isosurfaceField)) p.isosurfaceField = 0;
    }
  }

  // The planes of both forms, normal form first, printed under their title line.
  static void assemblePlanes(const char *title, const std::vector<LumPlane> &normal,
                             const std::vector<LumPlane> &equation, std::vector<LumPlane> &planes) {
    if (normal.empty() && equation.empty()) return;
    planes = normal;
    planes.insert(planes.end(), equation.begin(), equation.end());
    lum_Printf("   %d %s:\n", static_cast<int>(planes.size()), title);
    for (const LumPlane &plane : planes) lum_Printf("%s\n", lum_PlaneText(plane).c_str());
  }

  void finish() {
    assemblePlanes("user cut planes", cutNormal, cutEquation, p.usrCutPlanes);
    assemblePlanes("user capping planes", capNormal, capEquation, p.usrCapPlanes);
    if (!p.refColors.empty())
      lum_Printf("   %d colors (references) defined\n", static_cast<int>(p.refColors.size() / 3));
    if (p.isosurfaceField == 0) p.isosurfaceField = p.vertexFieldIndex;
  }
};

// One signed term of a plane: `first` says whether a term was printed before it.
void appendTerm(std::string &text, double value, const char *suffix, bool &first, bool glued) {
  if (std::fabs(value) <= kPlaneZero) return;
  char number[64];
  if (first) {
    if (value < 0) text += " - ";
    snprintf(number, sizeof number, "%g", std::fabs(value));
  } else {
    text += value < 0 ? " - " : (glued ? "+" : " + ");
    snprintf(number, sizeof number, "%g", std::fabs(value));
  }
  text += number;
  text += suffix;
  first = false;
}
} // namespace

std::string lum_ParameterFileName(const std::string &meshFileName) {
  const size_t cut = meshFileName.find(".mesh");
  return meshFileName.substr(0, cut) + ".lumoq";
}

int lum_ReadParameterFile(const char *meshFileName, LumParameterFile *params, bool verbose) {
  if (!params) return LUM_FAILURE;
  std::string name = lum_ParameterFileName(meshFileName ? meshFileName : "");
  LumFile file(lum_OpenTextFile(name.c_str()));
  if (!file) {
    name = "default.lumoq";
    file.reset(lum_OpenTextFile(name.c_str()));
  }
  if (!file) {
    if (verbose) {
      lum_Printf("  %%%% WARNING: NO PARAMETER FILE FOUND.");
      lum_Printf(" USE DEFAULT VALUES\n");
    }
    return LUM_FAILURE;
  }
  if (verbose) lum_Printf("  %% %s OPENED\n", name.c_str());
  params->fileName = name;
  LumTokenReader in(file.get());
  if (!in.holdsText()) {
    lum_RefuseBinaryFile(name.c_str(), "a parameter file");
    params->refusals = params->viewRefusals = 1;
    return LUM_SUCCESS;
  }
  ParameterReader reader{in, *params, {}, {}, {}, {}};
  std::string key;
  while (in.nextKeyword(key)) reader.keyword(key);
  params->refusals = in.refusals();
  params->viewRefusals = in.viewRefusals();
  reader.finish();
  return LUM_SUCCESS;
}

std::string lum_PlaneText(const LumPlane &plane) {
  std::string text = "   ";
  bool first = true;
  // The x term keeps its sign as a number; the others print their sign as an operator.
  if (std::fabs(plane.a) > kPlaneZero) {
    char number[64];
    snprintf(number, sizeof number, "%gx", plane.a);
    text += number;
    first = false;
  }
  appendTerm(text, plane.b, "y", first, false);
  appendTerm(text, plane.c, "z", first, true);
  appendTerm(text, plane.d, "", first, false);
  return text + " = 0";
}

const char *lum_ColormapName(int colormap) {
  if (colormap < 0 || colormap >= LUM_NBR_COLORMAPS) {
    lum_Printf("  unknown colormap ! \n");
    return "Unknown ";
  }
  return LumColormapTable()[colormap].name;
}

const char *lum_ColormapLine(int colormap) {
  return colormap < 0 || colormap >= LUM_NBR_COLORMAPS ? nullptr : kColormapLines[colormap];
}

bool lum_CheckBoundingBox(LumTokenReader &in, const char *keyword, double box[6]) {
  if (box[0] > box[1] || box[2] > box[3] || box[4] > box[5]) {
    lum_Printf(
        "%% Warning the bounds %g %g %g %g %g %g of keyword %s hold a minimum above its maximum: the two "
        "are swapped\n",
        box[0], box[1], box[2], box[3], box[4], box[5], keyword);
    for (int i = 0; i < 6; i += 2)
      if (box[i] > box[i + 1]) std::swap(box[i], box[i + 1]);
  }
  if (lumBoxDrawable(box)) return true;
  in.refuse(
      LumValueUse::View,
      "## ERROR: Lumoq: %s: %g %g %g %g %g %g refused: each bound must be at most %g in magnitude and each "
      "side at most %g\n",
      keyword, box[0], box[1], box[2], box[3], box[4], box[5], static_cast<double>(FLT_MAX),
      kLumMaxSceneSide);
  return false;
}

bool lum_CheckPaletteLevels(const char *keyword, const float levels[5]) {
  for (int i = 0; i < 4; i++) {
    if (!(levels[i] <= levels[i + 1])) {
      lum_Printf(
          "%% Warning the levels %g %g %g %g %g of keyword %s decrease: they are ignored and the colormap "
          "palette is kept\n",
          levels[0], levels[1], levels[2], levels[3], levels[4], keyword);
      return false;
    }
  }
  return true;
}
