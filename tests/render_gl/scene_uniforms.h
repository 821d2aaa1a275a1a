// Uniforms the scene would set for a drawable whose box is the scene's, seen without any transform.
#pragma once

#include "render/glsl_program.h"

#include <QMatrix4x4>

namespace lumtest {
// Makes the program current and sets identity placement, matrices and no cut plane.
inline void setIdentityScene(GlslProgram &program) {
  program.use();
  program.setUniform("scaling", 1.0f);
  program.setUniform("trans", 0.0f, 0.0f, 0.0f);
  program.setUniform("MVP", QMatrix4x4());
  program.setUniform("ModelViewMatrix", QMatrix4x4());
  program.setUniform("NormalMatrix", QMatrix3x3());
  program.setUniform("scenescaling", 0.0f, 0.0f, 0.0f, 1.0f);
  program.setUniform("CutPlane", 0.0f, 0.0f, 0.0f, -1.0f);
}
} // namespace lumtest
