// Placement of a drawable's points in the scene and the cut-plane clip distance.
// A buffer stores points relative to its own box; p = scaling * q + trans gives normalised scene units, and
// x = p / scenescaling.w + scenescaling.xyz the mesh coordinates the cut plane is written in.
uniform float scaling;
uniform vec3 trans;
uniform vec4 CutPlane;
uniform vec4 scenescaling;

vec3 scenePosition(vec3 q) { return scaling * q + trans; }

float cutPlaneDistance(vec3 p) {
  vec3 x = p / scenescaling.w + scenescaling.xyz;
  return -dot(CutPlane.xyz, x) - CutPlane.w;
}
