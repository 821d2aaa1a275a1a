/*
 * Draws strings as one textured quad per character. LumInitFonts copies the two resource fonts to
 * temporary files so that FreeType can open them by path. It renders characters 0 to 127 of each
 * font into red-channel textures, closes FreeType and builds a 120-byte dynamic quad buffer. Each
 * drawing call binds texture unit 2 and the quad. drawString then measures the string, places the
 * pen from the anchors and, for each character, rewrites the six quad vertices and draws them.
 * Drawing relies on LumInitFonts having filled the set and on the caller's program being in use.
 */
#include "render/text_renderer.h"

#include <QFile>
#include <QOpenGLFunctions_4_0_Core>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
std::map<char, LumGlyph> &glyphsOf(LumFontSet *fonts, int font) {
  return font == 1 ? fonts->semiboldGlyphs : fonts->regularGlyphs;
}

// Window position of a point: false for a point behind the eye.
bool project(const float m[16], float width, float height, float x, float y, float z, float out[3]) {
  // m is column-major: clip w is the dot of the point with the fourth row. A w <= 0 or a NaN fails
  // the test below.
  const float w = m[3] * x + m[7] * y + m[11] * z + m[15];
  if (!(w > 0.0f)) return false;
  const float nx = (m[0] * x + m[4] * y + m[8] * z + m[12]) / w;
  const float ny = (m[1] * x + m[5] * y + m[9] * z + m[13]) / w;
  const float nz = (m[2] * x + m[6] * y + m[10] * z + m[14]) / w;
  // NDC is mapped onto 0..width with a slight shift, and y is flipped. nx = 0 with width 800 gives
  // 404; ny = 1 gives about 0.
  out[0] = static_cast<float>((nx + 1.01) * 0.5 * width);
  out[1] = static_cast<float>(height - (ny + 1.01) * 0.5 * height);
  out[2] = -nz;
  return true;
}

// Draws one string with the quad and unit 2 bound: h is the share of the measured width the pen starts
// left of x.
void drawString(QOpenGLFunctions_4_0_Core *gl, LumFontSet *fonts, const std::string &text, int font, float x,
                float y, float z, float scale, float h, float anchorY) {
  if (text.empty()) return;
  std::map<char, LumGlyph> &glyphs = glyphsOf(fonts, font);
  float totalWidth = 0.0f, maxHeight = 0.0f;
  for (char c : text) {
    // This first pass only measures. advance >> 6 turns 1/64 pixel into whole pixels, so an
    // advance of 640 at scale 2 adds 20.
    const LumGlyph &g = glyphs[c == '-' ? '_' : c]; // a minus is measured as wide as an underscore
    totalWidth += (g.advance >> 6) * scale;
    maxHeight = std::max(maxHeight, g.rows * scale);
  }
  // With h = 0.5 and a width of 100 the pen starts 50 left of x. anchorY = 1 puts the baseline at
  // y; anchorY = 0 puts it at y minus the tallest glyph height.
  float penX = x - h * totalWidth;
  const float baseline = y - (1.0f - anchorY) * maxHeight;
  for (char c : text) {
    // Drawing uses each character's own glyph and advance; only the measured width above took the
    // underscore's for a minus.
    const LumGlyph &g = glyphs[c];
    const float xpos = penX + g.bearingLeft * scale;
    float ypos = baseline - (g.rows - g.bearingTop) * scale;
    const float w = g.width * scale, hgt = g.rows * scale;
    switch (c) {
    case 'g':
    case 'p':
    case 'q':
    case 'y':
      ypos = static_cast<float>(ypos + 0.5 * hgt);
      break;
    case '(':
    case ')':
    case '/':
      ypos = static_cast<float>(ypos + 0.2 * hgt);
      break;
    case '+':
      ypos = static_cast<float>(ypos - 0.5 * hgt);
      break;
    case '=':
      ypos -= hgt;
      break;
    case 'Q':
      ypos = static_cast<float>(ypos + 0.4 * hgt);
      break;
    case '-':
      ypos -= 4.0f * hgt;
      break;
    default:
      break;
    }
    // Two triangles. The corner at ypos - hgt gets v = 0, the first row of the FreeType bitmap,
    // and each vertex is x, y, z, u, v.
    const float quad[6][5] = {{xpos, ypos - hgt, z, 0, 0}, {xpos, ypos, z, 0, 1},
                              {xpos + w, ypos, z, 1, 1},   {xpos, ypos - hgt, z, 0, 0},
                              {xpos + w, ypos, z, 1, 1},   {xpos + w, ypos - hgt, z, 1, 0}};
    gl->glBindTexture(GL_TEXTURE_2D, g.texture.get());
    gl->glBindBuffer(GL_ARRAY_BUFFER, fonts->quadVbo.get());
    // The 6 x 5 floats are 120 bytes, the whole buffer, so each character overwrites the previous
    // quad before its own draw.
    gl->glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof quad, quad);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glDrawArrays(GL_TRIANGLES, 0, 6);
    penX += (g.advance >> 6) * scale;
  }
}

