/*
 * Turns parsed content into live objects and templates of a scene, in two passes. Build sets up
 * the physics world first and then runs a Builder, which walks the documents' entries depth first,
 * makes objects and components, and notes ids, unread fields and inactive objects on the way. Run
 * then reads the noted fields, looking references up in the id table that is complete by then, and
 * finally switches the inactive objects off. Problems are gathered in one capped list shared by
 * both passes, so a bad entry is reported and reading goes on with the next.
 */
#include "engine/content/ContentBuilder.h"

#include <algorithm>
#include <cassert>
#include <map>
#include <unordered_map>

#include "engine/content/FieldReader.h"
#include "engine/content/ValueReader.h"
#include "engine/content/WakeMarker.h"
#include "engine/content/WakeReport.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

// Serves both as the set of accepted keys and as the list the unknown-key message is given, so a
// key newly read in ReadObject has to be added here or it is reported as unknown.
const std::vector<std::string> kObjectKeys = {"id",       "name",     "tag",   "layer",
                                              "active",   "position", "rotation", "scale",
                                              "components", "children"};
const std::vector<std::string> kComponentKeys = {"type", "id", "enabled", "fields"};

struct Declared {
  Object* object;
  const JsonDocument* document;
  std::string pointer;
};

// A component whose fields are set once every object exists, so references resolve.
struct PendingFields {
  Component* component;
  const JsonDocument* document;
  const Json* fields;  // null when the entry has none
  std::string pointer;
  std::string path;
};

class Builder {
 public:
  Builder(const Content& content, const ContentRegistry& registry, Scene& scene,
          ContentOrigins* origins)
      : _content(content), _registry(registry), _scene(scene), _origins(origins),
        _wakes(scene.GetSystem<WakeReport>()) {}

  // Meant for one call, since it moves the problem list out at the end. The order of the steps
  // matters: fields are read from _pending, which the lists fill, and a reference may name an
  // object declared in a later file.
  ContentProblems Run() {
    for (const auto& doc : _content.Documents()) {
      ReadList(*doc, "objects", false);
      ReadList(*doc, "templates", true);
    }
    const FieldReader::Resolver resolve = [this](std::string_view id, std::string& why) {
      return Resolve(id, why);
    };
    static const Json kNoFields = Json::object();
    for (const PendingFields& pending : _pending) {
      FieldReader::Context context{*pending.document, _content.Layers(), resolve, _problems,
                                   pending.component};
      // A component without "fields" is read too, so that a required field is missed.
      FieldReader reader(context, pending.fields ? *pending.fields : kNoFields, pending.pointer,
                         pending.path);
      reader.Read(*pending.component);
    }
    // Resolve stores the index a problem will get, and this class only appends to the list, so the
    // index still finds it here. An id missed three times has uses 3, and its one problem gains
    // "(used 3 times; this is the first)".
    for (const auto& [id, missing] : _missing) {
      // The reader reports a miss as it meets it, unless the list was already full then.
      if (missing.problem >= _problems.size()) continue;
      if (missing.uses > 1) {
        _problems[missing.problem].message +=
            " (used " + std::to_string(missing.uses) + " times; this is the first)";
      }
      if (!_content.Unread().empty()) {
        _problems[missing.problem].message += "; " + Unread() + " did not load and may hold it";
      }
    }
    // Last, so that objects made inactive still had their whole hierarchy built under them.
    for (GameObject* object : _inactive) object->SetActive(false);
    return std::move(_problems);
  }

 private:
  // The files that did not load, a few by name.
  std::string Unread() const {
    constexpr size_t kNamed = 3;
    const std::vector<std::string>& unread = _content.Unread();
    // With five unread files the text names the first three and ends in " and 2 more files"; with
    // two, the min keeps the range inside the list.
    std::vector<std::string> named(unread.begin(), unread.begin() + static_cast<long>(std::min(kNamed, unread.size())));
    std::string text = ValueReader::JoinNames(named);
    if (unread.size() > kNamed) text += " and " + std::to_string(unread.size() - kNamed) + " more files";
    return text;
  }

  void Fail(const JsonDocument& doc, const std::string& pointer, std::string path,
            std::string message) {
    if (ProblemsFull(_problems)) return;
    _problems.push_back(doc.Problem(pointer, std::move(path), std::move(message)));
  }

  void ReadList(const JsonDocument& doc, const char* key, bool templates) {
    auto it = doc.Root().find(key);
    if (it == doc.Root().end()) return;
    const std::string pointer = JsonDocument::Child("", key);
    if (!it->is_array()) {
      Fail(doc, pointer, key, std::string("expected a list of game objects, ") + ValueReader::Got(*it));
      return;
    }
    for (size_t i = 0; i < it->size(); ++i) {
      ReadObject(doc, (*it)[i], JsonDocument::Child(pointer, i),
                 std::string(key) + "[" + std::to_string(i) + "]", "", nullptr, templates);
    }
  }

