// Text: the glyph's coverage (red channel) as alpha, or cut at coverage 0.3 with sampletext.
in vec2 tex_coor;
uniform sampler2D text;
uniform vec3 writecolor;
uniform bool sampletext;

out vec4 FragColor;

void main() {
  float coverage = texture(text, tex_coor).r;
  if (sampletext) {
    if (coverage < 0.3) discard;
    FragColor = vec4(writecolor, 1.0);
  } else {
    FragColor = vec4(writecolor, 1.0) * vec4(1.0, 1.0, 1.0, coverage);
  }
}
