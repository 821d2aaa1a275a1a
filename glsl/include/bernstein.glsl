// Pieces of the Bernstein basis of degree DEG, evaluated directly.

#include "powers.glsl"

// C(DEG, i) x^i (1 - x)^(DEG - i) and its derivative in x.
vec2 bernstein(int i, float x) {
  float c = factorial(DEG) / (factorial(i) * factorial(DEG - i));
  float value = c * ipow(x, i) * ipow(1.0 - x, DEG - i);
  float slope = c * ((i > 0 ? float(i) * ipow(x, i - 1) * ipow(1.0 - x, DEG - i) : 0.0) -
                     (i < DEG ? float(DEG - i) * ipow(x, i) * ipow(1.0 - x, DEG - i - 1) : 0.0));
  return vec2(value, slope);
}
