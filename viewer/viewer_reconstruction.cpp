// Surface reconstruction: the boundary faces of the volume elements, published as surface-face objects.
#include "viewer/viewer_faces.h"

int LumMeshViewer::reconstructSurface() {
  return 0;
}
