// The program catalogue of the scene window: 38 slots, each one GLSL program built on first use.
//
// Fixed slots name their stages directly; typed slots (curved triangles, quadrilaterals and edges) name an
// element kind and a degree, and their stages follow from those (and from the Apple renderer flag, which
// drops the geometry stage of the curved kinds). Every slot gets the window's common defines; `stl` and
// `pntSphere` are the only per-slot exceptions. Pure lookups, tested without a context.
#pragma once

#include "render/program_slots.h"

#include <QString>

enum class LumProgramKind { Fixed, Triangle, Quadrilateral, Edge };

struct LumSceneProgramInfo {
  int slot; // 1..38
  const char *name;
  LumProgramKind kind;
  int degree;                           // typed slots: 1..4
  const char *vs, *tcs, *tes, *gs, *fs; // fixed slots: resource names under ":/glsl/", null when absent
  int stl;                              // define exception: `stl` 1
  bool pntSphere;                       // define exception: `pntSphere` 1
};

constexpr int kLumProgramSlots = 38;
static_assert(kLumProgramSlots == LUM_PROG_COUNT, "every program slot has its name");

// The catalogue entry of a slot 1..38, or null.
const LumSceneProgramInfo *lumSceneProgramInfo(int slot);

// The five stage resources of a slot (":/glsl/..." or a null QString), in vertex, tessellation control,
// tessellation evaluation, geometry, fragment order.
struct LumProgramStages {
  QString vs, tcs, tes, gs, fs;
};
LumProgramStages lumProgramStages(const LumSceneProgramInfo &info, bool appleRenderer);
