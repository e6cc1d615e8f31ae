#pragma once

#include <functional>
#include <string>

namespace engine {

// Where load-time checks report a fault in a component's authored fields: `field` is a JSON
// pointer below the component's fields ("/tracks/2/rotations/1/time"), `message` says what
// is wrong and how to put it right. Runtime code passes none and copes with the fault.
using FieldIssues = std::function<void(const std::string& field, const std::string& message)>;

}  // namespace engine
