// Colour maps and reference colours.
//
// `LumColormapTable` holds sixteen colour maps by id, each a count and that many colours (three floats in
// 0..1); the names are the keywords of the parameter file, the state file and the panels. Palettes choose a
// map by id; the GPU uploads the chosen map and the fragment stages colour a value through it exactly as
// `LumColormapLookup` does here. `LumRef2Color` gives every element reference a colour: one of 39 fixed
// colours, or an entry of the user table of the display options.
#pragma once

#include <vector>

constexpr int LUM_NBR_COLORMAPS = 16;

struct LumColormap {
  const char *name;
  int count;
  const float *rgb; // count x 3 floats
};

// The sixteen maps, indexed by id 0..15.
const LumColormap *LumColormapTable();
// The id of a colour-map keyword, or -1.
int LumColormapId(const char *name);
// The colour of `value` on a palette of five levels: the value's place among the levels (0 to 4, clamped)
// spread over the map, mixing the two neighbouring colours linearly.
void LumColormapLookup(int colormap, const float levels[5], float value, float rgb[3]);

// User colours of references: `count` triples of ints 0..255; an empty table selects the fixed colours.
// The table holds its colours by value, so every copy of the display options (one per window, and the
// copies handed to the uniform setters) stays valid whoever frees the colours it was filled from.
struct LumRefColorTable {
  int count = 0;
  std::vector<int> rgb;
};

constexpr int LUM_NBR_REF_COLORS = 39;

// The colour of reference `ref`: fixed colour |ref| mod 39 faded towards white as blend goes from 1 to 0,
// or user entry |ref| mod count (divided by 255, blend not applied).
void LumRef2Color(int ref, float *rgb, float blend, const LumRefColorTable *table);
