/*
 * Checks how physics components treat authored field values, and what a template passes on to its
 * copies. The first test runs a table of bad values: each is written through a component's Fields
 * visit, must be reported in one error line, and must end up as a usable value the world can step
 * with. The second steps a scene that holds only a template, then instantiates it and compares the
 * copy with its source.
 */
#include <gtest/gtest.h>

#include "tests/support/IgnoringFieldVisitor.h"

#include <functional>
#include <variant>

#include "engine/core/Log.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::PhysicsScene;

namespace {

// Writes one field by its content name, the way the content loader does.
class FieldSetter final : public testing_support::IgnoringFieldVisitor {
 public:
  using Value = std::variant<float, int32_t, Vector3>;
  // Keeps only a view of the name, so the string must outlive the setter; the table's literals do.
  FieldSetter(std::string_view name, Value value) : _name(name), _value(value) {}

  void Float(std::string_view name, float& v) override { Take(name, v); }
  void Int(std::string_view name, int32_t& v) override { Take(name, v); }
  void Vec3(std::string_view name, Vector3& v) override { Take(name, v); }
  // Tells a field that was written from a name that matched nothing, which would otherwise leave
  // the component at its defaults without a sign.
  bool found = false;

 private:
  template <class T>
  void Take(std::string_view name, T& v) {
    if (name != _name) return;
    // The table entry must hold exactly the field's type, as std::get throws on any other. That is
    // why integer fields are written as int32_t{5} and floats carry an f.
    v = std::get<T>(_value);
    found = true;
  }
  std::string_view _name;
  Value _value;
};

// Wraps AddComponent for one type so that components of different classes fit in the same table
// column.
template <class C>
std::function<Component&(GameObject&)> Make() {
  return [](GameObject& o) -> Component& { return o.AddComponent<C>(); };
}

}  // namespace

