#pragma once

#include <unordered_map>

#include "engine/scene/Object.h"

namespace engine {

class Component;

// Maps objects of a copied hierarchy (game objects, transforms, components) to their copies.
using ObjectRemap = std::unordered_map<const Object*, Object*>;

// Copies every field that `source` lists into `target`, which must be of the same type;
// references to objects in `remap` are pointed at their copies, others are kept.
void CopyFields(Component& source, Component& target, const ObjectRemap& remap);

}  // namespace engine
