#pragma once
// A highlight that a mission stage's tip switches on: the HUD enables the lighters whose QuestId
// and StageId match the stage whose tip shows, and disables them when the tip hides.
//
// A lighter may name the control it rings (_target). While that control is hidden (the fight
// button while the hero flies or aims) the ring is hidden too, rather than circling nothing, and
// the HUD adds to the tip what to do first; it shows again with its control.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vigil {

class ClassBuilder;
class GameObject;

class UIQuestLighter : public Component {
 public:
  int QuestId = 0;  // scene data
  int StageId = 0;  // scene data

  // The tip asks for the highlight (true) or no longer (false).
  void Enable(bool enable);
  // Shows the highlight exactly when it is asked for and its control, if it names one, shows.
  // Called by the HUD every frame.
  void Refresh();
  bool wanted() const { return _wanted; }
  // Asked for, but its control is hidden.
  bool targetHidden() const;

  static void Reflect(ClassBuilder& b);

 private:
  Ref<GameObject> _target;  // scene data: the control it rings (optional)
  bool _wanted = false;
};

}  // namespace vigil
