#pragma once
// Each component class names its serialised fields and its callable operations once:
//
//   void PlayerControl::Reflect(ClassBuilder& b) {
//     b.Field("WalkSpeed", &PlayerControl::WalkSpeed)
//      .Field("_hookObject", &PlayerControl::_hookObject)
//      .Method("SetFly", &PlayerControl::SetFly);
//   }
//
// A derived class calls its base's Reflect first. Scene loading, Instantiate's copy, scene-bound
// UI calls, delayed calls by name and load error messages all use this one list.
#include <cassert>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace vigil {

using Json = nlohmann::json;
class GameObject;

// What field readers need from the loader: references inside the file, templates, assets.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  // {"ref": key}: an object of the file being loaded by id or by path; nullptr + err if none.
  virtual GameObject* ResolveRef(const std::string& key, std::string& err) = 0;
  // {"template": path}: the root of a template file (loaded once, cached).
  virtual GameObject* ResolveTemplate(const std::string& path, std::string& err) = 0;
  // An asset path relative to assets/; false + err when it leaves assets/ or is malformed.
  virtual bool CheckAssetPath(const std::string& path, std::string& err) = 0;
};

// Maps objects of a copied tree to their copies; everything else maps to itself. Reserve (which
// also empties it), then Add each pair while the tree is copied: an open-addressed table in one
// allocation rather than a hash map's node per entry, which was a good part of a character's
// spawn (some two hundred objects and components).
class CopyContext {
 public:
  void Reserve(size_t count) {
    size_t n = 16;
    while (n < 2 * count) n *= 2;
    _slots.assign(n, {0, nullptr});
    _count = 0;
  }
  void Add(const Object& original, Object* copy) {
    assert(2 * ++_count <= _slots.size() && "CopyContext: more entries than reserved");
    _slots[Find(original.instanceId())] = {original.instanceId(), copy};
  }
  Object* Map(Object* original) const {
    if (!original || _slots.empty()) return original;
    const auto& [id, copy] = _slots[Find(original->instanceId())];
    return id ? copy : original;
  }

 private:
  // The slot holding `id`, or the empty one where it would go (ids are never 0).
  size_t Find(uint64_t id) const {
    const size_t mask = _slots.size() - 1;
    size_t i = static_cast<size_t>((id ^ (id >> 32)) * 0x9E3779B97F4A7C15ull >> 20) & mask;
    while (_slots[i].first && _slots[i].first != id) i = (i + 1) & mask;
    return i;
  }
  std::vector<std::pair<uint64_t, Object*>> _slots;
  size_t _count = 0;
};

// A path inside assets/, checked when loaded.
struct AssetPath {
  std::string path;
  bool empty() const { return path.empty(); }
  bool operator==(const AssetPath&) const = default;
};

using MethodArg = std::variant<std::monostate, bool, int, float, std::string>;
enum class ArgKind { None, Bool, Int, Float, String };

struct FieldInfo {
  std::string name;
  std::string typeName;  // for messages: "number", "reference", ...
  std::function<bool(Component&, const Json&, LoadContext&, std::string&)> read;
  std::function<void(const Component& src, Component& dst, const CopyContext&)> copy;
};

struct MethodInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Component&, const MethodArg&)> call;
};

class TypeInfo {
 public:
  std::string name;
  std::type_index type{typeid(void)};
  std::function<std::unique_ptr<Component>()> create;  // empty for abstract/unregistered
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  // Whether the class defines Update, LateUpdate and FixedUpdate (the engine's step lists, in
  // that order). Known when it is registered, so its instances are never put on a step list
  // they would only leave at their first call; unknown (true) for a class never registered.
  bool definesStep[3] = {true, true, true};
  // Whether it handles trigger entries and exits and collision entries (in that order): the
  // physics tells a contact only to the components that do. Unknown (true) as above.
  bool hearsContacts[3] = {true, true, true};

  const FieldInfo* FindField(std::string_view n) const;
  const MethodInfo* FindMethod(std::string_view n) const;
  // Calls `op` on `c`; false (and a logged error) when unknown or the argument does not fit.
  bool Call(Component& c, std::string_view op, const MethodArg& arg = {}) const;
};

