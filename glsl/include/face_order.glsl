// Lattice position of every control point of a face patch, in the order the GPU buffer sends them:
// corners, the inner points of each edge from its first corner to its second, then the interior ordered by
// the same rule. Triangles give (i, j, k), the exponents of u, v and w = 1 - u - v; quadrilaterals (i, j),
// the indices along u and v. DEG and TRIANGLE (or not, for quadrilaterals) are defined by the including
// source; NODES is the patch size.
#ifdef TRIANGLE
#if DEG == 2
#define NODES 6
const ivec3 ORDER[NODES] = ivec3[](ivec3(2, 0, 0), ivec3(0, 2, 0), ivec3(0, 0, 2), ivec3(1, 1, 0), ivec3(0, 1, 1),
                                   ivec3(1, 0, 1));
#elif DEG == 3
#define NODES 10
const ivec3 ORDER[NODES] = ivec3[](ivec3(3, 0, 0), ivec3(0, 3, 0), ivec3(0, 0, 3), ivec3(2, 1, 0), ivec3(1, 2, 0),
                                   ivec3(0, 2, 1), ivec3(0, 1, 2), ivec3(1, 0, 2), ivec3(2, 0, 1), ivec3(1, 1, 1));
#else
#define NODES 15
const ivec3 ORDER[NODES] = ivec3[](ivec3(4, 0, 0), ivec3(0, 4, 0), ivec3(0, 0, 4), ivec3(3, 1, 0), ivec3(2, 2, 0),
                                   ivec3(1, 3, 0), ivec3(0, 3, 1), ivec3(0, 2, 2), ivec3(0, 1, 3), ivec3(1, 0, 3),
                                   ivec3(2, 0, 2), ivec3(3, 0, 1), ivec3(2, 1, 1), ivec3(1, 2, 1), ivec3(1, 1, 2));
#endif
#else
#if DEG == 1
#define NODES 4
const ivec2 ORDER[NODES] = ivec2[](ivec2(0, 0), ivec2(1, 0), ivec2(1, 1), ivec2(0, 1));
#elif DEG == 2
#define NODES 9
const ivec2 ORDER[NODES] = ivec2[](ivec2(0, 0), ivec2(2, 0), ivec2(2, 2), ivec2(0, 2), ivec2(1, 0), ivec2(2, 1),
                                   ivec2(1, 2), ivec2(0, 1), ivec2(1, 1));
#elif DEG == 3
#define NODES 16
const ivec2 ORDER[NODES] = ivec2[](ivec2(0, 0), ivec2(3, 0), ivec2(3, 3), ivec2(0, 3), ivec2(1, 0), ivec2(2, 0),
                                   ivec2(3, 1), ivec2(3, 2), ivec2(2, 3), ivec2(1, 3), ivec2(0, 2), ivec2(0, 1),
                                   ivec2(1, 1), ivec2(2, 1), ivec2(2, 2), ivec2(1, 2));
#else
#define NODES 25
const ivec2 ORDER[NODES] = ivec2[](ivec2(0, 0), ivec2(4, 0), ivec2(4, 4), ivec2(0, 4), ivec2(1, 0), ivec2(2, 0),
                                   ivec2(3, 0), ivec2(4, 1), ivec2(4, 2), ivec2(4, 3), ivec2(3, 4), ivec2(2, 4),
                                   ivec2(1, 4), ivec2(0, 3), ivec2(0, 2), ivec2(0, 1), ivec2(1, 1), ivec2(3, 1),
                                   ivec2(3, 3), ivec2(1, 3), ivec2(2, 1), ivec2(3, 2), ivec2(2, 3), ivec2(1, 2),
                                   ivec2(2, 2));
#endif
#endif
