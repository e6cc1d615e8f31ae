#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/content/ContentProblem.h"
#include "engine/content/JsonDocument.h"
#include "engine/scene/Object.h"

namespace engine {

// Where each object and component of a built scene was authored, so that checks run on
// the built scene can point the author at the file, line and field.
class ContentOrigins {
 public:
  struct Origin {
    const JsonDocument* document = nullptr;
    std::string pointer;  // the object's entry, or the component's "fields" object
    std::string path;     // readable: "Runway/Start" or "Level.LevelController"
  };

  void Add(const Object& object, Origin origin);
  // Null for objects that content did not make (copies, generated pieces).
  const Origin* Find(const Object& object) const;

  // A problem at a field of an authored component or object. `field` is a JSON pointer
  // below it ("/levelList/3/obstacleSetting/1"); the place is the deepest part of it that
  // the content writes, and the path reads "Level.LevelController.levelList[3]...".
  ContentProblem ProblemAt(const Object& object, std::string_view field,
                           std::string message) const;

 private:
  std::unordered_map<const Object*, Origin> _origins;
};

}  // namespace engine
