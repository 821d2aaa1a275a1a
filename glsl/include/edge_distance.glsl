// The type of the parametric edge distances of faces: (u, v, w) on triangles, interpolated without
// perspective; (1 - u, 1 - v, u, v) on quadrilaterals, interpolated with it.
#ifdef TRIANGLE
#define EDGE_TYPE vec3
#define EDGE_INTERP noperspective
#else
#define EDGE_TYPE vec4
#define EDGE_INTERP
#endif
