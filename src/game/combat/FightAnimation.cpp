/*
 * Reads one attack variant from scene JSON into a local copy and assigns it to the caller's value
 * only after both keys were read, so a failed load leaves that value untouched.
 */
#include "game/combat/FightAnimation.h"

namespace vigil {

bool FieldCodec<FightAnimation>::Read(const Json& j, FightAnimation& v, LoadContext& ctx,
                                      std::string& err) {
  if (!j.is_object()) {
    err = std::string("expected an object {HitTypeIndex, ActiveColliderIndex}, got ") +
          codec::KindOf(j);
    return false;
  }
  FightAnimation out;
  bool hitType = false, collider = false;
  for (auto& [key, value] : j.items()) {
    int* field = key == "HitTypeIndex" ? &out.HitTypeIndex
                 : key == "ActiveColliderIndex" ? &out.ActiveColliderIndex
                                                : nullptr;
    if (!field) {
      err = "unknown field '" + key + "'";
      return false;
    }
    if (!FieldCodec<int>::Read(value, *field, ctx, err)) {
      err = key + ": " + err;
      return false;
    }
    (key == "HitTypeIndex" ? hitType : collider) = true;
  }
  // With both keys absent only HitTypeIndex is named; {"HitTypeIndex": 0} alone gives "missing
  // ActiveColliderIndex".
  if (!hitType || !collider) {
    err = std::string("missing ") + (hitType ? "ActiveColliderIndex" : "HitTypeIndex");
    return false;
  }
  v = out;
  return true;
}

}  // namespace vigil
