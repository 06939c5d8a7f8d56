/*
 * Routes one press two ways: lit, it reports the press to the quests and starts a fight; dark, it
 * makes the hero punch. _isActive holds the choice, and Show mirrors it on the animator and the
 * optional image.
 */
#include "game/combat/FightButton.h"

#include "game/combat/FightManager.h"
#include "game/hero/PlayerControl.h"
#include "game/missions/QuestManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"

namespace vigil {

void FightButton::Reflect(ClassBuilder& b) {
  b.Field("_litImage", &FightButton::_litImage).Method("PointerDown", &FightButton::PointerDown);
}

// Show is called directly because Activate returns early when given the value already held.
void FightButton::Awake() {
  _anim = GetComponent<Animator>();
  // The button starts dark: its attention animation waits for the first enemy.
  Show(_isActive);
}

void FightButton::Show(bool lit) {
  if (Animator* anim = _anim.get()) anim->SetEnabled(lit);
  if (GameObject* image = _litImage.get()) image->SetActive(lit);
}

void FightButton::Activate(bool activate) {
  if (activate == _isActive) return;
  _isActive = activate;
  Show(activate);
}

void FightButton::PointerDown() {
  if (!_isActive) {
    if (PlayerControl* hero = PlayerControl::Instance) hero->SetFight();
    return;
  }
  if (QuestManager* quests = QuestManager::Instance) quests->OnEventOccurred("FightButton");
  if (FightManager* manager = FightManager::Instance) manager->StartFight(true);
  // Cleared after StartFight, so this overrides any lighting done while the fight starts.
  _isActive = false;
  Show(false);
}

}  // namespace vigil
