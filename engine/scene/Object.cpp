/*
 * Stops the program when a Ref without a live object is dereferenced.
 */
#include "engine/scene/Object.h"

#include <string>

#include "engine/core/InternalError.h"

namespace engine {

void DereferencedNone(std::string_view typeName) {
  // The std::string is needed because a literal and a string_view have no operator+.
  InternalError::Stop("a handle to a destroyed or missing " + std::string(typeName) +
                      " was dereferenced; test the handle (or use Get()) where the object may be gone");
}

}  // namespace engine
