// Fragment stage of every quadrilateral program (bilinear and curved quadrilaterals).
#include "include/face_fragment.glsl"
