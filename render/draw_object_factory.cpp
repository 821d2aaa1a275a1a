// LumCreateDrawObject: the drawable class of every draw type, from the draw-type table.
#include "lummsh/core/core.h"
#include "render/draw_object.h"
#include "render/draw_type_table.h"

LumDrawObject *LumCreateDrawObject(int drawType, int ref) {
  const LumDrawTypeInfo *info = lumDrawTypeInfo(drawType);
  if (info && info->createObject) return info->createObject(ref);
  lum_Printf("Warning no LumDrawObject created !\n");
  return nullptr;
}
