// Palettes: five increasing levels that map the values of one field onto a colour map.
//
// The levels split the value range into four bands, each taking one quarter of the colour map
// (colormaps.h); isolines are drawn at `nbrIso` regular subdivisions of each band or at user values. A
// palette is a drawable of draw type 33 (the scene draws it as the colour bar); face drawables point to up to
// three palettes (solution, Jacobian, element values). Levels that are missing or decrease are programming
// errors of the caller and end the process; callers check user input before it gets here.
#pragma once

#include "render/draw_object.h"

class LumDrawPalette : public LumDrawObject {
public:
  static constexpr int kMaxUsrIso = 100;

  LumDrawPalette();
  LumDrawPalette(int colormap, int nbrIso);
  LumDrawPalette(const float *levels, int colormap, int nbrIso, bool user);
  LumDrawPalette(int colormap, int nbrUsrIso, const float *usrIso);
  LumDrawPalette(const float *levels, int nbrUsrIso, const float *usrIso, int colormap, bool user);

  // Copies five non-decreasing levels; a null or decreasing set is refused with a message (false).
  bool setLevels(const float *levels);
  // As setLevels, and marks the levels as fixed by the user, so that reset keeps them.
  bool setUserLevels(const float *levels);
  // Unless the user fixed them, forgets the levels and empties the accumulated range.
  void reset();
  void saveLevels();
  // Unless the user fixed them, the levels kept within [min, max] (those of [min, max] when none are set) and
  // held until reset: fields attached later leave them as they are. False, nothing changed, for an empty
  // range or one that is not a number.
  bool holdWithin(double min, double max);

  bool levelsSet = false;
  bool userFixed = false;
  bool rangeHeld = false;
  float levels[5] = {0, 0, 0, 0, 0};
  float savedLevels[5];
  int colormap = 2;
  int nbrIso = 9;
  int nbrUsrIso = 0;
  float usrIso[kMaxUsrIso] = {};

private:
  void clearSavedLevels();
  void copyUsrIso(int n, const float *values);
};
