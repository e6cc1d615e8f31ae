/*
 * Tries out the game's content in a scratch scene and turns whatever goes wrong into a list of
 * problems, placed where the content was written. Run takes the findings of a Checker, which goes
 * through the level controllers, then the scenery, then the templates, and appends those of the
 * engine's animation, particle, ragdoll and audio checks. For a level, field checks and a budget
 * estimate come before a trial laying of the track, and the full build follows only if the pieces,
 * templates, indices and markers held up. The Checker's steps share one problem list and one
 * running count of objects, so their order decides who gets the budget. Warnings stands apart: it
 * only reads fields and builds nothing.
 */
#include "game/ContentChecks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/animation/AnimationChecks.h"
#include "engine/audio/AudioChecks.h"
#include "engine/content/ValueReader.h"
#include "engine/content/WakeReport.h"
#include "engine/core/Log.h"
#include "engine/particles/ParticleChecks.h"
#include "engine/ragdoll/RagdollChecks.h"
#include "game/common/DictPool.h"
#include "game/flow/GameEnd.h"
#include "game/flow/LevelController.h"
#include "game/hazards/ObstacleSwitchToSky.h"
#include "game/generation/IslandGenerator.h"
#include "game/generation/MapGenerator.h"
#include "game/generation/ObstacleGenerator.h"
#include "game/generation/RunwayGenerator.h"
#include "game/generation/SceneryBuilder.h"

using engine::ContentOrigins;
using engine::ContentProblem;
using engine::ContentProblems;
using engine::GameObject;
using engine::Transform;

namespace Helper {
namespace {

// A track piece and both sections: the floor and children 1 to 5 follow the track width.
constexpr int kScaledChildren = 6;

// The index counts from 0, as in the "/levelList/" paths, so a message and its path name the same
// level. A level without a name is still told apart by the number.
std::string LevelLabel(size_t index, const LevelItem& level) {
  std::string label = "level " + std::to_string(index);
  if (!level.levelname.empty()) label += " (" + engine::ValueReader::Quoted(level.levelname) + ")";
  return label;
}

// Looks one level down only: a marker nested deeper in the piece does not count.
bool HasDirectChild(const Transform& parent, const char* name) {
  for (const Transform* child : parent.Children()) {
    if (child->gameObject().Name() == name) return true;
  }
  return false;
}

// The objects a copy of `object` makes: it and everything under it.
int64_t ObjectsIn(const GameObject* object) {
  // An unset reference counts as 0, so callers can add up optional prefabs without testing them
  // first.
  if (!object) return 0;
  int64_t count = 0;
  object->transform().ForEachDescendant([&](Transform&) { ++count; });
  return count;
}

// Inactive objects are searched too, so a component on a switched-off object is checked like the
// others. Callers that want only active ones have to filter the result.
template <class T>
std::vector<T*> ComponentsOf(engine::Scene& scene) {
  std::vector<T*> found;
  for (Transform* root : scene.Roots()) {
    root->gameObject().GetComponentsInChildren(found, /*includeInactive*/ true);
  }
  return found;
}

// Good for one Run: the counters are not reset and the problems are moved out at the end. It keeps
// references to the scene and the origins, which must outlive it.
class Checker {
 public:
  Checker(engine::Scene& scene, const ContentOrigins& origins)
      : _scene(scene), _origins(origins), _wakes(scene.GetSystem<engine::WakeReport>()) {}

  ContentProblems Run() {
    const std::vector<LevelController*> controllers = ComponentsOf<LevelController>(_scene);
    if (controllers.empty()) {
      _problems.push_back({"", 0, 0, "",
                           "no object has a LevelController, so the game builds no level (is the "
                           "file that holds the levels missing?)"});
    }
    // Controllers draw on the shared object budget first, the scenery next and the templates last.
    // A missing controller is reported above but does not end the run, so the rest is still
    // checked.
    for (LevelController* controller : controllers) CheckController(*controller);
    for (SceneryBuilder* scenery : ComponentsOf<SceneryBuilder>(_scene)) CheckScenery(*scenery);
    WakeTemplates();
    return Deduplicated();
  }

