// The typed element passes (curved triangles, quadrilaterals, edges of one draw type) and the custom
// highlight.
#include "scene/scene_programs.h"
#include "scene/scene_window.h"

#include "lummsh/core/core.h"
#include "render/draw_types.h"

namespace {
// Indexed by family (0 triangles, 1 quadrilaterals, 2 edges); each message takes the rejected
// degree.
const char *const kDegreeMessages[3] = {"compileDrawPkTriangles case degree %d not considered \n",
                                        "compileDrawQkQuadrilaterals case degree %d not considered \n",
                                        "compileDrawPkEdges case degree %d not considered \n"};

// True only for draw types whose source is Custom and whose shape is a triangle or a
// quadrilateral.
bool isCustomFace(int type) {
  const LumDrawShape shape = lumDrawShape(type);
  return lumDrawSource(type) == LumDrawSource::Custom &&
         (shape == LumDrawShape::Triangle || shape == LumDrawShape::Quad);
}
} // namespace

// Family 0, 1 or 2 picks triangles, quadrilaterals or edges. The defines are set on every call,
// even when no objects of the type exist. A degree outside 1..4 prints the family's message and
// draws nothing.
void LumSceneWindow::compileDrawTyped(int family, int drawType, int degree, GlslProgram &p, bool &built) {
  setProgramDefines(p);
  if (!objects.contains(drawType)) return;
  if (degree < 1 || degree > 4) {
    lum_Printf(kDegreeMessages[family], degree);
    return;
  }
  // The program is built once; the caller owns the built flag and passes it back on every later
  // call.
  if (!built) {
    // The catalogue slot that describes this kind and degree gives the stages and the name.
    const LumProgramKind kind = family == 0
                                    ? LumProgramKind::Triangle
                                    : (family == 1 ? LumProgramKind::Quadrilateral : LumProgramKind::Edge);
    const LumSceneProgramInfo *info = nullptr;
    // Takes the first slot whose kind and degree both match.
    for (int slot = 1; slot <= kLumProgramSlots && !info; slot++) {
      const LumSceneProgramInfo *candidate = lumSceneProgramInfo(slot);
      if (candidate->kind == kind && candidate->degree == degree) info = candidate;
    }
    updateContext();
    // The stl define is on only for degree-1 triangles.
    p.defines.stl = family == 0 && degree == 1 ? 1 : 0;
    const LumProgramStages s = lumProgramStages(*info, appleRenderer);
    p.buildFromResources(info->name, s.vs, s.fs, s.gs, s.tcs, s.tes);
    built = true;
    // Face programs record whether a solution was attached when they were built.
    if (family != 2) p.ownerFlag = solutionAttached;
  }
  auto list = drawList.constFind(drawType);
  if (list == drawList.constEnd()) return;
  for (LumDrawObject *obj : list.value().values()) {
    // Faces take the tessellated draw; its flag is false only for degree-1 triangles, so
    // quadrilaterals of every degree pass true.
    if (family != 2) {
      drawObjectTessellated(obj, &p, family == 1 || degree != 1);
      continue;
    }
    // An edge object needs an attached buffer: a missing or null entry warns and is skipped, and
    // one with no elements is skipped silently.
    auto it = buffers.constFind(obj);
    if (it == buffers.constEnd() || !it.value()) {
      lum_Printf(" warning : no attachData to object of type %s with ref %d\n",
                 LumDrawTyp2Name(obj->drawType), obj->ref);
      continue;
    }
    if (it.value()->nbrElements <= 0) continue;
    p.use();
    setEdgeUniforms(renderOptions, p, degree != 1, degree == 1 && appleRenderer);
    setSurfaceUniforms(renderOptions, p);
    setObjectUniforms(p, obj);
    drawObject(obj, &p);
  }
}

void LumSceneWindow::compileDrawPkTriangles(int drawType, int degree, GlslProgram &p, bool &built) {
  compileDrawTyped(0, drawType, degree, p, built);
}

void LumSceneWindow::compileDrawQkQuadrilaterals(int drawType, int degree, GlslProgram &p, bool &built) {
  compileDrawTyped(1, drawType, degree, p, built);
}

void LumSceneWindow::compileDrawPkEdges(int drawType, int degree, GlslProgram &p, bool &built) {
  compileDrawTyped(2, drawType, degree, p, built);
}

// Two passes over the custom triangle and quadrilateral objects: the first counts highlighted
// children, the second sets highlightAll on every such object when the count is above zero.
// Example: a single highlighted child anywhere sets it on all of them.
void LumSceneWindow::updateCustomHighlight() {
  if (layerMode) return;
  int count = 0;
  for (const LumDrawTypeInfo &row : lumDrawTypes()) {
    if (!isCustomFace(row.code)) continue;
    auto it = objects.constFind(row.code);
    if (it == objects.constEnd()) continue;
    for (LumDrawObject *obj : it.value()) {
      LumDrawObject **list = obj->getObjectsList();
      // Null lists and null entries are skipped.
      for (int i = 0; list && i < obj->getNbrObjects(); i++)
        if (list[i] && !list[i]->highlighted.empty()) count++;
    }
  }
  for (const LumDrawTypeInfo &row : lumDrawTypes()) {
    if (!isCustomFace(row.code)) continue;
    auto it = objects.constFind(row.code);
    if (it == objects.constEnd()) continue;
    for (LumDrawObject *obj : it.value()) obj->highlightAll = count > 0;
  }
}