// ---- field codecs: how each C++ type reads from JSON and copies into a clone ----
template <class V, class Enable = void>
struct FieldCodec;

namespace codec {
bool Number(const Json& j, double& out, std::string& err);
const char* KindOf(const Json& j);
bool Floats(const Json& j, float* out, int n, std::string& err);
// False + err unless the finite `d` converts to a float without overflow.
bool FloatFits(double d, std::string& err);
// A range end for a message: "0", "1000000", "0.5".
std::string RangeText(double d);
// False + err unless `d` is a whole number that integer type I holds.
template <class I>
bool WholeFits(double d, std::string& err) {
  if (d != std::floor(d)) {
    err = "expected a whole number";
    return false;
  }
  // [lo, 2^digits) is exact in a double even for 64-bit types, unlike the type's own max.
  const double hi = std::ldexp(1.0, std::numeric_limits<I>::digits);
  const double lo = std::is_signed_v<I> ? -hi : 0.0;
  if (d < lo || d >= hi) {
    err = "number out of range " + std::to_string(std::numeric_limits<I>::min()) + ".." +
          std::to_string(std::numeric_limits<I>::max());
    return false;
  }
  return true;
}
}  // namespace codec

template <>
struct FieldCodec<bool> {
  static constexpr const char* kName = "boolean";
  static bool Read(const Json& j, bool& v, LoadContext&, std::string& err) {
    if (!j.is_boolean()) {
      err = std::string("expected a boolean, got ") + codec::KindOf(j);
      return false;
    }
    v = j.get<bool>();
    return true;
  }
};

template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_arithmetic_v<V> && !std::is_same_v<V, bool>>> {
  static constexpr const char* kName = "number";
  static bool Read(const Json& j, V& v, LoadContext&, std::string& err) {
    double d;
    if (!codec::Number(j, d, err)) return false;
    if constexpr (std::is_integral_v<V>) {
      if (!codec::WholeFits<V>(d, err)) return false;
    } else if (!codec::FloatFits(d, err)) {
      return false;
    }
    v = static_cast<V>(d);
    return true;
  }
};

template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_enum_v<V>>> {
  static constexpr const char* kName = "enumeration value";
  static bool Read(const Json& j, V& v, LoadContext&, std::string& err) {
    using U = std::underlying_type_t<V>;
    if (!j.is_number_integer()) {
      err = std::string("expected an enumeration number, got ") + codec::KindOf(j);
      return false;
    }
    double d = j.get<double>();
    if (!codec::WholeFits<U>(d, err)) return false;
    v = static_cast<V>(static_cast<U>(d));
    return true;
  }
};

template <>
struct FieldCodec<std::string> {
  static constexpr const char* kName = "string";
  static bool Read(const Json& j, std::string& v, LoadContext&, std::string& err) {
    if (!j.is_string()) {
      err = std::string("expected a string, got ") + codec::KindOf(j);
      return false;
    }
    v = j.get<std::string>();
    return true;
  }
};

template <>
struct FieldCodec<AssetPath> {
  static constexpr const char* kName = "asset path";
  static bool Read(const Json& j, AssetPath& v, LoadContext& ctx, std::string& err) {
    if (j.is_null()) {
      v.path.clear();
      return true;
    }
    if (!j.is_string()) {
      err = std::string("expected an asset path string, got ") + codec::KindOf(j);
      return false;
    }
    std::string p = j.get<std::string>();
    if (!ctx.CheckAssetPath(p, err)) return false;
    v.path = std::move(p);
    return true;
  }
};

template <int N, class V>
struct VecCodec {
  static constexpr const char* kName = "vector";
  static bool Read(const Json& j, V& v, LoadContext&, std::string& err) {
    float f[4] = {0, 0, 0, 0};
    if (!codec::Floats(j, f, N, err)) return false;
    for (int i = 0; i < N; ++i) v[i] = f[i];
    return true;
  }
};
template <>
struct FieldCodec<Vec2> : VecCodec<2, Vec2> {};
template <>
struct FieldCodec<Vec3> : VecCodec<3, Vec3> {};
template <>
struct FieldCodec<Vec4> : VecCodec<4, Vec4> {};

