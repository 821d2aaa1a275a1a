#version 410
// Straight triangles drawn as a soup: each corner carries its barycentric pair (1, 0), (0, 1) or (0, 0), from
// which the fragment stage finds the element's edges; no normal here (one per facet comes from "normal").
#include "include/scene.glsl"

layout(location = 0) in vec3 VertexPosition;
layout(location = 1) in vec2 VertexUV;
uniform mat4 ModelViewMatrix;
uniform mat4 MVP;

noperspective out vec3 FEdgeDistance;
noperspective out vec3 FTessDistance;
out vec2 FBarycentric;
out vec3 FPosition;

void main() {
  vec3 p = scenePosition(VertexPosition);
  FBarycentric = VertexUV;
  FEdgeDistance = vec3(VertexUV, 1.0 - VertexUV.x - VertexUV.y);
  FTessDistance = FEdgeDistance;
  FPosition = (ModelViewMatrix * vec4(p, 1.0)).xyz;
  gl_ClipDistance[0] = cutPlaneDistance(p);
  gl_Position = MVP * vec4(p, 1.0);
}
