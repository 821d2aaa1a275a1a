#include "render/opengl_window.h"

#include <QtGlobal>

// The resources live in this static library: register them explicitly, once, so that the linker keeps them.
static void initLumoq4Resources() {
  Q_INIT_RESOURCE(lumoq4_resources);
}

void lumInitResources() {
  static const bool done = (initLumoq4Resources(), true);
  (void)done;
}
