/*
 * Passes three angle limits to a field visitor and checks them on waking, each time after the base
 * has handled the shared joint fields.
 */
#include "engine/physics/ConeTwistJoint.h"

#include <algorithm>
#include <tuple>

#include "engine/physics/detail/FieldReport.h"

namespace engine {

void ConeTwistJoint::Fields(FieldVisitor& visitor) {
  Joint::Fields(visitor);
  visitor("swingLimit1", swingLimit1, Range{0, 180});
  visitor("swingLimit2", swingLimit2, Range{0, 180});
  visitor("twistLimit", twistLimit, Range{0, 180});
}

void ConeTwistJoint::Awake() {
  Joint::Awake();
  for (auto [field, value, fallback] : {std::tuple{"swingLimit1", &swingLimit1, 45.0f},
                                        std::tuple{"swingLimit2", &swingLimit2, 45.0f},
                                        std::tuple{"twistLimit", &twistLimit, 20.0f}}) {
    *value = detail::CheckedAtLeast(kTypeName, gameObject(), field, *value, 0.0f, fallback);
    // Too large an angle is cut to 180 and does not take the fallback: a swingLimit1 of 200 is
    // reported and becomes 180, not 45.
    if (*value > 180.0f) {
      detail::ReportField(kTypeName, gameObject(), field, detail::Text(*value), "it is an angle from 0 to 180 degrees",
                          "180");
      *value = 180.0f;
    }
  }
}

}  // namespace engine
