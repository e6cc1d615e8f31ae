/*
 * Shows a debug view over the game, with the frame rate, a graph of frame times, drawing and level
 * numbers, and a block about the build and its libraries. Update takes in each frame's time,
 * hidden or not, so the graph already has a history when the overlay is first shown. The view's
 * objects live in the game's own scene; they are built by the first Update that finds the overlay
 * shown, and afterwards only switched on and off. While it is shown, the bars change with each
 * Update and the text less often.
 */
#include "app/DebugOverlay.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/BuildInfo.h"
#include "engine/physics/PhysicsVersion.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiLabel.h"
#include "engine/ui/UiPanel.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiScreen.h"
#include "game/flow/LevelController.h"
#include "game/flow/MapManager.h"

namespace {

using engine::Vector2;
using engine::Vector3;

// Lengths in the overlay's reference units (1080 × 1920), from the top-left corner.
constexpr float kMargin = 24.0f;
// The reference width less a margin on both sides: 1080 - 2 × 24.
constexpr float kPanelWidth = 1032.0f;
// Has to hold the rows that Build places by hand, measured from the panel's top: the frame line
// from 20 to 84, the graph from 92 to 242 and the numbers from 262 to 412. A change to one height
// means moving the rows below it.
constexpr float kStatsHeight = 430.0f;
constexpr float kAboutHeight = 250.0f;
constexpr float kGraphHeight = 150.0f;

engine::GameObject& Child(engine::Scene& scene, engine::GameObject& parent, const char* name) {
  return scene.CreateObject(name, &parent.transform());
}

// A rectangle hung from its parent's top-left corner.
engine::UiRect& TopLeft(engine::GameObject& object, Vector2 position, Vector2 size) {
  auto& rect = object.AddComponent<engine::UiRect>();
  rect.anchorMin = rect.anchorMax = Vector2(0.0f, 1.0f);
  rect.pivot = Vector2(0.0f, 1.0f);
  // Callers give y downwards from the parent's top, while the rectangles count it upwards, hence
  // the sign: (28, 92) is stored as (28, -92).
  rect.position = Vector2(position.x, -position.y);
  rect.size = size;
  return rect;
}

engine::UiLabel& Text(engine::GameObject& object, float size, Vector3 color) {
  auto& label = object.AddComponent<engine::UiLabel>();
  label.fontSize = size;
  label.color = color;
  label.align = engine::TextAlign::Left;
  label.verticalAlign = engine::VerticalAlign::Top;
  return label;
}

engine::UiPanel& Panel(engine::GameObject& object, Vector3 color, float opacity, float radius) {
  auto& panel = object.AddComponent<engine::UiPanel>();
  panel.color = color;
  panel.opacity = opacity;
  panel.cornerRadius = radius;
  panel.blocksPointer = false;  // a debug view never takes the game's taps
  return panel;
}

}  // namespace

DebugOverlay::DebugOverlay(engine::Scene& scene, engine::Window& window) : _scene(scene), _window(window) {
  // Put together once, since it describes the build and the graphics setup rather than the running
  // game. No scene objects are made here; Build copies the text into its label.
  _aboutText = std::string(BuildInfo::kName) + "   " + BuildInfo::kIdentifier + "\n" + "version " +
               BuildInfo::Version() + ", commit " + BuildInfo::Commit() + "\n" + "SDL " +
               engine::Window::SdlVersion() + "   Bullet " + engine::BulletVersion() + "\n" +
               _window.GlDescription();
}

