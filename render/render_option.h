// LumRenderOption: the display options of one scene window, each declared once here with its default.
//
// A plain value type, copied whenever a whole set of options is handed on (to the uniform setters, to the
// draw operations of the GPU buffers, to the per-element colour texture); a copy taken during a frame is the
// state of that frame. Fields the state file stores give their keyword; fields that reach the shaders give
// their uniform. The record owns nothing: the user reference-colour table points to triples that the
// parameter-file reader allocates, and copies share them.
//
// Codings:
// - RenMod, RenEdgMod: mode m = (value >> 1) & 7; bit 0 does not affect drawing and changing the mode keeps
//   it. m = 0 wireframe, 1 hidden lines, 2 shaded in reference colours, 3 shaded in RGBdefault.
// - ShaMod ("UsePhong"): 0 two-sided diffuse, 1 Phong, 2 toon, 3 unlit.
// - SolOn: 0 no field colour, 1 continuous colour, 2 banded colour.
// - IsoOn: 0 no isolines, 1 isolines in the darkened field colour, 2 black isolines.
// - ShrinkMod: 0 surface and volume elements, 1 surface only, 2 volume only.
#pragma once

#include "render/colormaps.h"

#include <QMatrix4x4>
#include <cstdint>
#include <limits>

struct LumRenderOption {
  QMatrix4x4 ModelViewMatrix;  // "ModelViewMatrix"; its normal matrix is "NormalMatrix"
  QMatrix4x4 ProjectionMatrix; // "MVP" = ProjectionMatrix x ModelViewMatrix
  QMatrix4x4 ViewportMatrix;   // NDC to pixel offsets from the window centre; "ViewportMatrix"
  QMatrix4x4 CutPlaneMatrix;   // pending transform of the interactive cut plane; no shader reads it
  int RenMod = 7;              // render mode of faces; keyword "RenMod"
  int RenEdgMod = 7;           // render mode of edge objects; keyword "RenEdgMod"
  bool LineOn = true;          // element edges on faces; "LineOn", keyword "LineOn"
  bool TransOn = false;        // transparency from the per-element alpha; "TransOn", keyword "TransOn"
  bool TransDepthOn = false;   // keep the depth test while transparency is on
  bool TessOn = false;         // draw tessellation edges instead of element edges; "TessOn", keyword "TessOn"
  bool MetOn = false;          // metric glyphs shown
  bool JacOn = false;          // faces coloured by the Jacobian; "JacOn"
  bool JacIsoOn = false;       // Jacobian isolines; "JacIsoOn"
  bool ValOn = false;          // faces coloured by the element values; "ValOn"
  bool PalOn = true;           // colour bar; keyword "PalOn"
  bool ShowCut = true;         // interactive cut plane drawn; keyword "ShowCut"
  bool CADBoxOn = false;       // CAD-box pass
  bool TextOn = true;          // text overlays; keyword "TextOn"
  bool CheckInOut = false;     // faces tinted 70 % towards red; "CheckInOut"
  bool DiscardUnPicked = false;   // only highlighted elements drawn; "DiscardUnPicked"
  bool ShowNumber = true;         // vertex numbers may be drawn
  int8_t ShaMod = 0;              // shading model; "UsePhong", keyword "ShaMod"
  int IsoOn = 0;                  // solution isolines; "IsoOn", keyword "IsoOn"
  int SolOn = 0;                  // solution colouring; "SolOn", keyword "SolOn"
  bool LineSurfOn = true;         // element edges on surface elements; "LineSurfOn", keyword "LineSurfOn"
  bool HideSurfOn = false;        // surface elements hidden; "HideSurfOn", keyword "HideSurfOn"
  bool HideVolOn = false;         // faces of volume elements hidden; "HideVolOn"
  bool AxisOn = false;            // axis triad
  bool DrawPickedNormals = false; // normal arrows of the picked elements
  bool LogPalOn = false;          // the panel made the solution palette logarithmic
  bool CutoffBelowOn = false;     // cut off values at or below CutoffBelowVal; "CutoffBelowOn", keyword too
  bool CutoffAboveOn = false;     // cut off values at or above CutoffAboveVal; "CutoffAboveOn", keyword too
  double CutoffBelowVal = -std::numeric_limits<double>::infinity(); // "CutoffBelowVal", keyword too
  double CutoffAboveVal = std::numeric_limits<double>::infinity();  // "CutoffAboveVal", keyword too
  bool CutoffDiscardOn = true;  // cut-off parts discarded, else drawn without field colour; keyword too
  bool HideSolSurfOn = false;   // no field colour on surface elements; "HideSolSurfOn", keyword too
  bool HideSolVolOn = false;    // no field colour on faces of volume elements; "HideSolVolOn", keyword too
  float ShrinkSiz = 1.0f;       // shrink factor applied when data are attached
  int ShrinkMod = 0;            // which elements shrink
  float WireSiz = 0.25f;        // element edge width; "Line.Width" = WireSiz x pixel ratio; keyword "WireSiz"
  float IsoSiz = 0.75f;         // isoline width; "IsoSiz" x pixel ratio; keyword "IsoSiz"
  float PointSize = 8.0f;       // point size; "PointSize" x pixel ratio
  int8_t TessLevel = 4;         // tessellation level 1..125; "tess_level", keyword "TessLevel"
  float OpacityValue = 0.3f;    // alpha of visible elements in the per-element colours
  bool BlackBackground = false; // black clear colour; background-derived colours inverted
  double RGBdefault[3] = {0.85, 0.85, 0.85}; // uniform face colour
  bool EdgeOn = false;                       // edge objects visible; keyword "EdgeOn"
  bool CornerOn = false;                     // corner points drawn
  bool PntSolFilOn = true;                   // points of the solution filter drawn
  bool EllipsMetOn = false;                  // metric glyphs as ellipsoids
  bool PolygonNormalOn = true;               // polygon-normal option of the panel
  bool DrawAllNormals = false;               // normal arrows of all elements
  bool DrawVerNormals = false;               // normal arrows at the vertices
  LumRefColorTable refColors; // user reference colours (parameter-file keyword "refcolor"); empty by default
};
