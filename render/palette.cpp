/*
 * Sets and keeps a palette's five levels and its user isovalues. Each constructor runs the default
 * one first, which passes draw type 33 to the base and empties the saved levels, then sets what it
 * is given. New levels pass through setLevels, so a refused set changes neither the levels nor the
 * flags. Once userFixed is set, holdWithin and reset return without change.
 */
#include "render/palette.h"

#include "lummsh/core/core.h"
#include "render/palette_levels.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

LumDrawPalette::LumDrawPalette() : LumDrawObject(33, 0) {
  clearSavedLevels();
}

LumDrawPalette::LumDrawPalette(int colormap_, int nbrIso_) : LumDrawPalette() {
  colormap = colormap_;
  nbrIso = nbrIso_;
}

LumDrawPalette::LumDrawPalette(const float *levels_, int colormap_, int nbrIso_, bool user)
    : LumDrawPalette(colormap_, nbrIso_) {
  user ? setUserLevels(levels_) : setLevels(levels_);
}

LumDrawPalette::LumDrawPalette(int colormap_, int nbrUsrIso_, const float *usrIso_) : LumDrawPalette() {
  colormap = colormap_;
  copyUsrIso(nbrUsrIso_, usrIso_);
}

LumDrawPalette::LumDrawPalette(const float *levels_, int nbrUsrIso_, const float *usrIso_, int colormap_,
                               bool user)
    : LumDrawPalette() {
  colormap = colormap_;
  user ? setUserLevels(levels_) : setLevels(levels_);
  copyUsrIso(nbrUsrIso_, usrIso_);
}

bool LumDrawPalette::setLevels(const float *levels_) {
  // A missing or decreasing set of levels is refused: the palette stays as it was.
  if (!levels_) {
    lum_ErrPrintf(" Please provide a palette\n");
    return false;
  }
  for (int i = 1; i < 5; i++)
    if (levels_[i] < levels_[i - 1]) {
      lum_ErrPrintf(" Please provide a correct palette\n");
      return false;
    }
  levelsSet = true;
  std::copy(levels_, levels_ + 5, levels);
  return true;
}

bool LumDrawPalette::setUserLevels(const float *levels_) {
  if (!setLevels(levels_)) return false;
  userFixed = true;
  return true;
}

bool LumDrawPalette::holdWithin(double min, double max) {
  if (userFixed) return false;
  // The quartiles of [min, max] come back malloc'd, hence the free below. When levels are already
  // set, the clamp pulls them into that range instead: for [0, 10] and levels {-5, 2, 4, 6, 20}
  // the result is {0, 2, 4, 6, 10}.
  float *range = lumQuartileLevels(min, max);
  if (!range) return false;
  // Clamping keeps the levels in order.
  if (levelsSet)
    for (int i = 0; i < 5; i++) range[i] = std::clamp(levels[i], range[0], range[4]);
  const bool set = setLevels(range);
  free(range);
  rangeHeld = rangeHeld || set;
  return set;
}

void LumDrawPalette::reset() {
  if (userFixed) return;
  rangeHeld = false;
  levelsSet = false;
  std::fill(levels, levels + 5, 0.0f);
  clearSavedLevels();
}

void LumDrawPalette::saveLevels() {
  std::copy(levels, levels + 5, savedLevels);
}

void LumDrawPalette::clearSavedLevels() {
  // With the saved minimum at +infinity and the saved maximum at -infinity, taking the smaller
  // first level and the larger last level against any range yields that range's own ends.
  const float inf = std::numeric_limits<float>::infinity();
  savedLevels[0] = inf;
  savedLevels[1] = savedLevels[2] = savedLevels[3] = 0;
  savedLevels[4] = -inf;
}

void LumDrawPalette::copyUsrIso(int n, const float *values) {
  // Counts beyond kMaxUsrIso are cut, so n = 150 copies 100 values; a null array copies none.
  nbrUsrIso = std::clamp(n, 0, kMaxUsrIso);
  if (!values) nbrUsrIso = 0;
  std::copy(values, values + nbrUsrIso, usrIso);
}
