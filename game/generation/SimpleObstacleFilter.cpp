#include "game/generation/SimpleObstacleFilter.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/generation/ObstacleGenerator.h"
#include "game/generation/RunwayGenerator.h"

float SimpleObstacleFilter::CorrectWidth(float x, float wide) {
  if (x > 0.0f) x -= wide / 2.0f;
  if (x < 0.0f) x += wide / 2.0f;
  return x;
}

bool SimpleObstacleFilter::Evaluate(engine::Transform& target, RunwayGenerator& runway,
                                    ObstacleGenerator& obstacleGenerator) {
  const ObstacleSettingSimple& s = setting;
  const std::string& name = target.gameObject().Name();
  const auto laid = static_cast<int32_t>(runway.Points.size());
  // Content checks catch both at load time; a track built from other data still must not
  // read past what was laid.
  if (s.index < 0 || s.index >= laid) {
    engine::Log::Error("Obstacle \"" + name + "\": index " + std::to_string(s.index) +
                       " names no laid piece (the track has " + std::to_string(laid) +
                       "); it is not placed");
    return false;
  }
  const ::Points& point = runway.Points[static_cast<size_t>(s.index)];
  const auto& markers = point.Lane(s.postion);
  if (markers.empty() || !markers.front()) {
    engine::Log::Error("Obstacle \"" + name + "\": piece " + std::to_string(s.index) +
                       " has no active \"" + ::Points::LaneName(s.postion) +
                       "\" marker; it is not placed");
    return false;
  }
  const engine::Vector3 v = obstacleGenerator.PointsToPoint(point, s.postion, s.index);
  const float x = CorrectWidth(v.x, s.wide);
  target.SetPosition({x + s.offset.x, v.y + s.offset.y, v.z + s.offset.z});
  // Without flip the rotation stays as the object came: the template's, or for a recycled
  // object the one it had when it was given back.
  if (s.flip) target.SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
  return true;
}