template <>
struct FieldCodec<Quat> {
  static constexpr const char* kName = "rotation";
  // Euler angles in degrees [x, y, z].
  static bool Read(const Json& j, Quat& v, LoadContext&, std::string& err) {
    float f[3];
    if (!codec::Floats(j, f, 3, err)) return false;
    v = math::Euler({f[0], f[1], f[2]});
    return true;
  }
};

template <>
struct FieldCodec<Color> {
  static constexpr const char* kName = "colour";
  // [r, g, b] or [r, g, b, a], each 0..1, or "#RRGGBB" / "#RRGGBBAA".
  static bool Read(const Json& j, Color& v, LoadContext&, std::string& err);
};

template <class T>
struct FieldCodec<Ref<T>> {
  static constexpr const char* kName = "reference";
  static bool Read(const Json& j, Ref<T>& v, LoadContext& ctx, std::string& err);
  static void Copy(const Ref<T>& src, Ref<T>& dst, const CopyContext& ctx) {
    dst = Ref<T>(static_cast<T*>(ctx.Map(src.get())));
  }
};

template <class V>
struct FieldCodec<std::vector<V>> {
  static constexpr const char* kName = "list";
  static bool Read(const Json& j, std::vector<V>& v, LoadContext& ctx, std::string& err) {
    if (!j.is_array()) {
      err = std::string("expected a list, got ") + codec::KindOf(j);
      return false;
    }
    std::vector<V> out(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      if (!FieldCodec<V>::Read(j[i], out[i], ctx, err)) {
        err = "item " + std::to_string(i) + ": " + err;
        return false;
      }
    }
    v = std::move(out);
    return true;
  }
  static void Copy(const std::vector<V>& src, std::vector<V>& dst, const CopyContext& ctx) {
    dst.resize(src.size());
    for (size_t i = 0; i < src.size(); ++i) CopyValue(src[i], dst[i], ctx);
  }
  template <class W>
  static void CopyValue(const W& s, W& d, const CopyContext& ctx) {
    if constexpr (requires { FieldCodec<W>::Copy(s, d, ctx); }) {
      FieldCodec<W>::Copy(s, d, ctx);
    } else {
      d = s;
    }
  }
};

// Resolves a reference JSON value {"ref": "..."} / {"template": "..."} / null to an object.
bool ReadObjectRef(const Json& j, LoadContext& ctx, GameObject*& out, std::string& err);

// ---- the builder a class's Reflect fills ----
class ClassBuilder {
 public:
  explicit ClassBuilder(TypeInfo& t) : _t(t) {}

  template <class C, class V>
  ClassBuilder& Field(const char* name, V C::*member) {
    FieldInfo f;
    f.name = name;
    f.typeName = FieldCodec<V>::kName;
    f.read = [member](Component& c, const Json& j, LoadContext& ctx, std::string& err) {
      return FieldCodec<V>::Read(j, static_cast<C&>(c).*member, ctx, err);
    };
    f.copy = [member](const Component& s, Component& d, const CopyContext& ctx) {
      const V& sv = static_cast<const C&>(s).*member;
      V& dv = static_cast<C&>(d).*member;
      if constexpr (requires { FieldCodec<V>::Copy(sv, dv, ctx); }) {
        FieldCodec<V>::Copy(sv, dv, ctx);
      } else {
        dv = sv;
      }
    };
    Replace(_t.fields, std::move(f));
    return *this;
  }

  // A number field that must also lie within lo..hi (a tunable with a sensible range):
  // "number out of range LO..HI" otherwise.
  template <class C, class V>
  requires(std::is_arithmetic_v<V> &&
           !std::is_same_v<V, bool>) ClassBuilder& Field(const char* name, V C::*member, double lo,
                                                         double hi) {
    Field(name, member);
    FieldInfo* f = &_t.fields.back();
    for (FieldInfo& x : _t.fields) {
      if (x.name == name) f = &x;
    }
    f->read = [member, lo, hi](Component& c, const Json& j, LoadContext& ctx, std::string& err) {
      V v{};
      if (!FieldCodec<V>::Read(j, v, ctx, err)) return false;
      if (!(static_cast<double>(v) >= lo && static_cast<double>(v) <= hi)) {
        err = "number out of range " + codec::RangeText(lo) + ".." + codec::RangeText(hi);
        return false;
      }
      static_cast<C&>(c).*member = v;
      return true;
    };
    return *this;
  }

