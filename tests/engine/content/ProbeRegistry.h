#pragma once

#include "engine/scene/ContentRegistry.h"
#include "tests/engine/content/Probe.h"

namespace testing_support {

// The probe types, registered as a game would register its own.
inline const engine::ContentRegistry& ProbeRegistry() {
  static const engine::ContentRegistry registry = [] {
    engine::ContentRegistry r;
    r.AddComponent<Probe>();
    r.AddComponent<Marker>();
    r.AddRecord<ProbeRecord>("ProbeRecord");
    r.AddRecord<ProbeInner>("ProbeInner");
    return r;
  }();
  return registry;
}

}  // namespace testing_support
