// Attaching fields to drawables: solution, Jacobian and element values, per element of a drawable whose
// geometry is attached. The three forms share one body and differ by the row of kFields.
#include "scene/scene_window.h"

#include "lummsh/bezier/bezier.h"
#include "lummsh/core/core.h"
#include "render/draw_type_table.h"
#include "render/draw_types.h"
#include "render/geometry_pack.h"
#include "render/palette_levels.h"

#include <cstdlib>
#include <memory>

namespace {

enum class FieldKind { Solution, Jacobian, Value };

// What one field kind fills and how it is named in messages.
struct FieldRow {
  const char *word;      // "solution"
  const char *className; // "LumDrawSolution"
  const char *provide;   // second line when the field drawable is missing
  QMap<LumDrawObject *, LumDrawObject *> LumSceneWindow::*map;
  bool LumSceneWindow::*attached;
  int LumBufferObject::*degree;
  float LumBufferObject::*scale;
  LumDrawPalette *LumBufferObject::*bufferPalette;
};

const FieldRow kFields[] = {
    {"solution", "LumDrawSolution", "please provide a LumDrawSolution", &LumSceneWindow::solutionObjects,
     &LumSceneWindow::solutionAttached, &LumBufferObject::solDeg, &LumBufferObject::solScale,
     &LumBufferObject::solPalette},
    {"jacobian", "LumDrawJacobian", "please provide  a LumDrawJacobian", &LumSceneWindow::jacobianObjects,
     &LumSceneWindow::jacobianAttached, &LumBufferObject::jacDeg, &LumBufferObject::jacScale,
     &LumBufferObject::jacPalette},
    {"value", "LumDrawValue", "please provide a LumDrawValue", &LumSceneWindow::valueObjects,
     &LumSceneWindow::valueAttached, &LumBufferObject::valDeg, &LumBufferObject::valScale,
     &LumBufferObject::valPalette},
};

const char *typeName(int drawType) {
  const LumDrawTypeInfo *info = lumDrawTypeInfo(drawType);
  return info && info->name ? info->name : "";
}

void setFieldPalette(FieldKind kind, LumDrawObject *obj, LumDrawPalette *palette) {
  if (kind == FieldKind::Solution)
    obj->setPalette(palette);
  else if (kind == FieldKind::Jacobian)
    obj->setJacPalette(palette);
  else
    obj->setValPalette(palette);
}

LumDrawPalette *fieldPalette(FieldKind kind, LumDrawObject *obj) {
  return kind == FieldKind::Solution
             ? obj->getPalette()
             : (kind == FieldKind::Jacobian ? obj->getJacPalette() : obj->getValPalette());
}

struct ValuesDeleter {
  void operator()(LumPackedValues *p) const { LumFreePackedValues(p); }
};
struct FloatsDeleter {
  void operator()(float *p) const { free(p); }
};
using Levels = std::unique_ptr<float, FloatsDeleter>;

// The levels of `levels` widened to the range of the Bézier field `packed`, whose control values were
// divided by `scale`: the range is taken on the divided values and multiplied back.
Levels refinedLevels(const float *levels, float scale, int degree, const LumPackedValues &packed,
                     int nbrEntities, int valuesPerEntity) {
  const float divided[5] = {levels[0] / scale, 0, 0, 0, levels[4] / scale};
  Levels refined(LumDrawObject::refinePaletteArray(divided, degree, packed.values, nbrEntities, packed.index,
                                                   valuesPerEntity));
  if (!refined) return nullptr;
  return Levels(lumQuartileLevels(static_cast<double>(refined.get()[0]) * scale,
                                  static_cast<double>(refined.get()[4]) * scale));
}
} // namespace

