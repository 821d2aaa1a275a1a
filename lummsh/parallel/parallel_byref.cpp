// By-reference entries of the loop library: every value, the context handle included, passed by address.
// A null address is taken as a failed call.
#include "lummsh/parallel/parallel_internal.h"

#include <cstdarg>

namespace {

// A null handle address becomes a null context, which is passed on to the wrapped call unchanged.
ParContext *Deref(ParContext **ctx) {
  return ctx ? *ctx : nullptr;
}

// Reads `count` pointers from a va_list into the 64-bit argument store.
void ReadPointers(va_list ap, int32_t count, int64_t *args) {
  // va_arg reads every argument as void *, so callers must pass pointers. Each one is widened
  // through intptr_t to 64 bits.
  for (int32_t k = 0; k < count; k++) args[k] = par::PointerToArg(va_arg(ap, void *));
}

} // namespace

// A null count gives a null context without calling ParInit.
ParContext *ParInitByRef(const int32_t *n) {
  return n ? ParInit(*n) : nullptr;
}

void ParStopByRef(ParContext **ctx) {
  ParStop(Deref(ctx));
}

int32_t ParNewItemSetByRef(ParContext **ctx, const int32_t *n) {
  return n ? ParNewItemSet(Deref(ctx), *n) : 0;
}

void ParFreeItemSetByRef(ParContext **ctx, const int32_t *set) {
  if (set) ParFreeItemSet(Deref(ctx), *set);
}

int32_t ParBeginDependenciesByRef(ParContext **ctx, const int32_t *set, const int32_t *depSet) {
  return set && depSet ? ParBeginDependencies(Deref(ctx), *set, *depSet) : 0;
}

int32_t ParAddDependencyByRef(ParContext **ctx, const int32_t *i, const int32_t *j) {
  return i && j ? ParAddDependency(Deref(ctx), *i, *j) : 0;
}

int32_t ParEndDependenciesByRef(ParContext **ctx, float *stats) {
  return ParEndDependencies(Deref(ctx), stats);
}

float ParLaunchLoopByRef(ParContext **ctx, const int32_t *set, const int32_t *depSet, ParLoopFn fn,
                         const int32_t *count, ...) {
  // Returns -1 before va_start for any missing address or a count outside 0..PAR_MAX_ARGS, because
  // args holds only PAR_MAX_ARGS values.
  if (!set || !depSet || !count || *count < 0 || *count > PAR_MAX_ARGS) return -1.0f;
  int64_t args[PAR_MAX_ARGS];
  va_list ap;
  va_start(ap, count);
  ReadPointers(ap, *count, args);
  va_end(ap);
  // true makes LaunchWithStoredArgs pass the stored arguments by reference.
  return par::LaunchWithStoredArgs(Deref(ctx), *set, *depSet, fn, *count, args, true);
}

int32_t ParMemClearByRef(ParContext **ctx, void *area, const uint64_t *size) {
  return size ? ParMemClear(Deref(ctx), area, *size) : 0;
}

void ParGetInfoByRef(ParContext **ctx, int32_t *threads, int32_t *sets) {
  ParGetInfo(Deref(ctx), threads, sets);
}

int32_t ParNewPipeByRef(ParContext **ctx, const int32_t *count, const int32_t *ids, ParPipeFn fn,
                        const int32_t *argCount, ...) {
  // The return codes differ: a null address or a negative count gives 0, while a count above
  // PAR_MAX_ARGS gives -1.
  if (!count || !argCount) return 0;
  if (*argCount > PAR_MAX_ARGS) return -1;
  if (*argCount < 0) return 0;
  int64_t args[PAR_MAX_ARGS];
  va_list ap;
  va_start(ap, argCount);
  ReadPointers(ap, *argCount, args);
  va_end(ap);
  // The null generic argument leaves the pipe with only its copy of the pointer arguments, which
  // true marks as pointers.
  return par::NewPipeWithArgs(Deref(ctx), fn, nullptr, *count, ids, *argCount, args, true);
}

void ParWaitPipesByRef(ParContext **ctx) {
  ParWaitPipes(Deref(ctx));
}

int32_t ParGetNumberOfCoresByRef() {
  return ParGetNumberOfCores();
}

double ParGetWallClockByRef() {
  return ParGetWallClock();
}
