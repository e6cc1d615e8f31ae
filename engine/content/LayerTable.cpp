/*
 * Keeps the names of the layers unique, so that a name leads to one layer number and back. An
 * empty string marks a layer without a name, and a separate flag records which layers content has
 * named itself. Find skips the empty ones, and SetName goes through it to refuse a name that is
 * taken.
 */
#include "engine/content/LayerTable.h"

#include <cassert>

#include "engine/content/ValueReader.h"

namespace engine {

LayerTable::LayerTable() {
  _names[0] = "Default";
}

std::optional<int> LayerTable::Find(std::string_view name) const {
  for (int i = 0; i < kCount; ++i) {
    if (!_names[i].empty() && _names[i] == name) return i;
  }
  return std::nullopt;
}

const std::string& LayerTable::Name(int layer) const {
  assert(layer >= 0 && layer < kCount && "layers run from 0 to 31");
  return _names[layer];
}

bool LayerTable::SetName(int layer, std::string name, std::string& why) {
  if (layer < 0 || layer >= kCount) {
    why = "a layer number runs from 0 to 31, got " + std::to_string(layer);
    return false;
  }
  if (name.empty()) {
    why = "a layer needs a name";
    return false;
  }
  // Layer 0 starts out as Default but undeclared, so naming it Default once passes, while giving
  // that name to layer 3 is refused until layer 0 is renamed.
  if (std::optional<int> other = Find(name); other && (*other != layer || _declared[layer])) {
    why = "the layer name " + ValueReader::Quoted(name) + " is already given to layer " + std::to_string(*other);
    return false;
  }
  if (_declared[layer]) {
    why = "layer " + std::to_string(layer) + " is already named " + ValueReader::Quoted(_names[layer]);
    return false;
  }
  _names[layer] = std::move(name);
  _declared[layer] = true;
  return true;
}

std::vector<std::string> LayerTable::Names() const {
  std::vector<std::string> names;
  for (const std::string& name : _names) {
    if (!name.empty()) names.push_back(name);
  }
  return names;
}

}  // namespace engine
