// The colour-map table: small maps written out here, the published ones from colormap_data.cpp, and the
// cubehelix maps computed from their formula.
#include "render/colormaps.h"

#include "render/colormap_data.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// Scales integer components given in 0..255 to 0..1.
constexpr float k255 = 1.0f / 255.0f;

// clang-format off
const float kRainbow[] = {0, 0, 1, 0, 1, 1, 0, 1, 0, 1, 1, 0, 1, 0, 0};
const float kGrayscale[] = {1, 1, 1, 0, 0, 0};
const float kJet[] = {0, 0, 0.5f, 0, 0, 1, 0, 0.5f, 1, 0, 1, 1, 0.5f, 1, 0.5f, 1, 1, 0, 1, 0.5f, 0, 1, 0, 0,
                      0.5f, 0, 0};
// Maps given in 255ths.
const int kRainbowDesaturated[] = {71, 71, 219, 0, 0, 92, 0, 255, 255, 0, 128, 0, 255, 255, 0, 255, 97, 0,
                                   107, 0, 0, 224, 77, 77};
const int kTecplot[] = {0, 0, 0, 0, 191, 255, 127, 255, 0, 255, 0, 64, 255, 255, 255};
const int kNato1[] = {0, 0, 124, 0, 0, 255, 0, 124, 255, 0, 255, 255, 0, 255, 0, 255, 255, 0, 255, 124, 0,
                      255, 0, 0, 124, 0, 0};
const int kNato2[] = {0, 0, 124, 0, 0, 255, 0, 124, 255, 0, 255, 255, 255, 255, 255, 255, 255, 0, 255, 124, 0,
                      255, 0, 0, 124, 0, 0};
const int kTolViWhite[] = {255, 255, 255, 0, 255, 255, 0, 255, 0, 255, 255, 0, 255, 0, 0, 124, 0, 0};
// clang-format on

template <size_t N> struct Bytes255 {
  float rgb[N];
  explicit Bytes255(const int (&values)[N]) {
    for (size_t i = 0; i < N; i++) rgb[i] = values[i] * k255;
  }
};

// The samples are f = 0, 0.01, …, 1.
constexpr int kCubehelixCount = 101;

// Green's cubehelix (2011): lightness l = f^gamma, amplitude hue * l (1 - l) / 2, angle 2 pi (start / 3 +
// rotations f); each component clamped to 0..1 and rounded to the nearest thousandth.
void cubehelix(float *rgb, double start, double rotations, double hue, double gamma) {
  for (int i = 0; i < kCubehelixCount; i++) {
    const double f = i / 100.0;
    const double l = std::pow(f, gamma);
    const double a = hue * l * (1 - l) / 2;
    const double phi = 2 * M_PI * (start / 3 + rotations * f);
    const double c = std::cos(phi), s = std::sin(phi);
    const double channel[3] = {l + a * (-0.14861 * c + 1.78277 * s), l + a * (-0.29227 * c - 0.90649 * s),
                               l + a * (1.97294 * c)};
    for (int k = 0; k < 3; k++)
      rgb[3 * i + k] = static_cast<float>(std::round(std::clamp(channel[k], 0.0, 1.0) * 1000) / 1000);
  }
}

// Holds the storage of the computed and converted maps, so the pointers in `maps` stay valid as
// long as the table does.
struct Table {
  float cubehelixBlue[3 * kCubehelixCount];
  float cubehelixBlueRev[3 * kCubehelixCount];
  Bytes255<sizeof kRainbowDesaturated / sizeof(int)> rainbowDesaturated{kRainbowDesaturated};
  Bytes255<sizeof kTecplot / sizeof(int)> tecplot{kTecplot};
  Bytes255<sizeof kNato1 / sizeof(int)> nato1{kNato1};
  Bytes255<sizeof kNato2 / sizeof(int)> nato2{kNato2};
  Bytes255<sizeof kTolViWhite / sizeof(int)> tolViWhite{kTolViWhite};
  LumColormap maps[LUM_NBR_COLORMAPS];

