#include "render/colormaps.h"
#include "render/ref_color_data.h"

void LumRef2Color(int ref, float *rgb, float blend, const LumRefColorTable *table) {
  if (!rgb) return;
  const long magnitude = ref < 0 ? -static_cast<long>(ref) : ref;
  if (table && table->count > 0 && table->rgb) {
    const int *c = table->rgb + 3 * (magnitude % table->count);
    for (int i = 0; i < 3; i++) rgb[i] = c[i] / 255.0f;
    return;
  }
  const unsigned char *c = kRefColors[magnitude % LUM_NBR_REF_COLORS];
  for (int i = 0; i < 3; i++) rgb[i] = (c[i] / 255.0f) * blend + 1.0f - blend;
}
