// Uniform upload: one setter per family of programs, each setting its uniforms by name (a program without
// a uniform skips it). The caller has made the program current.
#include "scene/scene_window.h"

#include "render/geometry_pack.h"

#include <QVector2D>
#include <QVector3D>
#include <QVector4D>

namespace {
// Fixed material and light values that depend on no render option; the surface, edge and patch
// setters all end with them, so these programs share one lighting.
void setLighting(GlslProgram &p) {
  p.setUniform("Material.Kd", 0.1f, 0.4f, 0.9f);
  p.setUniform("Material.Ka", 0.2f, 0.2f, 0.2f);
  p.setUniform("Material.Ks", 0.4f, 0.4f, 0.4f);
  p.setUniform("Material.Shininess", 80.0f);
  p.setUniform("Light.Position", QVector4D(0, 0, 0, 0));
  p.setUniform("Light.Intensity", 0.8f, 0.8f, 0.8f);
}

// Width in pixels: the option (as double) times the pixel ratio, rounded to float once.
float pixels(double option, double ratio) {
  // For example a wire size of 1.5 at ratio 2 gives 3.0f; the product is taken in double and
  // narrowed only at the end.
  return static_cast<float>(option * ratio);
}

// MVP is projection times model view, so a vertex is taken through the model view first; the
// normal matrix is derived from the same model view, so the two stay consistent.
void setMatrices(GlslProgram &p, const LumRenderOption &o) {
  p.setUniform("ModelViewMatrix", o.ModelViewMatrix);
  p.setUniform("NormalMatrix", o.ModelViewMatrix.normalMatrix());
  p.setUniform("MVP", o.ProjectionMatrix * o.ModelViewMatrix);
  p.setUniform("ViewportMatrix", o.ViewportMatrix);
}

// Opaque black, the default line colour of the surface, edge and patch programs.
const QVector4D kBlack(0, 0, 0, 1);
} // namespace

double LumSceneWindow::pixelRatio() const {
  // Only a positive forced ratio wins; 0 or a negative value falls back to the device ratio.
  return forcedPixelRatio > 0 ? forcedPixelRatio : devicePixelRatio();
}

QVector4D LumSceneWindow::planeEquation() const {
  return trackball.planeEquation();
}

// The options come by value, so the caller's copy is untouched. Each uniform is first set from the
// options, and the render-mode block at the end sets some of them again; the later value is the
// one the program keeps.
void LumSceneWindow::setSurfaceUniforms(LumRenderOption o, GlslProgram &p) {
  const double d = pixelRatio();
  setMatrices(p, o);
  p.setUniform("Picking", picking);
  p.setUniform("BasePicking", 0);
  p.setUniform("DiscardUnPicked", o.DiscardUnPicked);
  p.setUniform("FaceOff", false);
  p.setUniform("LineOn", o.LineOn);
  p.setUniform("TransOn", o.TransOn);
  p.setUniform("TessOn", o.TessOn);
  p.setUniform("LineSurfOn", o.LineSurfOn);
  p.setUniform("HideSurfOn", o.HideSurfOn);
  p.setUniform("HideSolSurfOn", o.HideSolSurfOn);
  p.setUniform("HideSolVolOn", o.HideSolVolOn);
  p.setUniform("HideVolOn", o.HideVolOn);
  p.setUniform("CutoffBelowOn", o.CutoffBelowOn);
  p.setUniform("CutoffAboveOn", o.CutoffAboveOn);
  // The cut-off values are double in the options and are narrowed to the float the uniforms take.
  p.setUniform("CutoffBelowVal", static_cast<float>(o.CutoffBelowVal));
  p.setUniform("CutoffAboveVal", static_cast<float>(o.CutoffAboveVal));
  p.setUniform("CutoffDiscardOn", o.CutoffDiscardOn);
  p.setUniform("JacOn", o.JacOn);
  p.setUniform("ValOn", o.ValOn);
  p.setUniform("JacIsoOn", o.JacIsoOn);
  p.setUniform("CheckInOut", o.CheckInOut);
  p.setUniform("UsePhong", static_cast<int>(o.ShaMod));
  p.setUniform("IsoOn", o.IsoOn);
  p.setUniform("SolOn", o.SolOn);
  p.setUniform("Line.Width", pixels(o.WireSiz, d));
  p.setUniform("IsoSiz", pixels(o.IsoSiz, d));
  p.setUniform("Line.Color", kBlack);
  p.setUniform("CutPlane", planeEquation());
  setLighting(p);
  // Bits 1 to 3 of RenMod give the mode: RenMod 0 or 1 gives mode 0, 2 or 3 gives mode 1, and 4
  // gives mode 2, which keeps every value set above.
  const int mode = (o.RenMod >> 1) & 7;
  if (mode == 0 || mode == 1) {
    if (mode == 0) p.setUniform("FaceOff", true);
    // Without lines, modes 0 and 1 also hide the surface, overriding the HideSurfOn taken from the
    // options.
    if (!o.LineOn) p.setUniform("HideSurfOn", 1);
    // Lines are drawn white on a black background and black otherwise.
    p.setUniform("Line.Color", o.BlackBackground ? QVector4D(1, 1, 1, 1) : kBlack);
    // Mode 1 replaces the shading mode from ShaMod with 3.
    if (mode == 1) p.setUniform("UsePhong", 3);
  }
}

