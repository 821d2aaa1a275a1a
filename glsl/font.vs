#version 410
// Text: one quad per character in the caller's orthographic frame, always in front with fronttext.
layout(location = 0) in vec3 vert;
layout(location = 1) in vec2 textuv;
uniform mat4 ortho;
uniform bool fronttext;

out vec2 tex_coor;

void main() {
  gl_Position = fronttext ? ortho * vec4(vert.xy, 0.0, 1.0) : ortho * vec4(vert, 1.0);
  tex_coor = textuv;
}
