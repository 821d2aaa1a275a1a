// The frame: viewport, start-up information, clear, pick table, then the passes in their fixed order.
#include "scene/scene_window.h"

#include "lummsh/core/core.h"
#include "render/draw_types.h"

#include <QOpenGLFunctions_4_0_Core>

namespace {
// Draw types of the passes.
enum : int {
  kVertex = 0,
  kCorner = 1,
  kRidge = 2,
  kEdge = 3,
  kTriangle = 7,
  kSceneCenter = 10,
  kQuad = 11,
  kCutPlane = 30,
  kBoundingBox = 31,
  kPalette = 33,
  kPatch = 34,
  kCutTriangle = 40,
  kCutQuad = 44,
  kUsrCutTriangle = 49,
  kUsrCutQuad = 53,
  kSrfTriangle = 57,
  kSrfQuad = 61,
  kCustomVertex = 68,
  kCustomTriangle = 69,
  kCustomQuad = 73,
  kCustomEdge = 77,
  kCustomPolygon = 81,
  kPolygon = 83,
  kPolyhedron = 84
};
// The four draw types of one family by degree 1..4 (edges of degree 4 have their own code).
struct Family {
  int types[4];
};
const Family kTriangles = {{kTriangle, 8, 9, 37}}, kQuads = {{kQuad, 12, 13, 38}},
             kEdges = {{kEdge, 4, 5, 36}}, kCutTriangles = {{40, 41, 42, 43}}, kCutQuads = {{44, 45, 46, 47}},
             kUsrCutTriangles = {{49, 50, 51, 52}}, kUsrCutQuads = {{53, 54, 55, 56}},
             kSrfTriangles = {{57, 58, 59, 60}}, kSrfQuads = {{61, 62, 63, 64}},
             kCustomTriangles = {{69, 70, 71, 72}}, kCustomQuads = {{73, 74, 75, 76}},
             kCustomEdges = {{77, 78, 79, 80}};
const float kBoxColour[3] = {120 / 255.f, 120 / 255.f, 120 / 255.f};
const float kPlaneColour[3] = {205 / 255.f, 200 / 255.f, 177 / 255.f};
const float kCornerColour[3] = {1.0f, 0.64f, 0.0f};
const float kVertexColour[3] = {205 / 255.f, 55 / 255.f, 0.0f};
const float kFilterColour[3] = {0.46f, 0.0f, 0.78f};
const float kCentreColour[3] = {0, 0, 0};
} // namespace

void LumSceneWindow::setBackgroundColor() {
  if (renderOptions.BlackBackground)
    gl->glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  else
    gl->glClearColor(1.0f, 1.0f, 1.0f, 0.0f);
}

QList<LumDrawObject *> LumSceneWindow::objectsOfType(int drawType) const {
  auto it = objects.constFind(drawType);
  return it == objects.constEnd() ? QList<LumDrawObject *>() : it.value().values();
}

void LumSceneWindow::drawTypedFamily(int family, const int types[4], const int slotList[4]) {
  for (int d = 0; d < 4; d++) {
    const int types4 = types[d];
    bool &built = programBuilt[slotList[d] - 1];
    GlslProgram &p = programs[slotList[d] - 1];
    if (family == 0)
      compileDrawPkTriangles(types4, d + 1, p, built);
    else if (family == 1)
      compileDrawQkQuadrilaterals(types4, d + 1, p, built);
    else
      compileDrawPkEdges(types4, d + 1, p, built);
  }
}

void LumSceneWindow::drawPoints(int drawType, int slot, const float colour[3]) {
  GlslProgram &p = program(slot);
  const double r = pixelRatio();
  for (LumDrawObject *obj : objectsOfType(drawType)) {
    p.use();
    setPointUniforms(renderOptions, p);
    p.setUniform("Material.Kd", colour[0], colour[1], colour[2]);
    p.setUniform("PointSize", static_cast<float>(renderOptions.PointSize * r));
    if (drawType != kVertex) {
      drawObject(obj, &p);
      continue;
    }
    // Drawn vertices take identifiers of their own, so a picked point never decodes as another element.
    p.setUniform("BasePicking", static_cast<int>(pickCounter));
    pickTable.push_back({static_cast<int>(pickCounter), obj});
    drawObject(obj, &p);
    const LumBufferObject *buffer = buffers.value(obj, nullptr);
    if (buffer && buffer->nbrVertices > 0) pickCounter += static_cast<unsigned>(buffer->nbrVertices);
  }
}

