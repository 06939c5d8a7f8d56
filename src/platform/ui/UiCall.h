#pragma once
// A scene-bound call: an operation of a component, named in its class's Reflect list, with an
// optional constant argument. Scene data:
//   {"target": {"ref": "Hero"} | "Hero", "component": "PlayerControl", "call": "SetFly", "arg":
//   true}
// Loading fails (a load error naming the field) when the component type is unknown, the target
// lacks it, the operation is not registered, or the operation needs an argument that is not
// given (a slider's value-changed call may omit it: it gets the slider's value).
#include <string>

#include "platform/core/Reflect.h"

namespace vigil {

struct UiCall {
  Ref<GameObject> target;
  std::string component;
  std::string call;
  MethodArg arg;

  // Calls the operation; a vanished target or component is logged and skipped.
  // `dynamicValue`: used when no constant argument was given (slider value).
  void Invoke(const MethodArg& dynamicValue = {}) const;
};

template <>
struct FieldCodec<UiCall> {
  static constexpr const char* kName = "bound call";
  static bool Read(const Json& j, UiCall& v, LoadContext& ctx, std::string& err);
  static void Copy(const UiCall& src, UiCall& dst, const CopyContext& ctx);
};

// Calls every entry in order.
void InvokeAll(const std::vector<UiCall>& calls, const MethodArg& dynamicValue = {});

}  // namespace vigil
