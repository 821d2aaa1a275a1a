// The entry-point guard: no C++ exception leaves a function whose callers check return codes.
#pragma once

#include "lummsh/core/status.h"

#include <exception>
#include <new>

// Runs body() and returns what it returns; an exception from it (memory running out in a container, most
// often) becomes LUM_FAILURE with the status set instead of leaving the entry point.
template <typename Body> int lum_Guard(LumStatus *status, Body &&body) {
  try {
    return body();
  } catch (const std::bad_alloc &) {
    lum_SetStatus(status, "Not enough memory\n");
  } catch (const std::exception &error) {
    lum_SetStatus(status, "Internal error: %s\n", error.what());
  } catch (...) {
    lum_SetStatus(status, "Internal error\n");
  }
  return LUM_FAILURE;
}

// The same for an entry point without a status: an exception from body() prints
// "  ## ERROR: not enough memory in <function>" and gives the function's documented failure value.
template <typename Result, typename Body>
Result lum_GuardValue(const char *function, Result failure, Body &&body) {
  try {
    return body();
  } catch (...) {
    lum_Printf("  ## ERROR: not enough memory in %s\n", function);
  }
  return failure;
}
