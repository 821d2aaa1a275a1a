// Packing geometry for upload: the view frame, element packing, value gathering, box and cut-plane lines.
//
// Coordinates reach the GPU in a frame of their drawable's box: a point p maps to (p - centre) x scale,
// computed in double and rounded to float, with scale = 1 / the largest side, so that the box becomes a cube
// of side 1 around the origin. The packers keep only the vertices the elements use, renumbered from 0 in
// order of first use (one int array and two linear passes, no hashing). Everything here is plain
// computation without OpenGL. Records and arrays are malloc'd; the caller frees them with the functions
// below. Node indices and listed element numbers are checked: a bad one prints an error and gives a record
// without vertices, so that the upload that follows draws nothing.
#pragma once

// Centre x, y, z and scale of a box (xmin, xmax, ymin, ymax, zmin, zmax). An empty or unbounded box (a min
// above its max, or a bound that is not finite) gives centre 0 and scale 1; so does a box of zero extent,
// for the scale.
void LumBoxCenterScale(const double box[6], double frame[4]);
// A new array of 3n floats: the n points mapped to the frame (an empty array for n < 1).
float *LumScaleToFrame(const double frame[4], int n, const double *xyz);

struct LumPackedElements {
  int nbrVertices;
  int nbrElements;
  int nodesPerElement;
  int *elementNodes; // nbrElements x nodesPerElement 0-based indices into the kept vertices, or null
  float *xyz;        // 3 floats per kept vertex, in the frame
};

// Packs elements given by 1-based node indices into the vertices 1..nbrVertices of xyz (3 per vertex,
// vertex 1 first). Without elements every vertex is kept in order.
LumPackedElements *LumPackElements(const double frame[4], int nbrVertices, const double *xyz, int nbrElements,
                                   const int *elementNodes, int nodesPerElement);
LumPackedElements *LumPackElements(const double frame[4], int nbrVertices, const float *xyz, int nbrElements,
                                   const int *elementNodes, int nodesPerElement);
// Packs the listed elements (1-based numbers, nbrListed of them, or all nbrElements when nbrListed is 0).
LumPackedElements *LumPackElementSubset(const double frame[4], int nbrVertices, const double *xyz,
                                        int nbrElements, int nbrListed, const int *elementNodes,
                                        int nodesPerElement, const int *list);
// The 8 box corners and its 12 edges as segments (nodesPerElement 0).
LumPackedElements *LumBuildBoxLines(const double frame[4], const double box[6]);
// The outline of the plane a x + b y + c z + d = 0 inside the box: its cuts of the box edges and one
// segment per box face it crosses.
LumPackedElements *LumBuildCutPlaneLines(const double frame[4], const double box[6], const float plane[4]);
void LumFreePackedElements(LumPackedElements *packed);

struct LumPackedValues {
  int nbrValues; // count x perEntity
  int count;
  int perEntity;
  int *index; // source index of every value
  float *values;
};

// Gathers count x perEntity values: values[index[i]], or in order when index is null. Null when count or
// perEntity is not positive, or when an index is negative.
LumPackedValues *LumPackValues(const double *values, int count, const int *index, int perEntity);
// Divides the packed values by the power of two that brings the largest finite magnitude among them below
// 2^100 and returns it: 1, leaving the values alone, for every field below 2^100. The Bézier control
// values of such a field stay below 2^124 (the conversion of a degree-10 quadrilateral multiplies by less
// than 2^24), and the sums of the shaders below the largest float, for every finite float field. Dividing
// by a power of two is exact: the shaders multiply back.
float LumScaleValues(LumPackedValues *packed);
void LumFreePackedValues(LumPackedValues *packed);
