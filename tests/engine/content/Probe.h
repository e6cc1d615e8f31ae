/*
 * Supplies component and record types whose fields cover plain values, enums, vectors, references,
 * nested records and lists. Fields hands each member to a visitor under a name, and the same call
 * serves to fill, write, read or describe it. Those names are the keys used in content text, so
 * renaming one breaks texts that mention it.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/FieldVisitor.h"

// Components and records for the content tests: between them they hold every kind of
// field the format carries.
enum class Mood : int32_t { Calm = 0, Busy = 3 };

template <>
struct engine::EnumNames<Mood> {
  // Busy is 3 and not 1, so code that confuses an entry's index with its value is caught.
  static constexpr EnumEntry entries[] = {{"Calm", 0}, {"Busy", 3}};
};

struct ProbeInner {
  int32_t count = 0;
  std::vector<float> weights;
  engine::Ref<engine::GameObject> target;

  void Fields(engine::FieldVisitor& v) {
    v("count", count);
    v("weights", weights);
    v("target", target);
  }
};

struct ProbeRecord {
  std::string label;
  ProbeInner inner;

  void Fields(engine::FieldVisitor& v) {
    v("label", label);
    v("inner", inner);
  }
};

class Marker final : public engine::Component {
  ENGINE_COMPONENT(Marker)
};

class Probe final : public engine::Behaviour {
  ENGINE_COMPONENT(Probe)

 public:
  bool flag = false;
  int32_t count = 0;
  // The default is not zero, so that it can be recognised: the schema test expects 1.5 as this
  // field's default.
  float speed = 1.5f;
  std::string label;
  engine::Vector2 size{0.0f};
  engine::Vector3 offset{0.0f};
  engine::Quaternion turn = engine::math::Identity();
  engine::LayerMask mask;
  Mood mood = Mood::Calm;
  engine::Ref<engine::GameObject> object;
  engine::Ref<engine::Transform> where;
  engine::Ref<Probe> other;
  engine::Ref<Marker> marker;
  ProbeRecord record;
  std::vector<int32_t> numbers;
  std::vector<ProbeRecord> records;
  std::vector<std::vector<int32_t>> grid;
  std::vector<engine::Ref<engine::GameObject>> objects;

  int32_t countAtAwake = -1;  // what Awake saw: fields are set before components wake

  // countAtAwake is left out, so it is never read from or written to content.
  void Fields(engine::FieldVisitor& v) override {
    v("flag", flag);
    v("count", count);
    v("speed", speed);
    v("label", label);
    v("size", size);
    v("offset", offset);
    v("turn", turn);
    v("mask", mask);
    v("mood", mood);
    v("object", object);
    v("where", where);
    v("other", other);
    v("marker", marker);
    v("record", record);
    v("numbers", numbers);
    v("records", records);
    v("grid", grid);
    v("objects", objects);
  }

 protected:
  // The field starts at -1 while count starts at 0, so a component that never woke differs from
  // one that woke with defaults.
  void Awake() override { countAtAwake = count; }
};
