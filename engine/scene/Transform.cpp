/*
 * Keeps an object's local placement and its place in the hierarchy, and works out world values
 * only when they are read. Local setters end in Changed, which bumps the counters and marks the
 * subtree stale; the next read goes through World, which has UpdateWorld refresh the ancestors
 * first. World-space setters convert their input into the parent's space and then use the local
 * setters. Re-parenting edits the sibling lists, which live in the parent or, for a root, in the
 * scene.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cassert>
#include <iterator>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

Transform::Transform(GameObject& owner, std::shared_ptr<Lifetime> life)
    : Object(std::move(life)), _gameObject(&owner) {}

// Runs after the local value is stored. The version and change count go up even when the new value
// equals the old one. Descendants are marked stale but keep their own versions, so a watcher of
// one transform has to look at its parents' versions too.
void Transform::Changed() {
  ++_version;
  ++_gameObject->scene()._changeCount;
  MarkWorldStale();
}

void Transform::MarkWorldStale() {
  if (_worldStale) return;
  _worldStale = true;
  for (Transform* child : _children) child->MarkWorldStale();
}

void Transform::UpdateWorld() const {
  // The same arithmetic, in the same order, as composing the chain on every read.
  const Matrix4 local = glm::translate(Matrix4(1.0f), _localPosition) * glm::mat4_cast(_localRotation) *
                        glm::scale(Matrix4(1.0f), _localScale);
  // Asking the parent for World() recurses to the root before this transform is marked fresh,
  // which keeps the rule that a stale transform has no fresh descendant. With an unrotated parent
  // at x = 10 with scale 2, a local x of 1 gives a world x of 12.
  if (_parent) {
    const Transform& up = _parent->World();
    _matrix = up._matrix * local;
    _position = Vector3(up._matrix * glm::vec4(_localPosition, 1.0f));
    _rotation = glm::normalize(up._rotation * _localRotation);
    _scale = up._scale * _localScale;
  } else {
    _matrix = local;
    _position = _localPosition;
    _rotation = _localRotation;
    _scale = _localScale;
  }
  _worldStale = false;
  // The inverse is only flagged here and computed on demand, so reads that need no inverse don't
  // pay for one.
  _inverseStale = true;
}

void Transform::SetLocalPosition(const Vector3& position) {
  _localPosition = position;
  Changed();
}

void Transform::SetLocalRotation(const Quaternion& rotation) {
  // Normalizing here stops rounding drift from building up over repeated Rotate calls.
  _localRotation = glm::normalize(rotation);
  Changed();
}

void Transform::SetLocalScale(const Vector3& scale) {
  _localScale = scale;
  Changed();
}

Vector3 Transform::LocalEulerAngles() const { return math::ToEuler(_localRotation); }

void Transform::SetLocalEulerAngles(const Vector3& degrees) {
  SetLocalRotation(math::FromEuler(degrees));
}

Matrix4 Transform::WorldToLocalMatrix() const {
  // Must come before the flag is tested: refreshing the matrix is what marks the inverse stale,
  // and without it an inverse of the old placement could be returned.
  World();
  if (_inverseStale) {
    _inverse = glm::inverse(_matrix);
    _inverseStale = false;
  }
  return _inverse;
}

Vector3 Transform::EulerAngles() const { return math::ToEuler(Rotation()); }

void Transform::SetPosition(const Vector3& position) {
  SetLocalPosition(_parent ? _parent->InverseTransformPoint(position) : position);
}

void Transform::SetRotation(const Quaternion& rotation) {
  // Cancels the parent's turn: under a parent turned 90 degrees about y, a world turn of 120 about
  // y is stored as a local 30.
  SetLocalRotation(_parent ? glm::inverse(_parent->Rotation()) * rotation : rotation);
}

void Transform::SetEulerAngles(const Vector3& degrees) { SetRotation(math::FromEuler(degrees)); }

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
  SetPosition(position);
  SetRotation(rotation);
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
  return Vector3(World()._matrix * glm::vec4(local, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
  return Vector3(WorldToLocalMatrix() * glm::vec4(world, 1.0f));
}

// Applies rotation only, so position and scale have no effect and the vector keeps its length.
Vector3 Transform::TransformDirection(const Vector3& local) const { return Rotation() * local; }

void Transform::Rotate(const Vector3& eulerDegrees) {
  SetLocalRotation(_localRotation * math::FromEuler(eulerDegrees));
}

void Transform::Rotate(const Vector3& axis, float degrees, bool worldAxis) {
  if (worldAxis) {
    // Multiplying on the left turns about world axes, on the right about the object's own.
    SetRotation(math::AngleAxis(degrees, axis) * Rotation());
  } else {
    SetLocalRotation(_localRotation * math::AngleAxis(degrees, axis));
  }
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
  const Quaternion turn = math::AngleAxis(degrees, axis);
  // Turns the offset from the point, then adds the point back: half a turn about y through the
  // origin takes (1, 0, 0) to (-1, 0, 0).
  SetPosition(point + turn * (Position() - point));
  SetRotation(turn * Rotation());
}

// The answer follows the current _parent, so SetParent calls this once before and once after
// changing it.
std::vector<Transform*>& Transform::SiblingList() const {
  if (_parent) return _parent->_children;
  Scene& scene = _gameObject->scene();
  return _gameObject->IsTemplate() ? scene._templateRoots : scene._roots;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  // Naming the current parent again keeps the sibling position and leaves the counters alone.
  if (parent == _parent) return;
  // While an object is being destroyed its subtree is fixed: the destroy detaches it whole
  // once the hooks are done, so nothing may leave it or join it meanwhile.
  const char* refused = nullptr;
  if (_gameObject->_destroying || (parent && parent->gameObject()._destroying)) {
    refused = "it or its new parent is being destroyed";
  } else if (parent && parent->IsChildOf(*this)) {
    refused = "an object cannot go under itself or its own descendant";
  } else if (parent && &parent->gameObject().scene() != &_gameObject->scene()) {
    refused = "the new parent belongs to another scene";
  } else if (parent && parent->gameObject().IsTemplate() != _gameObject->IsTemplate()) {
    refused = "live objects and templates do not mix in one hierarchy";
  }
  if (refused) {
    Log::Error("\"" + _gameObject->Name() + "\" was not moved" +
               (parent ? " under \"" + parent->gameObject().Name() + "\"" : std::string()) +
               ": " + refused);
    return;
  }
  // Read while the old parent is still linked, since these values derive from its chain.
  const Vector3 worldPosition = Position();
  const Quaternion worldRotation = Rotation();
  const Vector3 worldScale = LossyScale();

  // From the back: objects just created or copied sit at the end of the root list.
  auto& oldList = SiblingList();
  const auto at = std::find(oldList.rbegin(), oldList.rend(), this);
  assert(at != oldList.rend() && "a transform is listed under its parent");
  // A reverse iterator's base() is one past its element, hence the step first: for C in [A, B, C],
  // at.base() is the end and next(at).base() is C.
  oldList.erase(std::next(at).base());
  _parent = parent;
  SiblingList().push_back(this);
  ++_gameObject->scene()._structureCount;

  if (worldPositionStays) {
    _localPosition = _parent ? _parent->InverseTransformPoint(worldPosition) : worldPosition;
    _localRotation = _parent ? glm::normalize(glm::inverse(_parent->Rotation()) * worldRotation)
                             : worldRotation;
    const Vector3 parentScale = _parent ? _parent->LossyScale() : Vector3(1.0f);
    for (int i = 0; i < 3; ++i) {
      // Divides per axis: world scale 6 under parent scale 2 gives local 3. On an axis where the
      // parent's scale is 0 no local value could restore the world scale, so it is stored
      // undivided.
      _localScale[i] = parentScale[i] != 0.0f ? worldScale[i] / parentScale[i] : worldScale[i];
    }
  }
  // Needed even when the local values were kept, because the new parent changes the world values.
  Changed();
  _gameObject->RefreshActive(!_parent || _parent->gameObject().ActiveInHierarchy());
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= ChildCount()) {
    Log::Error("\"" + _gameObject->Name() + "\" has no child " + std::to_string(index) +
               " (it has " + std::to_string(ChildCount()) + ")");
    return nullptr;
  }
  return _children[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  const auto& list = SiblingList();
  return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void Transform::SetSiblingIndex(int index) {
  auto& list = SiblingList();
  list.erase(std::find(list.begin(), list.end(), this));
  // The index counts places after the removal, so the list's size means last: moving A to 1 in [A,
  // B, C] gives [B, A, C].
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, this);
  ++_gameObject->scene()._structureCount;
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    // An empty rest ends the loop, so "Body/" finds the same child as "Body", and an empty path
    // returns this transform.
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    const Transform* next = nullptr;
    for (Transform* child : current->_children) {
      if (child->gameObject().Name() == name) {
        next = child;
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
  }
  return const_cast<Transform*>(current);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->_parent) {
    if (t == &ancestor) return true;
  }
  return false;
}

Transform* Transform::Root() {
  Transform* t = this;
  while (t->_parent) t = t->_parent;
  return t;
}

std::vector<Transform*> Transform::Descendants(bool includeSelf) const {
  std::vector<Transform*> out;
  // Collects a snapshot, so a caller can re-parent objects while going through it without
  // disturbing the child lists being walked.
  ForEachDescendant([&](Transform& t) { out.push_back(&t); }, includeSelf);
  return out;
}

}  // namespace engine
