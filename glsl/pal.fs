// The colour bar: the colour map along x, a black border Line.Width pixels wide and black ticks at a
// quarter, half and three quarters of the bar in its upper half.
#include "include/colouring.glsl"

struct LineInfo {
  float Width;
  vec4 Color;
};
uniform LineInfo Line;

in vec2 FBarycentric;
out vec4 FragColor;

void main() {
  float x = FBarycentric.x, y = FBarycentric.y;
  vec4 colour = vec4(colormap(x, 0.0, 1.0), 1.0);
  float dx = fwidth(x), dy = fwidth(y);
  float d = min(min(x / dx, y / dy), min((1.0 - x) / dx, (1.0 - y) / dy));
  if (d < Line.Width) colour = vec4(0.0, 0.0, 0.0, 1.0);
  float k = x >= 0.5 ? 2.0 : (x >= 0.25 ? 1.0 : 0.0);
  float tick = 0.5 * Line.Width * dx;
  if (y > 0.5 && (abs(x - k / 4.0) <= tick || abs(x - (k + 1.0) / 4.0) <= tick)) colour = vec4(0.0, 0.0, 0.0, 1.0);
  FragColor = colour;
}
