// Smooth patches: Material.Kd lit by the model of UsePhong (red for a model outside 0 to 3), reddened when
// everything is highlighted; the picking code in the picking pass.
#include "include/colouring.glsl"
#include "include/picking.glsl"

in vec3 FNormal;
in vec3 FPosition;
uniform bool HighLightAll;
uniform int UsePhong;

out vec4 FragColor;

void main() {
  if (Picking) {
    FragColor = pickingColor();
    return;
  }
  vec3 n = gl_FrontFacing ? FNormal : -FNormal;
  vec4 colour = vec4(1.0, 0.0, 0.0, 1.0);
  if (UsePhong >= 0 && UsePhong <= 3) colour.rgb = shade(UsePhong, Material.Kd, n, FPosition);
  if (HighLightAll) colour.rgb = mix(colour.rgb, vec3(1.0, 0.0, 0.0), 0.6);
  FragColor = colour;
}
