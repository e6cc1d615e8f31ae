/*
 * Fills a component's or record's fields from one JSON object by letting the target drive: its
 * Fields method calls back one visitor method for each field, and that method looks the name up,
 * checks the value and stores it. A stack of scopes says which object or list element is being
 * read; Record and List push a scope, hand control back to the target and pop it afterwards.
 * Lookup also notes the names asked for, so the check for unknown keys can run only once the
 * target has visited all its fields. Problems go to the list in the context and reading carries on
 * with the next field.
 */
#include "engine/content/FieldReader.h"

#include <algorithm>
#include <cassert>

#include "engine/content/ValueReader.h"
#include "engine/scene/GameObject.h"

namespace engine {

// The context is kept by reference, so it must outlive the reader. The scope pushed here stays at
// the bottom of the stack for the reader's whole life.
FieldReader::FieldReader(const Context& context, const Json& fields, std::string pointer,
                         std::string path)
    : _context(context) {
  assert(fields.is_object() && "the caller checks that fields are an object");
  _scopes.push_back({&fields, false, std::move(pointer), std::move(path), {}});
}

// The result holds its own copies of pointer and path, so it stays usable when a later push moves
// the scopes. With the scope path "Level.Spawner" and the name "seed", the path becomes
// "Level.Spawner.seed" and the pointer gains "/seed".
FieldReader::Found FieldReader::Lookup(std::string_view name) {
  Scope& scope = _scopes.back();
  if (scope.element) {
    assert(name.empty() && "a list element is visited under the name \"\"");
    return {scope.value, scope.pointer, scope.path};
  }
  // Noted before the search, so that fields the content leaves out are also among the names handed
  // to the unknown-key message.
  scope.declared.emplace_back(name);
  auto it = scope.value->find(name);
  if (it == scope.value->end()) return {};
  std::string path = scope.path.empty() ? std::string(name) : scope.path + "." + std::string(name);
  return {&*it, JsonDocument::Child(scope.pointer, name), std::move(path)};
}

// Once the list is full the message is dropped, but callers still return without storing the
// value.
void FieldReader::Fail(const Found& at, std::string message) {
  if (ProblemsFull(_context.problems)) return;
  _context.problems.push_back(_context.document.Problem(at.pointer, at.path, std::move(message)));
}

// A left-out field has no place in the text, so the line and column are those of the enclosing
// object while the path still names the field.
void FieldReader::FailMissing(std::string_view name, std::string message) {
  if (ProblemsFull(_context.problems)) return;
  const Scope& scope = _scopes.back();
  std::string path = scope.element || name.empty()
                         ? scope.path
                         : (scope.path.empty() ? std::string(name) : scope.path + "." + std::string(name));
  _context.problems.push_back(_context.document.Problem(scope.pointer, std::move(path), std::move(message)));
}


// Must run while the object's scope is still on top and after its fields were visited; run
// earlier, it would report valid keys as unknown.
void FieldReader::ReportUnknownKeys() {
  const Scope& scope = _scopes.back();
  if (scope.element) return;
  for (auto it = scope.value->begin(); it != scope.value->end() && !ProblemsFull(_context.problems);
       ++it) {
    const std::string& key = it.key();
    if (std::find(scope.declared.begin(), scope.declared.end(), key) != scope.declared.end()) {
      continue;
    }
    std::string path = scope.path.empty() ? key : scope.path + "." + key;
    _context.problems.push_back(_context.document.Problem(
        JsonDocument::Child(scope.pointer, key), std::move(path),
        ValueReader::UnknownKey("field", key, scope.declared)));
  }
}

// The callable stores the value itself, or returns false with the reason filled in. A required
// field must be written in the content here, whatever default it holds; String, Reference and List
// instead accept a default that is not empty.
template <class ReadValue>
void FieldReader::Simple(std::string_view name, ReadValue&& read) {
  const bool required = Rule().required;
  Found found = Lookup(name);
  if (!found.value) {
    if (required) FailMissing(name, "this field is required: give it a value");
    return;
  }
  std::string why;
  if (!read(*found.value, why)) Fail(found, std::move(why));
}

void FieldReader::Bool(std::string_view name, bool& value) {
  Simple(name, [&](const Json& j, std::string& why) { return ValueReader::Bool(j, value, why); });
}

void FieldReader::Int(std::string_view name, int32_t& value) {
  const FieldRule rule = NumberRule();
  Simple(name, [&](const Json& j, std::string& why) {
    // The rule first: its bounds say more than the 32-bit range does.
    if (j.is_number() && !rule.Admits(j.get<double>())) {
      why = "expected an integer " + ValueReader::Bounds(rule) + ", " + ValueReader::Got(j);
      return false;
    }
    // Values that are not numbers skip the rule above and get their message here.
    return ValueReader::Int(j, value, why);
  });
}

void FieldReader::Float(std::string_view name, float& value) {
  const FieldRule rule = NumberRule();
  Simple(name, [&](const Json& j, std::string& why) {
    // Tested as a double, before the value is narrowed to float.
    if (j.is_number() && !rule.Admits(j.get<double>())) {
      why = "expected a number " + ValueReader::Bounds(rule) + ", " + ValueReader::Got(j);
      return false;
    }
    return ValueReader::Float(j, value, why);
  });
}

void FieldReader::String(std::string_view name, std::string& value) {
  const bool required = Rule().required;
  Found found = Lookup(name);
  if (!found.value) {
    if (required && value.empty()) FailMissing(name, "this field is required: give it a non-empty string");
    return;
  }
  // Read into a local first, so that an empty string refused for a required field does not wipe
  // the default. An optional field does accept "".
  std::string read;
  std::string why;
  if (!ValueReader::String(*found.value, read, why)) {
    Fail(found, std::move(why));
  } else if (required && read.empty()) {
    Fail(found, "expected a non-empty string (the field is required), got \"\"");
  } else {
    value = std::move(read);
  }
}

template <class Vector>
void FieldReader::Numbers(std::string_view name, Vector& value,
                          bool (*read)(const Json&, Vector&, std::string&), const char* shape) {
  const FieldRule rule = NumberRule();
  Simple(name, [&](const Json& j, std::string& why) {
    // Works on a copy so the vector changes as a whole or not at all: with a maximum of 10, [1, 5,
    // 20] fails at its third number and the first two are not stored either.
    Vector v = value;
    if (!read(j, v, why)) return false;
    for (int i = 0; i < Vector::length(); ++i) {
      if (!rule.Admits(v[i])) {
        why = std::string("expected ") + shape + " with every number " + ValueReader::Bounds(rule) +
              ", got " + ValueReader::Shown(j);
        return false;
      }
    }
    value = v;
    return true;
  });
}

void FieldReader::Vec2(std::string_view name, Vector2& value) {
  Numbers(name, value, &ValueReader::Vec2, "[x, y]");
}

void FieldReader::Vec3(std::string_view name, Vector3& value) {
  Numbers(name, value, &ValueReader::Vec3, "[x, y, z]");
}

void FieldReader::Quat(std::string_view name, Quaternion& value) {
  Simple(name,
         [&](const Json& j, std::string& why) { return ValueReader::Rotation(j, value, why); });
}

void FieldReader::Mask(std::string_view name, LayerMask& value) {
  Simple(name, [&](const Json& j, std::string& why) {
    return ValueReader::Mask(j, _context.layers, value, why);
  });
}

void FieldReader::Enum(std::string_view name, int32_t& value, std::span<const EnumEntry> entries) {
  Simple(name, [&](const Json& j, std::string& why) {
    return ValueReader::Enum(j, entries, value, why);
  });
}

void FieldReader::Reference(std::string_view name, RefAccess& ref) {
  const FieldRule rule = Rule();
  Found found = Lookup(name);
  const std::string target(ref.TargetTypeName());
  if (!found.value) {
    if (rule.required && !ref.Get()) {
      FailMissing(name, "this field is required: give it the id of " + ValueReader::WithArticle(target));
    }
    return;
  }
  const Json& value = *found.value;
  if (value.is_null()) {
    if (rule.required) {
      Fail(found, "expected the id of " + ValueReader::WithArticle(target) +
                      " (the field is required), got null");
      return;
    }
    // A written null clears a reference that was set by default, whereas leaving the field out
    // keeps it.
    ref.Set(nullptr);
    return;
  }
  if (!value.is_string()) {
    Fail(found, "expected the id of " + ValueReader::WithArticle(target) + " (a string) or null, " +
                    ValueReader::Got(value));
    return;
  }
  const std::string id = value.get<std::string>();
  std::string why;
  Object* object = _context.resolve(id, why);
  if (!object) {
    if (!why.empty()) Fail(found, std::move(why));
    return;
  }
  // Tested before Set, so a refused target never reaches the field. Without an owner there is
  // nothing to compare with and the rule is skipped.
  if (rule.copied && _context.owner && HoldsOwner(*object)) {
    const std::string type(_context.owner->TypeName());
    Fail(found, ValueReader::Quoted(id) + " holds this " + type + " itself: every copy would copy the " +
                    type + " and everything it made so far; name a template outside it");
    return;
  }
  // Set refuses an object of the wrong type; the rest only works out what the id did name, to word
  // the message.
  if (!ref.Set(object)) {
    if (auto* component = dynamic_cast<Component*>(object)) {
      Fail(found, ValueReader::Quoted(id) + " names the " + std::string(component->TypeName()) + " of \"" +
                      component->gameObject().Name() + "\", not " + ValueReader::WithArticle(target));
    } else {
      // Past the Component test the object must be a GameObject or a Transform, because the
      // static_cast to Transform is unchecked.
      const GameObject& owner = dynamic_cast<GameObject*>(object)
                                    ? static_cast<GameObject&>(*object)
                                    : static_cast<Transform&>(*object).gameObject();
      Fail(found, ValueReader::Quoted(id) + " names the object \"" + owner.Name() + "\", which has no " + target + " on it");
    }
  }
}

// A left-out record is not visited at all, so its fields keep their defaults and required fields
// inside it are not asked for.
void FieldReader::Record(std::string_view name, RecordAccess& record) {
  Found found = Lookup(name);
  if (!found.value) return;
  if (!found.value->is_object()) {
    Fail(found, "expected an object of fields, " + ValueReader::Got(*found.value));
    return;
  }
  // From here the record's own fields resolve against this nested object, until the pop restores
  // the enclosing one.
  _scopes.push_back({found.value, false, found.pointer, found.path, {}});
  record.Fields(*this);
  ReportUnknownKeys();
  _scopes.pop_back();
}

void FieldReader::List(std::string_view name, ListAccess& list) {
  const bool required = Rule().required;
  Found found = Lookup(name);
  if (!found.value) {
    if (required && list.Size() == 0) FailMissing(name, "this field is required: give it at least one entry");
    return;
  }
  if (!found.value->is_array()) {
    Fail(found, "expected a list, " + ValueReader::Got(*found.value));
    return;
  }
  const Json& array = *found.value;
  // Checked before Resize, so an oversized list costs no memory in the target.
  if (array.size() > kMaxListLength) {
    Fail(found, "a list of " + std::to_string(array.size()) + " entries, more than the " +
                    std::to_string(kMaxListLength) + " a field holds");
    return;
  }
  if (required && array.empty()) {
    Fail(found, "expected at least one entry (the field is required), got an empty list");
    return;
  }
  list.Resize(array.size());
  for (size_t i = 0; i < array.size(); ++i) {
    // Entry 3 of "levelList" gets a pointer ending in "/levelList/3" and a path ending in
    // "levelList[3]". When the entry is a record, Record pushes a further scope for its keys on
    // top of this one.
    _scopes.push_back({&array[i], true, JsonDocument::Child(found.pointer, i),
                       found.path + "[" + std::to_string(i) + "]", {}});
    list.VisitElement(*this, i);
    _scopes.pop_back();
  }
}

// Reads the owner without a null test, so callers check it first. For an owner on "Runway/Start",
// the target "Runway" gives true and its sibling "Runway/End" false.
bool FieldReader::HoldsOwner(const Object& target) const {
  const GameObject* object = nullptr;
  if (const auto* go = dynamic_cast<const GameObject*>(&target)) object = go;
  else if (const auto* t = dynamic_cast<const Transform*>(&target)) object = &t->gameObject();
  else if (const auto* c = dynamic_cast<const Component*>(&target)) object = &c->gameObject();
  return object && _context.owner->gameObject().transform().IsChildOf(object->transform());
}

}  // namespace engine