void LumSceneWindow::attachField(int kindIndex, LumDrawObject *field, LumDrawObject *obj,
                                 LumDrawPalette *palette, const double *values, int nbrEntities,
                                 int valuesPerEntity, bool keepLevels) {
  const FieldKind kind = static_cast<FieldKind>(kindIndex);
  const FieldRow &row = kFields[kindIndex];
  if (!field || !obj) {
    lum_Printf("please provide a LumDrawObject and a %s\n", row.className);
    if (!field) lum_Printf("%s\n", row.provide);
    if (!obj) lum_Printf("please provide a LumDrawObject\n");
    return;
  }
  if (nbrEntities == 0) return;
  LumBufferObject *buffer = nullptr;
  if (kind == FieldKind::Solution) {
    if (curSol == 0) return;
    bool registered = false;
    buffer = registeredBuffer("attachData solution", obj, &registered);
    if (!registered) return;
    if (!palette && !values) {
      if (buffer) buffer->solPalette = nullptr;
      return;
    }
  }
  if (field->drawType != LUM_DRAW_SOLUTION && obj->drawType == LUM_DRAW_SOLUTION) {
    lum_Printf(
        " warning : attachData: %s object %p is of type %s and object %p is of type %s : these types are not "
        "compatible or not in the right order\n",
        row.word, static_cast<void *>(field), typeName(field->drawType), static_cast<void *>(obj),
        typeName(obj->drawType));
    return;
  }
  if (obj->nbrElements != nbrEntities) {
    lum_Printf(" Invalid number of entities for %s object %d != %d\n", row.word, nbrEntities,
               obj->nbrElements);
    return;
  }
  const int degree = LumSolDeg(obj->drawType, valuesPerEntity);
  if (degree == -1) {
    lum_Printf(" Invalid number of nodes for %s object\n", row.word);
    return;
  }

  (this->*row.map).insert(obj, field);
  bool &attached = this->*row.attached;
  if (kind == FieldKind::Solution) {
    solutionAttached = true;
    // A solution shown after none (the mesh opened without one, a solution without a field): the programs
    // and the vector arrows are built again for it.
    if (!solutionShown) {
      invalidatePrograms();
      resetVectorArrows();
      solutionShown = true;
    }
  } else {
    if (!attached) invalidatePrograms();
    attached = true;
    bool registered = false;
    buffer = registeredBuffer("attachData", obj, &registered);
    if (!registered) return;
  }
  if (!buffer) return;

  // A failed pack (no values, too many) leaves the drawable's field as it was.
  std::unique_ptr<LumPackedValues, ValuesDeleter> packed(
      LumPackValues(values, nbrEntities, nullptr, valuesPerEntity));
  if (!packed) return;
  buffer->*row.degree = degree;
  // Fields near the largest float are uploaded divided by a power of two, so that neither their Bézier
  // control values nor the sums of the shaders overflow.
  const float scale = degree > 0 ? LumScaleValues(packed.get()) : 1.0f;
  buffer->*row.scale = scale;
  // Programs read the field at the highest degree attached: a higher one rebuilds them.
  if (kind == FieldKind::Solution && solutionDegree < degree) setSolutionDegree(degree);
  if (degree > 1)
    LagrangeToBezier(packed->nbrValues, degree, packed->values, 1, nbrEntities, packed->index,
                     valuesPerEntity);

  const int n = nbrEntities * valuesPerEntity;
  const bool vecTriangle = kind == FieldKind::Solution && obj->drawType == LUM_DRAW_VEC_TRIANGLE;
  if (vecTriangle) {
    buffer->solPalette = solutionPalette;
  } else {
    // Values that give no palette (none finite) are refused: the object is drawn without this field.
    auto refuseField = [&] {
      lum_Printf(" The %s values of object %p give no palette: the field is not drawn\n", row.word,
                 static_cast<void *>(obj));
      (this->*row.map).remove(obj);
      buffer->*row.bufferPalette = nullptr;
    };
    if (!palette) {
      Levels levels(LumDrawObject::computePalette(n, values));
      if (!levels) return refuseField();
      auto own = std::make_shared<LumDrawPalette>();
      own->setLevels(levels.get());
      setFieldPalette(kind, obj, own.get());
      ownPalettes[kindIndex].insert(obj, own);
    } else {
      if (!palette->userFixed) {
        Levels levels(LumDrawObject::computePalette(n, values));
        if (!levels) return refuseField();
        // A held range (the Jacobian range computed) stays as it is.
        if (!palette->rangeHeld) {
          if (degree > 1)
            levels = refinedLevels(levels.get(), scale, degree, *packed, nbrEntities, valuesPerEntity);
          if (levels && palette->levelsSet)
            levels.reset(LumDrawObject::mergePaletteRanges(
                kind == FieldKind::Solution ? palette->savedLevels : palette->levels, levels.get()));
          if (!levels) return refuseField();
          palette->setLevels(levels.get());
        }
      }
      setFieldPalette(kind, obj, palette);
    }
    buffer->*row.bufferPalette = fieldPalette(kind, obj);
  }

  updateContext();
  const float *v = packed->values;
  buffer->updateTextures(gl, kind == FieldKind::Solution ? n : 0, kind == FieldKind::Solution ? v : nullptr,
                         kind == FieldKind::Jacobian ? n : 0, kind == FieldKind::Jacobian ? v : nullptr,
                         kind == FieldKind::Value ? n : 0, kind == FieldKind::Value ? v : nullptr);
  if (kind == FieldKind::Solution && !vecTriangle && keepLevels && palette) palette->saveLevels();
}

void LumSceneWindow::detachSolution() {
  for (auto it = solutionObjects.cbegin(); it != solutionObjects.cend(); ++it)
    if (LumBufferObject *buffer = buffers.value(it.key(), nullptr)) buffer->solPalette = nullptr;
  solutionAttached = false;
  // The next frame builds the arrows again, from a field attached by then or none.
  resetVectorArrows();
}

void LumSceneWindow::attachData(LumDrawSolution *solution, LumDrawObject *obj, LumDrawPalette *palette,
                                const double *values, int nbrEntities, int valuesPerEntity, bool saveLevels) {
  attachField(0, solution, obj, palette, values, nbrEntities, valuesPerEntity, saveLevels);
}

void LumSceneWindow::attachData(LumDrawJacobian *jacobian, LumDrawObject *obj, LumDrawPalette *palette,
                                const double *values, int nbrEntities, int valuesPerEntity) {
  attachField(1, jacobian, obj, palette, values, nbrEntities, valuesPerEntity, false);
}

void LumSceneWindow::attachData(LumDrawValue *value, LumDrawObject *obj, LumDrawPalette *palette,
                                const double *values, int nbrEntities, int valuesPerEntity) {
  attachField(2, value, obj, palette, values, nbrEntities, valuesPerEntity, false);
}
