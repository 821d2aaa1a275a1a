// LumCreateBufferObject: the buffer class of every draw type, from the draw-type table.
#include "render/buffer_classes.h"
#include "render/draw_object.h"
#include "render/draw_type_table.h"

LumBufferObject *LumCreateBufferObject(LumDrawObject *obj) {
  const LumDrawTypeInfo *info = obj ? lumDrawTypeInfo(obj->drawType) : nullptr;
  return info && info->createBuffer ? info->createBuffer() : nullptr;
}
