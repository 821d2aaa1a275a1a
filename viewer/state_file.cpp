// Writing and reading the state file from one keyword table: each row gives the keyword as written, the kind
// of its values, its check, whether a bad value ends the reading, and the member it holds.
#include "viewer/state_file.h"

#include "lummsh/core/core.h"
#include "render/draw_types.h"
#include "scene/field_of_view.h"
#include "viewer/parameter_file.h"
#include "viewer/text_append.h"
#include "viewer/token_reader.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>

namespace {
enum class Kind {
  Flag,       // bool, 0 or 1
  Int,        // int, with the row's range
  Int8,       // signed 8-bit: low 8 bits kept, or clamped for the tessellation level
  Ints,       // `count` ints
  Real,       // double
  Float,      // float, printed with six decimals
  Reals,      // `count` doubles
  UsePalette, // user flag of the solution palette
  IthSol,     // displayed field of the current kind
  Colormap,   // colour-map keyword
  Hidden,     // count, then name and reference pairs
  ScaleSol,   // read only
  SubSol,     // read only
};

// The checks of a row: integer ranges (a value outside prints a warning and is ignored), and the checks of
// reals beyond being finite in the precision they are kept in (a value outside is refused, and the reading
// goes on): the values of the view (the camera, the cut plane), the field of view, the box that can be drawn
// (a minimum above its maximum is swapped with it), the rotation, which the view judges (a quaternion that
// is no rotation leaves the view's rotation as it is), and the cut-off values, which may be infinite (no
// cut-off). A refused value of the view is counted apart: the view cannot be drawn as the file asks.
enum class Range { None, ZeroOne, CurSol, ZeroToTwo, VecComp, View, Fovy, Box, Rotation, Unbounded };

struct Row {
  LumStateKey key;
  const char *name; // as written; compared lower-cased
  Kind kind;
  int count;
  Range range;
  bool single;     // rounded to single precision when read
  bool end;        // a bad value ends the reading
  const char *fmt; // format of one value when written
  void *(*field)(LumStateFile &);
};

#define LUM_FIELD(member) [](LumStateFile &s) -> void * { return &s.member; }
#define LUM_NONE nullptr

constexpr int kMaxTessLevel = 125;

// clang-format off
const Row kRows[LumStateNbrKeys] = {
    {LumStateWindowSize,       "WindowSize",       Kind::Ints,       2, Range::None,      false, false, "%d",    LUM_FIELD(windowWidth)},
    {LumStateCenter,           "Center",           Kind::Reals,      3, Range::View,      false, false, "%.17g", LUM_FIELD(rotationCenter)},
    {LumStateRotation,         "Rotation",         Kind::Reals,      4, Range::Rotation,  true,  false, "%f",    LUM_FIELD(rotation)},
    {LumStateTranslation,      "Translation",      Kind::Reals,      3, Range::View,      true,  false, "%.17g", LUM_FIELD(translation)},
    {LumStateFovy,             "Fovy",             Kind::Real,       1, Range::Fovy,      false, true,  "%.17g", LUM_FIELD(fovy)},
    {LumStateCutPlaneEquation, "CutPlaneEquation", Kind::Reals,      4, Range::View,      false, false, "%.17g", LUM_FIELD(cutPlane)},
    {LumStateUseCutPlane,      "UseCutPlane",      Kind::Flag,       1, Range::ZeroOne,   false, true,  "%d",    LUM_FIELD(useCutPlane)},
    {LumStateShowCut,          "ShowCut",          Kind::Flag,       1, Range::ZeroOne,   false, true,  "%d",    LUM_FIELD(showCut)},
    {LumStateCapping,          "Capping",          Kind::Flag,       1, Range::ZeroOne,   false, true,  "%d",    LUM_FIELD(capping)},
    {LumStateLineOn,           "LineOn",           Kind::Flag,       1, Range::ZeroOne,   false, true,  "%d",    LUM_FIELD(lineOn)},
    {LumStateTessOn,           "TessOn",           Kind::Flag,       1, Range::ZeroOne,   false, true,  "%d",    LUM_FIELD(tessOn)},
    {LumStateTessLevel,        "TessLevel",        Kind::Int8,       1, Range::None,      false, true,  "%d",    LUM_FIELD(tessLevel)},
    {LumStateEdgeOn,           "EdgeOn",           Kind::Flag,       1, Range::ZeroOne,   false, true,  "%d",    LUM_FIELD(edgeOn)},
    {LumStateRenMod,           "RenMod",           Kind::Int,        1, Range::None,      false, true,  "%d",    LUM_FIELD(renMod)},
    {LumStateRenEdgMod,        "RenEdgMod",        Kind::Int,        1, Range::None,      false, true,  "%d",    LUM_FIELD(renEdgMod)},
    {LumStateSolOn,            "SolOn",            Kind::Int,        1, Range::ZeroToTwo, false, true,  "%d",    LUM_FIELD(solOn)},
    {LumStateIsoOn,            "IsoOn",            Kind::Int,        1, Range::ZeroToTwo, false, true,  "%d",    LUM_FIELD(isoOn)},
    {LumStatePalOn,            "PalOn",            Kind::Flag,       1, Range::ZeroOne,   false, true,  "%d",    LUM_FIELD(palOn)},
    {LumStateUsePalette,       "UsePalette",       Kind::UsePalette, 1, Range::ZeroOne,   false, true,  "%d",    LUM_FIELD(usePalette)},
    {LumStatePalette,          "Palette",          Kind::Reals,      5, Range::None,      true,  false, "%.17g", LUM_FIELD(palette)},
    {LumStateCurSol,           "CurSol",           Kind::Int,        1, Range::CurSol,    false, true,  "%d",    LUM_FIELD(curSol)},
    {LumStateIthSol,           "ithSol",           Kind::IthSol,     1, Range::None,      false, true,  "%d",    LUM_NONE},
    {LumStateIsoSiz,           "IsoSiz",           Kind::Float,      1, Range::None,      false, true,  "%f",    LUM_FIELD(isoSiz)},
    {LumStateColormap,         "Colormap",         Kind::Colormap,   1, Range::None,      false, true,  "%s",    LUM_FIELD(colormap)},
    {LumStateVecComp,          "VecComp",          Kind::Int,        1, Range::VecComp,   false, true,  "%d",    LUM_FIELD(vecComp)},
    {LumStateTextOn,           "TextOn",           Kind::Flag,       1, Range::ZeroOne,   false, true,  "%d",    LUM_FIELD(textOn)},
    {LumStateLineSurfOn,       "LineSurfOn",       Kind::Flag,       1, Range::ZeroOne,   false, true,  "%d",    LUM_FIELD(lineSurfOn)},
    {LumStateHideSurfOn,       "HideSurfOn",       Kind::Flag,       1, Range::ZeroOne,   false, true,  "%d",    LUM_FIELD(hideSurfOn)},
    {LumStateHideSolSurfOn,    "HideSolSurfOn",    Kind::Flag,       1, Range::ZeroOne,   false, true,  "%d",    LUM_FIELD(hideSolSurfOn)},
    {LumStateHideSolVolOn,     "HideSolVolOn",     Kind::Flag,       1, Range::ZeroOne,   false, true,  "%d",    LUM_FIELD(hideSolVolOn)},
    {LumStateCutoffBelowOn,    "CutoffBelowOn",    Kind::Flag,       1, Range::ZeroOne,   false, true,  "%d",    LUM_FIELD(cutoffBelowOn)},
    {LumStateCutoffBelowVal,   "CutoffBelowVal",   Kind::Real,       1, Range::Unbounded, true,  true,  "%.17g", LUM_FIELD(cutoffBelowVal)},
    {LumStateCutoffAboveOn,    "CutoffAboveOn",    Kind::Flag,       1, Range::ZeroOne,   false, true,  "%d",    LUM_FIELD(cutoffAboveOn)},
    {LumStateCutoffAboveVal,   "CutoffAboveVal",   Kind::Real,       1, Range::Unbounded, true,  true,  "%.17g", LUM_FIELD(cutoffAboveVal)},
    {LumStateCutoffDiscardOn,  "CutoffDiscardOn",  Kind::Flag,       1, Range::ZeroOne,   false, true,  "%d",    LUM_FIELD(cutoffDiscardOn)},
    {LumStateTransOn,          "TransOn",          Kind::Flag,       1, Range::ZeroOne,   false, true,  "%d",    LUM_FIELD(transOn)},
    {LumStateShaMod,           "ShaMod",           Kind::Int8,       1, Range::None,      false, true,  "%d",    LUM_FIELD(shaMod)},
    {LumStateWireSiz,          "WireSiz",          Kind::Float,      1, Range::None,      false, true,  "%f",    LUM_FIELD(wireSiz)},
    {LumStateUseBoundingBox,   "UseBoundingBox",   Kind::Flag,       1, Range::ZeroOne,   false, true,  "%d ",   LUM_FIELD(useBoundingBox)},
    {LumStateBoundingBox,      "BoundingBox",      Kind::Reals,      6, Range::Box,       false, false, "%.17g", LUM_FIELD(boundingBox)},
    {LumStateHiddenObjects,    "NumberOfHiddenRefObjects", Kind::Hidden, 1, Range::None, false, true,  "%d",    LUM_NONE},
    {LumStateScaleSol,         "ScaleSol",         Kind::ScaleSol,   1, Range::None,      false, true,  nullptr, LUM_NONE},
    {LumStateSubSol,           "SubSol",           Kind::SubSol,     1, Range::None,      false, true,  nullptr, LUM_NONE},
};
// clang-format on

template <typename T> T &member(const Row &row, LumStateFile &s) {
  return *static_cast<T *>(row.field(s));
}
template <typename T> const T &member(const Row &row, const LumStateFile &s) {
  return *static_cast<const T *>(row.field(const_cast<LumStateFile &>(s)));
}

// The value line of one row.
void appendValues(std::string &text, const Row &row, const LumStateFile &s) {
  switch (row.kind) {
  case Kind::Flag:
    lumAppendf(text, row.fmt, member<bool>(row, s) ? 1 : 0);
    break;
  case Kind::Int:
    lumAppendf(text, row.fmt, member<int>(row, s));
    break;
  case Kind::Int8:
    lumAppendf(text, row.fmt, static_cast<int>(member<int8_t>(row, s)));
    break;
  case Kind::UsePalette:
    lumAppendf(text, row.fmt, s.hasPalette && s.usePalette ? 1 : 0);
    break;
  case Kind::Ints:
    for (int i = 0; i < row.count; i++) {
      if (i) text += ' ';
      lumAppendf(text, row.fmt, (&member<int>(row, s))[i]);
    }
    break;
  case Kind::Real:
    lumAppendf(text, row.fmt, member<double>(row, s));
    break;
  case Kind::Float:
    lumAppendf(text, row.fmt, static_cast<double>(member<float>(row, s)));
    break;
  case Kind::Reals: {
    const bool zeros = row.key == LumStatePalette && !s.hasPalette; // no palette: five zeros as "%f"
    for (int i = 0; i < row.count; i++) {
      if (i) text += ' ';
      lumAppendf(text, zeros ? "%f" : row.fmt, zeros ? 0.0 : (&member<double>(row, s))[i]);
    }
    break;
  }
  case Kind::IthSol:
    lumAppendf(text, row.fmt, s.curSol == 1 ? s.vertexFieldIndex : s.curSol == 2 ? s.elementFieldIndex : 0);
    break;
  case Kind::Colormap:
    lumAppendf(text, row.fmt, lum_ColormapName(s.colormap));
    break;
  case Kind::Hidden:
    lumAppendf(text, row.fmt, static_cast<int>(s.hiddenObjects.size()));
    for (const LumHiddenObject &hidden : s.hiddenObjects)
      lumAppendf(text, "\n%s %d", LumDrawTyp2Name(hidden.drawType), hidden.ref);
    break;
  case Kind::ScaleSol:
  case Kind::SubSol:
    break;
  }
  text += '\n';
}

bool inRange(Range range, int v) {
  const unsigned u = static_cast<unsigned>(v); // negative values fail as well
  switch (range) {
  case Range::None:
  case Range::View:
  case Range::Fovy:
  case Range::Box:
  case Range::Rotation:
  case Range::Unbounded:
    return true;
  case Range::ZeroOne:
    return u <= 1;
  case Range::CurSol:
  case Range::ZeroToTwo:
    return u <= 2;
  case Range::VecComp:
    return u <= 3;
  }
  return true;
}

void rangeWarning(Range range, int v, const char *keyword) {
  switch (range) {
  case Range::None:
  case Range::View:
  case Range::Fovy:
  case Range::Box:
  case Range::Rotation:
  case Range::Unbounded:
    break;
  case Range::ZeroOne:
    lum_Printf("%% Warning %d is an invalid value for keyword %s, should be equal to 0 or 1\n", v, keyword);
    break;
  case Range::CurSol:
    lum_Printf("%% Warning %d is an invalid value for keyword %s, should be equal to %d, %d or %d\n", v,
               keyword, 0, 1, 2);
    break;
  case Range::ZeroToTwo:
    lum_Printf("%% Warning %d is an invalid value for keyword %s, should be equal to 0, 1 or 2\n", v,
               keyword);
    break;
  case Range::VecComp:
    lum_Printf("%% Warning %d is an invalid value for keyword %s, should be equal to %d, %d, %d or %d\n", v,
               keyword, 0, 1, 2, 3);
    break;
  }
}

// The draw type of a hidden-object name: the names the writer gives (without their blank), or the other
// spellings the draw-type table reads (custom edges, polygons, polyhedra); -1 for anything else.
int hiddenDrawType(const std::string &name) {
  for (const LumDrawTypeInfo &row : lumDrawTypes()) {
    if (!row.name) continue;
    const std::string written = row.name;
    if (written.size() == name.size() + 1 && written.compare(0, name.size(), name) == 0) return row.code;
  }
  return LumDrawName2Typ(name.c_str());
}

// What the reals of a row may be: finite in the precision they are kept in, unbounded, or anything.
LumRealRange realRange(const Row &row) {
  if (row.range == Range::Unbounded) return LumRealRange::NotNaN;
  if (row.range == Range::Rotation) return LumRealRange::Any;
  return row.single || row.kind == Kind::Float ? LumRealRange::FiniteSingle : LumRealRange::Finite;
}

LumValueUse useOf(const Row &row) {
  const bool view = row.range == Range::View || row.range == Range::Fovy || row.range == Range::Box;
  return view ? LumValueUse::View : LumValueUse::Setting;
}

// Reads the values of one row into `s`. Returns false when the reading is to end.
bool readRow(const Row &row, const char *keyword, LumTokenReader &in, LumStateFile &s) {
  const bool failed = !row.end; // what a value that is absent or no number returns: go on for "continue" rows
  // A number refused for its range is that value only: the reading goes on.
  auto afterFailure = [failed](const LumValueRead &read) { return read.refused || failed; };
  int v = 0;
  double x = 0;
  switch (row.kind) {
  case Kind::Flag:
  case Kind::Int:
  case Kind::UsePalette:
    if (row.kind == Kind::UsePalette && !s.hasPalette) return false;
    if (!in.readInt(keyword, v)) return failed;
    if (!inRange(row.range, v)) {
      rangeWarning(row.range, v, keyword);
      return true;
    }
    if (row.kind == Kind::Int)
      member<int>(row, s) = v;
    else
      member<bool>(row, s) = v != 0;
    break;
  case Kind::Int8:
    if (!in.readInt(keyword, v)) return failed;
    if (row.key == LumStateTessLevel)
      member<int8_t>(row, s) = static_cast<int8_t>(v < 1 ? 1 : v > kMaxTessLevel ? kMaxTessLevel : v);
    else
      member<int8_t>(row, s) = static_cast<int8_t>(static_cast<uint8_t>(v & 0xff));
    break;
  case Kind::Ints: {
    int values[2];
    for (int i = 0; i < row.count; i++)
      if (!in.readInt(keyword, values[i])) return failed;
    std::copy(values, values + row.count, &member<int>(row, s));
    break;
  }
  case Kind::Real: {
    const LumValueRead read = in.readDouble(keyword, x, realRange(row), useOf(row));
    if (!read) return afterFailure(read);
    if (row.range == Range::Fovy && !(x >= kLumMinFovy && x <= kLumMaxFovy)) {
      in.refuse(LumValueUse::View, "## ERROR: Lumoq: %s: %g refused: the angle must be %g to %g degrees\n",
                keyword, x, kLumMinFovy, kLumMaxFovy);
      return true;
    }
    member<double>(row, s) = row.single ? static_cast<float>(x) : x;
    break;
  }
  case Kind::Float: {
    const LumValueRead read = in.readDouble(keyword, x, realRange(row), useOf(row));
    if (!read) return afterFailure(read);
    member<float>(row, s) = static_cast<float>(x);
    break;
  }
  case Kind::Reals: {
    double values[6];
    for (int i = 0; i < row.count; i++) {
      const LumValueRead read = in.readDouble(keyword, values[i], realRange(row), useOf(row));
      if (!read) return afterFailure(read);
      if (row.single) values[i] = static_cast<float>(values[i]);
    }
    if (row.range == Range::Box && !lum_CheckBoundingBox(in, keyword, values)) return true;
    std::copy(values, values + row.count, &member<double>(row, s));
    break;
  }
  case Kind::IthSol:
    if (!in.readInt(keyword, v)) return failed;
    if (s.curSol == 1 && v >= 0 && v <= s.nbrVertexFields)
      s.vertexFieldIndex = v;
    else if (s.curSol == 2 && v >= 0 && v <= s.nbrElementFields)
      s.elementFieldIndex = v;
    break;
  case Kind::Colormap: {
    std::string name;
    if (!in.readWord(name)) return false;
    lum_LowerCase(name);
    const int id = LumColormapId(name.c_str());
    if (id < 0) lum_Printf("  unknown colormap ! %s\n", name.c_str());
    s.colormap = id < 0 ? 0 : id;
    break;
  }
  case Kind::Hidden: {
    int count = 0;
    if (!in.readCount(keyword, count)) return false;
    s.hiddenObjects.clear();
    for (int i = 0; i < count; i++) {
      std::string name;
      LumHiddenObject hidden;
      if (!in.readWord(name) || !in.readInt(keyword, hidden.ref)) break; // complete entries only
      hidden.drawType = hiddenDrawType(name);
      s.hiddenObjects.push_back(hidden);
    }
    break;
  }
  case Kind::ScaleSol:
  case Kind::SubSol: {
    const LumValueRead read = in.readDouble(keyword, x);
    if (!read) return afterFailure(read);
    const bool scale = row.kind == Kind::ScaleSol;
    bool &requested = scale ? s.scaleSolRequested : s.subSolRequested;
    if (requested) {
      lum_Printf(scale ? "  A solution scaling has already done, reload the solution \n"
                       : "  A solution subtract has already done, reload the solution \n");
      s.reloadSolution = true;
    }
    (scale ? s.solScale : s.solShift) = x;
    requested = true;
    break;
  }
  }
  s.seen[row.key] = true;
  return true;
}

const Row *findRow(const std::string &keyword) {
  for (const Row &row : kRows) {
    std::string name = row.name;
    lum_LowerCase(name);
    if (name == keyword) return &row;
  }
  return nullptr;
}

// The steps after the reading that need no window.
void finish(LumStateFile &s) {
  if (!s.hasSolution || s.curSol == 0) s.curSol = s.nbrVertexFields > 0 ? 1 : s.nbrElementFields > 0 ? 2 : 0;
  s.paletteApplies = false;
  if (s.hasPalette && s.usePalette && s.seen[LumStatePalette]) {
    float levels[5];
    for (int i = 0; i < 5; i++) levels[i] = static_cast<float>(s.palette[i]);
    s.paletteApplies = lum_CheckPaletteLevels("palette", levels);
  }
  s.boundingBoxApplies = s.useBoundingBox && s.seen[LumStateBoundingBox];
  if (s.boundingBoxApplies) {
    const double *b = s.boundingBox;
    lum_Printf("  Bounding box in state file  x:[%lg %lg] y:[%lg %lg] z:[%lg %lg] \n", b[0], b[1], b[2], b[3],
               b[4], b[5]);
  }
  for (size_t i = 0; i < s.hiddenObjects.size(); i++) {
    if (s.hiddenObjects[i].drawType == -1) {
      s.hiddenObjects.resize(i);
      break;
    }
  }
}
} // namespace

