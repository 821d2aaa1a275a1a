// Drawing one registered object with a program: scaling uniforms, then the buffer's draw.
#include "scene/scene_window.h"

#include "lummsh/core/core.h"
#include "render/draw_types.h"

namespace {
constexpr int kPaletteType = 33;
// Types drawn without picking identifiers: Vertex, Corner, SceneCenter, CutPlane, BoundingBox, CustomVertex.
bool drawnSingle(int type) {
  return type == 0 || type == 1 || type == 10 || type == 30 || type == 31 || type == 68;
}
void warnNoData(LumDrawObject *obj) {
  lum_Printf(" warning : no attachData to object of type %s with ref %d\n", LumDrawTyp2Name(obj->drawType),
             obj->ref);
}
} // namespace

int LumSceneWindow::drawObject(LumDrawObject *obj, GlslProgram *program) {
  if (!obj) return 0;
  auto it = buffers.constFind(obj);
  if (it == buffers.constEnd()) {
    warnNoData(obj);
    return 0;
  }
  LumBufferObject *buffer = it.value();
  if (!buffer) return 0;
  updateContext();
  if (obj->drawType == kPaletteType) return buffer->render(obj, gl, program);
  setScalingUniforms(*program, buffer->box);
  if (drawnSingle(obj->drawType)) return buffer->render(obj, gl, program);
  return buffer->render(obj, gl, program, pickTable, &pickCounter, renderOptions);
}

void LumSceneWindow::drawObjectTessellated(LumDrawObject *obj, GlslProgram *program, bool tessellate) {
  auto it = buffers.constFind(obj);
  if (it == buffers.constEnd() || !it.value()) {
    warnNoData(obj);
    return;
  }
  if (it.value()->nbrElements <= 0) return;
  program->use();
  setSurfaceUniforms(renderOptions, *program);
  setObjectUniforms(*program, obj);
  if (tessellate) program->setUniform("tess_level", static_cast<int>(renderOptions.TessLevel));
  drawObject(obj, program);
}
