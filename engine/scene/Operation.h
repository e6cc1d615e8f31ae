#pragma once

#include <string_view>

namespace engine {

class Component;

namespace detail {
template <class Method>
struct OperationClass;
template <class C>
struct OperationClass<void (C::*)()> {
  using type = C;
};
}  // namespace detail

// One operation of a component type that content may bind to an event (EventHandler): a
// name and the parameterless call it stands for. A type lists its operations once, in its
// IOperations::Operations:
//   static constexpr engine::Operation kOperations[] = {
//       engine::Operation::Of<&InjuredPerson::Fall>("Fall")};
struct Operation {
  std::string_view name;
  void (*call)(Component& component) = nullptr;

  template <auto Method>
  static constexpr Operation Of(std::string_view name) {
    using C = typename detail::OperationClass<decltype(Method)>::type;
    return {name, [](Component& component) { (static_cast<C&>(component).*Method)(); }};
  }
};

}  // namespace engine
