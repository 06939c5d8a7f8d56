#pragma once
// The holder of the city's hidden objects (the city generator puts it on the object its hidden
// objects sit under). The content decides how many there are; the game's collection expects
// PlayerStats::TotalHidObjCount of them, indexed 0..TotalHidObjCount - 1, each index once (the
// HUD's "collected/total" and the stored flag per index rely on it). When it wakes, before the
// hidden objects below it wake and hide the ones already collected, it counts them, active or
// not, and logs an error naming both numbers when the count differs, and one naming the object
// for an index out of range or taken twice. The scene plays on either way.
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace vigil {

class ClassBuilder;

class HiddenObjectSet : public Component {
 public:
  void Awake() override;

  // The hidden objects found below this one when it woke.
  int count() const { return _count; }

  // The problems with a set of hidden-object indices, one message each (none when it is whole):
  // `where` names the holder in the messages.
  static std::vector<std::string> Check(const std::vector<int>& indices, const std::string& where);

  static void Reflect(ClassBuilder& b);

 private:
  int _count = 0;
};

}  // namespace vigil