 private:
  // `field` is a path within the component `at`, such as "/levelList/2/stars". Once the list is
  // full, further problems are dropped without a sign, so callers need not test for that
  // themselves.
  void Add(const engine::Object& at, const std::string& field, std::string message) {
    if (engine::ProblemsFull(_problems)) return;
    _problems.push_back(_origins.ProblemAt(at, field, std::move(message)));
  }

  // Runs `build` with the error log watched; each line becomes a problem: at the authored
  // component that wrote it while waking, or else at `at` / `field`, after `what`.
  template <class Build>
  void Watched(const engine::Object& at, const std::string& field, const std::string& what,
               Build&& build) {
    // The capture and the watch have to be in place before `build` runs, since lines written
    // earlier would not be collected.
    engine::LogCapture log;
    if (_wakes) _wakes->Watch(log);
    build();
    std::vector<engine::WakeReport::Line> lines;
    if (_wakes) {
      lines = _wakes->Collect();
    } else {
      // Without a wake report nobody knows which component wrote a line, so each gets a null
      // component and is placed at `at` / `field` below.
      for (const std::string& line : log.ErrorLines()) lines.push_back({line, nullptr});
    }
    for (const auto& line : lines) {
      if (engine::ProblemsFull(_problems)) return;
      if (line.component) {
        _problems.push_back(engine::WakeReport::ProblemFor(line, _origins));
      } else {
        Add(at, field, what + ": " + line.text);
      }
    }
  }

  // Counts what the check builds; false once past its budget, which is reported once.
  bool Afford(const engine::Object& at, const std::string& field, int64_t objects) {
    // The sum is raised before the test and never lowered, so after the first refusal every later
    // call with a count of 0 or more fails too. With 1,999,990 counted, 10 more objects still
    // pass, while 20 more make 2,000,010 and are refused.
    _built += objects;
    if (_built <= ContentChecks::kMaxObjectsToCheck) return true;
    if (!_overBudget) {
      _overBudget = true;
      Add(at, field,
          "with this, the content's builds make " + std::to_string(_built) +
              " objects in all, more than the " + std::to_string(ContentChecks::kMaxObjectsToCheck) +
              " the check lays; nothing past it is checked");
    }
    return false;
  }

  // The limit for a single build, tested on the estimate before anything is laid; exactly
  // kMaxObjectsPerBuild still passes. Callers ask this before Afford, so a build refused here is
  // not charged to the shared budget and later builds can still be checked.
  bool WithinBuild(const engine::Object& at, const std::string& field, const std::string& what,
                   int64_t objects, const std::string& how) {
    if (objects <= ContentChecks::kMaxObjectsPerBuild) return true;
    Add(at, field,
        what + " would make up to " + std::to_string(objects) + " objects (" + how +
            "), more than the " + std::to_string(ContentChecks::kMaxObjectsPerBuild) +
            " one build may make");
    return false;
  }

  void CheckController(LevelController& controller) {
    const auto count = static_cast<int32_t>(controller.levelList.size());
    if (count == 0) return;  // the field's rule reports it
    // Without deleteAll the stored index replaces the authored one when the controller
    // wakes, and the build copes with a stored index past the list itself.
    if (controller.deleteAll && (controller.levelIndex < 0 || controller.levelIndex >= count)) {
      Add(controller, "/levelIndex",
          "the first level to play is " + std::to_string(controller.levelIndex) +
              ", but the levels run from 0 to " + std::to_string(count - 1));
    }
    // Index 1 is the second level, so a list of one has nothing for the loop to go on to.
    if (count == 1 && controller.loopLevel && controller.passLevelOne) {
      Add(controller, "/passLevelOne",
          "after the only level the loop continues at level 1, which does not exist: add a "
          "level or set passLevelOne to false");
    }
    RunwayGenerator* map = controller.map.Get();
    if (!map) return;  // the field's rule reports it

    CheckPool(controller);
    const bool piecesSound = CheckPieces(*map, controller);
    // CheckLevel overwrites levelIndex to choose the level it builds. The authored value is kept
    // here and put back after the loop, so the component ends up as the content set it.
    const int32_t editorIndex = controller.levelIndex;
    for (size_t i = 0; i < controller.levelList.size(); ++i) {
      CheckLevel(controller, i, *map, piecesSound);
    }
    controller.levelIndex = editorIndex;
  }

