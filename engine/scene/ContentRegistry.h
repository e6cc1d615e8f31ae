#pragma once

#include <cassert>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

// Every component type and record that content may name, registered once by name. The
// fields of each come from its own field list (FieldVisitor); nothing here repeats them.
// Names are unique across components and records, since the schema files both under one
// list of definitions.
class ContentRegistry {
 public:
  using ComponentFactory = std::function<std::unique_ptr<Component>()>;
  using RecordFactory = std::function<std::unique_ptr<RecordAccess>()>;

  struct ComponentType {
    std::string name;
    ComponentFactory create;
  };
  struct RecordType {
    std::string name;
    RecordFactory create;  // a default-constructed record that lists its fields
  };

  // T declares ENGINE_COMPONENT(T) and is default-constructible.
  template <class T>
  void AddComponent() {
    AddComponentType(std::string(T::kTypeName), [] { return std::make_unique<T>(); });
  }
  // T is a record (`void Fields(FieldVisitor&)`), named as content and the schema call it.
  template <class T>
  void AddRecord(std::string name) {
    AddRecordType(std::move(name), [] { return std::make_unique<Owned<T>>(); });
  }

  void AddComponentType(std::string name, ComponentFactory create);
  void AddRecordType(std::string name, RecordFactory create);

  // A default-constructed component of a registered type; null when none has that name.
  std::unique_ptr<Component> CreateComponent(std::string_view name) const;
  bool HasComponent(std::string_view name) const;

  // In registration order.
  const std::vector<ComponentType>& Components() const { return _components; }
  const std::vector<RecordType>& Records() const { return _records; }
  std::vector<std::string> ComponentNames() const;

 private:
  template <class T>
  struct Owned final : RecordAccess {
    T value{};
    void Fields(FieldVisitor& visitor) override { value.Fields(visitor); }
  };

  bool NameTaken(std::string_view name) const;

  std::vector<ComponentType> _components;
  std::vector<RecordType> _records;
};

}  // namespace engine
