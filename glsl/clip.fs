// The bounding box and the cut-plane outline, in the colour the frame chooses.
#include "include/material.glsl"

out vec4 FragColor;

void main() { FragColor = vec4(Material.Kd, 1.0); }
