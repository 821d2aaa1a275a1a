// Geometry stage of curved faces: hands each tessellation triangle on to the fragment stage with the
// element's index as primitive id (the patch id from the evaluation stage: some drivers number the
// tessellated triangles in gl_PrimitiveIDIn), the clip distance, and the distances to the edges of the tessellation
// triangle itself (1, 0, 0), (0, 1, 0), (0, 0, 1) at its corners, so that the tessellation can be drawn.
#include "scene.glsl"

#include "edge_distance.glsl"

layout(triangles) in;
layout(triangle_strip, max_vertices = 3) out;

in EDGE_TYPE GEdgeDistance[];
in vec2 GBarycentric[];
in vec3 GPosition[];
in vec3 GNormal[];
in vec3 RPosition[];
in int GElement[];

EDGE_INTERP out EDGE_TYPE FEdgeDistance;
EDGE_INTERP out EDGE_TYPE FTessDistance;
out vec2 FBarycentric;
out vec3 FPosition;
out vec3 FNormal;

void main() {
  for (int i = 0; i < 3; i++) {
    FEdgeDistance = GEdgeDistance[i];
    vec3 corner = vec3(i == 0 ? 1.0 : 0.0, i == 1 ? 1.0 : 0.0, i == 2 ? 1.0 : 0.0);
#ifdef TRIANGLE
    FTessDistance = corner;
#else
    FTessDistance = vec4(corner, 0.0);
#endif
    FBarycentric = GBarycentric[i];
    FPosition = GPosition[i];
    FNormal = GNormal[i];
    gl_PrimitiveID = GElement[i];
    gl_ClipDistance[0] = cutPlaneDistance(RPosition[i]);
    gl_Position = gl_in[i].gl_Position;
    EmitVertex();
  }
  EndPrimitive();
}