  // Objects and components share one id table, so neither may take an id the other has. A bad or
  // repeated id costs the entry just its id: the object stays in the scene, and with a repeat,
  // references go on leading to the first holder.
  void Declare(const JsonDocument& doc, const Json& entry, const std::string& pointer,
               const std::string& path, Object& object) {
    auto it = entry.find("id");
    if (it == entry.end()) return;
    const std::string idPointer = JsonDocument::Child(pointer, "id");
    const std::string idPath = path + ".id";
    if (!it->is_string() || it->get<std::string>().empty()) {
      Fail(doc, idPointer, idPath, "expected an id (a non-empty string), " + ValueReader::Got(*it));
      return;
    }
    const std::string id = it->get<std::string>();
    // "door/left" is refused with "door/child" shown as an example; kept as an id it could never
    // be found, because Resolve cuts a reference at its first slash.
    if (id.find('/') != std::string::npos) {
      Fail(doc, idPointer, idPath,
           "an id cannot hold \"/\": references use it to reach children (" +
               ValueReader::Quoted(id.substr(0, id.find('/')) + "/child") + ")");
      return;
    }
    auto [existing, added] = _ids.emplace(id, Declared{&object, &doc, idPointer});
    if (!added) {
      const auto [line, column] = existing->second.document->Locate(existing->second.pointer);
      Fail(doc, idPointer, idPath,
           "the id " + ValueReader::Quoted(id) + " is already used at " +
               existing->second.document->DisplayName() + ":" + std::to_string(line) + ":" +
               std::to_string(column));
    }
  }

  // One more object or component; false past the budget, which is reported once.
  bool Within(const JsonDocument& doc, const std::string& pointer, const std::string& path) {
    // Entries are counted before they are checked, so malformed ones use up the budget too. Entry
    // 100000 passes, entry 100001 adds the one problem, and later ones are turned away silently;
    // the count must keep rising for that.
    if (++_made <= ContentBuilder::kMaxObjects) return true;
    if (_made == ContentBuilder::kMaxObjects + 1) {
      Fail(doc, pointer, path,
           "the content holds more than " + std::to_string(ContentBuilder::kMaxObjects) +
               " game objects and components; nothing past this one is made");
    }
    return false;
  }