  // Play takes obstacles from the pool; without one they would be plain copies.
  void CheckPool(LevelController& controller) {
    // Any DictPool in the scene is enough, even one on an inactive object.
    if (!controller.obstacleCtrl || !ComponentsOf<DictPool>(_scene).empty()) return;
    for (const LevelItem& level : controller.levelList) {
      for (const ObstacleItem& item : level.obstacleSetting) {
        if (!item.obj) continue;
        Add(controller, "/obstacleCtrl",
            "the obstacles are taken from a DictPool, and no object has one");
        // The missing pool is one fault however many obstacles need it, so the first level that
        // has an obstacle set settles it.
        return;
      }
    }
  }

  // Whether the generator's pieces and sections can be laid.
  bool CheckPieces(RunwayGenerator& map, LevelController& controller) {
    bool sound = true;
    for (size_t i = 0; i < map.allRunwayItems.size(); ++i) {
      const std::string field = "/allRunwayItems/" + std::to_string(i) + "/obj";
      GameObject* piece = map.allRunwayItems[i].obj.Get();
      if (!piece) {  // the field's rule reports it
        sound = false;
        continue;
      }
      const Transform& t = piece->transform();
      // All that a piece lacks is gathered first, so a piece with several faults gives one problem
      // that lists them, separated by commas.
      std::vector<std::string> missing;
      if (t.ChildCount() < kScaledChildren) {
        missing.push_back("the floor and five more direct children (it has " +
                          std::to_string(t.ChildCount()) + ")");
      }
      if (!HasDirectChild(t, "start")) missing.push_back("a direct child \"start\"");
      if (!HasDirectChild(t, "end")) missing.push_back("a direct child \"end\"");
      if (!missing.empty()) {
        std::string text;
        for (size_t m = 0; m < missing.size(); ++m) text += (m ? ", " : "") + missing[m];
        Add(map, field, "the track piece \"" + piece->Name() + "\" lacks " + text);
        sound = false;
      }
    }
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
      if (!HasDirectChild(end->transform(), "start")) {
        Add(map, "/runwayEnd",
            "the end section \"" + end->Name() + "\" needs a direct child \"start\" to join "
            "the last piece");
      }
    }
    // Only the first level that lays pieces is named, as the cure is the same for all of them. The
    // result is unsound whether or not a level is named, so CheckLevel then neither lays nor
    // builds anything.
    if (map.allRunwayItems.empty()) {
      for (size_t i = 0; i < controller.levelList.size(); ++i) {
        const LevelItem& level = controller.levelList[i];
        if (level.map.length > 0) {
          Add(map, "/allRunwayItems",
              "there are no track pieces, but " + LevelLabel(i, level) + " lays " +
                  std::to_string(level.map.length));
          break;
        }
      }
      sound = false;
    }
    return sound;
  }

  // What copying `piece` would copy of the objects that do the copying.
  static const char* HeldBuilder(const GameObject& piece, const RunwayGenerator& map,
                                 const ObstacleGenerator* placer) {
    // The generator is tested first, so a template that holds both is reported for the
    // RunwayGenerator. Null means that the template can be copied without copying its own builder.
    // `placer` may be null.
    if (map.transform().IsChildOf(piece.transform())) return "the RunwayGenerator";
    if (placer && placer->transform().IsChildOf(piece.transform())) return "the ObstacleGenerator";
    return nullptr;
  }

