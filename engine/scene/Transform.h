#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"

namespace engine {

class GameObject;

// Placement of a game object: local position, rotation and scale under an optional parent,
// and the ordered list of children. World values are derived from the parent chain and
// kept until a change up the chain marks them stale (a change marks the subtree below it,
// stopping at what is already stale), so a read is the same arithmetic as composing the
// chain afresh, bit for bit. Rotations ignore the skew a non-uniform parent scale would
// add, as game engines do.
class Transform final : public Object {
 public:
  GameObject& gameObject() const { return *_gameObject; }

  const Vector3& LocalPosition() const { return _localPosition; }
  const Quaternion& LocalRotation() const { return _localRotation; }
  const Vector3& LocalScale() const { return _localScale; }
  void SetLocalPosition(const Vector3& position);
  void SetLocalRotation(const Quaternion& rotation);
  void SetLocalScale(const Vector3& scale);
  // Euler angles in degrees, each in [0, 360), order z then x then y.
  Vector3 LocalEulerAngles() const;
  void SetLocalEulerAngles(const Vector3& degrees);

  Vector3 Position() const { return World()._position; }
  Quaternion Rotation() const { return World()._rotation; }
  Vector3 EulerAngles() const;
  // The product of the scales up the chain (exact for unrotated or uniform scales).
  Vector3 LossyScale() const { return World()._scale; }
  void SetPosition(const Vector3& position);
  void SetRotation(const Quaternion& rotation);
  void SetEulerAngles(const Vector3& degrees);
  void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);

  Matrix4 LocalToWorldMatrix() const { return World()._matrix; }
  Matrix4 WorldToLocalMatrix() const;
  Vector3 TransformPoint(const Vector3& local) const;
  Vector3 InverseTransformPoint(const Vector3& world) const;
  Vector3 TransformDirection(const Vector3& local) const;
  Vector3 Forward() const { return Rotation() * math::kForward; }
  Vector3 Right() const { return Rotation() * math::kRight; }
  Vector3 Up() const { return Rotation() * math::kUp; }

  // Turns by Euler angles about the object's own axes (the position does not change).
  void Rotate(const Vector3& eulerDegrees);
  // Turns about an axis through the object's position: world axis when `worldAxis`.
  void Rotate(const Vector3& axis, float degrees, bool worldAxis);
  // Turns the object about a world axis through a world point: both its position and its
  // rotation change.
  void RotateAround(const Vector3& point, const Vector3& axis, float degrees);

  Transform* Parent() const { return _parent; }
  // Re-parents (null: to the scene root). With `worldPositionStays` the world placement is
  // kept and the local values change; otherwise the local values are kept. Refused with an
  // error line, changing nothing: a move under itself or one of its descendants, under an
  // object of another scene or of the other kind (live or template), and any move of or
  // under an object that is being destroyed (from OnDisable and OnDestroy hooks).
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int ChildCount() const { return static_cast<int>(_children.size()); }
  // Null, with an error line, for an index outside 0 to ChildCount() - 1.
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& Children() const { return _children; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  // A direct child by name, or a slash path of names ("Body/Arm/Hand"); the first match
  // at each step, in child order. Inactive children are found too.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& ancestor) const;  // itself counts
  Transform* Root();

  // Depth first, a parent before its children, siblings in order; `includeSelf` first.
  template <class F>
  void ForEachDescendant(F&& visit, bool includeSelf = true) const;
  std::vector<Transform*> Descendants(bool includeSelf = true) const;

  // Bumps whenever this transform's local placement or parent changes; the physics layer
  // uses it with its parents' to notice code that moves bodies.
  uint64_t Version() const { return _version; }

 private:
  friend class GameObject;
  friend class Scene;
  Transform(GameObject& owner, std::shared_ptr<Lifetime> life);

  void Changed();  // bumps the version and the scene's change count
  std::vector<Transform*>& SiblingList() const;
  // The world values, brought up to date first when a change up the chain left them stale.
  const Transform& World() const {
    if (_worldStale) UpdateWorld();
    return *this;
  }
  void UpdateWorld() const;
  // Marks this transform's world values, and its subtree's, stale. What is stale already
  // has a stale subtree (a transform is brought up to date only after its parent is).
  void MarkWorldStale();

  GameObject* _gameObject;
  Transform* _parent = nullptr;
  std::vector<Transform*> _children;
  Vector3 _localPosition{0.0f};
  Quaternion _localRotation = math::Identity();
  Vector3 _localScale{1.0f};
  uint64_t _version = 0;
  // The world values, up to date while !_worldStale (the inverse while !_inverseStale).
  mutable bool _worldStale = true;
  mutable bool _inverseStale = true;
  mutable Matrix4 _matrix{1.0f};
  mutable Matrix4 _inverse{1.0f};
  mutable Vector3 _position{0.0f};
  mutable Quaternion _rotation = math::Identity();
  mutable Vector3 _scale{1.0f};
};

template <class F>
void Transform::ForEachDescendant(F&& visit, bool includeSelf) const {
  if (includeSelf) visit(const_cast<Transform&>(*this));
  for (Transform* child : _children) child->ForEachDescendant(visit, true);
}

}  // namespace engine