  // `label` names the entry when it has no usable name ("objects[2]", "children[0]").
  void ReadObject(const JsonDocument& doc, const Json& entry, const std::string& pointer,
                  const std::string& label, const std::string& parentPath, Transform* parent,
                  bool isTemplate) {
    // Used in messages until a good name is known: the first child of "Road" is
    // "Road/children[0]", and becomes "Road/end" once its name reads as "end".
    const std::string fallback = parentPath.empty() ? label : parentPath + "/" + label;
    if (!Within(doc, pointer, fallback)) return;
    if (!entry.is_object()) {
      Fail(doc, pointer, fallback,
           "expected a game object ({\"name\": ..., \"components\": [...]}), " +
               ValueReader::Got(entry));
      return;
    }
    // An entry with a missing or bad name is still made, so that its components and children are
    // checked and its id can be referred to.
    std::string name = "GameObject";
    std::string path = fallback;
    std::string why;
    if (auto it = entry.find("name"); it == entry.end()) {
      Fail(doc, pointer, fallback, "a game object needs a \"name\"");
    } else if (!ValueReader::String(*it, name, why)) {
      Fail(doc, JsonDocument::Child(pointer, "name"), fallback + ".name", why);
    } else {
      path = parentPath.empty() ? name : parentPath + "/" + name;
    }
    for (auto it = entry.begin(); it != entry.end(); ++it) {
      if (std::find(kObjectKeys.begin(), kObjectKeys.end(), it.key()) == kObjectKeys.end()) {
        Fail(doc, JsonDocument::Child(pointer, it.key()), path + "." + it.key(),
             ValueReader::UnknownKey("key of a game object", it.key(), kObjectKeys));
      }
    }

    // Children get isTemplate through the recursion, so an entry under "templates" is a template
    // down to its last descendant. The object's address may be kept in _ids and _inactive, and has
    // to hold until Run ends.
    GameObject& object =
        isTemplate ? _scene.CreateTemplate(name, parent) : _scene.CreateObject(name, parent);
    if (_origins) _origins->Add(object, {&doc, pointer, path});
    Declare(doc, entry, pointer, path, object);

    // An absent key leaves the object as it was created. The lambdas call a setter only after the
    // value has been read, so a bad value changes nothing and its reason becomes a problem at,
    // say, "Road.scale".
    auto field = [&](const char* key, auto&& read) {
      auto it = entry.find(key);
      if (it == entry.end()) return;
      std::string reason;
      if (!read(*it, reason)) Fail(doc, JsonDocument::Child(pointer, key), path + "." + key, reason);
    };
    field("tag", [&](const Json& j, std::string& reason) {
      std::string tag;
      if (!ValueReader::String(j, tag, reason)) return false;
      object.SetTag(std::move(tag));
      return true;
    });
    field("layer", [&](const Json& j, std::string& reason) {
      int layer = 0;
      if (!ValueReader::Layer(j, _content.Layers(), layer, reason)) return false;
      object.SetLayer(layer);
      return true;
    });
    field("active", [&](const Json& j, std::string& reason) {
      bool active = true;
      if (!ValueReader::Bool(j, active, reason)) return false;
      if (!active) _inactive.push_back(&object);
      return true;
    });
    field("position", [&](const Json& j, std::string& reason) {
      Vector3 v(0.0f);
      if (!ValueReader::Vec3(j, v, reason)) return false;
      object.transform().SetLocalPosition(v);
      return true;
    });
    field("rotation", [&](const Json& j, std::string& reason) {
      Quaternion q = math::Identity();
      if (!ValueReader::Rotation(j, q, reason)) return false;
      object.transform().SetLocalRotation(q);
      return true;
    });
    field("scale", [&](const Json& j, std::string& reason) {
      Vector3 v(1.0f);
      if (!ValueReader::Vec3(j, v, reason)) return false;
      object.transform().SetLocalScale(v);
      return true;
    });

    if (auto it = entry.find("components"); it != entry.end()) {
      const std::string listPointer = JsonDocument::Child(pointer, "components");
      if (!it->is_array()) {
        Fail(doc, listPointer, path + ".components",
             "expected a list of components, " + ValueReader::Got(*it));
      } else {
        std::map<std::string, int> seen;  // components of one type so far, for paths
        for (size_t i = 0; i < it->size(); ++i) {
          ReadComponent(doc, (*it)[i], JsonDocument::Child(listPointer, i), path, i, seen, object);
        }
      }
    }
    if (auto it = entry.find("children"); it != entry.end()) {
      const std::string listPointer = JsonDocument::Child(pointer, "children");
      if (!it->is_array()) {
        Fail(doc, listPointer, path + ".children",
             "expected a list of game objects, " + ValueReader::Got(*it));
      } else {
        for (size_t i = 0; i < it->size(); ++i) {
          ReadObject(doc, (*it)[i], JsonDocument::Child(listPointer, i),
                     "children[" + std::to_string(i) + "]", path, &object.transform(), isTemplate);
        }
      }
    }
  }

  // Makes one component and queues its fields for Run's second pass. Until the type is known,
  // problems are placed by position ("Road.components[2]"); after that by type name.
  void ReadComponent(const JsonDocument& doc, const Json& entry, const std::string& pointer,
                     const std::string& objectPath, size_t index, std::map<std::string, int>& seen,
                     GameObject& object) {
    const std::string label = objectPath + ".components[" + std::to_string(index) + "]";
    if (!Within(doc, pointer, label)) return;
    if (!entry.is_object()) {
      Fail(doc, pointer, label,
           "expected a component ({\"type\": ..., \"fields\": {...}}), " + ValueReader::Got(entry));
      return;
    }
    for (auto it = entry.begin(); it != entry.end(); ++it) {
      if (std::find(kComponentKeys.begin(), kComponentKeys.end(), it.key()) ==
          kComponentKeys.end()) {
        Fail(doc, JsonDocument::Child(pointer, it.key()), label + "." + it.key(),
             ValueReader::UnknownKey("key of a component", it.key(), kComponentKeys));
      }
    }
    auto type = entry.find("type");
    if (type == entry.end() || !type->is_string()) {
      Fail(doc, type == entry.end() ? pointer : JsonDocument::Child(pointer, "type"), label,
           "a component needs a \"type\" (one of " +
               ValueReader::JoinNames(_registry.ComponentNames()) + ")" +
               (type == entry.end() ? "" : ", " + ValueReader::Got(*type)));
      return;
    }
    const std::string typeName = type->get<std::string>();
    std::unique_ptr<Component> made = _registry.CreateComponent(typeName);
    if (!made) {
      Fail(doc, JsonDocument::Child(pointer, "type"), label,
           ValueReader::UnknownKey("component type", typeName, _registry.ComponentNames()));
      return;
    }
    // Counted by type: the first "Light" of an object is "Road.Light" and the second
    // "Road.Light[1]", whatever other components lie between them. An unknown type has returned
    // above and takes no number.
    const int ordinal = seen[typeName]++;
    const std::string path =
        objectPath + "." + typeName + (ordinal > 0 ? "[" + std::to_string(ordinal) + "]" : "");
    // Marker, component, marker: the order of adding is what puts the component between the two.
    // The first marker can get its origin only after the component exists, as Register needs it,
    // and the second copies that origin and sets `after`. Markers bypass Within and so cost no
    // budget.
    WakeMarker* before = _wakes ? &object.AddComponent<WakeMarker>() : nullptr;
    Component& component = object.AddComponent(std::move(made));
    if (_wakes) {
      before->origin = _wakes->Register(component);
      auto& after = object.AddComponent<WakeMarker>();
      after.origin = before->origin;
      after.after = true;
    }
    Declare(doc, entry, pointer, path, component);

    if (auto it = entry.find("enabled"); it != entry.end()) {
      bool enabled = true;
      std::string why;
      if (ValueReader::Bool(*it, enabled, why)) {
        component.SetEnabled(enabled);
      } else {
        Fail(doc, JsonDocument::Child(pointer, "enabled"), path + ".enabled", why);
      }
    }
    const std::string fieldsPointer = JsonDocument::Child(pointer, "fields");
    if (_origins) _origins->Add(component, {&doc, fieldsPointer, path});
    auto fields = entry.find("fields");
    if (fields == entry.end()) {
      _pending.push_back({&component, &doc, nullptr, fieldsPointer, path});
      return;
    }
    // Nothing is queued for a malformed "fields", so the component keeps its defaults and its
    // required fields are not reported missing on top of this problem.
    if (!fields->is_object()) {
      Fail(doc, fieldsPointer, path + ".fields",
           "expected an object of field values, " + ValueReader::Got(*fields));
      return;
    }
    // Points into the document's tree rather than copying the values, so the documents must stay
    // alive and unchanged until Run has read them.
    _pending.push_back({&component, &doc, &*fields, fieldsPointer, path});
  }

