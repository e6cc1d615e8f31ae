#pragma once

#include "engine/content/Content.h"
#include "engine/content/ContentOrigins.h"
#include "engine/content/ContentProblem.h"
#include "engine/scene/ContentRegistry.h"
#include "engine/scene/Scene.h"

namespace engine {

// Creates the objects and templates of loaded content in a scene: every file's "objects"
// as live objects and its "templates" as templates, then sets every component's fields.
// The scene's physics world takes the content's layer collision matrix.
// An object entry:
//   "id"          optional; unique across all files; references name it
//   "name"        required
//   "tag", "layer" (a layer name or 0..31), "active"
//   "position", "rotation" (Euler degrees), "scale": local values, [x, y, z]
//   "components"  [{"type": "RunwayGenerator", "id": "...", "enabled": true,
//                   "fields": {"runWayWide": 7, ...}}]
//   "children"    object entries
// A reference field holds an id, or an object's id and a path to one of its descendants
// ("piece.straight/end"); an object's id stands for its transform or, for a component
// field, for its first component of that type.
//
// At most kMaxObjects game objects and components are made; past them the content is
// refused with one problem. A scene that carries a WakeReport gets WakeMarkers around
// every component, so that what a component refuses when it wakes is placed in content.
class ContentBuilder {
 public:
  static constexpr size_t kMaxObjects = 100000;

  // Run inside one creation scope of the scene (Scene::Load's builder runs in one) so that
  // every field is set before any component wakes. Collects every problem; a value with a
  // problem keeps its default and an entry that cannot be read is left out. Fills
  // `origins` when given. Never throws.
  static ContentProblems Build(const Content& content, const ContentRegistry& registry,
                               Scene& scene, ContentOrigins* origins = nullptr);
};

}  // namespace engine