  Table() {
    cubehelix(cubehelixBlue, 2.6, 0, 1, 1);
    // Entry i of the reversed map copies entry 100 − i.
    for (int i = 0; i < kCubehelixCount; i++)
      std::copy_n(cubehelixBlue + 3 * (kCubehelixCount - 1 - i), 3, cubehelixBlueRev + 3 * i);
    // The position in this list is the map's id, as LumColormapId returns it and LumColormapLookup
    // indexes it.
    const LumColormap list[LUM_NBR_COLORMAPS] = {
        {"rainbow", 5, kRainbow},
        {"grayscale", 2, kGrayscale},
        {"coolwarm", 257, kCoolwarm},
        {"magma", 256, kMagma},
        {"inferno", 256, kInferno},
        {"plasma", 256, kPlasma},
        {"viridis", 256, kViridis},
        {"jet", 9, kJet},
        {"cubehelixblue", kCubehelixCount, cubehelixBlue},
        {"cubehelixbluerev", kCubehelixCount, cubehelixBlueRev},
        {"rainbowdesaturated", 8, rainbowDesaturated.rgb},
        {"cfmap_tecplot", 5, tecplot.rgb},
        {"nato1", 9, nato1.rgb},
        {"nato2", 9, nato2.rgb},
        {"tolviwhite", 6, tolViWhite.rgb},
        {"cmocean_thermal", 256, kThermal},
    };
    std::copy(list, list + LUM_NBR_COLORMAPS, maps);
  }
};
} // namespace

const LumColormap *LumColormapTable() {
  // Built on the first call and kept until exit; C++ runs the initialisation of a local static
  // once.
  static const Table table;
  return table.maps;
}

// Matches names exactly, case included, and returns -1 for null or unknown names.
int LumColormapId(const char *name) {
  if (!name) return -1;
  const LumColormap *maps = LumColormapTable();
  for (int id = 0; id < LUM_NBR_COLORMAPS; id++)
    if (strcmp(maps[id].name, name) == 0) return id;
  return -1;
}

void LumColormapLookup(int colormap, const float levels[5], float value, float rgb[3]) {
  // Ids out of range clamp to the first or last map.
  const LumColormap &map = LumColormapTable()[std::clamp(colormap, 0, LUM_NBR_COLORMAPS - 1)];
  // A single colour is returned as is; the step below would otherwise divide by zero.
  if (map.count == 1) {
    std::copy_n(map.rgb, 3, rgb);
    return;
  }
  // A value in no interval maps to 0 when it is at or below levels[0], and to 4 otherwise, NaN
  // included.
  float position = value <= levels[0] ? 0.0f : 4.0f;
  for (int k = 1; k <= 4; k++) {
    if (value >= levels[k - 1] && value <= levels[k]) {
      const float width = levels[k] - levels[k - 1];
      // Levels {0, 1, 2, 3, 4} and value 2.5 give position 2.5; a zero-width interval gives its
      // start.
      position = k - 1 + (width > 0 ? (value - levels[k - 1]) / width : 0.0f);
      break;
    }
  }
  position = std::clamp(position, 0.0f, 4.0f);
  const float step = 4.0f / (map.count - 1);
  const float scaled = position / step;
  // With 5 colours the step is 1, so position 2.5 blends entries 2 and 3 with t = 0.5. Position 4
  // gives exactly count − 1 (256 for coolwarm's 257 colours), and the min keeps j on the last
  // entry.
  const int i = std::min(static_cast<int>(std::floor(scaled)), map.count - 1);
  const int j = std::min(i + 1, map.count - 1);
  const float t = scaled - std::floor(scaled);
  for (int c = 0; c < 3; c++) rgb[c] = map.rgb[3 * i + c] * (1 - t) + map.rgb[3 * j + c] * t;
}
