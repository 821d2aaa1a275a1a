// The frame: viewport, start-up information, clear, pick table, then the passes in their fixed order.
#include "scene/scene_window.h"

#include "lummsh/core/core.h"
#include "render/draw_types.h"

#include <QOpenGLFunctions_4_0_Core>

namespace {
// RGB in 0..1; byte colours are divided by 255.
const float kBoxColour[3] = {120 / 255.f, 120 / 255.f, 120 / 255.f};
const float kPlaneColour[3] = {205 / 255.f, 200 / 255.f, 177 / 255.f};
const float kCornerColour[3] = {1.0f, 0.64f, 0.0f};
const float kVertexColour[3] = {205 / 255.f, 55 / 255.f, 0.0f};
const float kFilterColour[3] = {0.46f, 0.0f, 0.78f};
const float kCentreColour[3] = {0, 0, 0};
} // namespace

// Both clear colours have alpha 0, matching the picking clear in render.
void LumSceneWindow::setBackgroundColor() {
  if (renderOptions.BlackBackground)
    gl->glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  else
    gl->glClearColor(1.0f, 1.0f, 1.0f, 0.0f);
}

// Returns a copy of the objects registered under drawType, or an empty list when the type has no
// entry.
QList<LumDrawObject *> LumSceneWindow::objectsOfType(int drawType) const {
  auto it = objects.constFind(drawType);
  return it == objects.constEnd() ? QList<LumDrawObject *>() : it.value().values();
}

// Covers degrees 1 to 4 of one source and shape. A degree whose type has no info or no program is
// skipped. Program ids index programs and programBuilt at id - 1. The compile call gets the built
// flag by reference.
void LumSceneWindow::drawTypedFamily(LumDrawSource source, LumDrawShape shape) {
  for (int degree = 1; degree <= 4; degree++) {
    const LumDrawTypeInfo *info = lumDrawTypeInfo(lumDrawTypeOf(source, shape, degree));
    if (!info || info->program == LUM_PROG_NONE) continue;
    bool &built = programBuilt[info->program - 1];
    GlslProgram &p = programs[info->program - 1];
    if (shape == LumDrawShape::Triangle)
      compileDrawPkTriangles(info->code, degree, p, built);
    else if (shape == LumDrawShape::Quad)
      compileDrawQkQuadrilaterals(info->code, degree, p, built);
    else
      compileDrawPkEdges(info->code, degree, p, built);
  }
}

void LumSceneWindow::drawPoints(int drawType, const float colour[3]) {
  GlslProgram &p = program(lumDrawTypeInfo(drawType)->program);
  const double r = pixelRatio();
  for (LumDrawObject *obj : objectsOfType(drawType)) {
    p.use();
    setPointUniforms(renderOptions, p);
    p.setUniform("Material.Kd", colour[0], colour[1], colour[2]);
    // Sizes are in logical pixels: PointSize 3 at pixel ratio 2 gives 6 device pixels.
    p.setUniform("PointSize", static_cast<float>(renderOptions.PointSize * r));
    if (drawType != LUM_DRAW_VERTEX) {
      drawObject(obj, &p);
      continue;
    }
    // Drawn vertices take identifiers of their own, so a picked point never decodes as another element.
    p.setUniform("BasePicking", static_cast<int>(pickCounter));
    // The entry records the first identifier of obj. With the counter at 10 and 4 vertices, obj
    // owns 10 to 13 and the next object starts at 14.
    pickTable.push_back({static_cast<int>(pickCounter), obj});
    drawObject(obj, &p);
    const LumBufferObject *buffer = buffers.value(obj, nullptr);
    if (buffer && buffer->nbrVertices > 0) pickCounter += static_cast<unsigned>(buffer->nbrVertices);
  }
}

