#include "render/colormaps.h"
#include "render/ref_color_data.h"

#include <algorithm>

void LumRef2Color(int ref, float *rgb, float blend, const LumRefColorTable *table) {
  if (!rgb) return;
  const long magnitude = ref < 0 ? -static_cast<long>(ref) : ref;
  // Entries beyond the colours the table holds are never read, whatever its count says.
  const long entries = table ? std::min<long>(table->count, static_cast<long>(table->rgb.size() / 3)) : 0;
  if (entries > 0) {
    const int *c = table->rgb.data() + 3 * (magnitude % entries);
    for (int i = 0; i < 3; i++) rgb[i] = c[i] / 255.0f;
    return;
  }
  const unsigned char *c = kRefColors[magnitude % LUM_NBR_REF_COLORS];
  for (int i = 0; i < 3; i++) rgb[i] = (c[i] / 255.0f) * blend + 1.0f - blend;
}
