// Text: one textured quad per character, from glyph bitmaps that FreeType renders once for the characters
// 0 to 127 of the two fonts compiled into the resources (font 0 regular, font 1 semibold).
//
// The caller chooses and prepares the text program (font.vs, font.fs) and its orthographic matrix; these
// operations bind the glyph textures (unit 2) and the quad and draw. A font set owns its glyph textures and
// its quad: they are released with the set (or when the set is filled again at another size), and filling a
// set that already holds the glyphs of the same size does nothing, so that rebuilding the text program never
// renders the fonts again.
#pragma once

#include "render/gl_handles.h"

#include <map>
#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H

class QOpenGLFunctions_4_0_Core;

// One rendered character: the bitmap in the red channel of a GL_TEXTURE_2D, its size and placement in pixels,
// and the pen advance in 1/64 pixel.
struct LumGlyph {
  LumGlTexture texture;
  int width = 0;
  int rows = 0;
  int bearingLeft = 0;
  int bearingTop = 0;
  int advance = 0;
};

struct LumFontSet {
  FT_Library library = nullptr; // valid only during LumInitFonts
  FT_Face regularFace = nullptr, semiboldFace = nullptr;
  LumGlVertexArray quadVao; // 6 vertices of (x, y, z, u, v): attribute 0 = xyz, attribute 1 = uv
  LumGlBuffer quadVbo;
  // A lookup of an absent character inserts and returns an all-zero glyph (operator[]).
  std::map<char, LumGlyph> regularGlyphs, semiboldGlyphs;
  unsigned pixelSize = 0; // the height the glyphs were rendered at; 0 while the set is empty
};

// Fills the font set for `pixelSize`: the glyphs of 0 to 127 of both fonts and the quad. Does nothing when
// the set already holds them at that size; another size replaces them, releasing the old textures.
void LumInitFonts(QOpenGLFunctions_4_0_Core *gl, LumFontSet *fonts, unsigned pixelSize);
// The glyph of one character (all zero when FreeType cannot render it).
LumGlyph LumLoadGlyph(QOpenGLFunctions_4_0_Core *gl, FT_Face face, char c);

// Draws `text` with its pen starting near (x, y) at depth z. anchorX in 0..1 moves the start left by
// (1 - anchorX) of the measured width; anchorY puts the baseline (1 - anchorY) of the tallest glyph above y.
void LumRenderTextAtDepth(QOpenGLFunctions_4_0_Core *gl, LumFontSet *fonts, std::string text, int font,
                          float x, float y, float z, float scale, float anchorX, float anchorY);
void LumRenderText(QOpenGLFunctions_4_0_Core *gl, LumFontSet *fonts, const std::string &text, int font,
                   float x, float y, float scale, float anchorX, float anchorY);
// Draws `text` at the window position of the point (x, y, z) under `mvp` (column-major); nothing for a point
// behind the eye (w <= 0). width and height: the window in the units of the caller's orthographic matrix.
void LumRenderTextAtPoint(const float mvp[16], float width, float height, QOpenGLFunctions_4_0_Core *gl,
                          LumFontSet *fonts, const std::string &text, int font, float x, float y, float z,
                          float scale, float anchorX, float anchorY);
// Draws `count` labels (zero-terminated in 512-character slots) at the window positions of their points,
// the pen starting at the point and the baseline on it; points behind the eye are skipped.
void LumRenderLabels(const float mvp[16], float width, float height, QOpenGLFunctions_4_0_Core *gl,
                     LumFontSet *fonts, int font, int count, const char (*labels)[512], const float *xs,
                     const float *ys, const float *zs);
