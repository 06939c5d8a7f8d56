/*
 * Reads operations named in scene data and runs them on components later. Read checks the target,
 * component type, operation and missing argument at load time, and Invoke looks the component up
 * again by name at each call, since the object may have changed or gone in between. InvokeAll runs
 * a list of such calls with one shared dynamic value, and Copy points a duplicated call at the
 * object its context maps the target to.
 */
#include "platform/ui/UiCall.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace vigil {

namespace {

// Returns the first component whose type name is exactly equal, so a second one of that type on
// the object is not reached.
Component* FindOn(GameObject& go, const std::string& typeName) {
  for (auto& c : go.components()) {
    if (c->type().name == typeName) return c.get();
  }
  return nullptr;
}

bool ArgFromJson(const Json& j, MethodArg& out, std::string& err) {
  // Null gives the same empty value as leaving the argument out.
  if (j.is_null())
    out = std::monostate{};
  else if (j.is_boolean())
    out = j.get<bool>();
  else if (j.is_number_integer()) {
    // An integer such as 3 is stored as int and 3.5 as float; each is range-checked first because
    // the narrowing cast would not report a loss.
    if (!codec::WholeFits<int>(j.get<double>(), err)) return false;
    out = static_cast<int>(j.get<double>());
  } else if (j.is_number()) {
    double d = j.get<double>();
    if (!codec::FloatFits(d, err)) return false;
    out = static_cast<float>(d);
  }
  else if (j.is_string())
    out = j.get<std::string>();
  else {
    err = std::string("'arg' must be a boolean, number or string, got ") + codec::KindOf(j);
    return false;
  }
  return true;
}

}  // namespace

void UiCall::Invoke(const MethodArg& dynamicValue) const {
  GameObject* go = target.get();
  if (!go) {
    Log::Error("bound call " + component + "." + call + ": its target no longer exists");
    return;
  }
  Component* c = FindOn(*go, component);
  if (!c) {
    Log::Error("bound call: object '" + go->Path() + "' has no " + component);
    return;
  }
  // A constant from the scene wins over the value passed in.
  const MethodArg& a = std::holds_alternative<std::monostate>(arg) ? dynamicValue : arg;
  c->type().Call(*c, call, a);
}

void InvokeAll(const std::vector<UiCall>& calls, const MethodArg& dynamicValue) {
  // A call may change the list's owner (a panel closing itself): walk a copy.
  std::vector<UiCall> snapshot = calls;
  for (const UiCall& c : snapshot) c.Invoke(dynamicValue);
}

bool FieldCodec<UiCall>::Read(const Json& j, UiCall& v, LoadContext& ctx, std::string& err) {
  if (!j.is_object()) {
    err = std::string("expected a bound call {target, component, call, arg}, got ") +
          codec::KindOf(j);
    return false;
  }
  for (auto& [k, val] : j.items()) {
    if (k != "target" && k != "component" && k != "call" && k != "arg") {
      err = "bound call: unknown key '" + k + "'";
      return false;
    }
  }
  if (!j.contains("target") || !j.contains("component") || !j.contains("call") ||
      !j["component"].is_string() || !j["call"].is_string()) {
    err = "bound call needs \"target\", \"component\" and \"call\"";
    return false;
  }
  // The short form "Hero" is rewritten as {"ref": "Hero"} so one reader handles both.
  Json ref = j["target"].is_string() ? Json{{"ref", j["target"]}} : j["target"];
  GameObject* go = nullptr;
  if (!ReadObjectRef(ref, ctx, go, err)) return false;
  if (!go) {
    err = "bound call: target is null";
    return false;
  }
  // Filled in locally, so v keeps its old content when a check below fails.
  UiCall out;
  out.target = Ref<GameObject>(go);
  out.component = j["component"].get<std::string>();
  out.call = j["call"].get<std::string>();
  if (j.contains("arg") && !ArgFromJson(j["arg"], out.arg, err)) return false;
  const TypeInfo* info = TypeRegistry::Find(out.component);
  if (!info) {
    err = "bound call: unknown component type '" + out.component + "'";
    return false;
  }
  if (!FindOn(*go, out.component)) {
    err = "bound call: object '" + go->Path() + "' has no " + out.component;
    return false;
  }
  const MethodInfo* m = info->FindMethod(out.call);
  if (!m) {
    err = "bound call: " + out.component + " has no operation named '" + out.call + "'";
    return false;
  }
  bool noArg = std::holds_alternative<std::monostate>(out.arg);
  // A float operation may lack an argument because a slider supplies one when it calls.
  if (m->arg != ArgKind::None && noArg && m->arg != ArgKind::Float) {
    err = "bound call: " + out.component + "." + out.call + " needs an 'arg'";
    return false;
  }
  v = std::move(out);
  return true;
}

void FieldCodec<UiCall>::Copy(const UiCall& src, UiCall& dst, const CopyContext& ctx) {
  dst = src;
  dst.target = Ref<GameObject>(static_cast<GameObject*>(ctx.Map(src.target.get())));
}

}  // namespace vigil
