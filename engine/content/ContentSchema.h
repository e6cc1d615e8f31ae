#pragma once

#include "engine/scene/ContentRegistry.h"
#include "engine/content/JsonDocument.h"
#include "engine/content/LayerTable.h"

namespace engine {

// The JSON Schema (draft 2020-12) of one content file, generated from the registry: every
// component type's fields and every record under "$defs", so that an editor completes and
// checks field names. Uses only: type, properties, additionalProperties, required, enum,
// const, items, minItems, maxItems, minimum, maximum, minLength, $ref into $defs, allOf,
// anyOf and if/then (SchemaValidator checks exactly these).
class ContentSchema {
 public:
  // With `layers`, layer fields and masks also list the layer names those layers declare.
  static Json Generate(const ContentRegistry& registry, const LayerTable* layers = nullptr);
};

}  // namespace engine
