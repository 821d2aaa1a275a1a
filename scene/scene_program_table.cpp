// The program catalogue as one table, and the stages of its typed slots.
#include "scene/scene_programs.h"

namespace {
using K = LumProgramKind;
// clang-format off
const LumSceneProgramInfo kPrograms[kLumProgramSlots] = {
    {1, "TextSha", K::Fixed, 0, "font.vs", nullptr, nullptr, nullptr, "font.fs", 0, false},
    {2, "CrnSha", K::Fixed, 0, "pnt.vs", nullptr, nullptr, nullptr, "pnt.fs", 0, true},
    {3, "RidSha", K::Fixed, 0, "black.vs", nullptr, nullptr, nullptr, "rgb.fs", 0, false},
    {4, "EdgSha", K::Edge, 1, nullptr, nullptr, nullptr, nullptr, nullptr, 0, false},
    {5, "P2EdgSha", K::Edge, 2, nullptr, nullptr, nullptr, nullptr, nullptr, 0, false},
    {6, "P3EdgSha", K::Edge, 3, nullptr, nullptr, nullptr, nullptr, nullptr, 0, false},
    {7, "P4EdgSha", K::Edge, 4, nullptr, nullptr, nullptr, nullptr, nullptr, 0, false},
    {8, "P1TriSha", K::Triangle, 1, nullptr, nullptr, nullptr, nullptr, nullptr, 1, false},
    {9, "P1TriSha", K::Triangle, 1, nullptr, nullptr, nullptr, nullptr, nullptr, 1, false},
    {10, "Q1QuaSha", K::Quadrilateral, 1, nullptr, nullptr, nullptr, nullptr, nullptr, 0, false},
    {11, "Q2QuaSha", K::Quadrilateral, 2, nullptr, nullptr, nullptr, nullptr, nullptr, 0, false},
    {12, "Q3QuaSha", K::Quadrilateral, 3, nullptr, nullptr, nullptr, nullptr, nullptr, 0, false},
    {13, "Q4QuaSha", K::Quadrilateral, 4, nullptr, nullptr, nullptr, nullptr, nullptr, 0, false},
    {14, "PntSha", K::Fixed, 0, "pnt.vs", nullptr, nullptr, nullptr, "pnt.fs", 0, false},
    {15, "ScnSha", K::Fixed, 0, "pnt.vs", nullptr, nullptr, nullptr, "pnt.fs", 0, true},
    {16, "PntPickSha", K::Fixed, 0, "pnt.vs", nullptr, nullptr, nullptr, "pnt.fs", 0, true},
    {17, "P2TriSha", K::Triangle, 2, nullptr, nullptr, nullptr, nullptr, nullptr, 0, false},
    {18, "P3TriSha", K::Triangle, 3, nullptr, nullptr, nullptr, nullptr, nullptr, 0, false},
    {19, "P4TriSha", K::Triangle, 4, nullptr, nullptr, nullptr, nullptr, nullptr, 0, false},
    {20, "PatSha", K::Fixed, 0, "patch.vs", nullptr, nullptr, nullptr, "patch.fs", 0, false},
    {21, "ClipSha", K::Fixed, 0, "tri.vs", nullptr, nullptr, "edg.gs", "clip.fs", 0, false},
    {22, "PalSha", K::Fixed, 0, "pal.vs", nullptr, nullptr, "pal.gs", "pal.fs", 0, false},
    {23, "MetSha", K::Fixed, 0, "met.vs", nullptr, nullptr, nullptr, "met.fs", 0, false},
    {24, "AxisSha", K::Fixed, 0, "axis.vs", nullptr, nullptr, nullptr, "axis.fs", 0, false},
    {25, "CADBoxSha", K::Fixed, 0, "black.vs", nullptr, nullptr, nullptr, "black.fs", 0, false},
    {26, "P1TriSha", K::Triangle, 1, nullptr, nullptr, nullptr, nullptr, nullptr, 1, false},
    {27, "P2TriSha", K::Triangle, 2, nullptr, nullptr, nullptr, nullptr, nullptr, 0, false},
    {28, "P3TriSha", K::Triangle, 3, nullptr, nullptr, nullptr, nullptr, nullptr, 0, false},
    {29, "P4TriSha", K::Triangle, 4, nullptr, nullptr, nullptr, nullptr, nullptr, 0, false},
    {30, "Q1QuaSha", K::Quadrilateral, 1, nullptr, nullptr, nullptr, nullptr, nullptr, 0, false},
    {31, "Q2QuaSha", K::Quadrilateral, 2, nullptr, nullptr, nullptr, nullptr, nullptr, 0, false},
    {32, "Q3QuaSha", K::Quadrilateral, 3, nullptr, nullptr, nullptr, nullptr, nullptr, 0, false},
    {33, "Q4QuaSha", K::Quadrilateral, 4, nullptr, nullptr, nullptr, nullptr, nullptr, 0, false},
    {34, "PolygonSha", K::Fixed, 0, "tri_stl.vs", nullptr, nullptr, nullptr, "tri.fs", 1, false},
    {35, "PolyhedraSha", K::Fixed, 0, "tri_stl.vs", nullptr, nullptr, nullptr, "tri.fs", 1, false},
    {36, "NormalsSha", K::Fixed, 0, "black.vs", nullptr, nullptr, nullptr, "rgb.fs", 0, false},
    {37, "VecArrowSha", K::Fixed, 0, "arrow.vs", nullptr, nullptr, nullptr, "arrow.fs", 0, false},
    {38, "PntCustomSha", K::Fixed, 0, "pnt.vs", nullptr, nullptr, nullptr, "pnt.fs", 0, false},
};
// clang-format on

QString resource(const char *name) {
  // A null stage name gives a null QString, which is how an absent stage reaches
  // buildFromResources; for example, slot 1 gets null tcs, tes and gs and only font.vs and
  // font.fs.
  return name ? QString(":/glsl/") + name : QString();
}
// This overload takes names composed at run time, such as "trip" + n + ".tcs", and always prefixes
// ":/glsl/", so it never yields a null string.
QString resource(const QString &name) {
  return QString(":/glsl/") + name;
}
} // namespace

