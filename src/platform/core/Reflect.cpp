/*
 * Reads JSON values into typed component fields, calls component methods by name and keeps the
 * process-wide table of component types. TypeRegistry stores one TypeInfo per C++ type, whose
 * field and method lists are filled by a class's Reflect and searched by name here. The JSON
 * readers return false with a message in err, and outer readers put the item or field in front of
 * it.
 */
#include "platform/core/Reflect.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <map>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace vigil {

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
  for (auto& f : fields) {
    if (f.name == n) return &f;
  }
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view n) const {
  for (auto& m : methods) {
    if (m.name == n) return &m;
  }
  return nullptr;
}

namespace {
// Converts a constant argument to what the operation takes; false when it cannot.
bool FitArg(ArgKind want, const MethodArg& in, MethodArg& out) {
  switch (want) {
    case ArgKind::None:
      out = std::monostate{};
      return true;
    case ArgKind::Bool:
      if (auto* b = std::get_if<bool>(&in)) return out = *b, true;
      if (auto* i = std::get_if<int>(&in)) return out = (*i != 0), true;
      return false;
    case ArgKind::Int:
      if (auto* i = std::get_if<int>(&in)) return out = *i, true;
      if (auto* b = std::get_if<bool>(&in)) return out = static_cast<int>(*b), true;
      if (auto* f = std::get_if<float>(&in)) {
        // A fraction is refused rather than cut off: 3.0f passes as 3, 3.5f fails.
        if (*f != std::floor(*f)) return false;
        return out = static_cast<int>(*f), true;
      }
      return false;
    case ArgKind::Float:
      if (auto* f = std::get_if<float>(&in)) return out = *f, true;
      if (auto* i = std::get_if<int>(&in)) return out = static_cast<float>(*i), true;
      return false;
    case ArgKind::String:
      if (auto* s = std::get_if<std::string>(&in)) return out = *s, true;
      return false;
  }
  return false;
}
}  // namespace

bool TypeInfo::Call(Component& c, std::string_view op, const MethodArg& arg) const {
  const MethodInfo* m = FindMethod(op);
  if (!m) {
    Log::Error(name + " has no operation named " + Log::Quote(std::string(op)));
    return false;
  }
  MethodArg fitted;
  if (!FitArg(m->arg, arg, fitted)) {
    Log::Error(name + "." + std::string(op) + ": argument does not fit the operation");
    return false;
  }
  // FitArg has left exactly the alternative that m->arg names, which the stored function takes
  // with std::get; the raw argument, say an int for a float method, would make it throw.
  m->call(c, fitted);
  return true;
}

namespace codec {

const char* KindOf(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "a list";
    case Json::value_t::object: return "an object";
    default: return "an unsupported value";
  }
}

bool Number(const Json& j, double& out, std::string& err) {
  if (!j.is_number()) {
    err = std::string("expected a number, got ") + KindOf(j);
    return false;
  }
  out = j.get<double>();
  if (!std::isfinite(out)) {
    err = "expected a finite number";
    return false;
  }
  return true;
}

bool FloatFits(double d, std::string& err) {
  // Compared while still a double, because converting a value beyond float's range is undefined in
  // C++.
  if (std::fabs(d) > static_cast<double>(FLT_MAX)) {
    err = "number out of range for a float (at most 3.4e38 either way)";
    return false;
  }
  return true;
}

std::string RangeText(double d) {
  char buf[32];
  // Whole numbers get %.0f since %g would print 1000000 as 1e+06. Below 1e15 that is at most 15
  // digits and a sign, well within buf.
  if (d == std::floor(d) && std::fabs(d) < 1e15) {
    std::snprintf(buf, sizeof buf, "%.0f", d);
  } else {
    std::snprintf(buf, sizeof buf, "%g", d);
  }
  return buf;
}

bool Floats(const Json& j, float* out, int n, std::string& err) {
  if (!j.is_array() || static_cast<int>(j.size()) != n) {
    err = "expected a list of " + std::to_string(n) + " numbers, got " + KindOf(j);
    return false;
  }
  for (int i = 0; i < n; ++i) {
    double d;
    if (!Number(j[static_cast<size_t>(i)], d, err) || !FloatFits(d, err)) {
      err = "item " + std::to_string(i) + ": " + err;
      return false;
    }
    // Items before a bad one are already written when a later one fails, so callers pass a scratch
    // array and copy it on success.
    out[i] = static_cast<float>(d);
  }
  return true;
}

}  // namespace codec

