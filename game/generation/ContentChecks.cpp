/*
 * Checks freshly loaded content for mistakes that would spoil the building of a level, and returns
 * them as a list of problems tied to their origins. For each LevelController in the scene the
 * Checker tests the level index and the loop, then the track piece templates, then each level's
 * obstacles. Finding a lane marker needs a real track, so CheckLevel has the RunwayGenerator lay
 * the level and reads the generator's Points. This changes the scene, and it happens only when
 * CheckPieces found the pieces sound. The engine's own checks follow.
 */
#include "game/generation/ContentChecks.h"

#include <string>
#include <vector>

#include "engine/animation/AnimationChecks.h"
#include "engine/content/ValueReader.h"
#include "engine/core/Log.h"
#include "engine/particles/ParticleChecks.h"
#include "game/flow/LevelController.h"
#include "game/generation/RunwayGenerator.h"

using engine::ContentOrigins;
using engine::ContentProblems;
using engine::GameObject;
using engine::Transform;

namespace Helper {
namespace {

// A track piece and both sections: the floor and children 1 to 5 follow the track width.
constexpr int kScaledChildren = 6;

// Names a level in messages by its index from 0, one less than the number on the start screen, and
// adds the quoted name unless it is empty.
std::string LevelLabel(size_t index, const LevelItem& level) {
  std::string label = "level " + std::to_string(index);
  if (!level.levelname.empty()) label += " (" + engine::ValueReader::Quoted(level.levelname) + ")";
  return label;
}

// Looks one level deep only: a child of that name nested further down does not count.
bool HasDirectChild(const Transform& parent, const char* name) {
  for (const Transform* child : parent.Children()) {
    if (child->gameObject().Name() == name) return true;
  }
  return false;
}

// Holds the state of a single pass: the checks add to _problems as they go, and Run hands the list
// over at the end.
class Checker {
 public:
  Checker(engine::Scene& scene, const ContentOrigins& origins) : _scene(scene), _origins(origins) {}

  ContentProblems Run() {
    std::vector<LevelController*> controllers;
    for (Transform* root : _scene.Roots()) {
      // Inactive objects are searched too, so a controller that is switched off in the content is
      // still checked.
      root->gameObject().GetComponentsInChildren(controllers, /*includeInactive*/ true);
    }
    for (LevelController* controller : controllers) CheckController(*controller);
    // Moves the list out of the member, so Run is meant to be called once for each Checker.
    return std::move(_problems);
  }

 private:
  void Add(const engine::Object& at, const std::string& field, std::string message) {
    // The field is a path inside the object, such as /levelList/2/obstacleSetting/0, which the
    // origins combine with the object to place the problem.
    _problems.push_back(_origins.ProblemAt(at, field, std::move(message)));
  }

  void CheckController(LevelController& controller) {
    const auto count = static_cast<int32_t>(controller.levelList.size());
    if (count == 0) return;  // the field's rule reports it
    // Without deleteAll the stored index replaces the authored one when the controller
    // wakes, and the build copes with a stored index past the list itself.
    if (controller.deleteAll && (controller.levelIndex < 0 || controller.levelIndex >= count)) {
      // With 3 levels an index of 3 is reported, as they run from 0 to 2.
      Add(controller, "/levelIndex",
          "the first level to play is " + std::to_string(controller.levelIndex) +
              ", but the levels run from 0 to " + std::to_string(count - 1));
    }
    // With passLevelOne the loop skips index 0, and a list of one has no index 1 to go on to.
    if (count == 1 && controller.loopLevel && controller.passLevelOne) {
      Add(controller, "/passLevelOne",
          "after the only level the loop continues at level 1, which does not exist: add a "
          "level or set passLevelOne to false");
    }
    RunwayGenerator* map = controller.map.Get();
    if (!map) return;  // the field's rule reports it

    // Checked once for each controller, as its levels all draw on the same piece templates.
    const bool piecesSound = CheckPieces(*map, controller);
    for (size_t i = 0; i < controller.levelList.size(); ++i) {
      CheckLevel(controller, i, *map, piecesSound);
    }
  }

