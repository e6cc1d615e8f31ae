#pragma once

#include <string>
#include <vector>

#include "engine/content/JsonDocument.h"

namespace engine {

// Checks a JSON value against a JSON Schema, for the keywords ContentSchema writes: type,
// properties, additionalProperties, required, enum, const, items, minItems, maxItems,
// minimum, maximum, minLength, $ref (into the root's $defs), allOf, anyOf, if/then/else.
// Annotations ($schema, $defs, title, description, default) are skipped; any other keyword
// is reported, so that the generator cannot emit what this does not check.
class SchemaValidator {
 public:
  explicit SchemaValidator(const Json& root) : _root(root) {}

  // One line per violation: "/objects/0/name: expected string, got integer".
  std::vector<std::string> Validate(const Json& value) const;

 private:
  void Check(const Json& value, const Json& schema, const std::string& pointer,
             std::vector<std::string>& errors) const;
  const Json* Resolve(const std::string& ref, std::string& why) const;

  const Json& _root;
};

}  // namespace engine
