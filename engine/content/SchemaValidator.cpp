/*
 * Checks a JSON value against a schema and returns messages for what does not fit; an empty list
 * means that it fits. Check walks value and schema together: it calls itself with a longer pointer
 * for members and elements, and with the same value and pointer for references and combined
 * schemas. The messages go into a list passed down the calls, except that "anyOf" and "if" collect
 * into lists of their own, because there a mismatch is an answer and not yet an error. The root
 * schema serves to look up definitions.
 */
#include "engine/content/SchemaValidator.h"

#include <algorithm>

namespace engine {
namespace {

// These put no condition on a value, so Check passes over them.
const char* const kAnnotations[] = {"$schema", "$defs", "title", "description", "default"};
// Has to stay in step with Check: a name added here without code for it there would be accepted
// and then ignored.
const char* const kKeywords[] = {"type",     "properties", "additionalProperties", "required",
                                 "enum",     "const",      "items",                "minItems",
                                 "maxItems", "minimum",    "maximum",              "minLength",
                                 "$ref",     "allOf",      "anyOf",                "if",
                                 "then",     "else"};

bool HasType(const Json& value, const std::string& type) {
  if (type == "object") return value.is_object();
  if (type == "array") return value.is_array();
  if (type == "string") return value.is_string();
  if (type == "boolean") return value.is_boolean();
  if (type == "null") return value.is_null();
  if (type == "number") return value.is_number();
  if (type == "integer") {
    if (value.is_number_integer()) return true;
    if (value.is_number_float()) {
      const double d = value.get<double>();
      // The cast cuts off the fraction: 3.0 comes back equal and counts as an integer, 3.5 becomes
      // 3 and does not.
      return d == static_cast<double>(static_cast<long long>(d));
    }
    return false;
  }
  return false;
}

// type_name says "number" for integers too; telling them apart lets a message read "expected
// integer, got number" for 1.5.
std::string TypeOf(const Json& value) {
  if (value.is_number_integer()) return "integer";
  if (value.is_number()) return "number";
  return value.type_name();
}

// JSON Schema compares numbers by value, whatever their representation.
bool SameValue(const Json& a, const Json& b) {
  if (a.is_number() && b.is_number()) return a.get<double>() == b.get<double>();
  return a == b;
}

}  // namespace

std::vector<std::string> SchemaValidator::Validate(const Json& value) const {
  std::vector<std::string> errors;
  Check(value, _root, "", errors);
  return errors;
}

// Gives a pointer into the root schema, so nothing is copied, or null with `why` set. For
// "#/$defs/Vector3" it looks up "Vector3" under "$defs".
const Json* SchemaValidator::Resolve(const std::string& ref, std::string& why) const {
  const std::string prefix = "#/$defs/";
  if (ref.rfind(prefix, 0) != 0) {
    why = "only references into $defs are supported: " + ref;
    return nullptr;
  }
  const std::string name = ref.substr(prefix.size());
  auto defs = _root.find("$defs");
  if (defs == _root.end() || !defs->contains(name)) {
    why = "the reference " + ref + " names no definition";
    return nullptr;
  }
  return &(*defs)[name];
}

void SchemaValidator::Check(const Json& value, const Json& schema, const std::string& pointer,
                            std::vector<std::string>& errors) const {
  const std::string at = pointer.empty() ? "(root)" : pointer;
  // In JSON Schema true accepts every value and false none; a boolean has no keywords to go
  // through.
  if (schema.is_boolean()) {
    if (!schema.get<bool>()) errors.push_back(at + ": no value is allowed here");
    return;
  }
  for (auto it = schema.begin(); it != schema.end(); ++it) {
    const std::string& key = it.key();
    if (std::find(std::begin(kAnnotations), std::end(kAnnotations), key) != std::end(kAnnotations)) {
      continue;
    }
    if (std::find(std::begin(kKeywords), std::end(kKeywords), key) == std::end(kKeywords)) {
      // Reported and not just skipped, since a condition that is silently ignored would let wrong
      // values pass.
      errors.push_back(at + ": the schema uses the unsupported keyword \"" + key + "\"");
    }
  }

  // The keywords beside a reference still apply, so the check goes on after it. A definition may
  // lead back to itself as long as each round goes deeper into the value, as that is what ends the
  // recursion.
  if (auto ref = schema.find("$ref"); ref != schema.end()) {
    std::string why;
    if (const Json* target = Resolve(ref->get<std::string>(), why)) {
      Check(value, *target, pointer, errors);
    } else {
      errors.push_back(at + ": " + why);
    }
  }
  if (auto type = schema.find("type"); type != schema.end()) {
    const std::vector<std::string> types =
        type->is_array() ? type->get<std::vector<std::string>>()
                         : std::vector<std::string>{type->get<std::string>()};
    if (std::none_of(types.begin(), types.end(), [&](const auto& t) { return HasType(value, t); })) {
      std::string expected;
      for (const std::string& t : types) expected += (expected.empty() ? "" : " or ") + t;
      errors.push_back(at + ": expected " + expected + ", got " + TypeOf(value));
      return;  // the keywords below assume the type
    }
  }
  if (auto allowed = schema.find("enum"); allowed != schema.end()) {
    if (std::none_of(allowed->begin(), allowed->end(),
                     [&](const Json& v) { return SameValue(v, value); })) {
      errors.push_back(at + ": " + value.dump() + " is not one of " + allowed->dump());
    }
  }
  if (auto constant = schema.find("const"); constant != schema.end() && !SameValue(*constant, value)) {
    errors.push_back(at + ": expected " + constant->dump() + ", got " + value.dump());
  }
  // Both bounds are inclusive: with a minimum of 0, the value 0 passes.
  if (value.is_number()) {
    const double number = value.get<double>();
    if (auto min = schema.find("minimum"); min != schema.end() && number < min->get<double>()) {
      errors.push_back(at + ": " + value.dump() + " is below the minimum " + min->dump());
    }
    if (auto max = schema.find("maximum"); max != schema.end() && number > max->get<double>()) {
      errors.push_back(at + ": " + value.dump() + " is above the maximum " + max->dump());
    }
  }
  if (value.is_string()) {
    if (auto min = schema.find("minLength");
        min != schema.end() && value.get<std::string>().size() < min->get<size_t>()) {
      errors.push_back(at + ": the string is shorter than " + min->dump());
    }
  }
  if (value.is_object()) {
    const Json* properties = nullptr;
    if (auto p = schema.find("properties"); p != schema.end()) properties = &*p;
    if (auto required = schema.find("required"); required != schema.end()) {
      // A missing property has no place of its own, so the message points at the object.
      for (const Json& name : *required) {
        if (!value.contains(name.get<std::string>())) {
          errors.push_back(at + ": the required property \"" + name.get<std::string>() +
                           "\" is missing");
        }
      }
    }
    auto additional = schema.find("additionalProperties");
    for (auto it = value.begin(); it != value.end(); ++it) {
      const std::string child = JsonDocument::Child(pointer, it.key());
      // A property that is not listed goes by "additionalProperties": false refuses it, a schema
      // checks it, true accepts it through the boolean case above, and without the keyword it
      // passes unchecked.
      if (properties && properties->contains(it.key())) {
        Check(it.value(), (*properties)[it.key()], child, errors);
      } else if (additional != schema.end()) {
        if (additional->is_boolean() && !additional->get<bool>()) {
          errors.push_back(child + ": the property \"" + it.key() + "\" is not allowed");
        } else {
          Check(it.value(), *additional, child, errors);
        }
      }
    }
  }
  if (value.is_array()) {
    if (auto min = schema.find("minItems"); min != schema.end() && value.size() < min->get<size_t>()) {
      errors.push_back(at + ": fewer than " + min->dump() + " items");
    }
    if (auto max = schema.find("maxItems"); max != schema.end() && value.size() > max->get<size_t>()) {
      errors.push_back(at + ": more than " + max->dump() + " items");
    }
    if (auto items = schema.find("items"); items != schema.end()) {
      for (size_t i = 0; i < value.size(); ++i) {
        Check(value[i], *items, JsonDocument::Child(pointer, i), errors);
      }
    }
  }
  if (auto all = schema.find("allOf"); all != schema.end()) {
    for (const Json& sub : *all) Check(value, sub, pointer, errors);
  }
  if (auto any = schema.find("anyOf"); any != schema.end()) {
    bool matched = false;
    for (const Json& sub : *any) {
      // Each form gets a fresh list, and one that stays empty means a match. The messages
      // collected here are dropped; if no form fits, a single message stands for them all.
      std::vector<std::string> trial;
      Check(value, sub, pointer, trial);
      if (trial.empty()) {
        matched = true;
        break;
      }
    }
    if (!matched) errors.push_back(at + ": " + value.dump() + " matches none of the allowed forms");
  }
  if (auto condition = schema.find("if"); condition != schema.end()) {
    // Mismatches with the condition only choose the branch and are not reported. If the chosen
    // branch is absent, nothing more is asked of the value; "then" and "else" have no effect
    // without an "if".
    std::vector<std::string> trial;
    Check(value, *condition, pointer, trial);
    const char* branch = trial.empty() ? "then" : "else";
    if (auto next = schema.find(branch); next != schema.end()) Check(value, *next, pointer, errors);
  }
}

}  // namespace engine