// Draws obj with the clip program after attaching the bounding box to it, and the cut plane too
// when plane is given. Lines are WireSiz × 3 device pixels thick.
void LumSceneWindow::drawOutline(LumDrawObject *obj, const float colour[3], const float *plane) {
  GlslProgram &p = program(LUM_PROG_CLIP);
  const double r = pixelRatio();
  p.use();
  setSurfaceUniforms(renderOptions, p);
  if (plane)
    attachData(obj, boundingBox, plane);
  else
    attachData(obj, boundingBox);
  p.setUniform("Material.Kd", colour[0], colour[1], colour[2]);
  setObjectUniforms(p, obj);
  // At ratio 1 the size is halved, at other ratios divided by the ratio. An 800×600 window gives
  // 400×300 at ratio 1 and also at ratio 2, and about 533×400 at 1.5.
  const float s = r == 1.0 ? 2.0f : static_cast<float>(r);
  p.setUniform("WIN_SCALE", QVector2D(width() / s, height() / s));
  p.setUniform("THICKNESS", static_cast<float>(renderOptions.WireSiz * 3 * r));
  p.setUniform("PickingEdge", false);
  drawObject(obj, &p);
}

// Step B of the passes: faces drawn with a buffer check.
void LumSceneWindow::drawCheckedFaces(int drawType, GlslProgram &p) {
  for (LumDrawObject *obj : objectsOfType(drawType)) {
    LumBufferObject *buffer = buffers.value(obj, nullptr);
    if (!buffer) {
      lum_Printf(" warning : no attachData to object of type %s with ref %d\n",
                 LumDrawTyp2Name(obj->drawType), obj->ref);
      continue;
    }
    if (buffer->nbrElements <= 0) continue;
    p.use();
    if (drawType == LUM_DRAW_RIDGE) {
      setRidgeUniforms(renderOptions, p);
    } else {
      setSurfaceUniforms(renderOptions, p);
      setObjectUniforms(p, obj);
    }
    drawObject(obj, &p);
  }
}

// Waits in short slices for the renderer to complete the frame, so that a long one shows the busy cursor.
void LumSceneWindow::finishDrawing() {
  // 20 ms in nanoseconds.
  const GLuint64 sliceNs = 20000000;
  // If no fence can be made, glFinish blocks for the whole frame with no progress calls.
  GLsync fence = gl->glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  if (!fence) {
    gl->glFinish();
    return;
  }
  // The flush bit makes sure the fence is submitted, so the wait can end.
  while (gl->glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, sliceNs) == GL_TIMEOUT_EXPIRED)
    frameProgress();
  gl->glDeleteSync(fence);
}

