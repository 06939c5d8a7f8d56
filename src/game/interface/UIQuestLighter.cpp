/*
 * Turns the lighter's whole game object on or off, and registers Enable by name beside the ids
 * that scene data fills.
 */
#include "game/interface/UIQuestLighter.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"

namespace vigil {

void UIQuestLighter::Reflect(ClassBuilder& b) {
  b.Field("QuestId", &UIQuestLighter::QuestId).Field("StageId", &UIQuestLighter::StageId).Method("Enable", &UIQuestLighter::Enable);
}

void UIQuestLighter::Enable(bool enable) { gameObject().SetActive(enable); }

}  // namespace vigil