  // Whether the generator's pieces and sections can be laid.
  bool CheckPieces(RunwayGenerator& map, LevelController& controller) {
    // Cleared by a null piece, a piece that lacks a part, or an empty list of pieces. The loop
    // still goes on, so one run reports each faulty piece.
    bool sound = true;
    for (size_t i = 0; i < map.allRunwayItems.size(); ++i) {
      const std::string field = "/allRunwayItems/" + std::to_string(i) + "/obj";
      GameObject* piece = map.allRunwayItems[i].obj.Get();
      if (!piece) {  // the field's rule reports it
        sound = false;
        continue;
      }
      const Transform& t = piece->transform();
      // Gathers what a piece lacks into one message, so a template with several gaps gives one
      // problem instead of several.
      std::vector<std::string> missing;
      if (t.ChildCount() < kScaledChildren) {
        missing.push_back("the floor and five more direct children (it has " +
                          std::to_string(t.ChildCount()) + ")");
      }
      if (!HasDirectChild(t, "start")) missing.push_back("a direct child \"start\"");
      if (!HasDirectChild(t, "end")) missing.push_back("a direct child \"end\"");
      if (!missing.empty()) {
        std::string text;
        // Puts a comma before each entry but the first.
        for (size_t m = 0; m < missing.size(); ++m) text += (m ? ", " : "") + missing[m];
        Add(map, field, "the track piece \"" + piece->Name() + "\" lacks " + text);
        sound = false;
      }
    }
    // The start section is optional here: a null one is passed over, and only one that is set must
    // have enough children.
    if (GameObject* start = map.runwayStart.Get(); start && start->transform().ChildCount() < kScaledChildren) {
      Add(map, "/runwayStart",
          "the start section \"" + start->Name() + "\" needs the floor and five more direct "
          "children (it has " + std::to_string(start->transform().ChildCount()) + ")");
    }
    if (GameObject* end = map.runwayEnd.Get()) {
      if (end->transform().ChildCount() < kScaledChildren) {
        Add(map, "/runwayEnd",
            "the end section \"" + end->Name() + "\" needs the floor and five more direct "
            "children (it has " + std::to_string(end->transform().ChildCount()) + ")");
      }
      // The end section follows the last piece, so it needs a "start" to join by, but unlike a
      // piece it needs no "end".
      if (!HasDirectChild(end->transform(), "start")) {
        Add(map, "/runwayEnd",
            "the end section \"" + end->Name() + "\" needs a direct child \"start\" to join "
            "the last piece");
      }
    }
    if (map.allRunwayItems.empty()) {
      for (size_t i = 0; i < controller.levelList.size(); ++i) {
        const LevelItem& level = controller.levelList[i];
        // An empty list matters only to a level that lays pieces; a length of 0 or less asks for
        // none.
        if (level.map.length > 0) {
          Add(map, "/allRunwayItems",
              "there are no track pieces, but " + LevelLabel(i, level) + " lays " +
                  std::to_string(level.map.length));
          // One report is enough, as the missing pieces are a single mistake of the generator,
          // however many levels suffer from it.
          break;
        }
      }
      // Set even if no level asks for pieces, since without templates there is no track on which
      // to look for markers.
      sound = false;
    }
    return sound;
  }

