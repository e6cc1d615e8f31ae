/*
 * Logs an error and aborts when a Ref is dereferenced without a live object, so the caller never
 * continues.
 */
#include "engine/scene/Object.h"

#include <cstdlib>
#include <string>

#include "engine/core/Log.h"

namespace engine {

void DereferencedNone(std::string_view typeName) {
  Log::Error("a handle to a destroyed or missing " + std::string(typeName) +
             " was dereferenced; test the handle (or use Get()) where the object may be gone");
  std::abort();
}

}  // namespace engine