  // Goes through all obstacles before building, so that one run reports as many faults as it can.
  // `sound` turns false at a fault that rules out the full build. `laid` means that this level's
  // cost has been charged and that map.Points describes its track.
  void CheckLevel(LevelController& controller, size_t levelIndex, RunwayGenerator& map,
                  bool piecesSound) {
    const LevelItem& level = controller.levelList[levelIndex];
    const std::string levelField = "/levelList/" + std::to_string(levelIndex);
    const std::string label = LevelLabel(levelIndex, level);
    const engine::Vector3& stars = level.stars;
    // Equal neighbours pass: shares of 0.3, 0.3 and 0.9 are accepted, while 0.5, 0.3 and 0.9 are
    // reported. All zeros is the way to ask for the game's own shares.
    if (stars != engine::Vector3(0.0f) && !(stars.x <= stars.y && stars.y <= stars.z)) {
      Add(controller, levelField + "/stars",
          label + ": the shares for one, two and three stars must rise (or all be 0 for the game's own)");
    }
    // A negative length is treated as 0, which leaves no valid piece index.
    const int32_t length = level.map.length > 0 ? level.map.length : 0;
    const ObstacleGenerator* placer = controller.obstacleCtrl.Get();
    bool sound = piecesSound;
    bool laid = false;
    int64_t obstacleObjects = 0;
    for (size_t k = 0; k < level.obstacleSetting.size(); ++k) {
      const ObstacleItem& item = level.obstacleSetting[k];
      if (!item.obj) continue;  // skipped by the placer
      obstacleObjects += ObjectsIn(item.obj.Get());
      const std::string itemField = levelField + "/obstacleSetting/" + std::to_string(k);
      const std::string itemLabel = label + ", obstacle " + std::to_string(k) + " (\"" + item.obj->Name() + "\")";
      if (const char* held = HeldBuilder(*item.obj, map, placer)) {
        Add(controller, itemField + "/obj",
            itemLabel + ": the template holds " + held + " itself: every copy would copy it and "
            "everything it made so far; name a template outside it");
        sound = false;
        continue;
      }
      const bool number = item.setting.filterType == ObstacleSetting::FilterType::Number;
      // Both kinds of setting are read through ObstacleSettingSimple, so the index and lane checks
      // are written once. `field` below follows the same choice, so that the problem points at the
      // values actually used.
      const ObstacleSettingSimple& s =
          number ? static_cast<const ObstacleSettingSimple&>(item.setting.number)
                 : item.setting.simple;
      const std::string field = itemField + "/setting/" + (number ? "number" : "simple");
      // For a level of 3 pieces, 0 to 2 pass and 3 is reported. With a length of 0 every index is
      // reported, and the message leaves out the range.
      if (s.index < 0 || s.index >= length) {
        Add(controller, field + "/index",
            itemLabel + ": piece " + std::to_string(s.index) + " is not laid; the level lays " +
                std::to_string(length) + " piece" + (length == 1 ? "" : "s") +
                (length > 0 ? ", numbered 0 to " + std::to_string(length - 1) : ""));
        sound = false;
        continue;
      }
      // Unsound pieces cannot be laid, so there are no markers to look at. The loop still goes on,
      // to test the templates and indices of the remaining obstacles.
      if (!piecesSound) continue;
      // The track is laid at the first obstacle that needs its markers and then serves the level's
      // other obstacles, since nothing in this loop changes it.
      if (!laid) {
        if (!Affordable(controller, levelField, label, map, length, obstacleObjects)) return;
        // The same seed lays the same track every time, so this is the track of the game.
        engine::LogCapture quiet;  // the build below reports what laying complains about
        map.Generate(level.map, /*editor*/ true);
        laid = true;
      }
      // The track may have come out shorter than asked. Nothing is reported here and `sound` is
      // left alone, so the full build can still run and log the cause.
      if (static_cast<size_t>(s.index) >= map.Points.size()) continue;
      const auto& markers = map.Points[static_cast<size_t>(s.index)].Lane(s.postion);
      // Only the lane's first marker is examined: an empty lane and a null first entry count as
      // the same fault.
      if (markers.empty() || !markers.front()) {
        Add(controller, field + "/postion",
            itemLabel + ": piece " + std::to_string(s.index) + " of the laid track (\"" +
                PieceName(map, s.index) + "\") has no active \"" + ::Points::LaneName(s.postion) +
                "\" marker");
        sound = false;
      }
    }
    if (!sound || _overBudget) return;
    // A level whose markers were examined was charged in the loop. This charges the others, such
    // as a level without obstacles, so each level is counted once.
    if (!laid && !Affordable(controller, levelField, label, map, length, obstacleObjects)) return;
    // The whole build, as the game's first frame makes it, but in authoring mode: each
    // build replaces the last one's containers.
    controller.levelIndex = static_cast<int32_t>(levelIndex);
    Watched(controller, levelField, "when " + label + " is built",
            [&] { controller.BuildLevelEditor(); });
    // Has to follow the build directly, because it measures the obstacles and finish lines that
    // this level left in the scene.
    CheckWaterBeforeFinish(controller, levelIndex, label);
  }