// Draws one frame. It sets up GL if needed and clears the target, then runs the passes. The clip
// distance is turned on and off around groups of passes: custom families are drawn without it. The
// frame then waits for the GPU and may take a pending screenshot.
void LumSceneWindow::render() {
  framesDrawn++;
  setBoundingBox(boundingBox);
  const double r = devicePixelRatio();
  const int w = width(), h = height();
  trackball.setWindowSize(w, h);
  if (showStartupInfo && windowNumber == 1) {
    if (startupBanner) startupBanner();
    printGLInfo(false);
    showStartupInfo = false;
  }
  // Programs built to show a solution that is no longer attached are built again without it.
  if (solutionShown && !solutionAttached) invalidatePrograms();
  // From here until the next frame, solutionShown follows whether a solution is attached.
  solutionShown = solutionAttached;
  if (!gl) setupOpenGL();
  // With no GL context nothing is drawn, though framesDrawn and the start-up information have
  // already been handled.
  if (!gl) return;
  // The viewport is in device pixels: 800×600 at ratio 2 gives 1600×1200.
  gl->glViewport(0, 0, static_cast<int>(w * r), static_cast<int>(h * r));
  // A pick pass clears to 0 and the counter starts at 1, so identifier 0 is only ever the
  // background.
  if (picking)
    gl->glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  else
    setBackgroundColor();
  gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  updateMatrices();
  pickCounter = 1;
  pickTable.clear();
  readyTextSampler();

  // Colour bar.
  if (colourBarShown() && (solutionShown || jacobianAttached || valueAttached)) {
    // The colour bar is drawn only when some solution, Jacobian or value field is shown or
    // attached.
    GlslProgram &p = program(LUM_PROG_PALETTE);
    for (LumDrawObject *obj : objectsOfType(LUM_DRAW_PALETTE)) {
      p.use();
      p.setUniform("Line.Width", static_cast<float>(2 * r));
      p.setUniform("Line.Color", QVector4D(0, 0, 0, 1));
      drawObject(obj, &p);
    }
  }
  if (BboxOn) {
    const QList<LumDrawObject *> boxes = objectsOfType(LUM_DRAW_BOUNDING_BOX);
    // Only the first registered bounding box is outlined.
    if (!boxes.isEmpty()) drawOutline(boxes.first(), kBoxColour, nullptr);
  }
  if (displayVectorArrows) {
    GlslProgram &p = program(LUM_PROG_VEC_ARROW);
    // Arrows are built on the first frame that shows them and reused while vectorArrowsBuilt stays
    // set.
    if (!vectorArrowsBuilt) {
      buildVectorArrows();
      vectorArrowsBuilt = true;
    }
    drawVectorArrows(p);
  }
  if (useCutPlane) {
    // mode is bits 1 to 3 of RenMod. The offset applies when bits 0 and 2 of mode are clear:
    // RenMod 4 gives mode 2 and an offset, RenMod 2 gives mode 1 and none. It is also forced when
    // solution surfaces or volumes are hidden.
    const int mode = (renderOptions.RenMod >> 1) & 7;
    const bool offset = (mode & 5) == 0 || renderOptions.HideSolSurfOn || renderOptions.HideSolVolOn;
    if (offset) {
      gl->glEnable(GL_POLYGON_OFFSET_FILL);
      gl->glPolygonOffset(1.0f, 1.0f);
    }
    program(LUM_PROG_CLIP);
    const QList<LumDrawObject *> planes = objectsOfType(LUM_DRAW_CUT_PLANE);
    // Trackball mode 2 outlines the plane, but only if ShowCut is on and a cut-plane object
    // exists. Mode 1 draws the cut triangles, quads and polyhedra.
    if (renderOptions.ShowCut && trackball.mode == 2 && !planes.isEmpty()) {
      const QVector4D e = planeEquation();
      const float plane[4] = {e.x(), e.y(), e.z(), e.w()};
      drawOutline(planes.first(), kPlaneColour, plane);
    } else if (trackball.mode == 1) {
      drawTypedFamily(LumDrawSource::Cut, LumDrawShape::Triangle);
      drawTypedFamily(LumDrawSource::Cut, LumDrawShape::Quad);
      if (objects.contains(LUM_DRAW_POLYHEDRON))
        drawCheckedFaces(LUM_DRAW_POLYHEDRON, program(LUM_PROG_POLYHEDRA));
    }
    if (offset) gl->glDisable(GL_POLYGON_OFFSET_FILL);
  }
  const bool haveVertices = objects.contains(LUM_DRAW_VERTEX);
  if (haveVertices) {
    drawVertexNumbers(program(LUM_PROG_TEXT));
    if (AllNumPntOn) drawPointLabels(program(LUM_PROG_TEXT));
    GlslProgram &met = program(LUM_PROG_METRIC);
    if (renderOptions.MetOn && !metricGlyphsBuilt) {
      buildMetricGlyphs();
      metricGlyphsBuilt = true;
    }
    drawMetric(met);
    drawMatrices(met);
  }
  if (renderOptions.AxisOn) drawAxes(program(LUM_PROG_AXIS));
  if (renderOptions.DrawPickedNormals || renderOptions.DrawAllNormals || renderOptions.DrawVerNormals) {
    GlslProgram &p = program(LUM_PROG_NORMALS);
    if (renderOptions.DrawAllNormals && !normalArrowsBuilt) {
      buildNormalArrows();
      normalArrowsBuilt = true;
    }
    if (renderOptions.DrawVerNormals && !vertexNormalArrowsBuilt) {
      buildVertexNormalArrows();
      vertexNormalArrowsBuilt = true;
    }
    drawNormals(p);
  }
  if (renderOptions.CADBoxOn) drawCADBox(program(LUM_PROG_CAD_BOX));
  if (objects.contains(LUM_DRAW_SCENE_CENTER)) drawPoints(LUM_DRAW_SCENE_CENTER, kCentreColour);
  if (objects.contains(LUM_DRAW_CORNER) && renderOptions.CornerOn) drawPoints(LUM_DRAW_CORNER, kCornerColour);
  // Vertices, picked points, ridges and mesh edges are clipped by the cut plane.
  if (useCutPlane) gl->glEnable(GL_CLIP_DISTANCE0);
  if (haveVertices && DisPntOn) {
    drawPoints(LUM_DRAW_VERTEX, kVertexColour);
  } else {
    // Undrawn vertices still get a pick entry at the current counter, without advancing it.
    for (LumDrawObject *obj : objectsOfType(LUM_DRAW_VERTEX))
      pickTable.push_back({static_cast<int>(pickCounter), obj});
  }
  if (haveVertices) drawPickedPoints(program(LUM_PROG_PICKED_POINT));
  if (objects.contains(LUM_DRAW_RIDGE) && renderOptions.CornerOn)
    drawCheckedFaces(LUM_DRAW_RIDGE, program(LUM_PROG_RIDGE));
  if (renderOptions.EdgeOn) drawTypedFamily(LumDrawSource::Mesh, LumDrawShape::Edge);
  updateCustomHighlight();
  // Custom triangles, quads, edges and filter points are drawn unclipped.
  if (useCutPlane) gl->glDisable(GL_CLIP_DISTANCE0);
  drawTypedFamily(LumDrawSource::Custom, LumDrawShape::Triangle);
  drawTypedFamily(LumDrawSource::Custom, LumDrawShape::Quad);
  drawTypedFamily(LumDrawSource::Custom, LumDrawShape::Edge);
  if (objects.contains(LUM_DRAW_CUSTOM_VERTEX) && renderOptions.PntSolFilOn)
    drawPoints(LUM_DRAW_CUSTOM_VERTEX, kFilterColour);
  // Mesh, user-cut and surface faces, polygons and patches are clipped again.
  if (useCutPlane) gl->glEnable(GL_CLIP_DISTANCE0);
  for (LumDrawSource source : {LumDrawSource::Mesh, LumDrawSource::UserCut, LumDrawSource::Surface}) {
    drawTypedFamily(source, LumDrawShape::Triangle);
    drawTypedFamily(source, LumDrawShape::Quad);
  }
  if (objects.contains(LUM_DRAW_POLYGON)) {
    GlslProgram &p = program(LUM_PROG_POLYGON);
    drawCheckedFaces(LUM_DRAW_POLYGON, p);
    drawCheckedFaces(LUM_DRAW_CUSTOM_POLYGON, p);
  }
  if (objects.contains(LUM_DRAW_PATCH)) {
    GlslProgram &p = program(LUM_PROG_PATCH);
    for (LumDrawObject *obj : objectsOfType(LUM_DRAW_PATCH)) {
      p.use();
      setPatchUniforms(renderOptions, p);
      setObjectUniforms(p, obj);
      drawObject(obj, &p);
    }
  }
  if (useCutPlane) gl->glDisable(GL_CLIP_DISTANCE0);
  drawOverlays();
  // Waiting here means a screenshot reads a finished frame.
  finishDrawing();
  // A pick pass draws identifier colours: a pending screenshot waits for the next normal frame.
  if (screenshotRequested && !picking) {
    // An empty name is passed as null.
    takeScreenshot(screenshotName.empty() ? nullptr : screenshotName.c_str());
    screenshotRequested = false;
  }
}
