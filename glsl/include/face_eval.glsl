// Tessellation evaluation of curved faces: the Bezier surface of the patch with the full Bernstein basis
// of degree DEG, evaluated directly, with its exact partial derivatives for the normal. With GEOMETRY_STAGE
// the values go to the geometry stage (G outputs and RPosition); otherwise they are the fragment inputs,
// with the tessellation distances equal to the element's and the clip distance written here.
#include "face_order.glsl"
#include "scene.glsl"
#include "bernstein.glsl"

uniform mat4 ModelViewMatrix;
uniform mat4 MVP;
uniform mat3 NormalMatrix;

#include "edge_distance.glsl"
#ifdef TRIANGLE
layout(triangles, equal_spacing, ccw) in;
#else
layout(quads, equal_spacing, ccw) in;
#endif

patch in int PatchElement;

#ifdef GEOMETRY_STAGE
out EDGE_TYPE GEdgeDistance;
out vec2 GBarycentric;
out vec3 GPosition;
out vec3 GNormal;
out vec3 RPosition;
out int GElement; // the element of the patch, for the geometry stage's primitive id
#else
EDGE_INTERP out EDGE_TYPE FEdgeDistance;
EDGE_INTERP out EDGE_TYPE FTessDistance;
out vec2 FBarycentric;
out vec3 FPosition;
out vec3 FNormal;
#endif

void main() {
  float u = gl_TessCoord.x, v = gl_TessCoord.y;
  vec3 p = vec3(0.0), du = vec3(0.0), dv = vec3(0.0);
#ifdef TRIANGLE
  float w = 1.0 - u - v;
  for (int s = 0; s < NODES; s++) {
    int i = ORDER[s].x, j = ORDER[s].y, k = ORDER[s].z;
    float c = factorial(DEG) / (factorial(i) * factorial(j) * factorial(k));
    vec3 q = gl_in[s].gl_Position.xyz;
    float ui = ipow(u, i), vj = ipow(v, j), wk = ipow(w, k);
    float dui = i > 0 ? float(i) * ipow(u, i - 1) : 0.0;
    float dvj = j > 0 ? float(j) * ipow(v, j - 1) : 0.0;
    float dwk = k > 0 ? float(k) * ipow(w, k - 1) : 0.0;
    p += c * ui * vj * wk * q;
    du += c * (dui * vj * wk - ui * vj * dwk) * q;
    dv += c * (ui * dvj * wk - ui * vj * dwk) * q;
  }
  EDGE_TYPE edges = vec3(u, v, w);
#else
  for (int s = 0; s < NODES; s++) {
    vec2 a = bernstein(ORDER[s].x, u), b = bernstein(ORDER[s].y, v);
    vec3 q = gl_in[s].gl_Position.xyz;
    p += a.x * b.x * q;
    du += a.y * b.x * q;
    dv += a.x * b.y * q;
  }
  EDGE_TYPE edges = vec4(1.0 - u, 1.0 - v, u, v);
#endif
  vec3 n = cross(du, dv);
  n = NormalMatrix * (length(n) > 0.0 ? normalize(n) : n);
  vec3 eye = (ModelViewMatrix * vec4(p, 1.0)).xyz;
  gl_Position = MVP * vec4(p, 1.0);
#ifdef GEOMETRY_STAGE
  GEdgeDistance = edges;
  GBarycentric = vec2(u, v);
  GPosition = eye;
  GNormal = n;
  RPosition = p;
  GElement = PatchElement;
#else
  FEdgeDistance = edges;
  FTessDistance = edges;
  FBarycentric = vec2(u, v);
  FPosition = eye;
  FNormal = n;
  gl_ClipDistance[0] = cutPlaneDistance(p);
#endif
}