std::string lum_StateFileText(const LumStateFile &state, const char *date) {
  std::string text;
  lumAppendf(text, "#### Generated by Lumoq 4 - %s\n \n", date);
  for (const Row &row : kRows) {
    if (!row.fmt || row.kind == Kind::ScaleSol || row.kind == Kind::SubSol) continue;
    lumAppendf(text, "%s\n", row.name);
    appendValues(text, row, state);
  }
  return text;
}

int lum_WriteStateFile(const char *name, const LumStateFile &state, bool verbose, const char *date) {
  if (!name) return LUM_FAILURE;
  std::string fileName = name;
  if (fileName.find(".state") == std::string::npos) {
    lum_Printf("  %%%% Warning The name should have '.state' as extension ! \n");
    fileName += ".state";
  }
  if (verbose) lum_Printf("  writing %s file \n", fileName.c_str());
  char now[32] = "";
  if (!date) {
    const time_t seconds = time(nullptr);
    struct tm local;
    localtime_r(&seconds, &local);
    strftime(now, sizeof now, "%a %b %e %H:%M:%S %Y", &local);
    date = now;
  }
  const std::string text = lum_StateFileText(state, date);
  // Written beside the old file and renamed over it: a failed write leaves the old state file whole.
  LumReplacingFile file(fileName.c_str());
  const bool ok =
      file.get() && fwrite(text.data(), 1, text.size(), file.get()) == text.size() && file.commit();
  if (!ok) {
    lum_Printf("  ## ERROR: Lumoq: state file %s could not be written \n", fileName.c_str());
    return LUM_FAILURE;
  }
  return LUM_SUCCESS;
}

int lum_ReadStateFile(const char *name, LumStateFile *state, bool verbose) {
  if (!name || !state) return LUM_FAILURE;
  state->hiddenObjects.clear();
  if (verbose) lum_Printf("  Opening %s \n", name);
  LumFile file(lum_OpenTextFile(name));
  if (!file) {
    lum_Printf("error while loading %s \n", name);
    return LUM_FAILURE;
  }
  LumTokenReader in(file.get());
  if (!in.holdsText()) {
    lum_RefuseBinaryFile(name, "a state file");
    return LUM_FAILURE;
  }
  for (bool &seen : state->seen) seen = false;
  std::string keyword;
  while (in.nextKeyword(keyword)) {
    const Row *row = findRow(keyword);
    if (row && !readRow(*row, keyword.c_str(), in, *state)) break;
  }
  file.reset();
  state->refusals = in.refusals();
  state->viewRefusals = in.viewRefusals();
  finish(*state);
  return LUM_SUCCESS;
}