void DebugOverlay::Build() {
  auto build = _scene.Build();
  engine::GameObject& root = _scene.CreateObject("Debug Overlay");
  root.AddComponent<engine::UiScreen>().order = 1000;

  engine::GameObject& stats = Child(_scene, root, "Stats");
  TopLeft(stats, Vector2(kMargin, kMargin), Vector2(kPanelWidth, kStatsHeight));
  Panel(stats, Vector3(0.05f, 0.07f, 0.1f), 0.78f, 24.0f);
  engine::GameObject& fps = Child(_scene, stats, "Frames");
  TopLeft(fps, Vector2(28.0f, 20.0f), Vector2(kPanelWidth - 56.0f, 64.0f));
  _fps = &Text(fps, 52.0f, Vector3(0.55f, 1.0f, 0.6f));

  engine::GameObject& graph = Child(_scene, stats, "Frame Times");
  TopLeft(graph, Vector2(28.0f, 92.0f), Vector2(kPanelWidth - 56.0f, kGraphHeight));
  Panel(graph, Vector3(0.0f), 0.35f, 0.0f);
  // The bars share the graph's 976 units evenly. Each is drawn 2 units narrower than its share,
  // which leaves a gap before the next.
  const float barWidth = (kPanelWidth - 56.0f) / static_cast<float>(kGraphFrames);
  for (int i = 0; i < kGraphFrames; ++i) {
    engine::GameObject& bar = Child(_scene, graph, "Bar");
    auto& rect = bar.AddComponent<engine::UiRect>();
    // Bars hang from the graph's bottom-left corner, so Update only has to set a height for them
    // to grow upwards.
    rect.anchorMin = rect.anchorMax = Vector2(0.0f, 0.0f);
    rect.pivot = Vector2(0.0f, 0.0f);
    rect.position = Vector2(barWidth * static_cast<float>(i), 0.0f);
    rect.size = Vector2(barWidth - 2.0f, 0.0f);
    // Update writes through these pointers in every shown frame, so the bars must stay alive for
    // as long as the overlay is updated.
    _barRects[static_cast<size_t>(i)] = &rect;
    _barPanels[static_cast<size_t>(i)] = &Panel(bar, Vector3(0.4f, 0.9f, 0.5f), 1.0f, 0.0f);
  }
  // A line at a 60 Hz frame's 16.7 ms.
  engine::GameObject& line = Child(_scene, graph, "60 Hz");
  auto& lineRect = line.AddComponent<engine::UiRect>();
  // Anchors are fractions of the graph's height, so the line sits where a 16.7 ms bar ends and
  // stays right if kGraphMilliseconds changes.
  lineRect.anchorMin = Vector2(0.0f, 16.7f / kGraphMilliseconds);
  lineRect.anchorMax = Vector2(1.0f, 16.7f / kGraphMilliseconds);
  lineRect.size = Vector2(0.0f, 3.0f);
  Panel(line, Vector3(1.0f), 0.5f, 0.0f);

  engine::GameObject& numbers = Child(_scene, stats, "Numbers");
  TopLeft(numbers, Vector2(28.0f, 262.0f), Vector2(kPanelWidth - 56.0f, 150.0f));
  _stats = &Text(numbers, 38.0f, Vector3(0.95f));

  engine::GameObject& about = Child(_scene, root, "About");
  // Starts 20 units below the stats panel, at 24 + 430 + 20 = 474.
  TopLeft(about, Vector2(kMargin, kMargin + kStatsHeight + 20.0f), Vector2(kPanelWidth, kAboutHeight));
  Panel(about, Vector3(0.05f, 0.07f, 0.1f), 0.78f, 24.0f);
  engine::GameObject& aboutText = Child(_scene, about, "Text");
  TopLeft(aboutText, Vector2(28.0f, 22.0f), Vector2(kPanelWidth - 56.0f, kAboutHeight - 44.0f));
  Text(aboutText, 34.0f, Vector3(0.85f, 0.9f, 1.0f)).text = _aboutText;

  // Marks the view as built: Update calls Build only while this is null.
  _root = &root;
  // Already past Update's quarter second, so the text is filled in by the same call that built the
  // view instead of starting empty.
  _sinceText = 1.0f;
}

int DebugOverlay::CountAwakeBodies() const {
  int awake = 0;
  std::vector<engine::Rigidbody*> bodies;
  for (engine::Transform* root : _scene.Roots()) {
    // The vector is reused from root to root and emptied each time, so that no body is counted
    // twice.
    bodies.clear();
    root->gameObject().GetComponentsInChildren(bodies);
    for (const engine::Rigidbody* body : bodies) {
      // Leaves out bodies that are switched off, kinematic or asleep.
      if (body->IsActiveAndEnabled() && !body->IsKinematic() && !body->IsSleeping()) ++awake;
    }
  }
  return awake;
}

