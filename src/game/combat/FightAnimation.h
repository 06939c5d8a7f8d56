#pragma once
// One attack variant of a fighter: which attack animation plays (the animator integer
// "HitType") and which of the fighter's hit volumes it switches on. Scene data:
//   {"HitTypeIndex": 0, "ActiveColliderIndex": 1}
// Both fields are required whole numbers; anything else is a load error naming the field.
#include "platform/core/Reflect.h"

namespace vigil {

struct FightAnimation {
  int HitTypeIndex = 0;         // value written to "HitType"
  int ActiveColliderIndex = 0;  // index into FightController::HitColliders
};

template <>
struct FieldCodec<FightAnimation> {
  static constexpr const char* kName = "attack";
  static bool Read(const Json& j, FightAnimation& v, LoadContext& ctx, std::string& err);
};

}  // namespace vigil
