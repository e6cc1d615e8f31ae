#include "game/generation/RunwayGenerator.h"

void RunwayGenerator::Fields(engine::FieldVisitor& v) {
  v("runWayWide", runWayWide);
  v("allRunwayItems", allRunwayItems);
  v("runwayStart", runwayStart);
  v("runwayEnd", runwayEnd);
  v("buildPath", buildPath);
}

void RunwayGenerator::Awake() { instance = this; }

void RunwayGenerator::OnDestroy() {
  if (instance == this) instance = nullptr;
}

// The laying itself arrives with the track builder; until then a build lays nothing.
RunwayGenerator& RunwayGenerator::Generate(const Runway& runway, bool editor) {
  (void)editor;
  currentRunway = &runway;
  Points.clear();
  return *this;
}

engine::Vector3 RunwayGenerator::SetToPosition(engine::Transform* before, engine::Transform& me) const {
  if (!before) return engine::Vector3(0.0f);
  engine::Transform* end = before->Find("end");
  engine::Transform* start = me.Find("start");
  return (end ? end->Position() : before->Position()) - (start ? start->LocalPosition() : engine::Vector3(0.0f));
}

void RunwayGenerator::ScaleTo(engine::Transform& target) const { (void)target; }
