// Vector-field arrows: their own colours, or white on a black background, else black.
in vec3 VColor;
uniform bool toBlack;
uniform bool colorArrow;
out vec4 FragColor;

void main() { FragColor = colorArrow ? vec4(VColor, 1.0) : (toBlack ? vec4(1.0) : vec4(0.0, 0.0, 0.0, 1.0)); }
