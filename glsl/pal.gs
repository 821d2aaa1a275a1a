#version 410
// The colour bar's quadrilateral (c0, c1, c2, c3) as two triangles; x runs from c0 to c3, y from c0 to c1.
layout(lines_adjacency) in;
layout(triangle_strip, max_vertices = 6) out;

out vec2 FBarycentric;

void corner(int i, vec2 xy) {
  gl_Position = gl_in[i].gl_Position;
  FBarycentric = xy;
  gl_PrimitiveID = gl_PrimitiveIDIn;
  EmitVertex();
}

void main() {
  corner(0, vec2(0.0, 0.0));
  corner(3, vec2(1.0, 0.0));
  corner(1, vec2(0.0, 1.0));
  EndPrimitive();
  corner(2, vec2(1.0, 1.0));
  corner(1, vec2(0.0, 1.0));
  corner(3, vec2(1.0, 0.0));
  EndPrimitive();
}
