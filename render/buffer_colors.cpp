// Per-element colours (texref) and the palette textures and uniforms shared by every element buffer.
#include "render/buffer_object.h"
#include "render/colormaps.h"
#include "render/draw_object.h"
#include "render/draw_type_table.h"
#include "render/glsl_program.h"
#include "render/palette.h"
#include "render/render_option.h"

#include <QOpenGLFunctions_4_0_Core>

namespace {
// The colour of a sub-object's elements from the render mode m = (mode >> 1) & 7: the edge mode for the mesh
// edges, the surface mode for everything else.
void subObjectColour(const LumDrawObject &sub, const LumRenderOption &options, float rgb[3]) {
  const bool edge = lumDrawIsEdge(sub.drawType, LumDrawSource::Mesh);
  const int m = ((edge ? options.RenEdgMod : options.RenMod) >> 1) & 7;
  const float background = options.BlackBackground ? 0.0f : 1.0f;
  const float fallback[3] = {static_cast<float>(options.RGBdefault[0]),
                             static_cast<float>(options.RGBdefault[1]),
                             static_cast<float>(options.RGBdefault[2])};
  if (m == 0 || m == 1) {
    for (int c = 0; c < 3; c++) rgb[c] = (m == 0 && sub.volSurf) ? fallback[c] : background;
    if (edge)
      for (int c = 0; c < 3; c++) rgb[c] = 1.0f - rgb[c];
  } else if (m == 2) {
    LumRef2Color(sub.ref, rgb, 1.0f, &options.refColors);
  } else {
    for (int c = 0; c < 3; c++) rgb[c] = fallback[c];
  }
}
} // namespace

void LumBufferObject::buildRefTexture(LumDrawObject *obj, QOpenGLFunctions_4_0_Core *gl,
                                      const LumRenderOption &options) {
  if (!obj || !gl || texrefInit || !hasData(gl)) return;
  const int total = obj->nbrElements;
  if (total < 1) return;
  std::vector<float> texels(4 * static_cast<size_t>(total), 0.0f);

  LumDrawObject *self[1] = {obj};
  int count = obj->getNbrObjects();
  LumDrawObject **list = obj->getObjectsList();
  if (count < 1 || !list) {
    count = 1;
    list = self;
  }
  // Sub-objects fill consecutive blocks; nothing is written past the drawable's own element count.
  long long offset = 0;
  for (int s = 0; s < count; s++) {
    const LumDrawObject *sub = list[s];
    if (!sub) continue;
    float rgb[3];
    subObjectColour(*sub, options, rgb);
    if (sub->highlightRef) rgb[0] = 0.0f, rgb[1] = 1.0f, rgb[2] = 1.0f;
    const float alpha = sub->visible ? options.OpacityValue : 0.0f;
    const int elements = std::max(sub->nbrElements, 0);
    for (long long e = offset; e < std::min<long long>(offset + elements, total); e++) {
      float *texel = &texels[4 * e];
      texel[0] = rgb[0], texel[1] = rgb[1], texel[2] = rgb[2], texel[3] = alpha;
    }
    for (int h : sub->highlighted) {
      if (h < 0 || h >= elements || offset + h >= total) continue;
      float *texel = &texels[4 * (offset + h)];
      texel[0] = 0.0f, texel[1] = 1.0f, texel[2] = 1.0f;
    }
    offset += elements;
  }

  const long long floats = static_cast<long long>(texels.size());
  if (lumDrawSource(obj->drawType) != LumDrawSource::UserCut && texref && gl->glIsTexture(texref.get()) &&
      texrefFloats == floats) {
    gl->glBindBuffer(GL_TEXTURE_BUFFER, texrefBuf.get());
    gl->glBufferSubData(GL_TEXTURE_BUFFER, 0, static_cast<GLsizeiptr>(4 * floats), texels.data());
    gl->glBindBuffer(GL_TEXTURE_BUFFER, 0);
  } else {
    fillTextureBuffer(gl, texrefBuf, texref, texels.data(), 4 * floats);
    texrefFloats = floats;
  }
  texrefInit = true;
}

