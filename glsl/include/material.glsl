// The light and the material of lit surfaces; plain-colour stages use Material.Kd only.
struct LightInfo {
  vec4 Position;
  vec3 Intensity;
};
uniform LightInfo Light;

struct MaterialInfo {
  vec3 Ka;
  vec3 Kd;
  vec3 Ks;
  float Shininess;
};
uniform MaterialInfo Material;
