// Evaluation of curved edges of degree DEG: control point Pij weighs u^i (1 - u)^j; the patch holds P(DEG, 0),
// P(0, DEG), then P(DEG - k, k) for k = 1 .. DEG - 1. With GEOMETRY_STAGE the point goes on to the line
// widening as RPosition; otherwise the clip distance is written here.
#include "scene.glsl"
#include "bernstein.glsl"

layout(isolines, equal_spacing, ccw) in;

uniform mat4 MVP;

#ifdef GEOMETRY_STAGE
out vec3 RPosition;
out int GElement; // the patch, for the line widening's primitive id
#endif

void main() {
  float u = gl_TessCoord.x;
  vec3 p = bernstein(DEG, u).x * gl_in[0].gl_Position.xyz + bernstein(0, u).x * gl_in[1].gl_Position.xyz;
  for (int k = 1; k < DEG; k++) p += bernstein(DEG - k, u).x * gl_in[k + 1].gl_Position.xyz;
  gl_Position = MVP * vec4(p, 1.0);
#ifdef GEOMETRY_STAGE
  RPosition = p;
  GElement = gl_PrimitiveID;
#else
  gl_ClipDistance[0] = cutPlaneDistance(p);
#endif
}
