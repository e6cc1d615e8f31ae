/*
 * Compares the sound and music names written in components with the names the banks hold. Run
 * walks the components twice: the first pass gathers the banks' names into two sets, the second
 * sends a NameFinder through the fields of the others, so a bank may come after the components
 * that use it. NameFinder calls back with a field's path and value, and Run turns a name missing
 * from its set into a problem at that path.
 */
#include "engine/audio/AudioChecks.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/MusicBank.h"
#include "engine/audio/SoundBank.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

// Templates are walked as well as the scene's own roots, so a bank that sits only in a template
// counts, and so does a wrong name there.
template <class Each>
void ForEachComponent(const Scene& scene, Each&& each) {
  for (const auto* roots : {&scene.Roots(), &scene.TemplateRoots()}) {
    for (const Transform* root : *roots) {
      root->ForEachDescendant([&](Transform& t) {
        for (const auto& component : t.gameObject().Components()) each(*component);
      });
    }
  }
}

// Walks a component's fields for the names it plays, with their paths ("catchSound/sound").
class NameFinder final : public FieldVisitor {
 public:
  using Found = std::function<void(const std::string& field, const std::string& name, bool music)>;
  explicit NameFinder(Found found) : _found(std::move(found)) {}

  void String(std::string_view name, std::string& value) override {
    // The ending is matched with its capital letter: "levelMusic" is a track, "musicName" is
    // neither, and a field called just "Music" is a track.
    const bool music = name.size() >= 5 && name.substr(name.size() - 5) == "Music";
    if (name == "sound" || music) _found(Path(name), value, music);
  }
  void Record(std::string_view name, RecordAccess& record) override {
    // The part is on the path only while the record's fields are visited; without the pop, later
    // fields would be reported beneath this record.
    _path.emplace_back(name);
    record.Fields(*this);
    _path.pop_back();
  }
  void List(std::string_view name, ListAccess& list) override {
    for (size_t i = 0; i < list.Size(); ++i) {
      // The index joins the name as one part, so the second element of "steps" adds "steps/1" to
      // the path.
      _path.push_back(std::string(name) + "/" + std::to_string(i));
      list.VisitElement(*this, i);
      _path.pop_back();
    }
  }
  void Bool(std::string_view, bool&) override {}
  void Int(std::string_view, int32_t&) override {}
  void Float(std::string_view, float&) override {}
  void Vec2(std::string_view, Vector2&) override {}
  void Vec3(std::string_view, Vector3&) override {}
  void Quat(std::string_view, Quaternion&) override {}
  void Mask(std::string_view, LayerMask&) override {}
  void Enum(std::string_view, int32_t&, std::span<const EnumEntry>) override {}
  void Reference(std::string_view, RefAccess&) override {}

 private:
  std::string Path(std::string_view name) const {
    std::string path;
    for (const std::string& part : _path) {
      // A record visited without a name adds no part, which keeps a doubled slash out of the path.
      if (!part.empty()) path += part + "/";
    }
    return path + std::string(name);
  }
  Found _found;
  std::vector<std::string> _path;
};

// The set is sorted, so the same names give the same message on every run.
std::string Listed(const std::set<std::string>& names) {
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
  return list.empty() ? "none" : list;
}

}  // namespace

ContentProblems AudioChecks::Run(const Scene& scene, const ContentOrigins& origins) {
  std::set<std::string> sounds, tracks;
  ForEachComponent(scene, [&](const Component& c) {
    if (const auto* bank = dynamic_cast<const SoundBank*>(&c)) {
      for (const SoundDef& sound : bank->sounds) sounds.insert(sound.name);
    } else if (const auto* music = dynamic_cast<const MusicBank*>(&c)) {
      for (const MusicTrack& track : music->tracks) tracks.insert(track.name);
    }
  });
  ContentProblems problems;
  ForEachComponent(scene, [&](const Component& c) {
    // The banks hold descriptions, not names to play.
    if (dynamic_cast<const SoundBank*>(&c) || dynamic_cast<const MusicBank*>(&c)) return;
    // A new finder for each component starts with an empty path.
    NameFinder finder([&](const std::string& field, const std::string& name, bool music) {
      const std::set<std::string>& known = music ? tracks : sounds;
      if (name.empty() || known.count(name)) return;
      problems.push_back(origins.ProblemAt(c, "/" + field,
                                           std::string("no ") + (music ? "music track" : "sound") + " is named \"" +
                                               name + "\" (the content's: " + Listed(known) + ")"));
    });
    // Fields() visits through references that may write; the walk here only reads.
    const_cast<Component&>(c).Fields(finder);
  });
  return problems;
}

}  // namespace engine
