// Keyword codes of the mesh and solution file format and the table that describes them.
//
// A file is a header (format version 1 to 4, dimension 2 or 3) and a sequence of keyword sections. Each
// keyword has a code (RmfKeyword, the row of RmfKeywordTable), a text, a header kind ("i" when a line count
// follows the keyword) and a field format: one letter per field of a line, where "i" is an integer, "r" a
// real, "c" a string, "dX" the letter X repeated dimension times, and "sX"/"hX" the letter X repeated once
// per value of a solution node ("hr" lines hold nbrNod nodes). RmfExpandFormat turns a format into the
// letters of one line of one file; every read and write path (ASCII and binary, line and block) works from
// that one expansion, so a keyword's layout is defined in one place.
//
// Widths by version: integers and line counts 32-bit up to version 3, 64-bit in version 4; reals 32-bit in
// version 1 and 64-bit from version 2; next-section positions 32-bit in versions 1 and 2, 64-bit from 3.
#pragma once

#include <cstdint>
#include <string>

// clang-format off
enum RmfKeyword : int {
  RmfReserved0 = 0,
  RmfMeshVersionFormatted = 1,
  RmfReserved2 = 2,
  RmfDimension = 3,
  RmfVertices = 4,
  RmfEdges = 5,
  RmfTriangles = 6,
  RmfQuadrilaterals = 7,
  RmfTetrahedra = 8,
  RmfPrisms = 9,
  RmfHexahedra = 10,
  RmfReserved11 = 11,
  RmfReserved12 = 12,
  RmfCorners = 13,
  RmfRidges = 14,
  RmfRequiredVertices = 15,
  RmfRequiredEdges = 16,
  RmfRequiredTriangles = 17,
  RmfRequiredQuadrilaterals = 18,
  RmfTangentAtEdgeVertices = 19,
  RmfNormalAtVertices = 20,
  RmfNormalAtTriangleVertices = 21,
  RmfNormalAtQuadrilateralVertices = 22,
  RmfAngleOfCornerBound = 23,
  RmfTrianglesP2 = 24,
  RmfEdgesP2 = 25,
  RmfSolAtPyramids = 26,
  RmfQuadrilateralsQ2 = 27,
  RmfISolAtPyramids = 28,
  RmfSubDomainFromGeom = 29,
  RmfTetrahedraP2 = 30,
  RmfFault_NearTri = 31,
  RmfFault_Inter = 32,
  RmfHexahedraQ2 = 33,
  RmfExtraVerticesAtEdges = 34,
  RmfExtraVerticesAtTriangles = 35,
  RmfExtraVerticesAtQuadrilaterals = 36,
  RmfExtraVerticesAtTetrahedra = 37,
  RmfExtraVerticesAtPrisms = 38,
  RmfExtraVerticesAtHexahedra = 39,
  RmfVerticesOnGeometricVertices = 40,
  RmfVerticesOnGeometricEdges = 41,
  RmfVerticesOnGeometricTriangles = 42,
  RmfVerticesOnGeometricQuadrilaterals = 43,
  RmfEdgesOnGeometricEdges = 44,
  RmfFault_FreeEdge = 45,
  RmfPolyhedra = 46,
  RmfPolygons = 47,
  RmfFault_Overlap = 48,
  RmfPyramids = 49,
  RmfBoundingBox = 50,
  RmfReserved51 = 51,
  RmfPrivateTable = 52,
  RmfFault_BadShape = 53,
  RmfEnd = 54,
  RmfTrianglesOnGeometricTriangles = 55,
  RmfTrianglesOnGeometricQuadrilaterals = 56,
  RmfQuadrilateralsOnGeometricTriangles = 57,
  RmfQuadrilateralsOnGeometricQuadrilaterals = 58,
  RmfTangents = 59,
  RmfNormals = 60,
  RmfTangentAtVertices = 61,
  RmfSolAtVertices = 62,
  RmfSolAtEdges = 63,
  RmfSolAtTriangles = 64,
  RmfSolAtQuadrilaterals = 65,
  RmfSolAtTetrahedra = 66,
  RmfSolAtPrisms = 67,
  RmfSolAtHexahedra = 68,
  RmfDSolAtVertices = 69,
  RmfISolAtVertices = 70,
  RmfISolAtEdges = 71,
  RmfISolAtTriangles = 72,
  RmfISolAtQuadrilaterals = 73,
  RmfISolAtTetrahedra = 74,
  RmfISolAtPrisms = 75,
  RmfISolAtHexahedra = 76,
  RmfIterations = 77,
  RmfTime = 78,
  RmfFault_SmallTri = 79,
  RmfCoarseHexahedra = 80,
  RmfComments = 81,
  RmfPeriodicVertices = 82,
  RmfPeriodicEdges = 83,
  RmfPeriodicTriangles = 84,
  RmfPeriodicQuadrilaterals = 85,
  RmfPrismsP2 = 86,
  RmfPyramidsP2 = 87,
  RmfQuadrilateralsQ3 = 88,
  RmfQuadrilateralsQ4 = 89,
  RmfTrianglesP3 = 90,
  RmfTrianglesP4 = 91,
  RmfEdgesP3 = 92,
  RmfEdgesP4 = 93,
  RmfIRefGroups = 94,
  RmfDRefGroups = 95,
  RmfTetrahedraP3 = 96,
  RmfTetrahedraP4 = 97,
  RmfHexahedraQ3 = 98,
  RmfHexahedraQ4 = 99,
  RmfPyramidsP3 = 100,
  RmfPyramidsP4 = 101,
  RmfPrismsP3 = 102,
  RmfPrismsP4 = 103,
  RmfHOSolAtEdgesP1 = 104,
  RmfHOSolAtEdgesP2 = 105,
  RmfHOSolAtEdgesP3 = 106,
  RmfHOSolAtTrianglesP1 = 107,
  RmfHOSolAtTrianglesP2 = 108,
  RmfHOSolAtTrianglesP3 = 109,
  RmfHOSolAtQuadrilateralsQ1 = 110,
  RmfHOSolAtQuadrilateralsQ2 = 111,
  RmfHOSolAtQuadrilateralsQ3 = 112,
  RmfHOSolAtTetrahedraP1 = 113,
  RmfHOSolAtTetrahedraP2 = 114,
  RmfHOSolAtTetrahedraP3 = 115,
  RmfHOSolAtPyramidsP1 = 116,
  RmfHOSolAtPyramidsP2 = 117,
  RmfHOSolAtPyramidsP3 = 118,
  RmfHOSolAtPrismsP1 = 119,
  RmfHOSolAtPrismsP2 = 120,
  RmfHOSolAtPrismsP3 = 121,
  RmfHOSolAtHexahedraQ1 = 122,
  RmfHOSolAtHexahedraQ2 = 123,
  RmfHOSolAtHexahedraQ3 = 124,
  RmfBezierBasis = 125,
  RmfByteFlow = 126,
  RmfEdgesP2Ordering = 127,
  RmfEdgesP3Ordering = 128,
  RmfTrianglesP2Ordering = 129,
  RmfTrianglesP3Ordering = 130,
  RmfQuadrilateralsQ2Ordering = 131,
  RmfQuadrilateralsQ3Ordering = 132,
  RmfTetrahedraP2Ordering = 133,
  RmfTetrahedraP3Ordering = 134,
  RmfPyramidsP2Ordering = 135,
  RmfPyramidsP3Ordering = 136,
  RmfPrismsP2Ordering = 137,
  RmfPrismsP3Ordering = 138,
  RmfHexahedraQ2Ordering = 139,
  RmfHexahedraQ3Ordering = 140,
  RmfEdgesP1Ordering = 141,
  RmfEdgesP4Ordering = 142,
  RmfTrianglesP1Ordering = 143,
  RmfTrianglesP4Ordering = 144,
  RmfQuadrilateralsQ1Ordering = 145,
  RmfQuadrilateralsQ4Ordering = 146,
  RmfTetrahedraP1Ordering = 147,
  RmfTetrahedraP4Ordering = 148,
  RmfPyramidsP1Ordering = 149,
  RmfPyramidsP4Ordering = 150,
  RmfPrismsP1Ordering = 151,
  RmfPrismsP4Ordering = 152,
  RmfHexahedraQ1Ordering = 153,
  RmfHexahedraQ4Ordering = 154,
  RmfFloatingPointPrecision = 155,
  RmfHOSolAtEdgesP4 = 156,
  RmfHOSolAtTrianglesP4 = 157,
  RmfHOSolAtQuadrilateralsQ4 = 158,
  RmfHOSolAtTetrahedraP4 = 159,
  RmfHOSolAtPyramidsP4 = 160,
  RmfHOSolAtPrismsP4 = 161,
  RmfHOSolAtHexahedraQ4 = 162,
  RmfHOSolAtEdgesP1NodesPositions = 163,
  RmfHOSolAtEdgesP2NodesPositions = 164,
  RmfHOSolAtEdgesP3NodesPositions = 165,
  RmfHOSolAtEdgesP4NodesPositions = 166,
  RmfHOSolAtTrianglesP1NodesPositions = 167,
  RmfHOSolAtTrianglesP2NodesPositions = 168,
  RmfHOSolAtTrianglesP3NodesPositions = 169,
  RmfHOSolAtTrianglesP4NodesPositions = 170,
  RmfHOSolAtQuadrilateralsQ1NodesPositions = 171,
  RmfHOSolAtQuadrilateralsQ2NodesPositions = 172,
  RmfHOSolAtQuadrilateralsQ3NodesPositions = 173,
  RmfHOSolAtQuadrilateralsQ4NodesPositions = 174,
  RmfHOSolAtTetrahedraP1NodesPositions = 175,
  RmfHOSolAtTetrahedraP2NodesPositions = 176,
  RmfHOSolAtTetrahedraP3NodesPositions = 177,
  RmfHOSolAtTetrahedraP4NodesPositions = 178,
  RmfHOSolAtPyramidsP1NodesPositions = 179,
  RmfHOSolAtPyramidsP2NodesPositions = 180,
  RmfHOSolAtPyramidsP3NodesPositions = 181,
  RmfHOSolAtPyramidsP4NodesPositions = 182,
  RmfHOSolAtPrismsP1NodesPositions = 183,
  RmfHOSolAtPrismsP2NodesPositions = 184,
  RmfHOSolAtPrismsP3NodesPositions = 185,
  RmfHOSolAtPrismsP4NodesPositions = 186,
  RmfHOSolAtHexahedraQ1NodesPositions = 187,
  RmfHOSolAtHexahedraQ2NodesPositions = 188,
  RmfHOSolAtHexahedraQ3NodesPositions = 189,
  RmfHOSolAtHexahedraQ4NodesPositions = 190,
  RmfEdgesReferenceElement = 191,
  RmfTriangleReferenceElement = 192,
  RmfQuadrilateralReferenceElement = 193,
  RmfTetrahedronReferenceElement = 194,
  RmfPyramidReferenceElement = 195,
  RmfPrismReferenceElement = 196,
  RmfHexahedronReferenceElement = 197,
  RmfBoundaryLayers = 198,
  RmfReferenceStrings = 199,
  RmfPrisms9 = 200,
  RmfHexahedra12 = 201,
  RmfQuadrilaterals6 = 202,
  RmfBoundaryPolygonHeaders = 203,
  RmfBoundaryPolygonVertices = 204,
  RmfInnerPolygonHeaders = 205,
  RmfInnerPolygonVertices = 206,
  RmfPolyhedraHeaders = 207,
  RmfPolyhedraFaces = 208,
  RmfDomains = 209,
  RmfVerticesGID = 210,
  RmfEdgesGID = 211,
  RmfTrianglesGID = 212,
  RmfQuadrilateralsGID = 213,
  RmfTetrahedraGID = 214,
  RmfPyramidsGID = 215,
  RmfPrismsGID = 216,
  RmfHexahedraGID = 217,
  RmfSolAtBoundaryPolygons = 218,
  RmfSolAtPolyhedra = 219,
  RmfVertexOnGeometryNode = 220,
  RmfVertexOnGeometryEdge = 221,
  RmfEdgeOnGeometryEdge = 222,
  RmfVertexOnGeometryFace = 223,
  RmfEdgeOnGeometryFace = 224,
  RmfTriangleOnGeometryFace = 225,
  RmfQuadrialteralOnGeometryFace = 226,
  RmfMeshOnGeometry = 227,
  RmfNbrKwd = 228,
};
// clang-format on

