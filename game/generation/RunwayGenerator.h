#pragma once

#include <vector>

#include "engine/path/PathCreator.h"
#include "engine/scene/Behaviour.h"
#include "game/generation/Points.h"
#include "game/generation/Runway.h"
#include "game/generation/RunwayItem.h"

// Lays a level's track: between the start and end sections standing in the scene, `length`
// copies of piece templates drawn with the level seed, each joined by its "start" child to
// the previous piece's "end" child, turned by the headings before it and scaled to the
// track width. Collects each piece's lane markers and can join each lane into a path.
class RunwayGenerator final : public engine::Behaviour {
  ENGINE_COMPONENT(RunwayGenerator)

 public:
  static constexpr const char* kContainerName = "Generated Runway";

  // The widths a track may have (world units): pieces are authored for 30, and scaled.
  static constexpr float kMinWidth = 1.0f;
  static constexpr float kMaxWidth = 30.0f;

  float runWayWide = 7.0f;  // track width in world units, kMinWidth to kMaxWidth
  std::vector<RunwayItem> allRunwayItems;
  engine::Ref<engine::GameObject> runwayStart;
  engine::Ref<engine::GameObject> runwayEnd;
  bool buildPath = false;
  engine::Ref<engine::PathCreator> pathLeftCreator;
  engine::Ref<engine::PathCreator> pathCenterCreator;
  engine::Ref<engine::PathCreator> pathRightCreator;
  // The request of the last Generate, copied: the level list it came from may change.
  Runway currentRunway;
  std::vector<::Points> Points;  // one per laid piece, in laying order
  // What the last Generate laid, in laying order, one entry per Points record: the copy
  // and the index in allRunwayItems of the template it came from (for dumps and tools).
  struct LaidPiece {
    int32_t templateIndex = 0;
    engine::Ref<engine::GameObject> piece;
  };
  std::vector<LaidPiece> laidPieces;

  // The scene's one RunwayGenerator: the last to wake there publishes itself; null once it has gone.
  static RunwayGenerator* instance(const engine::Scene& scene);

  // Lays the track for `runway`. Authoring mode (`editor`) rebuilds the container at once;
  // play mode adds to the container found in the scene, or lays at the scene root without
  // one. With buildPath, a lane with fewer than two markers, or too long to sample, gets no
  // path object (one error-log line) and the rest is built. Values outside their fields'
  // rules (a width, a length) are held to them, with an error-log line each.
  RunwayGenerator& Generate(const Runway& runway, bool editor = false);
  // Where `me` joins `before`: before's "end" child's world position minus me's "start"
  // child's local position; the origin without `before`.
  engine::Vector3 SetToPosition(engine::Transform* before, engine::Transform& me) const;
  // Fits a piece or section authored for width 30 to runWayWide: the floor (child 0) and
  // the local positions of children 1 to 5.
  void ScaleTo(engine::Transform& target) const;

  engine::PathCreator* PathLeftCreator() const { return pathLeftCreator.Get(); }
  engine::PathCreator* PathCenterCreator() const { return pathCenterCreator.Get(); }
  engine::PathCreator* PathRightCreator() const { return pathRightCreator.Get(); }

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;
  void OnDestroy() override;
};
