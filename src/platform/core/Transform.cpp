#include "platform/core/Transform.h"

#include <algorithm>
#include <cassert>

#include "platform/core/GameObject.h"
#include "platform/core/Profiler.h"

namespace vigil {
namespace {
uint64_t g_stamp = 1;
}

uint64_t Transform::latestStamp() { return g_stamp; }

void Transform::MarkDirty() {
  // A dirty transform has had neither its pose nor its stamp read since its last change (both
  // refresh it), so it and (as a refresh walks up through the parents first) its whole subtree
  // already carry a stamp that no reader has seen: nothing more to do, and a bone written many
  // times a frame walks its subtree once. Otherwise every change gets a fresh stamp, and
  // descendants move with us, so they are stamped too.
  if (_dirty) return;
  _dirty = true;
  _stamp = ++g_stamp;
  for (Transform* c : _children) c->MarkDirty();
}

void Transform::Refresh() const {
  if (!_dirty) return;
  static const int refreshes = Profiler::Counter("transform refreshes");
  Profiler::Count(refreshes);
  // Translate x rotate x scale, written out: the same numbers without two matrix products.
  Mat4 local = glm::mat4_cast(_localRotation);
  local[0] *= _localScale.x;
  local[1] *= _localScale.y;
  local[2] *= _localScale.z;
  local[3] = Vec4(_localPosition, 1);
  if (_parent) {
    _world = _parent->localToWorldMatrix() * local;
    _worldRotation = glm::normalize(_parent->rotation() * _localRotation);
  } else {
    _world = local;
    _worldRotation = _localRotation;
  }
  _dirty = false;
}

void Transform::SetLocalPosition(const Vec3& p) {
  _localPosition = p;
  MarkDirty();
}
void Transform::SetLocalRotation(const Quat& q) {
  _localRotation = glm::normalize(q);
  MarkDirty();
}
void Transform::SetLocalScale(const Vec3& s) {
  _localScale = s;
  MarkDirty();
}

const Mat4& Transform::localToWorldMatrix() const {
  Refresh();
  return _world;
}
Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
Vec3 Transform::position() const { return Vec3(localToWorldMatrix()[3]); }
Quat Transform::rotation() const {
  Refresh();
  return _worldRotation;
}
Vec3 Transform::lossyScale() const {
  return _parent ? _parent->lossyScale() * _localScale : _localScale;
}

void Transform::SetPosition(const Vec3& p) {
  SetLocalPosition(_parent ? Vec3(_parent->worldToLocalMatrix() * Vec4(p, 1)) : p);
}
void Transform::SetRotation(const Quat& q) {
  SetLocalRotation(_parent ? glm::inverse(_parent->rotation()) * q : q);
}
void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  SetPosition(p);
  SetRotation(q);
}

Vec3 Transform::TransformPoint(const Vec3& p) const { return Vec3(localToWorldMatrix() * Vec4(p, 1)); }
Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
  return Vec3(worldToLocalMatrix() * Vec4(p, 1));
}
Vec3 Transform::InverseTransformDirection(const Vec3& d) const {
  return glm::inverse(rotation()) * d;
}

void Transform::Translate(const Vec3& d, Space space) {
  SetPosition(position() + (space == Space::Self ? rotation() * d : d));
}

void Transform::Rotate(const Vec3& eulerDegrees, Space space) {
  Quat r = math::Euler(eulerDegrees);
  if (space == Space::Self) {
    SetLocalRotation(_localRotation * r);
  } else {
    SetRotation(r * rotation());
  }
}

void Transform::LookAt(const Vec3& target, const Vec3& up) {
  Vec3 d = target - position();
  if (glm::dot(d, d) > 1e-12f) SetRotation(math::LookRotation(d, up));
}

bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->_parent) {
    if (t == &other) return true;
  }
  return false;
}

void Transform::DetachFromParent() {
  if (!_parent) return;
  auto& sib = _parent->_children;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  _parent = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == _parent) return;
  assert((!parent || !parent->IsChildOf(*this)) && "SetParent would make a cycle");
  if (parent && parent->IsChildOf(*this)) return;
  // The world pose is read only when it is kept: a copy's objects are parented as they are
  // made, and each read would compose a matrix nobody uses.
  Vec3 wp(0), ws(1);
  Quat wr(1, 0, 0, 0);
  if (worldPositionStays) {
    wp = position();
    wr = rotation();
    ws = lossyScale();
  }
  DetachFromParent();
  _parent = parent;
  if (parent) parent->_children.push_back(this);
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    Vec3 ps = parent ? parent->lossyScale() : Vec3(1);
    _localScale = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                       ps.z != 0 ? ws.z / ps.z : ws.z);
  }
  MarkDirty();
  _owner->OnParentChanged();
}

int Transform::GetSiblingIndex() const {
  if (!_parent) return 0;
  auto& sib = _parent->_children;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->_children) {
      if (c->gameObject().name() == name) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    cur = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->_parent) t = t->_parent;
  return *t;
}

}  // namespace vigil