TEST(PhysicsFields, BadAuthoredValuesAreReportedWithTheObjectAndFieldAndReplaced) {
  struct Case {
    std::function<Component&(GameObject&)> make;
    const char* field;
    FieldSetter::Value bad;
    // Only a part of the expected error line, matched with find, so the wording around it may
    // differ.
    const char* message;
    std::function<bool(Component&)> replaced;
  };
  // The replacement depends on the field. A negative size loses its sign, (-1, 2, 1) becoming (1,
  // 2, 1); too large a limit is cut to its bound, a slopeLimit of 120 becoming 90 and a twistLimit
  // of 200 becoming 180; a NaN radius has nothing to keep and becomes 0.5.
  const std::vector<Case> cases = {
      {Make<BoxCollider>(), "size", Vector3(-1, 2, 1), "BoxCollider on \"Thing\": field \"size\" is (-1, 2, 1)",
       [](Component& c) { return static_cast<BoxCollider&>(c).Size() == Vector3(1, 2, 1); }},
      {Make<SphereCollider>(), "radius", NAN, "SphereCollider on \"Thing\": field \"radius\" is nan",
       [](Component& c) { return static_cast<SphereCollider&>(c).Radius() == 0.5f; }},
      {Make<CapsuleCollider>(), "direction", int32_t{5}, "field \"direction\" is 5",
       [](Component& c) { return static_cast<CapsuleCollider&>(c).Direction() == 1; }},
      {Make<Rigidbody>(), "mass", 0.0f, "Rigidbody on \"Thing\": field \"mass\" is 0",
       [](Component& c) { return static_cast<Rigidbody&>(c).Mass() == 1.0f; }},
      {Make<Rigidbody>(), "constraints", int32_t{3}, "field \"constraints\" is 3",
       [](Component& c) {
         return static_cast<Rigidbody&>(c).Constraints() == RigidbodyConstraints::FreezePositionX;
       }},
      {Make<CharacterController>(), "slopeLimit", 120.0f, "field \"slopeLimit\" is 120",
       [](Component& c) { return static_cast<CharacterController&>(c).SlopeLimit() == 90.0f; }},
      {Make<CharacterController>(), "skinWidth", -1.0f, "field \"skinWidth\" is -1",
       [](Component& c) { return static_cast<CharacterController&>(c).SkinWidth() == 0.08f; }},
      {Make<HingeJoint>(), "axis", Vector3(0.0f), "HingeJoint on \"Thing\": field \"axis\" is (0, 0, 0)",
       [](Component& c) { return static_cast<HingeJoint&>(c).axis == Vector3(1, 0, 0); }},
      {Make<HingeJoint>(), "minAngle", 80.0f, "field \"minAngle\" is 80; the smallest angle is no larger than maxAngle",
       [](Component& c) { return static_cast<HingeJoint&>(c).minAngle == 45.0f; }},
      {Make<ConeTwistJoint>(), "twistLimit", 200.0f, "field \"twistLimit\" is 200",
       [](Component& c) { return static_cast<ConeTwistJoint&>(c).twistLimit == 180.0f; }},
      {Make<Rigidbody>(), "maxAngularVelocity", -1.0f, "field \"maxAngularVelocity\" is -1",
       [](Component& c) { return static_cast<Rigidbody&>(c).MaxAngularVelocity() == Rigidbody::kNoLimit; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    PhysicsScene s;
    // A new capture for each case, made before the component, so the count below covers this case
    // alone.
    LogCapture log;
    Component* component = nullptr;
    {
      auto build = s.scene.Build();
      component = &c.make(s.scene.CreateObject("Thing"));
      FieldSetter setter(c.field, c.bad);
      // Fields hands the setter each field by reference, so the bad value goes in as content would
      // bring it, not through methods such as SetSize.
      component->Fields(setter);
      ASSERT_TRUE(setter.found);
    }
    // Exactly one line: the bad field is reported once, and the untouched fields raise no
    // complaint.
    ASSERT_EQ(log.ErrorLines().size(), 1u);
    EXPECT_NE(log.ErrorLines()[0].find(c.message), std::string::npos) << log.ErrorLines()[0];
    EXPECT_TRUE(c.replaced(*component));
    s.Step();  // and the world takes the replaced value without complaint
  }
}

TEST(PhysicsFields, TemplatesHaveNoBodiesAndCopiesTakeTheFieldsButNotTheState) {
  PhysicsScene s;
  auto& crate = s.scene.CreateTemplate("Crate");
  crate.AddComponent<BoxCollider>().SetSize(Vector3(2));
  auto& templateBody = crate.AddComponent<Rigidbody>();
  templateBody.SetMass(3.0f);
  templateBody.SetConstraints(RigidbodyConstraints::FreezeRotation);
  // Gives the world a chance to pick up the template's body and collider, so the zero counts mean
  // something.
  s.Step();
  EXPECT_EQ(s.world.BodyCount(), 0u);
  EXPECT_EQ(s.world.ColliderCount(), 0u);

  // Starts at y = 10, away from the template's 0, so the later height checks can tell the two
  // apart.
  GameObject& copy = s.scene.Instantiate(crate, Vector3(0, 10, 0), math::Identity());
  s.Step(10);
  EXPECT_EQ(s.world.BodyCount(), 1u);
  auto* body = copy.GetComponent<Rigidbody>();
  EXPECT_FLOAT_EQ(body->Mass(), 3.0f);
  EXPECT_EQ(body->Constraints(), RigidbodyConstraints::FreezeRotation);
  EXPECT_EQ(copy.GetComponent<BoxCollider>()->Size(), Vector3(2));
  // The copy is simulated and has begun to fall, while the template keeps its place and zero
  // velocity: they share settings, not motion.
  EXPECT_LT(copy.transform().Position().y, 10.0f);
  EXPECT_FLOAT_EQ(crate.transform().Position().y, 0.0f);
  EXPECT_EQ(templateBody.Velocity(), Vector3(0.0f));
}
