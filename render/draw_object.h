// Drawables: the CPU-side description of one thing in the scene.
//
// A drawable holds the elements of one draw type and one reference (or a marker, a box, a cut plane, a
// palette) and what the renderer and the picking code need to know about them: visibility, highlighted and
// picked elements, sub-objects, the link from each face back to its volume element, the parent polygon of
// each triangle of a tessellated polygon, one normal per element, and the palettes of its fields. The
// geometry itself lives in the GPU buffer the scene makes for each drawable.
//
// The base class answers the sixteen virtual operations with neutral results; `LumDrawObjectWithPalette`
// (faces and custom selections) and `LumDrawEdgeLike` (edges and patches) store what they need. Every draw
// type with a class of its own is a thin `LumDrawOfType` instantiation named in draw_object_types.h.
#pragma once

#include <vector>

class QOpenGLFunctions_4_0_Core;
class LumDrawPalette;

class LumDrawObject {
public:
  LumDrawObject(int drawType, int ref);
  virtual ~LumDrawObject() = default;

  // Slots 0 to 15.
  virtual LumDrawPalette *getPalette() { return nullptr; }
  virtual void setPalette(LumDrawPalette *) {}
  virtual LumDrawPalette *getJacPalette() { return nullptr; }
  virtual LumDrawPalette *getValPalette() { return nullptr; }
  virtual void setJacPalette(LumDrawPalette *) {}
  virtual void setValPalette(LumDrawPalette *) {}
  virtual int getNbrObjects() { return 0; }
  virtual LumDrawObject **getObjectsList() { return nullptr; }
  virtual void setObjectsList(int, LumDrawObject **) {}
  virtual void setSurface2Volume(const int *) {}
  virtual void getSurface2Volume(int **type, int **index, int **local);
  virtual void getIthSurface2Volume(int, int *, int *, int *) {}
  virtual void setPolygonParents(const int *) {}
  virtual void getPolygonParent(int, int *) {}
  virtual void setNormals(const float *) {}
  virtual float *getNormals();

  void setGLfunc(QOpenGLFunctions_4_0_Core *gl);
  bool hasGLfunc();
  bool isVisible() const { return visible; }

  // Level computations of the palettes (palette_levels.cpp). Each returns five floats allocated with malloc,
  // which the caller frees with free, or null.
  static float *computePalette(int n, const double *values);
  static float *computePalette(int n, const float *values);
  static float *mergePaletteRanges(const float *a, const float *b);
  // The range of a field of degree 2 to 10 given by Bézier control values on edges, triangles or
  // quadrilaterals (told apart by the node count), widened from levels[0]..levels[4] by the Bézier bounds.
  // Degrees 0 and 1 keep the range; other degrees return null. Node k of element e has the value
  // values[elementNodes[e x nodesPerElement + k]], nodes in the default node order.
  static float *refinePaletteArray(const float *levels, int degree, const float *values, int nbrElements,
                                   const int *elementNodes, int nodesPerElement);
  static void widenDegenerateLevels(float *levels);

  int drawType;
  int ref;
  bool verbose = false;
  bool visible = true;
  bool highlightAll = false;
  bool volSurf = false;
  bool highlightRef = false;
  std::vector<int> highlighted;
  int firstElement = 0;
  int nbrElements = 0;
  int pickX = -1, pickY = -1;
  int pickedElement = -1;
  std::vector<int> pickedElements;
  bool hasPickedPoint = false;
  double pickedPoint[3] = {0, 0, 0};
  QOpenGLFunctions_4_0_Core *gl = nullptr;
};

// Faces and custom selections: palettes, sub-objects, surface-to-volume links or polygon parents, normals.
class LumDrawObjectWithPalette : public LumDrawObject {
public:
  LumDrawObjectWithPalette(int drawType, int ref) : LumDrawObject(drawType, ref) {}

  LumDrawPalette *getPalette() override { return solPalette; }
  void setPalette(LumDrawPalette *palette) override { solPalette = palette; }
  LumDrawPalette *getJacPalette() override { return jacPalette; }
  LumDrawPalette *getValPalette() override { return valPalette; }
  void setJacPalette(LumDrawPalette *palette) override { jacPalette = palette; }
  void setValPalette(LumDrawPalette *palette) override { valPalette = palette; }
  int getNbrObjects() override { return nbrObjects; }
  LumDrawObject **getObjectsList() override { return objects; }
  void setObjectsList(int nbr, LumDrawObject **list) override;
  // Copies triples firstElement .. firstElement + nbrElements - 1 (type, index, local) of the input.
  void setSurface2Volume(const int *triples) override;
  void getSurface2Volume(int **type, int **index, int **local) override;
  void getIthSurface2Volume(int i, int *type, int *index, int *local) override;
  // Keeps the first int of pairs firstElement .. firstElement + nbrElements - 1 of the input.
  void setPolygonParents(const int *pairs) override;
  void getPolygonParent(int i, int *parent) override;
  // Copies 3 x nbrElements floats from the start of the input.
  void setNormals(const float *xyz) override;
  float *getNormals() override { return normals.empty() ? nullptr : normals.data(); }

  int nbrObjects = 0;
  LumDrawObject **objects = nullptr; // belongs to the caller
  // The surface-to-volume arrays; volIndex holds the polygon parents instead for tessellated polygons.
  std::vector<int> volIndex, volType, volLocal;
  LumDrawPalette *solPalette = nullptr, *jacPalette = nullptr, *valPalette = nullptr; // not owned
  std::vector<float> normals;
};

// Edges of degree 1 to 4 and patches: sub-objects only.
class LumDrawEdgeLike : public LumDrawObject {
public:
  LumDrawEdgeLike(int drawType, int ref) : LumDrawObject(drawType, ref) {}
  int getNbrObjects() override { return nbrObjects; }
  LumDrawObject **getObjectsList() override { return objects; }
  void setObjectsList(int nbr, LumDrawObject **list) override;

  int nbrObjects = 0;
  LumDrawObject **objects = nullptr; // belongs to the caller
};

// A container of sub-objects (draw type 35), available for composite displays.
class LumDrawComposite : public LumDrawObject {
public:
  LumDrawComposite(int value, int nbrObj, int ref);
  void setObjectsList(int nbr, LumDrawObject **list) override;

  int value;
  int nbrObj = 0;
  std::vector<int> values;
  std::vector<LumDrawObject *> ownList; // allocated with nbrObj null entries
  LumDrawObject **list = nullptr;       // the list handed in by setObjectsList, else ownList
};

// One class per draw type, adding nothing to its base but the fixed code. `Variant` tells apart classes
// that share a code (the solution, Jacobian and value holders of type 32).
template <int Type, class Base, int Variant = 0> class LumDrawOfType : public Base {
public:
  explicit LumDrawOfType(int ref) : Base(Type, ref) {}
};

// A new drawable of the class of `drawType`, or null (printing a warning) for codes without one.
LumDrawObject *LumCreateDrawObject(int drawType, int ref);
