// Powers and factorials for Bernstein bases, in plain loops.
#ifndef POWERS_GLSL
#define POWERS_GLSL

// x^e for e >= 0, 1 for e = 0 whatever x (pow(0, 0) is undefined in GLSL).
float ipow(float x, int e) {
  float r = 1.0;
  for (int k = 0; k < e; k++) r *= x;
  return r;
}

float factorial(int n) {
  float r = 1.0;
  for (int k = 2; k <= n; k++) r *= float(k);
  return r;
}
#endif
