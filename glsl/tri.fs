// Fragment stage of every triangle program (straight and curved triangles, polygons, faces of polyhedra).
#define TRIANGLE
#include "include/face_fragment.glsl"