void bindQuad(QOpenGLFunctions_4_0_Core *gl, LumFontSet *fonts) {
  // Unit 2 stays active after unbindQuad, which only clears the VAO and the 2D texture binding on
  // that unit.
  gl->glActiveTexture(GL_TEXTURE2);
  gl->glBindVertexArray(fonts->quadVao.get());
}

void unbindQuad(QOpenGLFunctions_4_0_Core *gl) {
  gl->glBindVertexArray(0);
  gl->glBindTexture(GL_TEXTURE_2D, 0);
}

// Closes the FreeType objects of the set (null ones are skipped).
void closeFreeType(LumFontSet *fonts) {
  if (fonts->regularFace) FT_Done_Face(fonts->regularFace);
  if (fonts->semiboldFace) FT_Done_Face(fonts->semiboldFace);
  if (fonts->library) FT_Done_FreeType(fonts->library);
  fonts->regularFace = fonts->semiboldFace = nullptr;
  fonts->library = nullptr;
}
} // namespace

LumGlyph LumLoadGlyph(QOpenGLFunctions_4_0_Core *gl, FT_Face face, char c) {
  LumGlyph glyph;
  // A null context or face, or a FreeType failure, returns the default glyph with no texture
  // created.
  if (!gl || !face) return glyph;
  if (FT_Load_Char(face, static_cast<unsigned char>(c), FT_LOAD_RENDER)) {
    printf("ERROR::FREETYTPE: Failed to load Glyph\n");
    return glyph;
  }
  const FT_GlyphSlot slot = face->glyph;
  gl->glBindTexture(GL_TEXTURE_2D, glyph.texture.create(gl));
  // One byte per pixel in GL_RED. The rows are tightly packed, which the unpack alignment of 1,
  // set in LumInitFonts before the loading loop, allows.
  gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RED, static_cast<GLsizei>(slot->bitmap.width),
                   static_cast<GLsizei>(slot->bitmap.rows), 0, GL_RED, GL_UNSIGNED_BYTE, slot->bitmap.buffer);
  gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glyph.width = static_cast<int>(slot->bitmap.width);
  glyph.rows = static_cast<int>(slot->bitmap.rows);
  glyph.bearingLeft = slot->bitmap_left;
  glyph.bearingTop = slot->bitmap_top;
  glyph.advance = static_cast<int>(slot->advance.x);
  return glyph;
}