  template <class C>
  ClassBuilder& Method(const char* name, void (C::*m)()) {
    return AddMethod(name, ArgKind::None, [m](Component& c, const MethodArg&) { (static_cast<C&>(c).*m)(); });
  }
  template <class C>
  ClassBuilder& Method(const char* name, void (C::*m)(bool)) {
    return AddMethod(name, ArgKind::Bool, [m](Component& c, const MethodArg& a) {
      (static_cast<C&>(c).*m)(std::get<bool>(a));
    });
  }
  template <class C>
  ClassBuilder& Method(const char* name, void (C::*m)(int)) {
    return AddMethod(name, ArgKind::Int, [m](Component& c, const MethodArg& a) {
      (static_cast<C&>(c).*m)(std::get<int>(a));
    });
  }
  template <class C>
  ClassBuilder& Method(const char* name, void (C::*m)(float)) {
    return AddMethod(name, ArgKind::Float, [m](Component& c, const MethodArg& a) {
      (static_cast<C&>(c).*m)(std::get<float>(a));
    });
  }
  template <class C>
  ClassBuilder& Method(const char* name, void (C::*m)(const std::string&)) {
    return AddMethod(name, ArgKind::String, [m](Component& c, const MethodArg& a) {
      (static_cast<C&>(c).*m)(std::get<std::string>(a));
    });
  }

 private:
  template <class E>
  static void Replace(std::vector<E>& list, E e) {
    for (auto& x : list) {
      if (x.name == e.name) {
        x = std::move(e);
        return;
      }
    }
    list.push_back(std::move(e));
  }
  ClassBuilder& AddMethod(const char* name, ArgKind k, std::function<void(Component&, const MethodArg&)> fn) {
    Replace(_t.methods, MethodInfo{name, k, std::move(fn)});
    return *this;
  }
  TypeInfo& _t;
};

class TypeRegistry {
 public:
  // Registers T under `name`; T::Reflect(ClassBuilder&) is called when present.
  template <class T>
  static TypeInfo& Register(const std::string& name) {
    TypeInfo& t = Slot(std::type_index(typeid(T)), name);
    t.fields.clear();
    t.methods.clear();
    if constexpr (!std::is_abstract_v<T>) t.create = [] { return std::make_unique<T>(); };
    // A step the class does not define is still the base's own function.
    using Step = void (Component::*)();
    t.definesStep[0] = !std::is_same_v<decltype(&T::Update), Step>;
    t.definesStep[1] = !std::is_same_v<decltype(&T::LateUpdate), Step>;
    t.definesStep[2] = !std::is_same_v<decltype(&T::FixedUpdate), Step>;
    t.hearsContacts[0] = !std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)>;
    t.hearsContacts[1] = !std::is_same_v<decltype(&T::OnTriggerExit), void (Component::*)(Collider&)>;
    t.hearsContacts[2] = !std::is_same_v<decltype(&T::OnCollisionEnter), void (Component::*)(const Collision&)>;
    ClassBuilder b(t);
    if constexpr (requires { T::Reflect(b); }) T::Reflect(b);
    return t;
  }
  static const TypeInfo* Find(std::string_view name);
  // The registered info of a C++ type, or a field-less entry named after it.
  static const TypeInfo& ForType(const std::type_index& type);

 private:
  static TypeInfo& Slot(const std::type_index& type, const std::string& name);
};

template <class T>
bool FieldCodec<Ref<T>>::Read(const Json& j, Ref<T>& v, LoadContext& ctx, std::string& err) {
  GameObject* go = nullptr;
  if (!ReadObjectRef(j, ctx, go, err)) return false;
  if (!go) {
    v.reset();
    return true;
  }
  if constexpr (std::is_same_v<T, GameObject>) {
    v = Ref<T>(go);
  } else if constexpr (std::is_same_v<T, Transform>) {
    v = Ref<T>(&go->transform());
  } else {
    T* c = go->GetComponent<T>();
    if (!c) {
      err = "object '" + go->Path() + "' has no " + TypeRegistry::ForType(typeid(T)).name;
      return false;
    }
    v = Ref<T>(c);
  }
  return true;
}

}  // namespace vigil
