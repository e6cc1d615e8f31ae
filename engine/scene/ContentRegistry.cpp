/*
 * Stores component and record factories in two vectors, in registration order, and finds entries
 * by comparing names one after another. Both Add functions consult NameTaken, which looks through
 * the two vectors and the reserved names together, so a record cannot share a component's name
 * either. That check is an assert, which makes a free name the caller's duty where asserts are
 * compiled out.
 */
#include "engine/scene/ContentRegistry.h"

#include <algorithm>

namespace engine {
namespace {

// Names the content format itself uses for its definitions in the schema.
constexpr std::string_view kReserved[] = {"GameObject", "ComponentEntry", "Vector2", "Vector3",
                                          "EulerAngles", "LayerMask", "Layer"};

}  // namespace

bool ContentRegistry::NameTaken(std::string_view name) const {
  auto same = [&](const auto& entry) { return entry.name == name; };
  return std::any_of(_components.begin(), _components.end(), same) ||
         std::any_of(_records.begin(), _records.end(), same) ||
         std::find(std::begin(kReserved), std::end(kReserved), name) != std::end(kReserved);
}

void ContentRegistry::AddComponentType(std::string name, ComponentFactory create) {
  // The check has to come before the push, which moves the text out of `name`.
  assert(!NameTaken(name) && "a component type is registered once, under a name of its own");
  _components.push_back({std::move(name), std::move(create)});
}

void ContentRegistry::AddRecordType(std::string name, RecordFactory create) {
  assert(!NameTaken(name) && "a record type is registered once, under a name of its own");
  _records.push_back({std::move(name), std::move(create)});
}

// Runs the stored factory at each call, so every success is a new instance that the caller owns.
std::unique_ptr<Component> ContentRegistry::CreateComponent(std::string_view name) const {
  for (const ComponentType& type : _components) {
    if (type.name == name) return type.create();
  }
  return nullptr;
}

bool ContentRegistry::HasComponent(std::string_view name) const {
  return std::any_of(_components.begin(), _components.end(),
                     [&](const ComponentType& type) { return type.name == name; });
}

std::vector<std::string> ContentRegistry::ComponentNames() const {
  std::vector<std::string> names;
  for (const ComponentType& type : _components) names.push_back(type.name);
  return names;
}

}  // namespace engine
