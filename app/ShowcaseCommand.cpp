#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandSupport.h"
#include "app/Commands.h"
#include "app/FrameClock.h"
#include "app/GameContent.h"
#include "app/Screenshots.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/content/ContentBuilder.h"
#include "engine/core/StopSignal.h"
#include "engine/content/ContentOrigins.h"
#include "engine/input/Input.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ragdoll/FallBehaviour.h"
#include "engine/ragdoll/Puppet.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/Environment.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/render/WorldText.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Scene.h"
#include "game/GameTypes.h"

namespace {

using engine::Vector3;

// The stage, in metres: the clips in two rows at the back, facing the camera; in front, the
// puppets on the left and the effects on the right.
constexpr float kClipRowZ = 3.0f;     // the first row; the second stands behind it
constexpr float kClipRowGap = 2.8f;
constexpr int kClipsARow = 6;
constexpr float kSpacing = 1.75f;
constexpr float kFrontRowZ = -1.0f;
const Vector3 kEye(0.0f, 5.4f, -7.6f);
const Vector3 kLookAt(0.0f, 0.5f, 2.6f);
// Seconds a demonstration waits, standing, before it is knocked over or thrown again, and
// between two plays of an effect.
constexpr float kStandTime = 2.0f;
constexpr float kEffectCycle = 3.0f;

engine::Quaternion FacingCamera() { return engine::math::AngleAxis(180.0f, engine::math::kUp); }

// "sitHoldingStomach" as "sit holding\nstomach": words, on two lines when long.
std::string Words(const std::string& name) {
  std::vector<std::string> words(1);
  for (char c : name) {
    const bool space = c == ' ';
    if ((space || std::isupper(static_cast<unsigned char>(c))) && !words.back().empty()) words.emplace_back();
    if (!space) words.back() += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  std::string text;
  size_t line = 0;
  for (const std::string& word : words) {
    if (!text.empty()) {
      const bool wrap = line + word.size() > 12;
      text += wrap ? '\n' : ' ';
      line = wrap ? 0 : line + 1;
    }
    text += word;
    line += word.size();
  }
  return text;
}

// Text standing on the floor at `at` (its lines above the floor), turned to the camera.
engine::WorldText& Label(engine::Scene& scene, const std::string& text, Vector3 at, float size = 0.2f) {
  engine::GameObject& object = scene.CreateObject("Label: " + text);
  const float lines = 1.0f + static_cast<float>(std::count(text.begin(), text.end(), '\n'));
  at.y += 0.65f * size * lines;
  object.transform().SetPosition(at);
  auto& label = object.AddComponent<engine::WorldText>();
  label.text = text;
  label.size = size;
  label.color = Vector3(0.12f, 0.14f, 0.2f);
  label.faceCamera = true;
  return label;
}

// The name content gives a component ("clip.stand"), or "" when it has none.
std::string IdOf(const engine::ContentOrigins& origins, const engine::Component& component) {
  const engine::ContentOrigins::Origin* origin = origins.Find(component);
  if (!origin || !origin->document) return "";
  // The origin points at the component's fields; its id sits beside them.
  std::string pointer = origin->pointer;
  const size_t fields = pointer.rfind("/fields");
  if (fields == std::string::npos) return "";
  pointer.resize(fields);
  const engine::Json& entry = origin->document->Root().at(engine::Json::json_pointer(pointer));
  const auto id = entry.find("id");
  return id != entry.end() && id->is_string() ? id->get<std::string>() : "";
}

// A puppet shown falling and getting up, again and again.
struct Demonstration {
  enum class Kind { KnockedOver, ThrownLimp };
  Kind kind;
  engine::Ref<engine::Puppet> puppet;
  float standing = 0.0f;  // seconds it has stood since it last got up
  float resting = 0.0f;   // seconds a limp one has lain still
};

// Runs the demonstrations and replays the effects.
class ShowcaseDirector final : public engine::Behaviour {
  ENGINE_COMPONENT(ShowcaseDirector)

 public:
  std::vector<Demonstration> demonstrations;
  std::vector<engine::Ref<engine::GameObject>> effects;

  // Up by how the body lies: face up, the get-up from the back, else the one from the front.
  static void GetUp(engine::Puppet& puppet) {
    const engine::Transform* hips = puppet.muscles.empty() ? nullptr : puppet.muscles.front().bone.Get();
    engine::Animator* animator = puppet.BoundAnimator();
    if (!hips || !animator) return;
    const bool faceUp = engine::math::ToEuler(hips->Rotation()).x > 180.0f;
    animator->Play(faceUp ? "StandUpUp" : "StandUpDown", 0, 0.0f);
  }

  void Update() override {
    const float dt = scene().time().deltaTime;
    for (Demonstration& d : demonstrations) {
      engine::Puppet* puppet = d.puppet.Get();
      if (!puppet || puppet->muscles.size() < 3) continue;
      if (puppet->State() == engine::PuppetState::Dead) {
        // Limp until it has lain still a moment, then alive again and up.
        d.resting = puppet->IsResting() ? d.resting + dt : 0.0f;
        if (d.resting > 1.0f) {
          puppet->SetState(engine::PuppetState::Alive);
          GetUp(*puppet);
          d.resting = 0.0f;
        }
        continue;
      }
      d.standing = puppet->IsBalanced() && puppet->Error().position < 0.05f ? d.standing + dt : 0.0f;
      if (d.standing < kStandTime) continue;
      d.standing = 0.0f;
      if (d.kind == Demonstration::Kind::KnockedOver) {
        // A shove at the chest, from the side.
        engine::Rigidbody* chest = puppet->muscles[2].rigidbody.Get();
        if (chest) chest->AddForce(Vector3(260.0f, 0.0f, 0.0f), engine::ForceMode::Impulse);
      } else {
        // Limp, and thrown up and forward, as the stretcher's load is into the sky.
        puppet->SetState(engine::PuppetState::Dead);
        for (const engine::Muscle& m : puppet->muscles) {
          if (engine::Rigidbody* body = m.rigidbody.Get()) body->AddForce(Vector3(0.0f, 5.5f, 0.6f), engine::ForceMode::VelocityChange);
        }
      }
    }
    _effectClock += dt;
    if (_effectClock >= kEffectCycle) {
      _effectClock = 0.0f;
      for (const auto& ref : effects) {
        engine::GameObject* effect = ref.Get();
        if (!effect) continue;
        // Shown again, as the game shows them; an effect that waits to be played plays.
        effect->SetActive(false);
        effect->SetActive(true);
        std::vector<engine::ParticleSystem*> systems;
        effect->GetComponentsInChildren(systems);
        for (engine::ParticleSystem* system : systems) system->Play();
      }
    }
  }

 private:
  float _effectClock = kEffectCycle;  // the first play at once
};

// Builds the stage: everything but the content's templates, its light and its sky set aside.
bool BuildStage(engine::Scene& scene, const GameContent& content, std::string& error) {
  engine::ContentOrigins origins;
  {
    auto build = scene.Build();
    const engine::ContentProblems problems = engine::ContentBuilder::Build(*content.Content(), GameTypes::Registry(), scene, &origins);
    if (!problems.empty()) {
      error = problems.front().ToString();
      return false;
    }
    // The game's own objects stay asleep (their first frame never comes); the light and
    // the sky are the game's.
    for (engine::Transform* root : std::vector<engine::Transform*>(scene.Roots())) {
      engine::GameObject& object = root->gameObject();
      if (!object.GetComponent<engine::DirectionalLight>() && !object.GetComponent<engine::Environment>()) {
        object.SetActive(false);
      }
    }
  }
  const auto findTemplate = [&](const std::string& name) -> engine::GameObject* {
    for (engine::Transform* root : scene.TemplateRoots()) {
      if (root->gameObject().Name() == name) return &root->gameObject();
    }
    return nullptr;
  };
  engine::GameObject* humanoid = findTemplate("Humanoid");
  engine::GameObject* clipLibrary = findTemplate("Humanoid Clips");
  engine::GameObject* puppetTemplate = findTemplate("Puppet Humanoid");
  if (!humanoid || !clipLibrary || !puppetTemplate) {
    error = "the showcase needs the templates \"Humanoid\", \"Humanoid Clips\" and \"Puppet Humanoid\"";
    return false;
  }
  std::vector<engine::AnimationClip*> clips;
  clipLibrary->GetComponents(clips);

  ShowcaseDirector* director = nullptr;
  std::vector<std::pair<engine::GameObject*, int>> puppets;  // and what each shows
  {
    auto build = scene.Build();
    // The floor, wide enough for everything to land on.
    engine::GameObject& floor = scene.CreateObject("Showcase Floor");
    floor.transform().SetPosition(Vector3(0.0f, -0.25f, 2.0f));
    floor.transform().SetLocalScale(Vector3(20.0f, 0.5f, 12.0f));
    floor.AddComponent<engine::BoxCollider>();
    floor.AddComponent<engine::MeshRenderer>().SetColor(Vector3(0.72f, 0.76f, 0.7f));
    Label(scene, "every clip of the humanoid", Vector3(0.0f, 2.6f, kClipRowZ + kClipRowGap), 0.3f);

    // Every clip, each on its own humanoid, in a loop.
    engine::GameObject& controllers = scene.CreateTemplate("Showcase Controllers");
    const float firstX = -0.5f * kSpacing * static_cast<float>(kClipsARow - 1);
    for (size_t i = 0; i < clips.size(); ++i) {
      auto& controller = controllers.AddComponent<engine::AnimatorController>();
      engine::AnimatorState state;
      state.name = "Clip";
      state.clip = clips[i];
      state.loop = true;
      controller.layers.push_back({});
      controller.layers.back().name = "Base";
      controller.layers.back().states = {state};
      std::string name = IdOf(origins, *clips[i]);
      if (name.rfind("clip.", 0) == 0) name = name.substr(5);
      const bool flying = name == "fly";
      const int row = static_cast<int>(i) / kClipsARow;
      const int column = static_cast<int>(i) % kClipsARow;
      const Vector3 at(firstX + kSpacing * static_cast<float>(column), flying ? 0.5f : 0.0f,
                       kClipRowZ + kClipRowGap * static_cast<float>(row));
      engine::GameObject& figure = scene.Instantiate(*humanoid, at, FacingCamera());
      figure.SetName("Clip: " + name);
      figure.GetComponent<engine::Animator>()->controller = &controller;
      Label(scene, name.empty() ? "clip " + std::to_string(i + 1) : Words(name), Vector3(at.x, 0.0f, at.z - 0.7f), 0.17f);
    }

    // The puppets: one knocked over, one thrown limp, one alive lying hurt.
    director = &scene.CreateObject("Showcase Director").AddComponent<ShowcaseDirector>();
    struct Shown {
      const char* label;
      float x;
      int kind;  // 0 knocked over, 1 thrown limp, 2 lying hurt
    };
    const Shown shown[] = {{"knocked over,\ngets up", -5.0f, 0},
                           {"thrown limp,\ncomes to, gets up", -2.2f, 1},
                           {"alive: follows\nits hurt pose", -0.3f, 2}};
    for (const Shown& s : shown) {
      puppets.emplace_back(&scene.Instantiate(*puppetTemplate, Vector3(s.x, 0.0f, kFrontRowZ), FacingCamera()), s.kind);
      Label(scene, s.label, Vector3(s.x, 0.0f, kFrontRowZ - 1.0f), 0.17f);
    }
    // Each effect of the content, played again and again.
    float effectX = 1.4f;
    for (engine::Transform* root : scene.TemplateRoots()) {
      engine::GameObject& original = root->gameObject();
      if (!original.GetComponentInChildren<engine::ParticleSystem>(true)) continue;
      engine::GameObject& effect = scene.Instantiate(original, Vector3(effectX, 0.5f, kFrontRowZ), engine::math::Identity());
      director->effects.emplace_back(&effect);
      Label(scene, Words(original.Name()), Vector3(effectX, 0.0f, kFrontRowZ - 1.0f), 0.17f);
      effectX += kSpacing;
    }
  }
  // Awake now: the puppets have found their animators.
  for (const auto& [copy, kind] : puppets) {
    engine::Puppet* puppet = copy->GetComponent<engine::Puppet>();
    if (!puppet || !puppet->BoundAnimator()) continue;
    if (kind == 2) {
      puppet->BoundAnimator()->SetLayerWeight(4, 1.0f);
      continue;
    }
    director->demonstrations.push_back({kind == 0 ? Demonstration::Kind::KnockedOver : Demonstration::Kind::ThrownLimp, puppet});
    if (auto* fall = copy->GetComponent<engine::FallBehaviour>()) {
      engine::Ref<engine::Puppet> ref(puppet);
      fall->ended.Add([ref] {
        if (engine::Puppet* p = ref.Get(); p && p->State() == engine::PuppetState::Alive) ShowcaseDirector::GetUp(*p);
      });
    }
  }
  return true;
}

engine::CameraView View() {
  engine::CameraView view;
  view.position = kEye;
  view.rotation = engine::math::LookRotation(kLookAt - kEye);
  view.fieldOfView = 50.0f;
  return view;
}

}  // namespace

// The characters' showcase, for a designer to look at: every clip of the humanoid on a
// humanoid of its own, puppets knocked over, thrown limp and getting up, and every effect of
// the content, again and again. With --out it draws offscreen into PNGs at the --at times
// (SDL's offscreen driver: no display needed); without, a window until Escape.
int RunShowcase(const AppOptions& options) {
  const GameContent content = GameContent::Load(options.contentDir);
  if (!ContentUsable(content, options)) return kExitUsage;
  const bool offscreen = !options.showcaseShots.empty();
  if (offscreen) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  engine::WindowSettings settings;
  settings.title = "stretcher-run: the characters' showcase";
  settings.width = options.showcaseWidth;
  settings.height = options.showcaseHeight;
  settings.hidden = offscreen;
  std::string error;
  std::unique_ptr<engine::Window> window = engine::Window::Open(settings, &error);
  if (!window) {
    std::fprintf(stderr, "stretcher-run: %s%s\n", error.c_str(),
                 offscreen ? "" : "; `showcase --out FILE.png` draws without a display");
    return kExitUsage;
  }
  if (!PictureFits(*window)) return kExitUsage;
  // A memory-only preference store: the showcase never touches the player's progress.
  engine::Scene scene;
  content.ApplyLayers(scene);
  engine::Renderer& renderer = engine::Renderer::Attach(scene, *window);
  if (!renderer.Ok()) {
    std::fprintf(stderr, "stretcher-run: the graphics driver refused the renderer: %s\n", renderer.Error().c_str());
    return kExitUsage;
  }
  if (!BuildStage(scene, content, error)) {
    std::fprintf(stderr, "stretcher-run: %s\n", error.c_str());
    return kExitUsage;
  }
  const engine::CameraView view = View();
  constexpr double kFrame = 1.0 / 60.0;
  if (offscreen) {
    // Frames of the same length, so that a picture at a time is the same on every run.
    std::vector<AppOptions::Screenshot> shots = options.showcaseShots;
    std::stable_sort(shots.begin(), shots.end(), [](const auto& a, const auto& b) { return a.atSeconds < b.atSeconds; });
    for (const AppOptions::Screenshot& shot : shots) {
      while (scene.time().time + 0.5 * kFrame < shot.atSeconds) {
        if (const int stop = engine::StopSignal::ExitStatus()) return stop;
        scene.Frame(kFrame);
      }
      renderer.Draw(view);
      if (!SaveScreenshot(renderer.ReadPixels(), shot.file, scene.time().time)) return kExitUsage;
    }
    return kExitDone;
  }
  engine::Input& input = engine::Input::Of(scene);
  FrameClock clock;
  float frameSeconds = static_cast<float>(kFrame);
  for (;;) {
    if (const int stop = engine::StopSignal::ExitStatus()) return stop;
    scene.screen() = {window->DrawableWidth(), window->DrawableHeight()};
    const engine::WindowEvents events = window->Poll(&input);
    if (events.quit) break;
    scene.Frame(frameSeconds);
    if (input.KeyPressed(engine::Key::Escape)) break;
    renderer.Draw(view);
    window->Present();
    clock.WaitSinceTick(1.0 / 120.0);
    frameSeconds = clock.Tick();
  }
  return kExitDone;
}