void LumSceneWindow::setSurfaceUniforms(GlslProgram &p) {
  // The same upload, with the window's own render options.
  setSurfaceUniforms(renderOptions, p);
}

void LumSceneWindow::setObjectUniforms(GlslProgram &p, LumDrawObject *obj) {
  // A null object sets nothing, so the program keeps the values of the previous object.
  if (!obj) return;
  p.setUniform("HighLightAll", obj->highlightAll);
  p.setUniform("VolSurf", obj->volSurf);
}

void LumSceneWindow::setEdgeUniforms(LumRenderOption o, GlslProgram &p, bool tessellate, bool apple) {
  const double d = pixelRatio();
  setMatrices(p, o);
  p.setUniform("Picking", picking);
  p.setUniform("DiscardUnPicked", o.DiscardUnPicked);
  p.setUniform("Line.Width", pixels(o.WireSiz, d));
  p.setUniform("Line.Color", kBlack);
  setLighting(p);
  // A ratio of exactly 1 is treated as 2, so an 800 x 600 window gives WIN_SCALE (400, 300) at
  // ratio 1 and also at ratio 2.
  const float f = d == 1.0 ? 2.0f : static_cast<float>(d);
  const QRect g = geometry();
  p.setUniform("WIN_SCALE", QVector2D((g.right() - g.left() + 1) / f, (g.bottom() - g.top() + 1) / f));
  // Three times the wire size of the window's own options, not those passed in: a wire size of 1
  // at ratio 2 gives 6.
  p.setUniform("THICKNESS", pixels(3.0 * renderOptions.WireSiz, d));
  p.setUniform("CutPlane", planeEquation());
  // Only pick mode 3 (edge picking) turns edge picking on in the shader.
  p.setUniform("PickingEdge", pickMode == 3 ? 1 : 0);
  // The tessellation level is set only for tessellating programs.
  if (tessellate) p.setUniform("tess_level", static_cast<int>(o.TessLevel));
  p.setUniform("appleRenderer", apple);
}

// The same matrices as setMatrices except the viewport matrix, and no cut plane or render flags.
void LumSceneWindow::setPatchUniforms(LumRenderOption o, GlslProgram &p) {
  const double d = pixelRatio();
  p.setUniform("ModelViewMatrix", o.ModelViewMatrix);
  p.setUniform("NormalMatrix", o.ModelViewMatrix.normalMatrix());
  p.setUniform("MVP", o.ProjectionMatrix * o.ModelViewMatrix);
  p.setUniform("Picking", picking);
  p.setUniform("BasePicking", 0);
  p.setUniform("UsePhong", static_cast<int>(o.ShaMod));
  p.setUniform("IsoOn", o.IsoOn);
  p.setUniform("SolOn", o.SolOn);
  p.setUniform("IsoSiz", pixels(o.IsoSiz, d));
  p.setUniform("Line.Width", pixels(o.WireSiz, d));
  p.setUniform("Line.Color", kBlack);
  setLighting(p);
}

void LumSceneWindow::setRidgeUniforms(LumRenderOption o, GlslProgram &p) {
  p.setUniform("MVP", o.ProjectionMatrix * o.ModelViewMatrix);
  p.setUniform("ModelViewMatrix", o.ModelViewMatrix);
  // A fixed colour for every ridge.
  p.setUniform("rgb", 1.0f, 0.64f, 0.0f);
}

// Points get only the projection, the cut plane and the picking state.
void LumSceneWindow::setPointUniforms(LumRenderOption o, GlslProgram &p) {
  p.setUniform("MVP", o.ProjectionMatrix * o.ModelViewMatrix);
  p.setUniform("CutPlane", planeEquation());
  p.setUniform("Picking", picking);
  p.setUniform("BasePicking", 0);
}

// The object's buffer box is reduced by LumBoxCenterScale to four values: the first three are set
// against the scene's box centre, and the fourth divides the scene scale. For example, with scale
// 0.25 and a frame fourth value of 2, scaling is 0.125.
void LumSceneWindow::setScalingUniforms(GlslProgram &p, const double box[6]) {
  double frame[4];
  LumBoxCenterScale(box, frame);
  p.setUniform("scaling", static_cast<float>(scale / frame[3]));
  p.setUniform("trans", QVector3D(static_cast<float>((frame[0] - boxCenter[0]) * scale),
                                  static_cast<float>((frame[1] - boxCenter[1]) * scale),
                                  static_cast<float>((frame[2] - boxCenter[2]) * scale)));
  // The box centre and the scene scale are packed into one vector, with the scale in w.
  p.setUniform("scenescaling", QVector4D(static_cast<float>(boxCenter[0]), static_cast<float>(boxCenter[1]),
                                         static_cast<float>(boxCenter[2]), static_cast<float>(scale)));
}
