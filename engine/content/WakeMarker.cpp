/*
 * Reports its origin and side to the scene's WakeReport on Awake and again on OnEnable, and does
 * nothing where the scene has no report.
 */
#include "engine/content/WakeMarker.h"

#include "engine/content/WakeReport.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/Scene.h"

namespace engine {

void WakeMarker::Fields(FieldVisitor& visitor) {
  visitor("origin", origin);
  visitor("after", after);
}

void WakeMarker::Awake() {
  if (WakeReport* report = scene().GetSystem<WakeReport>()) report->Mark(origin, after);
}

void WakeMarker::OnEnable() {
  if (WakeReport* report = scene().GetSystem<WakeReport>()) report->Mark(origin, after);
}

}  // namespace engine
