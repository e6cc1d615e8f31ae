#pragma once

#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/scene/FieldRules.h"

namespace engine {
class GameObject;
}

namespace engine::detail {

// Checks of UI values as components wake. Content that breaks a field's own rule (a range
// beside the field) never loads; values that code set are held to those rules here, and
// the rules between fields, which no single field can say, are checked beside them. A
// broken one is reported in the error log, naming the component, the object's path and the
// field (`UiRect on "Start Screen/Play": field "anchorMax" is [0.1, 0.2]; no part of it may
// be below anchorMin's, which is [0.5, 0.2]. Using [0.5, 0.2].`), and replaced.

// "UiPanel on \"Start Screen/Play\"": who the rule lines name.
std::string UiWho(std::string_view type, const GameObject& object);

template <class C>
void EnforceUiFields(C& component, std::string_view type) {
  FieldRules::Enforce(component, UiWho(type, component.gameObject()));
}

Vector2 CheckedFinite(std::string_view type, const GameObject& object, std::string_view field,
                      Vector2 value);
// Reports a value that breaks `rule` and the value used instead, in the form above.
void ReportUiField(std::string_view type, const GameObject& object, std::string_view field,
                   const std::string& value, const std::string& rule,
                   const std::string& replacement);
std::string UiText(Vector2 value);

}  // namespace engine::detail