  // Splits "piece.straight/end" at index 14 into the id "piece.straight" and the path "end";
  // without a slash the whole reference is the id. Just the first slash splits, so "a/b/c" looks
  // for "b/c" under "a". Returns null on failure, with `why` filled except for repeated misses of
  // one id. It relies on _ids being complete, so it must not run while the lists are still being
  // read.
  Object* Resolve(std::string_view reference, std::string& why) {
    const size_t slash = reference.find('/');
    const std::string id(reference.substr(0, slash));
    auto it = _ids.find(id);
    if (it == _ids.end()) {
      // One problem per missing id, at its first use: a file that did not load would
      // otherwise bury the list under every reference into it.
      auto [missing, first] = _missing.emplace(id, Missing{_problems.size(), 0});
      ++missing->second.uses;
      if (first) why = "no object or component has the id " + ValueReader::Quoted(id);
      return nullptr;
    }
    if (slash == std::string_view::npos) return it->second.object;
    auto* owner = dynamic_cast<GameObject*>(it->second.object);
    if (!owner) {
      why = ValueReader::Quoted(id) + " names a component; a path to a child starts at an object's id";
      return nullptr;
    }
    const std::string_view rest = reference.substr(slash + 1);
    Transform* child = owner->transform().Find(rest);
    if (!child) {
      why = "the object " + ValueReader::Quoted(owner->Name()) + " (id " + ValueReader::Quoted(id) +
            ") has no descendant " + ValueReader::Quoted(rest);
      return nullptr;
    }
    return &child->gameObject();
  }

  const Content& _content;
  const ContentRegistry& _registry;
  Scene& _scene;
  ContentOrigins* _origins;
  // Null when the scene has no WakeReport, and then no markers are added.
  WakeReport* _wakes;
  size_t _made = 0;
  ContentProblems _problems;
  std::unordered_map<std::string, Declared> _ids;
  struct Missing {
    size_t problem;  // the problem FieldReader appends for the first use
    int uses;
  };
  std::unordered_map<std::string, Missing> _missing;
  std::vector<PendingFields> _pending;
  std::vector<GameObject*> _inactive;
};

}  // namespace

ContentProblems ContentBuilder::Build(const Content& content, const ContentRegistry& registry,
                                      Scene& scene, ContentOrigins* origins) {
  // Held in a variable until the function returns, so it outlives Run; as a temporary it would end
  // at this semicolon, before the first object was made.
  auto build = scene.Build();
  // Before any collider joins the world, so that no contact of a pass-through pair is seen,
  // and before any component wakes, so that what code sets then (the level controller's
  // depenetration limit) stands.
  PhysicsWorld& world = PhysicsWorld::Of(scene);
  world.SetLayers(content.Layers().Collisions());
  world.SetSettings(content.Physics());
  return Builder(content, registry, scene, origins).Run();
}

}  // namespace engine