  // No water trap of the level just built stands within waterClearBeforeFinish of its
  // finish line (in a straight line, which is never longer than the way along the track):
  // each is named with where it stands and how far short of the line it is.
  void CheckWaterBeforeFinish(LevelController& controller, size_t levelIndex, const std::string& label) {
    // A distance of 0 or less turns the check off, and without a placer or its container there are
    // no traps to measure.
    const float clear = controller.waterClearBeforeFinish;
    const ObstacleGenerator* placer = controller.obstacleCtrl.Get();
    const Transform* container = placer ? placer->transform().Find(ObstacleGenerator::TileName) : nullptr;
    if (clear <= 0.0f || !container) return;
    std::vector<engine::Vector3> lines;
    for (const GameEnd* line : ComponentsOf<GameEnd>(_scene)) {
      // ComponentsOf also returns inactive objects, so a finish line that is switched off is left
      // out here.
      if (line->gameObject().ActiveInHierarchy()) lines.push_back(line->transform().Position());
    }
    std::vector<ObstacleSwitchToSky*> traps;
    container->gameObject().GetComponentsInChildren(traps, /*includeInactive*/ false);
    // The nearest of each row of traps across the track, in metres along it (tenths).
    std::map<long, float> rows;
    for (const ObstacleSwitchToSky* trap : traps) {
      const engine::Vector3 at = trap->transform().Position();
      for (const engine::Vector3& line : lines) {
        // Measured on the ground plane from x and z, so a difference in height does not count. A
        // trap exactly `clear` away passes.
        const float apart = glm::length(engine::Vector2(line.x - at.x, line.z - at.z));
        if (apart >= clear) continue;
        // Rounding to tenths puts traps side by side into one row despite small differences: z
        // 41.98 and 42.03 both give 420, and the message says 42.0. The row then keeps the
        // smallest distance over its traps and all finish lines.
        const long row = std::lround(at.z * 10.0f);
        const auto [it, added] = rows.emplace(row, apart);
        if (!added) it->second = std::min(it->second, apart);
      }
    }
    for (const auto& [row, apart] : rows) {
      char text[160];
      std::snprintf(text, sizeof text,
                    ": a water trap stands at z %.1f, %.1f m from the finish line, inside the last %g m "
                    "(waterClearBeforeFinish)",
                    static_cast<double>(row) / 10.0, static_cast<double>(apart), static_cast<double>(clear));
      Add(controller, "/levelList/" + std::to_string(levelIndex) + "/obstacleSetting",
          label + text + ", where the pile it throws would come down past the line");
      if (engine::ProblemsFull(_problems)) return;
    }
  }

