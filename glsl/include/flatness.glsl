// Flatness of control nets (curved faces and edges of degree DEG): each measure is a distance over a
// length, so it does not depend on the element's size, and the level t(d) = min(1 + int(5 s d), cap), with
// s = tess_level clamped to 1..125, makes a flat element one cell whatever the level.
uniform int tess_level;

float flatnessLevel(float d, float cap) {
  float s = float(clamp(tess_level, 1, 125));
  return min(1.0 + floor(min(5.0 * s * d, 64.0)), cap);
}

float safeRatio(float a, float b) { return b > 1e-30 ? a / b : 0.0; }

// An edge of degree DEG through e[0] .. e[DEG]: the largest distance of an inner point from its place on
// the chord, over the chord (over the control polygon when the ends meet).
float edgeMeasure(vec3 e[DEG + 1]) {
  vec3 a = e[0], b = e[DEG];
  float deviation = 0.0, polygon = 0.0;
  for (int k = 1; k < DEG; k++)
    deviation = max(deviation, length((float(DEG - k) * a + float(k) * b) / float(DEG) - e[k]));
  for (int k = 0; k < DEG; k++) polygon += length(e[k + 1] - e[k]);
  float chord = length(b - a);
  return safeRatio(deviation, chord < 1e-8 ? polygon : chord);
}
