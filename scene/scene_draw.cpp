// Drawing one registered object with a program: scaling uniforms, then the buffer's draw.
#include "scene/scene_window.h"

#include "lummsh/core/core.h"
#include "render/draw_types.h"
#include "render/geometry_pack.h"

namespace {
// Types drawn without picking identifiers: Vertex, Corner, SceneCenter, CutPlane, BoundingBox, CustomVertex.
bool drawnSingle(int type) {
  // Only these types go through the render overload without the pick table, counter and options,
  // so they take no picking identifiers from this window.
  return type == LUM_DRAW_VERTEX || type == LUM_DRAW_CORNER || type == LUM_DRAW_SCENE_CENTER ||
         type == LUM_DRAW_CUT_PLANE || type == LUM_DRAW_BOUNDING_BOX || type == LUM_DRAW_CUSTOM_VERTEX;
}
void warnNoData(LumDrawObject *obj) {
  lum_Printf(" warning : no attachData to object of type %s with ref %d\n", LumDrawTyp2Name(obj->drawType),
             obj->ref);
}
} // namespace

// Returns 0, drawing nothing, for a null object, an object with no registered buffer (with a
// warning), a null buffer or a program whose build failed; otherwise it returns what the buffer's
// render returns. Palettes skip the scaling uniforms.
int LumSceneWindow::drawObject(LumDrawObject *obj, GlslProgram *program) {
  if (!obj) return 0;
  auto it = buffers.constFind(obj);
  if (it == buffers.constEnd()) {
    warnNoData(obj);
    return 0;
  }
  LumBufferObject *buffer = it.value();
  // A program that failed to build was reported then: what it would draw is skipped.
  if (!buffer || (program && program->buildFailed())) return 0;
  frameProgress();
  updateContext();
  if (obj->drawType == LUM_DRAW_PALETTE) return buffer->render(obj, gl, program);
  setScalingUniforms(*program, buffer->box);
  if (drawnSingle(obj->drawType)) return buffer->render(obj, gl, program);
  // The counter is passed by address, next to the table that maps identifiers to objects.
  return buffer->render(obj, gl, program, pickTable, &pickCounter, renderOptions);
}

// Does nothing for an unregistered object (with a warning) or an empty buffer. Otherwise it binds
// the program, sets surface, object and optional tessellation uniforms, then draws.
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

// Finds the point under window pixel (x, y) on triangle a b c. It projects the corners to the
// window and weights them by the click's barycentric coordinates. With no buffer, or with a
// triangle that projects to zero area, it returns the centroid.
QVector3D LumSceneWindow::pickPointOnTriangle(LumDrawObject *obj, int x, int y, const float a[3],
                                              const float b[3], const float c[3]) {
  const QVector3D pa(a[0], a[1], a[2]), pb(b[0], b[1], b[2]), pc(c[0], c[1], c[2]);
  LumBufferObject *buffer = obj ? buffers.value(obj, nullptr) : nullptr;
  if (!buffer) return (pa + pb + pc) / 3.0f;
  double frame[4];
  LumBoxCenterScale(buffer->box, frame);
  // Buffer frame -> mesh -> scene units -> window coordinates.
  const QRect viewport(0, 0, width(), height());
  auto project = [&](const QVector3D &q) {
    QVector3D s;
    for (int k = 0; k < 3; k++)
      s[k] = static_cast<float>(((frame[k] + q[k] / frame[3]) - boxCenter[k]) * scale);
    return s.project(renderOptions.ModelViewMatrix, renderOptions.ProjectionMatrix, viewport);
  };
  const QVector3D wa = project(pa), wb = project(pb), wc = project(pc);
  // Qt gives y from the top of the window, while project returns y from the bottom of the
  // viewport, so y is flipped.
  const float px = static_cast<float>(x), py = static_cast<float>(height() - y);
  auto cross = [](float ux, float uy, float vx, float vy) { return ux * vy - uy * vx; };
  const float area = cross(wb.x() - wa.x(), wb.y() - wa.y(), wc.x() - wa.x(), wc.y() - wa.y());
  if (area == 0.0f) return (pa + pb + pc) / 3.0f;
  // u is the signed area of (b, c, p) over that of (a, b, c), which is the weight of a; v is the
  // weight of b. A click exactly at wa gives u = 1 and v = 0.
  const float u = cross(wb.x() - px, wb.y() - py, wc.x() - px, wc.y() - py) / area;
  const float v = cross(wc.x() - px, wc.y() - py, wa.x() - px, wa.y() - py) / area;
  const float w = 1.0f - u - v;
  // The weights are linear in window space and are applied to the unprojected corners, with no
  // perspective correction.
  return pa * u + pb * v + pc * w;
}