void LumInitFonts(QOpenGLFunctions_4_0_Core *gl, LumFontSet *fonts, unsigned pixelSize) {
  if (!gl || !fonts) return;
  if (fonts->pixelSize == pixelSize && fonts->quadVao) return; // already filled at this size
  fonts->regularGlyphs.clear();                                // releases the textures of another size
  fonts->semiboldGlyphs.clear();
  // pixelSize stays 0 until the last step, so a fill that stops on an error leaves the set marked
  // empty and the next call tries again.
  fonts->pixelSize = 0;
  if (FT_Init_FreeType(&fonts->library)) {
    fonts->library = nullptr;
    fprintf(stderr, "Could not init FreeType library\n");
    return;
  }
  // FT_New_Face takes a file path, so the Qt resource fonts are first copied to real files.
  QTemporaryDir directory; // removed with its two files on return
  const QString regular = directory.path() + "/montserrat-regular.ttf";
  const QString semibold = directory.path() + "/montserrat-semibold.ttf";
  QFile::copy(":/fonts/montserrat-regular.ttf", regular);
  QFile::copy(":/fonts/montserrat-semibold.ttf", semibold);
  const std::pair<const QString *, FT_Face *> faces[2] = {{&regular, &fonts->regularFace},
                                                          {&semibold, &fonts->semiboldFace}};
  for (const auto &face : faces) {
    const QByteArray path = face.first->toUtf8();
    if (FT_New_Face(fonts->library, path.constData(), 0, face.second)) {
      *face.second = nullptr;
      fprintf(stderr, "Could not open font %s\n", path.constData());
      closeFreeType(fonts);
      return;
    }
  }
  gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // A width of 0 tells FreeType to use the height for the width too.
  if (FT_Set_Pixel_Sizes(fonts->regularFace, 0, pixelSize) ||
      FT_Set_Pixel_Sizes(fonts->semiboldFace, 0, pixelSize)) {
    printf("ERROR::FREETYTPE: FT_Set_Pixel_Sizes\n");
    closeFreeType(fonts);
    return;
  }
  // The maps were cleared above, so emplace inserts each of the 128 characters of both fonts.
  for (int c = 0; c < 128; c++) {
    fonts->regularGlyphs.emplace(static_cast<char>(c),
                                 LumLoadGlyph(gl, fonts->regularFace, static_cast<char>(c)));
    fonts->semiboldGlyphs.emplace(static_cast<char>(c),
                                  LumLoadGlyph(gl, fonts->semiboldFace, static_cast<char>(c)));
  }
  // The textures now hold the bitmaps, so the FreeType objects are no longer needed.
  closeFreeType(fonts);
  gl->glBindTexture(GL_TEXTURE_2D, 0);
  gl->glBindVertexArray(fonts->quadVao.create(gl));
  gl->glBindBuffer(GL_ARRAY_BUFFER, fonts->quadVbo.create(gl));
  // 120 bytes hold 6 vertices of 5 floats. Stride 20 is 5 floats, and the uv attribute starts 12
  // bytes (3 floats) in.
  gl->glBufferData(GL_ARRAY_BUFFER, 120, nullptr, GL_DYNAMIC_DRAW);
  gl->glEnableVertexAttribArray(0);
  gl->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 20, nullptr);
  gl->glEnableVertexAttribArray(1);
  gl->glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 20, reinterpret_cast<void *>(12));
  gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
  gl->glBindVertexArray(0);
  fonts->pixelSize = pixelSize;
}

void LumRenderTextAtDepth(QOpenGLFunctions_4_0_Core *gl, LumFontSet *fonts, std::string text, int font,
                          float x, float y, float z, float scale, float anchorX, float anchorY) {
  if (!gl || !fonts) return;
  bindQuad(gl, fonts);
  // An anchorX outside 0..1 is treated as 1, so the pen starts at x; anchorX 0.25 gives h = 0.75.
  const float h = (anchorX >= 0.0f && anchorX <= 1.0f) ? 1.0f - anchorX : 0.0f;
  drawString(gl, fonts, text, font, x, y, z, scale, h, anchorY);
  unbindQuad(gl);
}

void LumRenderText(QOpenGLFunctions_4_0_Core *gl, LumFontSet *fonts, const std::string &text, int font,
                   float x, float y, float scale, float anchorX, float anchorY) {
  LumRenderTextAtDepth(gl, fonts, text, font, x, y, 0.0f, scale, anchorX, anchorY);
}

void LumRenderTextAtPoint(const float mvp[16], float width, float height, QOpenGLFunctions_4_0_Core *gl,
                          LumFontSet *fonts, const std::string &text, int font, float x, float y, float z,
                          float scale, float anchorX, float anchorY) {
  float window[3];
  if (!mvp || !project(mvp, width, height, x, y, z, window)) return;
  LumRenderTextAtDepth(gl, fonts, text, font, window[0], window[1], window[2], scale, anchorX, anchorY);
}

void LumRenderLabels(const float mvp[16], float width, float height, QOpenGLFunctions_4_0_Core *gl,
                     LumFontSet *fonts, int font, int count, const char (*labels)[512], const float *xs,
                     const float *ys, const float *zs) {
  if (!gl || !fonts || !mvp || !labels || !xs || !ys || !zs) return;
  bindQuad(gl, fonts);
  // The quad and unit are bound once for all labels. Scale 1, h 0 and anchorY 1 start the pen at
  // the point with the baseline on it.
  for (int i = 0; i < count; i++) {
    float window[3];
    if (!project(mvp, width, height, xs[i], ys[i], zs[i], window)) continue;
    // strnlen stops at 512, so a slot without a terminating zero is cut at its end rather than
    // read beyond.
    const std::string text(labels[i], strnlen(labels[i], 512));
    drawString(gl, fonts, text, font, window[0], window[1], window[2], 1.0f, 0.0f, 1.0f);
  }
  unbindQuad(gl);
}