void DebugOverlay::Update(float frameSeconds, const engine::Renderer& renderer) {
  // The times form a ring. Once the index has moved on, `_next` is the oldest slot when the ring
  // is full, and the one before it is the newest.
  _frameMs[static_cast<size_t>(_next)] = frameSeconds * 1000.0f;
  _next = (_next + 1) % kGraphFrames;
  ++_frames;
  if (!_root) {
    // Until it is first shown, the overlay costs a frame no more than the lines above.
    if (!_shown) return;
    Build();
  }
  _root->SetActive(_shown);
  if (!_shown) return;

  for (int i = 0; i < kGraphFrames; ++i) {
    // Oldest on the left.
    const float ms = _frameMs[static_cast<size_t>((_next + i) % kGraphFrames)];
    // A frame longer than kGraphMilliseconds is cut to the graph's full height, so a long stall
    // cannot draw outside the panel.
    _barRects[static_cast<size_t>(i)]->size.y = std::min(ms, kGraphMilliseconds) / kGraphMilliseconds * kGraphHeight;
    // The limits lie just above one and two frames at 60 Hz (16.7 and 33.3 ms), so small jitter
    // does not change a colour: 17 ms is green, 20 ms yellow, 40 ms red.
    _barPanels[static_cast<size_t>(i)]->color = ms <= 17.5f ? Vector3(0.4f, 0.9f, 0.5f)
                                                : ms <= 34.0f ? Vector3(1.0f, 0.8f, 0.3f)
                                                              : Vector3(1.0f, 0.35f, 0.3f);
  }

  // Numbers change four times a second, slow enough to read.
  _sinceText += frameSeconds;
  if (_sinceText < 0.25f) return;
  _sinceText = 0.0f;
  float sum = 0.0f, worst = 0.0f;
  // Until the ring has filled, only the slots written so far count towards the mean.
  const int frames = std::min(_frames, kGraphFrames);
  for (int i = 0; i < frames; ++i) {
    // Walks back from the newest time. Adding kGraphFrames keeps the index from going negative:
    // with `_next` at 0, the first slot read is kGraphFrames - 1.
    const float ms = _frameMs[static_cast<size_t>((_next + kGraphFrames - 1 - i) % kGraphFrames)];
    sum += ms;
    worst = std::max(worst, ms);
  }
  const float mean = frames > 0 ? sum / static_cast<float>(frames) : 0.0f;
  char line[384];
  // The rate comes from the mean time, not from a mean of rates: frames of 10 and 30 ms give 20
  // ms, 50 fps and a worst of 30 ms. A mean of 0 prints 0 instead of dividing by it.
  std::snprintf(line, sizeof line, "%.0f fps   %.1f ms   worst %.1f ms", mean > 0.0f ? 1000.0f / mean : 0.0f,
                static_cast<double>(mean), static_cast<double>(worst));
  _fps->text = line;

  const engine::RenderStats& stats = renderer.Stats();
  const LevelController* level = LevelController::instance(_scene);
  const MapManager* game = MapManager::instance(_scene);
  // Null when there is no MapManager or it has no level yet; the text then says "(not built)" with
  // seed 0. The pointer leads into the manager's own level and is not kept after this call.
  const LevelItem* built = game && game->nowLevel ? &*game->nowLevel : nullptr;
  const engine::RenderTier& tier = renderer.Tier();
  // Reuses `line`, now that the first text has been copied out. A very long level name is cut off
  // at the buffer's end, not written past it.
  std::snprintf(line, sizeof line,
                "draw calls %d   triangles %ld   instances %d\nquality %s: %d samples, %d shadow taps, scale %.2f (%dx%d)\n"
                "awake bodies %d\nlevel %d \"%s\"   seed %d   run seed %u",
                stats.drawCalls, stats.triangles, stats.instances, std::string(engine::NameOf(renderer.Quality())).c_str(),
                tier.msaaSamples, tier.shadowTaps, static_cast<double>(tier.renderScale), stats.sceneWidth,
                stats.sceneHeight, CountAwakeBodies(), level ? level->levelIndex : -1,
                built ? built->levelname.c_str() : "(not built)", built ? built->map.seed : 0, _scene.RunSeed());
  _stats->text = line;
  // Both texts joined, as last shown; it is not refreshed while the overlay is hidden.
  _statsText = _fps->text + "\n" + _stats->text;
}