  // Whether a level's build fits the budgets, counted once per level.
  bool Affordable(LevelController& controller, const std::string& levelField, const std::string& label,
                  const RunwayGenerator& map, int32_t length, int64_t obstacleObjects) {
    // An upper estimate, taking the largest piece for every place on the track. With 40 pieces, a
    // largest piece of 25 objects and 300 obstacle objects it gives 40 * 25 + 300 + 4 = 1304. The
    // 64-bit `piece` keeps the product from overflowing 32 bits.
    int64_t piece = 0;
    for (const RunwayItem& item : map.allRunwayItems) piece = std::max(piece, ObjectsIn(item.obj.Get()));
    const int64_t objects = length * piece + obstacleObjects + 4;  // containers and lane paths
    if (!WithinBuild(controller, levelField + "/map/length", label, objects,
                     std::to_string(length) + " pieces of up to " + std::to_string(piece) +
                         " objects each, and the obstacles")) {
      return false;
    }
    return Afford(controller, levelField, objects);
  }

  // Each generator that is set must fit the budgets before anything is built. If either does not,
  // the whole scenery is skipped, because Build is one call for all of it.
  void CheckScenery(SceneryBuilder& scenery) {
    if (IslandGenerator* islands = scenery.islandGenerator.Get()) {
      int64_t piece = 0;
      for (const IslandItem& item : islands->allIslandItems) piece = std::max(piece, ObjectsIn(item.obj.Get()));
      const int64_t length = std::max(0, scenery.island.length);
      if (!WithinBuild(scenery, "/island/length", "the island row", length * piece + 1,
                       std::to_string(length) + " islands of up to " + std::to_string(piece) +
                           " objects each") ||
          !Afford(scenery, "/island", length * piece + 1)) {
        return;
      }
    }
    if (MapGenerator* tiles = scenery.mapGenerator.Get()) {
      // Widened to 64 bits before multiplying: a map of 100000 by 100000 has 10,000,000,000 cells,
      // which 32 bits cannot hold. A negative side counts as 0.
      const int64_t cells = int64_t{std::max(0, scenery.map.mapSize.x)} * std::max(0, scenery.map.mapSize.y);
      // Assumes an obstacle on every cell, the most the map could hold, plus four masks and one
      // more object. For 20 by 10 cells, a tile of 1 object, an obstacle of 2 and a mask of 1,
      // that is 200 + 400 + 4 + 1 = 605.
      const int64_t objects = cells * ObjectsIn(tiles->tilePrefab ? &tiles->tilePrefab->gameObject() : nullptr) +
                              cells * ObjectsIn(tiles->obstaclePrefab ? &tiles->obstaclePrefab->gameObject() : nullptr) +
                              4 * ObjectsIn(tiles->navmeshMaskPrefab ? &tiles->navmeshMaskPrefab->gameObject() : nullptr) + 1;
      if (!WithinBuild(scenery, "/map/mapSize", "the tile map", objects,
                       std::to_string(cells) + " cells, each a tile and perhaps an obstacle") ||
          !Afford(scenery, "/map", objects)) {
        return;
      }
    }
    Watched(scenery, "", "when the scenery is built", [&] { scenery.Build(); });
  }

  // Templates wake only as copies; a copy of each, woken and taken away at once, shows what
  // their components refuse, even for a template no build of this content copies.
  void WakeTemplates() {
    // The list is copied before the loop, so making and destroying copies cannot disturb the
    // iteration.
    const std::vector<Transform*> roots = _scene.TemplateRoots();
    for (Transform* root : roots) {
      // Stops altogether instead of trying a smaller template, since the running count never goes
      // down.
      if (_overBudget || !Afford(root->gameObject(), "", ObjectsIn(&root->gameObject()))) return;
      GameObject* copy = nullptr;
      engine::LogCapture quiet;  // what a copy says as it goes is not the template's
      Watched(root->gameObject(), "", "when a copy of it wakes",
              [&] { copy = &_scene.Instantiate(root->gameObject()); });
      if (copy) _scene.DestroyImmediate(*copy);
    }
  }

