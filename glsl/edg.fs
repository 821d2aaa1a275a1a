// Edges: the colour of each edge from the per-element colours (4 floats per edge), cyan when highlighted,
// the picking code in the picking pass. On renderers without a geometry stage each widened segment is two
// triangles, so the edge index is half the primitive id.
#include "include/picking.glsl"

uniform samplerBuffer texref;
uniform bool HighLightAll;
uniform bool DiscardUnPicked;
uniform bool appleRenderer;
uniform int NbrHighLight;
uniform int IdHighlight[10];

out vec4 FragColor;

void main() {
  int e = appleRenderer ? gl_PrimitiveID / 2 : gl_PrimitiveID;
  vec4 colour = vec4(texelFetch(texref, 4 * e).r, texelFetch(texref, 4 * e + 1).r, texelFetch(texref, 4 * e + 2).r,
                     texelFetch(texref, 4 * e + 3).r);
  if (colour.a == 0.0) discard;
  bool highlighted = false;
  for (int i = 0; i < 10; i++)
    if (i < NbrHighLight && IdHighlight[i] == e) highlighted = true;
  if (!highlighted && DiscardUnPicked) discard;
  if (Picking) {
    FragColor = pickingCode(BasePicking + e);
    return;
  }
  colour.a = 1.0;
  if (HighLightAll) colour.rgb = mix(colour.rgb, vec3(1.0, 0.0, 0.0), 0.6);
  FragColor = highlighted ? vec4(0.0, 1.0, 1.0, 1.0) : colour;
}