void LumSceneWindow::drawOutline(LumDrawObject *obj, const float colour[3], const float *plane) {
  GlslProgram &p = program(21);
  const double r = pixelRatio();
  p.use();
  setSurfaceUniforms(renderOptions, p);
  if (plane)
    attachData(obj, boundingBox, plane);
  else
    attachData(obj, boundingBox);
  p.setUniform("Material.Kd", colour[0], colour[1], colour[2]);
  setObjectUniforms(p, obj);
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
    if (drawType == kRidge) {
      setRidgeUniforms(renderOptions, p);
    } else {
      setSurfaceUniforms(renderOptions, p);
      setObjectUniforms(p, obj);
    }
    drawObject(obj, &p);
  }
}

void LumSceneWindow::render() {
  updatePanels();
  setBoundingBox(boundingBox);
  const double r = devicePixelRatio();
  const int w = width(), h = height();
  trackball.setWindowSize(w, h);
  if (showStartupInfo && windowNumber == 1) {
    printBanner();
    printGLInfo(false);
    showStartupInfo = false;
  }
  solutionShown = solutionAttached;
  if (!gl) setupOpenGL();
  if (!gl) return;
  gl->glViewport(0, 0, static_cast<int>(w * r), static_cast<int>(h * r));
  if (picking)
    gl->glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  else
    setBackgroundColor();
  gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  updateMatrices();
  pickCounter = 1;
  pickTable.clear();

  // Colour bar.
  if (colourBarShown() && (solutionShown || jacobianAttached || valueAttached)) {
    GlslProgram &p = program(22);
    for (LumDrawObject *obj : objectsOfType(kPalette)) {
      p.use();
      p.setUniform("Line.Width", static_cast<float>(2 * r));
      p.setUniform("Line.Color", QVector4D(0, 0, 0, 1));
      drawObject(obj, &p);
    }
  }
  if (BboxOn) {
    const QList<LumDrawObject *> boxes = objectsOfType(kBoundingBox);
    if (!boxes.isEmpty()) drawOutline(boxes.first(), kBoxColour, nullptr);
  }
  if (displayVectorArrows) {
    GlslProgram &p = program(37);
    if (!vectorArrowsBuilt) {
      buildVectorArrows();
      vectorArrowsBuilt = true;
    }
    drawVectorArrows(p);
  }
  if (useCutPlane) {
    const int mode = (renderOptions.RenMod >> 1) & 7;
    const bool offset = (mode & 5) == 0 || renderOptions.HideSolSurfOn || renderOptions.HideSolVolOn;
    if (offset) {
      gl->glEnable(GL_POLYGON_OFFSET_FILL);
      gl->glPolygonOffset(1.0f, 1.0f);
    }
    program(21);
    const QList<LumDrawObject *> planes = objectsOfType(kCutPlane);
    if (renderOptions.ShowCut && trackball.mode == 2 && !planes.isEmpty()) {
      const QVector4D e = planeEquation();
      const float plane[4] = {e.x(), e.y(), e.z(), e.w()};
      drawOutline(planes.first(), kPlaneColour, plane);
    } else if (trackball.mode == 1) {
      static const int triSlots[4] = {9, 17, 18, 19}, quadSlots[4] = {10, 11, 12, 13};
      drawTypedFamily(0, kCutTriangles.types, triSlots);
      drawTypedFamily(1, kCutQuads.types, quadSlots);
      if (objects.contains(kPolyhedron)) drawCheckedFaces(kPolyhedron, program(35));
    }
    if (offset) gl->glDisable(GL_POLYGON_OFFSET_FILL);
  }
  const bool haveVertices = objects.contains(kVertex);
  if (haveVertices) {
    drawVertexNumbers(program(1));
    if (AllNumPntOn) drawPointLabels(program(1));
    GlslProgram &met = program(23);
    if (renderOptions.MetOn && !metricGlyphsBuilt) {
      buildMetricGlyphs();
      metricGlyphsBuilt = true;
    }
    drawMetric(met);
    drawMatrices(met);
  }
  if (renderOptions.AxisOn) drawAxes(program(24));
  if (renderOptions.DrawPickedNormals || renderOptions.DrawAllNormals || renderOptions.DrawVerNormals) {
    GlslProgram &p = program(36);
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
  if (renderOptions.CADBoxOn) drawCADBox(program(25));
  if (objects.contains(kSceneCenter)) drawPoints(kSceneCenter, 15, kCentreColour);
  if (objects.contains(kCorner) && renderOptions.CornerOn) drawPoints(kCorner, 2, kCornerColour);
  if (useCutPlane) gl->glEnable(GL_CLIP_DISTANCE0);
  if (haveVertices && DisPntOn) {
    drawPoints(kVertex, 14, kVertexColour);
  } else {
    for (LumDrawObject *obj : objectsOfType(kVertex))
      pickTable.push_back({static_cast<int>(pickCounter), obj});
  }
  if (haveVertices) drawPickedPoints(program(16));
  if (objects.contains(kRidge) && renderOptions.CornerOn) drawCheckedFaces(kRidge, program(3));
  static const int edgeSlots[4] = {4, 5, 6, 7};
  if (renderOptions.EdgeOn) drawTypedFamily(2, kEdges.types, edgeSlots);
  updateCustomHighlight();
  if (useCutPlane) gl->glDisable(GL_CLIP_DISTANCE0);
  static const int customTriSlots[4] = {26, 27, 28, 29}, customQuadSlots[4] = {30, 31, 32, 33};
  drawTypedFamily(0, kCustomTriangles.types, customTriSlots);
  drawTypedFamily(1, kCustomQuads.types, customQuadSlots);
  drawTypedFamily(2, kCustomEdges.types, edgeSlots);
  if (objects.contains(kCustomVertex) && renderOptions.PntSolFilOn)
    drawPoints(kCustomVertex, 38, kFilterColour);
  if (useCutPlane) gl->glEnable(GL_CLIP_DISTANCE0);
  static const int triSlots[4] = {9, 17, 18, 19}, surfaceTriSlots[4] = {8, 17, 18, 19},
                   quadSlots[4] = {10, 11, 12, 13};
  drawTypedFamily(0, kTriangles.types, triSlots);
  drawTypedFamily(1, kQuads.types, quadSlots);
  drawTypedFamily(0, kUsrCutTriangles.types, surfaceTriSlots);
  drawTypedFamily(1, kUsrCutQuads.types, quadSlots);
  drawTypedFamily(0, kSrfTriangles.types, surfaceTriSlots);
  drawTypedFamily(1, kSrfQuads.types, quadSlots);
  if (objects.contains(kPolygon)) {
    GlslProgram &p = program(34);
    drawCheckedFaces(kPolygon, p);
    drawCheckedFaces(kCustomPolygon, p);
  }
  if (objects.contains(kPatch)) {
    GlslProgram &p = program(20);
    for (LumDrawObject *obj : objectsOfType(kPatch)) {
      p.use();
      setPatchUniforms(renderOptions, p);
      setObjectUniforms(p, obj);
      drawObject(obj, &p);
    }
  }
  if (useCutPlane) gl->glDisable(GL_CLIP_DISTANCE0);
  drawOverlays();
  gl->glFinish();
  // A pick pass draws identifier colours: a pending screenshot waits for the next normal frame.
  if (screenshotRequested && !picking) {
    takeScreenshot(screenshotName.empty() ? nullptr : screenshotName.c_str());
    screenshotRequested = false;
  }
}