bool FieldCodec<Color>::Read(const Json& j, Color& v, LoadContext&, std::string& err) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    auto hex = [](char ch) -> int {
      if (ch >= '0' && ch <= '9') return ch - '0';
      if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
      if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
      return -1;
    };
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      float c[4] = {1, 1, 1, 1};
      bool ok = true;
      // Seven characters give k = 0..2 and leave alpha at 1; nine also fill c[3]. "#FF8000"
      // becomes 1, 128/255 (about 0.502), 0, 1.
      for (size_t k = 0; 1 + 2 * k < s.size(); ++k) {
        int hi = hex(s[1 + 2 * k]), lo = hex(s[2 + 2 * k]);
        if (hi < 0 || lo < 0) ok = false;
        c[k] = static_cast<float>(hi * 16 + lo) / 255.f;
      }
      if (ok) {
        v = Color(c[0], c[1], c[2], c[3]);
        return true;
      }
    }
    err = "expected a colour like \"#RRGGBB\" or [r, g, b, a], got " + Log::Quote(s);
    return false;
  }
  float f[4] = {1, 1, 1, 1};
  // Three items leave f[3] at 1, and a bad item keeps its own message; other values get the
  // general one below.
  if (j.is_array() && j.size() == 3) {
    if (!codec::Floats(j, f, 3, err)) return false;
  } else if (!codec::Floats(j, f, 4, err)) {
    err = "expected a colour [r, g, b] or [r, g, b, a]";
    return false;
  }
  v = Color(f[0], f[1], f[2], f[3]);
  return true;
}

bool ReadObjectRef(const Json& j, LoadContext& ctx, GameObject*& out, std::string& err) {
  out = nullptr;
  // null is a valid reference to nothing: true with `out` null. Callers must test the return value
  // before `out`.
  if (j.is_null()) return true;
  if (!j.is_object() || j.size() != 1 || !(j.contains("ref") || j.contains("template"))) {
    err = std::string("expected {\"ref\": ...}, {\"template\": ...} or null, got ") + codec::KindOf(j);
    return false;
  }
  if (j.contains("ref")) {
    if (!j["ref"].is_string()) {
      err = "'ref' must be a string";
      return false;
    }
    out = ctx.ResolveRef(j["ref"].get<std::string>(), err);
  } else {
    if (!j["template"].is_string()) {
      err = "'template' must be a string";
      return false;
    }
    out = ctx.ResolveTemplate(j["template"].get<std::string>(), err);
  }
  return out != nullptr;
}

namespace {
// byType owns the entries and byName only points at them. Each sits behind a unique_ptr, so
// growing the map does not move it and pointers kept by components stay good.
struct Registry {
  std::map<std::string, TypeInfo*, std::less<>> byName;
  std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> byType;
};
Registry& Reg() {
  static Registry r;
  return r;
}
}  // namespace

TypeInfo& TypeRegistry::Slot(const std::type_index& type, const std::string& name) {
  auto& r = Reg();
  auto& slot = r.byType[type];
  if (!slot) slot = std::make_unique<TypeInfo>();
  // A type registered again under a new name gives up the old one; its TypeInfo object stays the
  // same, so earlier pointers see the new contents.
  if (!slot->name.empty() && slot->name != name) r.byName.erase(slot->name);
  slot->name = name;
  slot->type = type;
  r.byName[name] = slot.get();
  return *slot;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
  auto& r = Reg();
  auto it = r.byName.find(name);
  return it == r.byName.end() ? nullptr : it->second;
}

// An unregistered type gets an entry here but not in byName, so Find does not see it. If it is
// registered later, Slot fills in this same entry.
const TypeInfo& TypeRegistry::ForType(const std::type_index& type) {
  auto& r = Reg();
  auto& slot = r.byType[type];
  if (!slot) {
    slot = std::make_unique<TypeInfo>();
    slot->name = type.name();
    slot->type = type;
  }
  return *slot;
}

}  // namespace vigil