  // Takes each obstacle in two steps: its piece index against the level's length, which needs no
  // track, and then its lane marker on the laid track. The generator is shared by the levels, so
  // its Points must come from this level when they are read.
  void CheckLevel(LevelController& controller, size_t levelIndex, RunwayGenerator& map,
                  bool piecesSound) {
    const LevelItem& level = controller.levelList[levelIndex];
    const std::string levelField = "/levelList/" + std::to_string(levelIndex);
    // A negative length lays nothing, so it counts as 0 and any piece index is out of range.
    const int32_t length = level.map.length > 0 ? level.map.length : 0;
    // Local to the level, so the track is laid at most once for its obstacles, and not at all if
    // none gets as far as the marker test.
    bool laid = false;
    for (size_t k = 0; k < level.obstacleSetting.size(); ++k) {
      const ObstacleItem& item = level.obstacleSetting[k];
      if (!item.obj) continue;  // skipped by the placer
      const bool number = item.setting.filterType == ObstacleSetting::FilterType::Number;
      // Both kinds of setting share this base, so one test of index and lane serves either. The
      // reference points into the item and copies nothing.
      const ObstacleSettingSimple& s =
          number ? static_cast<const ObstacleSettingSimple&>(item.setting.number)
                 : item.setting.simple;
      // Names the branch in use, number or simple, so that the problem points at the value that
      // was read.
      const std::string field = levelField + "/obstacleSetting/" + std::to_string(k) +
                                "/setting/" + (number ? "number" : "simple");
      const std::string label = LevelLabel(levelIndex, level) + ", obstacle " + std::to_string(k) +
                                " (\"" + item.obj->Name() + "\")";
      // For a length of 5 the indices 0 to 4 pass; 5 and -1 are reported.
      if (s.index < 0 || s.index >= length) {
        Add(controller, field + "/index",
            label + ": piece " + std::to_string(s.index) + " is not laid; the level lays " +
                std::to_string(length) + " piece" + (length == 1 ? "" : "s") +
                (length > 0 ? ", numbered 0 to " + std::to_string(length - 1) : ""));
        // There is no piece to look for a marker on, so the lane test is skipped.
        continue;
      }
      // The index test above still runs for each obstacle when the pieces are unsound; only the
      // laying is held back.
      if (!piecesSound) continue;
      if (!laid) {
        // The same seed lays the same track every time, so this is the track of the game.
        engine::LogCapture quiet;  // the laying's own reports are the checks' to make
        map.Generate(level.map, /*editor*/ true);
        laid = true;
      }
      // The track can hold fewer points than the level's length promised; this keeps the access
      // below within the list. The cast is sound because negative indices are already gone.
      if (static_cast<size_t>(s.index) >= map.Points.size()) continue;
      const auto& markers = map.Points[static_cast<size_t>(s.index)].Lane(s.postion);
      // A null first entry counts as no marker, just like an empty list.
      if (markers.empty() || !markers.front()) {
        Add(controller, field + "/postion",
            label + ": piece " + std::to_string(s.index) + " of the laid track (\"" +
                PieceName(map, s.index) + "\") has no active \"" + ::Points::LaneName(s.postion) +
                "\" marker");
      }
    }
  }

  static std::string PieceName(RunwayGenerator& map, int32_t index) {
    // Reads the container of the last laid track, so it is of use only after Generate, as in
    // CheckLevel. Without the container or a child at that index the name is "?".
    Transform* container = map.transform().Find(RunwayGenerator::kContainerName);
    if (!container || index >= container->ChildCount()) return "?";
    std::string name = container->GetChild(index)->gameObject().Name();
    const std::string clone = " (Clone)";
    // Cuts the copy's suffix so that the message names the template: "Bend (Clone)" becomes
    // "Bend". A name that is nothing but the suffix stays whole.
    if (name.size() > clone.size() && name.ends_with(clone)) name.resize(name.size() - clone.size());
    return name;
  }

  // Held by reference, as is the origins object: both must outlive the Checker, which Run below
  // ensures by using it as a temporary.
  engine::Scene& _scene;
  const ContentOrigins& _origins;
  ContentProblems _problems;
};

}  // namespace
}  // namespace Helper

ContentProblems ContentChecks::Run(engine::Scene& scene, const ContentOrigins& origins) {
  // Runs first, so the engine's checks see the scene as the Checker leaves it, and the game's
  // problems head the list.
  ContentProblems problems = Helper::Checker(scene, origins).Run();
  // The engine's own content (clips, animators, effects) is checked with the game's.
  for (ContentProblems more : {engine::AnimationChecks::Run(scene, origins),
                               engine::ParticleChecks::Run(scene, origins)}) {
    problems.insert(problems.end(), more.begin(), more.end());
  }
  return problems;
}
