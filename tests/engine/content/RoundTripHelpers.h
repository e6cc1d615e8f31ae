#pragma once

#include <string>
#include <unordered_map>

#include "engine/content/FieldReader.h"
#include "engine/content/FieldWriter.h"
#include "engine/content/JsonDocument.h"
#include "engine/content/LayerTable.h"

namespace testing_support {

// Names objects for a FieldWriter and resolves the names back for a FieldReader, so that
// fields can be written and read again without a content file.
class ObjectNames {
 public:
  engine::Json Name(const engine::Object* object) {
    if (!object) return nullptr;
    auto [it, added] = _ids.emplace(object, "object " + std::to_string(_ids.size()));
    if (added) _objects[it->second] = const_cast<engine::Object*>(object);
    return it->second;
  }
  engine::Object* Resolve(std::string_view id, std::string& why) const {
    auto it = _objects.find(std::string(id));
    if (it == _objects.end()) {
      why = "unnamed " + std::string(id);
      return nullptr;
    }
    return it->second;
  }

 private:
  std::unordered_map<const engine::Object*, std::string> _ids;
  std::unordered_map<std::string, engine::Object*> _objects;
};

// Numbers equal within `tolerance`; everything else exactly, keys in order.
inline bool NearlyEqual(const engine::Json& a, const engine::Json& b, double tolerance = 1e-3) {
  if (a.is_number() && b.is_number()) return std::abs(a.get<double>() - b.get<double>()) <= tolerance;
  if (a.type() != b.type() || a.size() != b.size()) return false;
  if (a.is_object()) {
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
      if (ia.key() != ib.key() || !NearlyEqual(ia.value(), ib.value(), tolerance)) return false;
    }
    return true;
  }
  if (a.is_array()) {
    for (size_t i = 0; i < a.size(); ++i) {
      if (!NearlyEqual(a[i], b[i], tolerance)) return false;
    }
    return true;
  }
  return a == b;
}

// Writes `source`'s fields, reads them into `target` through the content reader, and
// returns what was written; problems of the read go to `problems`.
template <class T>
engine::Json WriteAndReadBack(T& source, T& target, ObjectNames& names,
                              engine::ContentProblems& problems) {
  engine::FieldWriter writer([&](const engine::Object* o) { return names.Name(o); });
  const engine::Json written = writer.Write(source);
  auto doc = engine::JsonDocument::Parse(written.dump(), "written.json", problems);
  if (!doc) return written;
  const engine::LayerTable layers;
  const engine::FieldReader::Resolver resolve = [&](std::string_view id, std::string& why) {
    return names.Resolve(id, why);
  };
  engine::FieldReader::Context context{*doc, layers, resolve, problems};
  engine::FieldReader reader(context, doc->Root(), "", "");
  reader.Read(target);
  return written;
}

}  // namespace testing_support
