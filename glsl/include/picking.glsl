// Picking: in the picking pass a fragment writes the identifier BasePicking + gl_PrimitiveID as an RGBA8
// colour, a the highest byte and b the lowest.
uniform int BasePicking;
uniform bool Picking;

vec4 pickingCode(int id) {
  int a = id / 16777216;
  int r = (id - a * 16777216) / 65536;
  int g = (id - a * 16777216 - r * 65536) / 256;
  int b = id - a * 16777216 - r * 65536 - g * 256;
  return vec4(r, g, b, a) / 255.0;
}

vec4 pickingColor() { return pickingCode(BasePicking + gl_PrimitiveID); }