void LumBufferObject::bindRefTexture(LumDrawObject *obj, QOpenGLFunctions_4_0_Core *gl,
                                     const LumRenderOption &options, GlslProgram *program, int *unit) {
  if (!gl || !unit) return;
  buildRefTexture(obj, gl, options);
  bindTextureBuffer(gl, program, "texref", texref, texrefBuf, GL_R32F, unit);
}

void LumBufferObject::bindPaletteUniforms(QOpenGLFunctions_4_0_Core *gl, GlslProgram *program, int *unit) {
  if (!gl || !program || !unit) return;
  const bool anyPalette = solPalette || jacPalette || valPalette;
  if (anyPalette) {
    bindTextureBuffer(gl, program, "colmap", colmap, colmapBuf, GL_R32F, unit);
    program->setUniform("colmapsiz", LumColormapTable()[colormapId()].count);
    gl->glBindBuffer(GL_TEXTURE_BUFFER, 0);
  }
  // The unit of the solution texture (or its placeholder), where the samplers of absent fields point.
  int fieldUnit = -1;
  if (program->ownerFlag) {
    // The program samples the field textures: give it one-texel placeholders when there are none. Every
    // sampler of the program is pointed at a texture of this draw, never left on a unit of an earlier draw:
    // a software renderer compiles its shaders for the textures they see, and samplers that follow the
    // order of the draws would make it compile them again on the next frame.
    static const float zero = 0.0f;
    if (!texInit) {
      fillTextureBuffer(gl, texBuf, tex, &zero, 4);
      texInit = true;
    }
    if (!colmapInit) {
      fillTextureBuffer(gl, colmapBuf, colmap, &zero, 4);
      colmapInit = true;
    }
    if (!jacPalette) {
      program->setUniform("JacOn", 0);
      program->setUniform("JacIsoOn", 0);
    }
    if (!valPalette) program->setUniform("ValOn", 0);
    if (!solPalette) {
      if (!anyPalette) bindTextureBuffer(gl, program, "colmap", colmap, colmapBuf, GL_R32F, unit);
      program->setUniform("SolOn", 0);
      program->setUniform("IsoOn", 0);
      fieldUnit = *unit;
      bindTextureBuffer(gl, program, "tex", tex, texBuf, GL_R32F, unit);
    }
  }
  if (solPalette) {
    fieldUnit = *unit;
    bindTextureBuffer(gl, program, "tex", tex, texBuf, GL_R32F, unit);
    program->setUniformArray("Palette", 5, solPalette->levels);
    program->setUniform("solDeg", solDeg);
    program->setUniform("solScale", solScale);
    program->setUniform("nbrIso", solPalette->nbrIso);
    program->setUniform("NbrUsrIso", solPalette->nbrUsrIso);
    program->setUniformArray("UsrIso", solPalette->nbrUsrIso, solPalette->usrIso);
  }
  if (jacPalette) {
    bindTextureBuffer(gl, program, "texjac", texjac, texjacBuf, GL_R32F, unit);
    program->setUniformArray("JacPalette", 5, jacPalette->levels);
    program->setUniform("jacDeg", jacDeg);
    program->setUniform("jacScale", jacScale);
    program->setUniform("nbrJacIso", jacPalette->nbrIso);
    program->setUniform("nbrUsrJacIso", jacPalette->nbrUsrIso);
    // The shaders' array holds 9 values; they read the first nbrUsrJacIso.
    program->setUniformArray("UsrJacIso", 9, jacPalette->usrIso);
  }
  if (valPalette) {
    bindTextureBuffer(gl, program, "texval", texval, texvalBuf, GL_R32F, unit);
    program->setUniformArray("ValPalette", 5, valPalette->levels);
    program->setUniform("valDeg", valDeg);
    program->setUniform("valScale", valScale);
  }
  // A drawable that carries the Jacobian or the element values and no solution shows them, also when no
  // solution is attached anywhere (a mesh opened without one, a solution without a field): the solution
  // keys hold back only a solution the drawable carries.
  if (!solPalette && (jacPalette || valPalette)) {
    program->setUniform("SolOn", 0);
    program->setUniform("IsoOn", 0);
  }
  if (program->ownerFlag && fieldUnit >= 0) {
    if (!jacPalette) program->setUniform("texjac", fieldUnit);
    if (!valPalette) program->setUniform("texval", fieldUnit);
  }
}
