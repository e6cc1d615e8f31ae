#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/content/JsonDocument.h"
#include "engine/content/LayerTable.h"
#include "engine/physics/PhysicsSettings.h"

namespace engine {

// The parsed files of one content folder, the layers and the physics settings they declare: what a scene is
// built from, as often as it is loaded. Read-only once loaded; documents keep their
// addresses for as long as the content lives.
class Content {
 public:
  const std::vector<std::unique_ptr<JsonDocument>>& Documents() const { return _documents; }
  const LayerTable& Layers() const { return _layers; }
  // The physics world's settings; the defaults when no file gives them.
  const PhysicsSettings& Physics() const { return _physics; }
  // Files of the folder that could not be read or parsed (their problems say why).
  const std::vector<std::string>& Unread() const { return _unread; }

 private:
  friend class ContentLoader;
  std::vector<std::unique_ptr<JsonDocument>> _documents;
  LayerTable _layers;
  PhysicsSettings _physics;
  std::vector<std::string> _unread;
};

}  // namespace engine