// Text, header kind and field format of every code.
extern const char *const RmfKeywordTable[RmfNbrKwd][3];
// 1 for the element keywords whose last integer field is the element's reference.
extern const unsigned char RmfKeywordRefFlags[RmfNbrKwd];

// The three kinds of keyword: one line and no count; a count of lines; a count, a solution header and lines.
enum RmfKeywordKind : int { RmfKindAbsent = 0, RmfKindSingle = 1, RmfKindCounted = 2, RmfKindSolution = 3 };

// One line of one keyword in one file.
struct RmfLineLayout {
  int kind = RmfKindAbsent;
  std::string letters; // one letter per field: 'i', 'r', 'c' or 'n'
  int64_t words = 0;   // binary size of a line in 4-byte words
};

// The kind of a keyword from its table row (0 for codes outside 1..227).
int RmfKeywordKindOf(int code);
// Values per node of a field type (1 scalar, 2 vector, 3 symmetric matrix, 4 full matrix); 0 for others.
int RmfFieldTypeSize(int dim, int fieldType);
// Expands the field format of `code` for a file of dimension `dim`, format version and real width (32/64).
// Solution keywords take their header: nbrTyp field types, and nbrNod nodes per line for "hr" keywords.
// Returns false, leaving `layout` unchanged, for a code outside 1..227 or when a line would hold more than
// maxFields fields (the caller's bound from what the file can hold).
bool RmfExpandFormat(int code, int dim, int version, int realWidth, int nbrTyp, const int *fieldTypes,
                     int nbrNod, int64_t maxFields, RmfLineLayout *layout);

// The element keywords of the fixed kinds, each with the keyword that declares its node order and the
// solution keywords whose lines belong to elements of that kind and degree.
struct RmfElementKeyword {
  int shape;                // LumShape
  int degree;               // 1..4
  int element;              // element keyword code (RmfTriangles, RmfTrianglesP2, ...)
  int ordering;             // its *Ordering keyword code
  const char *orderingName; // the name the reader's ordering message gives it
  int solAt;          // solution keyword with one value set per element of the kind (SolAtTriangles, ...)
  int hoSolution;     // solution keyword at the nodes of elements of this degree (HOSolAtTrianglesP2, ...)
  int nodesPositions; // the keyword that may give that solution's node positions in the element
};
// The 28 element keywords, by shape (edge, triangle, quadrilateral, tetrahedron, pyramid, prism, hexahedron)
// and degree 1 to 4.
const RmfElementKeyword *RmfElementKeywords(int *count);
// The entry of an element keyword code, or of a shape and degree; null when there is none.
const RmfElementKeyword *RmfElementKeywordOfCode(int code);
const RmfElementKeyword *RmfElementKeywordOf(int shape, int degree);
