// Pipes: background tasks on a thread each, started once the pipes they wait for have finished.
//
// Pipe threads poll the finished-pipe bitset under the pipe mutex with 1-millisecond sleeps; at most
// `threads` pipe tasks run at once. Each pipe keeps its own copy of its extra arguments, so pipes created
// back to back never read each other's.
#include "lummsh/parallel/parallel_internal.h"

#include <cstdarg>
#include <cstdlib>
#include <ctime>

using par::Lock;

namespace {

struct ParPipe {
  int32_t id;
  int32_t nbrDeps;
  int32_t deps[PAR_MAX_PIPE_DEPS];
  ParPipeFn fn;
  void *arg;
  int32_t argCount;
  bool pointerArgs; // the extra arguments are pointers (by-reference entry), else int64_t
  int64_t args[PAR_MAX_ARGS];
  pthread_t thread;
  ParContext *ctx;
};

void SleepOneMillisecond() {
  timespec t{0, 1000000};
  nanosleep(&t, nullptr);
}

bool IsFinished(const ParContext *ctx, int32_t id) {
  return ctx->finishedPipes[id / 32] & (1u << (id % 32));
}

// Under the pipe mutex: may the pipe start now?
bool MayStart(const ParPipe *p) {
  const ParContext *ctx = p->ctx;
  if (ctx->pipesRunning >= ctx->threads) return false;
  for (int32_t k = 0; k < p->nbrDeps; k++)
    if (!IsFinished(ctx, p->deps[k])) return false;
  return true;
}

void CallPipe(const ParPipe *p) {
  using Generic = void (*)();
  if (p->argCount == 0) {
    p->fn(p->arg);
  } else if (p->pointerArgs) {
    void *pointers[PAR_MAX_ARGS];
    par::PointersFromArgs(p->argCount, p->args, pointers);
    par::ExtraArgCall<void *>::Dispatch(reinterpret_cast<Generic>(p->fn), p->argCount, pointers);
  } else {
    par::ExtraArgCall<int64_t>::Dispatch(reinterpret_cast<Generic>(p->fn), p->argCount, p->args);
  }
}

} // namespace

void *ParPipeMain(void *arg) {
  ParPipe *p = static_cast<ParPipe *>(arg);
  ParContext *ctx = p->ctx;
  for (;;) {
    {
      Lock lock(ctx->pipeMutex);
      if (MayStart(p)) {
        ctx->pipesRunning++;
        break;
      }
    }
    SleepOneMillisecond();
  }
  CallPipe(p);
  Lock lock(ctx->pipeMutex);
  ctx->finishedPipes[p->id / 32] |= 1u << (p->id % 32);
  ctx->pipesPending--;
  ctx->pipesRunning--;
  free(p);
  return nullptr;
}

namespace par {

int32_t NewPipeWithArgs(ParContext *ctx, ParPipeFn fn, void *arg, int32_t count, const int32_t *ids,
                        int32_t argCount, const int64_t *args, bool pointerArgs) {
  if (!ctx || !fn || count < 0 || count > PAR_MAX_PIPE_DEPS || (count > 0 && !ids)) return 0;
  if (argCount < 0 || argCount > PAR_MAX_ARGS) return 0;
  ParPipe *p = static_cast<ParPipe *>(calloc(1, sizeof(ParPipe)));
  if (!p) return 0;
  p->fn = fn;
  p->arg = arg;
  p->ctx = ctx;
  p->nbrDeps = count;
  p->argCount = argCount;
  p->pointerArgs = pointerArgs;
  for (int32_t k = 0; k < argCount; k++) p->args[k] = args[k];

  Lock lock(ctx->pipeMutex);
  // A pipe may only wait for pipes already created: any other id would never finish.
  bool valid = ctx->pipesCreated < PAR_MAX_PIPES;
  for (int32_t k = 0; k < count && valid; k++) {
    valid = ids[k] >= 1 && ids[k] <= ctx->pipesCreated;
    p->deps[k] = ids[k];
  }
  if (!valid) {
    free(p);
    return 0;
  }
  p->id = ctx->pipesCreated + 1;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  const int rc = pthread_create(&p->thread, &attr, ParPipeMain, p);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    free(p);
    return 0;
  }
  ctx->pipesCreated = p->id;
  ctx->pipesPending++;
  return ctx->pipesCreated;
}

} // namespace par

int32_t ParNewPipe(ParContext *ctx, ParPipeFn fn, void *arg, int32_t count, const int32_t *ids) {
  return par::NewPipeWithArgs(ctx, fn, arg, count, ids, 0, nullptr, false);
}

int32_t ParNewPipeArgs(ParContext *ctx, int32_t count, const int32_t *ids, ParPipeFn fn, int32_t argCount,
                       ...) {
  if (argCount > PAR_MAX_ARGS) return -1;
  int64_t args[PAR_MAX_ARGS];
  va_list ap;
  va_start(ap, argCount);
  for (int32_t k = 0; k < argCount; k++) args[k] = va_arg(ap, int64_t);
  va_end(ap);
  return par::NewPipeWithArgs(ctx, fn, nullptr, count, ids, argCount, args, false);
}

void ParWaitPipes(ParContext *ctx) {
  if (!ctx) return;
  for (;;) {
    int32_t pending;
    {
      Lock lock(ctx->pipeMutex);
      pending = ctx->pipesPending;
    }
    SleepOneMillisecond();
    if (pending == 0) return;
  }
}
