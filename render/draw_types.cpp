/*
 * Answers questions about draw type codes by looking each code up in the shared type table: its
 * printable name, the code for a written name, node and vertex counts, the mesh entity type,
 * whether faces come from volume elements, and the degree of a per-element field. Each function
 * calls lumDrawTypeInfo or walks lumDrawTypes and keeps no state of its own. Warnings go through
 * lum_Printf, and the table's 0 or -1 is still returned.
 */
#include "render/draw_types.h"

#include "lummsh/core/core.h"
#include "render/draw_type_table.h"

#include <cstring>

const char *LumDrawTyp2Name(int type) {
  const LumDrawTypeInfo *info = lumDrawTypeInfo(type);
  return info && info->name ? info->name : "Unknown ";
}

// Rows with a readName must match it exactly. Other rows match when their name is the input plus
// one character, so "Triangle" (8 characters) finds a 9-character row whose first 8 agree.
int LumDrawName2Typ(const char *name) {
  if (!name) return -1;
  const size_t length = strlen(name);
  for (const LumDrawTypeInfo &row : lumDrawTypes()) {
    if (!row.name) continue;
    if (row.readName) {
      if (strcmp(row.readName, name) == 0) return row.code;
      continue;
    }
    // Table names carry one trailing blank that the written names do not.
    if (strlen(row.name) == length + 1 && strncmp(row.name, name, length) == 0) return row.code;
  }
  return -1;
}

int LumDrawTyp2Siz(int type) {
  const LumDrawTypeInfo *info = lumDrawTypeInfo(type);
  // A code outside the table gives 0 without a warning; only a row with a negative count warns.
  if (!info) return 0;
  if (info->nodes < 0)
    lum_Printf("Warning LumDrawTyp2Siz case not defined for type %s \n", LumDrawTyp2Name(type));
  return info->nodes;
}

int LumDrawTyp2SizP1(int type) {
  const LumDrawTypeInfo *info = lumDrawTypeInfo(type);
  const int vertices = info ? info->vertices : 0;
  if (vertices < 0)
    lum_Printf("Warning LumDrawTyp2SizP1 case not defined for type %s \n", LumDrawTyp2Name(type));
  else if (vertices == 0)
    lum_Printf("Warning: unknown element size for element %s", LumDrawTyp2Name(type));
  return vertices;
}

int LumDraw2MshType(int type) {
  const LumDrawTypeInfo *info = lumDrawTypeInfo(type);
  const int entTyp = info ? info->entTyp : 0;
  if (entTyp == 0) lum_Printf("Warning: LumDraw2MshType undefined for DrawType %s \n", LumDrawTyp2Name(type));
  return entTyp;
}

bool LumDrawTypFromVolume(int type) {
  const LumDrawTypeInfo *info = lumDrawTypeInfo(type);
  return info && info->fromVolume();
}

// Inverts the number of values per element for the element's family. An edge of degree d has d+1
// values, a triangle (d+1)(d+2)/2 and a quad (d+1)^2, so n = 6 gives 2 on a triangle and n = 9
// gives 2 on a quad. Degrees stop at 10.
int LumSolDeg(int type, int n) {
  const LumDrawTypeInfo *info = lumDrawTypeInfo(type);
  if (!info) return -1;
  switch (info->family()) {
  case LumFieldFamily::Edge:
    return n >= 1 && n <= 11 ? n - 1 : -1;
  case LumFieldFamily::Triangle:
    for (int d = 0; d <= 10; d++)
      if (n == (d + 1) * (d + 2) / 2) return d;
    return -1;
  case LumFieldFamily::Quad:
    for (int d = 0; d <= 10; d++)
      if (n == (d + 1) * (d + 1)) return d;
    return -1;
  case LumFieldFamily::VecTriangle:
    return n == 1 ? 0 : (n == 6 || n == 9) ? 1 : -1;
  case LumFieldFamily::Polygon:
    if (n == 1) return 0;
    if (n == 3) return 1;
    lum_Printf("Warning LumSolDeg case not defined for type %s \n", LumDrawTyp2Name(type));
    return -1;
  case LumFieldFamily::None:
    break;
  }
  return -1;
}
