// The one table behind the draw-type functions (draw_types.h).
#pragma once

// Which element family a per-element field on a draw type belongs to (it decides LumSolDeg).
enum class LumFieldFamily : unsigned char { None, Edge, Triangle, Quad, VecTriangle, Polygon };

struct LumDrawTypeInfo {
  const char *name;      // with its trailing blank; null for codes without a name
  const char *readName;  // the spelling LumDrawName2Typ accepts when it differs from `name`, else null
  int nodes;             // LumDrawTyp2Siz: -1 warns (polygon kinds), 0 is silent
  int vertices;          // LumDrawTyp2SizP1: 0 warns "unknown element size", -1 warns "case not defined"
  int entTyp;            // LumDraw2MshType: 0 warns
  bool fromVolume;       // LumDrawTypFromVolume
  LumFieldFamily family; // LumSolDeg
};

// Entry of a code 0..84, null outside.
const LumDrawTypeInfo *lumDrawTypeInfo(int type);
