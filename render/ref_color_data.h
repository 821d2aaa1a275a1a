/*
 * Declares the built-in reference colours, one red, green and blue byte triple each.
 */
#pragma once

#include "render/colormaps.h"

extern const unsigned char kRefColors[LUM_NBR_REF_COLORS][3];
