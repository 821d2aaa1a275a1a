// Helpers shared by the parallel-loop sources.
#pragma once

#include "lummsh/parallel/parallel_loops.h"

#include <array>
#include <cstdint>
#include <utility>

namespace par {

// Holds a pthread mutex for a scope.
class Lock {
public:
  explicit Lock(pthread_mutex_t &m) : m_(m) { pthread_mutex_lock(&m_); }
  ~Lock() { pthread_mutex_unlock(&m_); }
  Lock(const Lock &) = delete;
  Lock &operator=(const Lock &) = delete;

private:
  pthread_mutex_t &m_;
};

template <typename A, size_t> using ArgAt = A;

// Calls a function pointer stored under a generic type with `lead` followed by k extra arguments of type A,
// through the parameter list the function was declared with (k = 1 .. PAR_MAX_ARGS).
template <typename A, typename... Lead> struct ExtraArgCall {
  using Generic = void (*)();
  using Entry = void (*)(Generic, const A *, Lead...);

  template <size_t... I>
  static void CallSeq(Generic fn, const A *a, std::index_sequence<I...>, Lead... lead) {
    using Target = void (*)(Lead..., ArgAt<A, I>...);
    reinterpret_cast<Target>(fn)(lead..., a[I]...);
  }
  template <size_t K> static void Call(Generic fn, const A *a, Lead... lead) {
    CallSeq(fn, a, std::make_index_sequence<K>(), lead...);
  }
  template <size_t... K> static constexpr std::array<Entry, sizeof...(K)> Table(std::index_sequence<K...>) {
    return {{&Call<K + 1>...}};
  }
  // Calls nothing for k outside 1..PAR_MAX_ARGS.
  static void Dispatch(Generic fn, int k, const A *a, Lead... lead) {
    static constexpr auto table = Table(std::make_index_sequence<PAR_MAX_ARGS>());
    if (k >= 1 && k <= PAR_MAX_ARGS) table[k - 1](fn, a, lead...);
  }
};

inline void *ArgToPointer(int64_t v) {
  return reinterpret_cast<void *>(static_cast<intptr_t>(v));
}
inline int64_t PointerToArg(void *p) {
  return static_cast<int64_t>(reinterpret_cast<intptr_t>(p));
}

// Pointer arguments are stored as 64-bit values; this turns them back for the call.
void PointersFromArgs(int count, const int64_t *args, void **out);

// The slot, or null when `set` is outside 1..100 or free.
ParItemSet *UsedSet(ParContext *ctx, int32_t set);

// The next block of a dependency loop that no running block excludes, or null; no statistics, nothing
// released (ParNextBlock does both for a worker that finished its block). Called with the master mutex held.
ParBlock *PickBlock(ParContext *ctx);

// Puts the blocks of a set back in item order (the dependency statistics sort them).
void RestoreItemOrder(ParItemSet *s);

// A pipe with its own copy of the extra arguments; 0 on failure.
int32_t NewPipeWithArgs(ParContext *ctx, ParPipeFn fn, void *arg, int32_t count, const int32_t *ids,
                        int32_t argCount, const int64_t *args, bool pointerArgs);

// Runs a loop with `count` stored arguments passed by value (byRef false) or by reference.
float LaunchWithStoredArgs(ParContext *ctx, int32_t set, int32_t depSet, ParLoopFn fn, int32_t count,
                           const int64_t *args, bool byRef);

} // namespace par