  // The first of several equal problems stays and the order is kept. Place, path and message must
  // all match, so lines that begin with a level's label remain separate for each level.
  ContentProblems Deduplicated() {
    // A template copied by every level reports the same fault once.
    std::set<std::tuple<std::string, int, int, std::string, std::string>> seen;
    ContentProblems out;
    for (ContentProblem& p : _problems) {
      // The key is made from copies of the strings, so moving the problem out afterwards leaves
      // `seen` intact.
      if (seen.emplace(p.file, p.line, p.column, p.path, p.message).second) out.push_back(std::move(p));
    }
    return out;
  }

  // Takes the container's child at `index` as the piece with that number and strips the suffix of
  // a copy: "Bridge (Clone)" becomes "Bridge". Gives "?" when there is no container or no such
  // child, so that the message can still be written.
  static std::string PieceName(RunwayGenerator& map, int32_t index) {
    Transform* container = map.transform().Find(RunwayGenerator::kContainerName);
    if (!container || index >= container->ChildCount()) return "?";
    std::string name = container->GetChild(index)->gameObject().Name();
    const std::string clone = " (Clone)";
    if (name.size() > clone.size() && name.ends_with(clone)) name.resize(name.size() - clone.size());
    return name;
  }

  engine::Scene& _scene;
  const ContentOrigins& _origins;
  // Null when the scene carries no WakeReport; Watched then falls back to the plain error lines.
  engine::WakeReport* _wakes;
  ContentProblems _problems;
  // Estimated objects of all builds and template copies so far, including those already destroyed
  // or replaced.
  int64_t _built = 0;
  // Set with the one report of a spent budget. CheckLevel and WakeTemplates also read it, to stop
  // building.
  bool _overBudget = false;
};

}  // namespace
}  // namespace Helper

ContentProblems ContentChecks::Warnings(engine::Scene& scene, const ContentOrigins& origins) {
  ContentProblems warnings;
  for (Transform* root : scene.Roots()) {
    std::vector<LevelController*> controllers;
    root->gameObject().GetComponentsInChildren(controllers, true);
    for (const LevelController* controller : controllers) {
      const RunwayGenerator* map = controller->map.Get();
      if (!map) continue;
      for (size_t i = 0; i < map->allRunwayItems.size(); ++i) {
        const RunwayItem& item = map->allRunwayItems[i];
        // Brings the angle into -180 to 180, so whole turns do not warn: 360 becomes 0, and 270 is
        // reported as -90. The tolerance on the next line absorbs rounding in the authored value.
        const float turn = std::remainder(item.rotation.y, 360.0f);
        if (std::abs(turn) < 0.01f) continue;
        const GameObject* piece = item.obj.Get();
        char degrees[32];
        std::snprintf(degrees, sizeof degrees, "%g", static_cast<double>(turn));
        warnings.push_back(origins.ProblemAt(
            *map, "/allRunwayItems/" + std::to_string(i) + "/rotation",
            "the track piece \"" + std::string(piece ? piece->Name() : "?") + "\" turns " + degrees +
                "°, but the runner runs straight along z: a level that lays it cannot be followed "
                "(keep turning pieces out of the played pieces)"));
      }
    }
  }
  return warnings;
}

// The engine's checks see the scene as the Checker left it, after its builds. Their problems are
// appended as they come, without the Checker's removal of duplicates.
ContentProblems ContentChecks::Run(engine::Scene& scene, const ContentOrigins& origins) {
  ContentProblems problems = Helper::Checker(scene, origins).Run();
  // The engine's own content (clips, animators, effects, puppets) is checked with the game's.
  for (ContentProblems more : {engine::AnimationChecks::Run(scene, origins),
                               engine::ParticleChecks::Run(scene, origins),
                               engine::RagdollChecks::Run(scene, origins),
                               engine::AudioChecks::Run(scene, origins)}) {
    problems.insert(problems.end(), more.begin(), more.end());
  }
  return problems;
}
