// Metric glyphs in one dark red, (120, 40, 40) / 255.
out vec4 FragColor;

void main() { FragColor = vec4(0.47058823529, 0.15686274509, 0.15686274509, 1.0); }