const LumSceneProgramInfo *lumSceneProgramInfo(int slot) {
  // Slots are 1-based: slot k reads entry k-1, so the table rows must stay in the order of their
  // first column; 0, negatives and anything above 38 give null.
  return slot >= 1 && slot <= kLumProgramSlots ? &kPrograms[slot - 1] : nullptr;
}

LumProgramStages lumProgramStages(const LumSceneProgramInfo &info, bool apple) {
  // Default-constructed QStrings are null, so every stage not assigned below stays absent.
  LumProgramStages s;
  // The degree as text, used to build per-degree names: degree 3 gives "trip3.tcs" and
  // "trip3_gs.tes".
  const QString n = QString::number(info.degree);
  switch (info.kind) {
  case LumProgramKind::Fixed:
    s = {resource(info.vs), resource(info.tcs), resource(info.tes), resource(info.gs), resource(info.fs)};
    break;
  case LumProgramKind::Triangle:
    // Degree-1 triangles are flat, so they need no tessellation: slot 8 (Triangle, degree 1) gets
    // tri_stl.vs and tri.fs and nothing else.
    if (info.degree == 1) {
      s.vs = resource("tri_stl.vs");
    } else {
      // Curved triangles are tessellated: degree 2 gives tripk.vs, trip2.tcs, trip2_gs.tes,
      // tripk.gs and tri.fs, while with the Apple flag it gives trip2.tes and no geometry stage.
      s.vs = resource("tripk.vs");
      s.tcs = resource("trip" + n + ".tcs");
      s.tes = resource("trip" + n + (apple ? ".tes" : "_gs.tes"));
      if (!apple) s.gs = resource("tripk.gs");
    }
    s.fs = resource("tri.fs");
    break;
  case LumProgramKind::Quadrilateral:
    // Quadrilaterals have no degree-1 case, so even slot 10 (degree 1) is tessellated, with
    // quaq1.tcs and quaq1_gs.tes.
    s.vs = resource("quaqk.vs");
    s.tcs = resource("quaq" + n + ".tcs");
    s.tes = resource("quaq" + n + (apple ? ".tes" : "_gs.tes"));
    if (!apple) s.gs = resource("quaqk.gs");
    s.fs = resource("qua.fs");
    break;
  case LumProgramKind::Edge:
    // Degree-1 edges use the same vertex and geometry pair as the fixed ClipSha slot, tri.vs and
    // edg.gs, but end in edg.fs; higher degrees are tessellated like triangles.
    if (info.degree == 1) {
      s.vs = resource("tri.vs");
      s.gs = resource("edg.gs");
    } else {
      s.vs = resource("edgpk.vs");
      s.tcs = resource("edgp" + n + ".tcs");
      s.tes = resource("edgp" + n + (apple ? ".tes" : "_gs.tes"));
      if (!apple) s.gs = resource("edgpk.gs");
    }
    s.fs = resource("edg.fs");
    break;
  }
  return s;
}
