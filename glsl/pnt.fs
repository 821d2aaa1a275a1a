// Points as squares, or as discs with PntSphere.
#include "include/material.glsl"
#include "include/picking.glsl"

out vec4 FragColor;

void main() {
  if (Picking) {
    FragColor = pickingColor();
    return;
  }
#ifdef PntSphere
  if (length(gl_PointCoord - vec2(0.5)) > 0.5) discard;
#endif
  FragColor = vec4(Material.Kd, 1.0);
}
