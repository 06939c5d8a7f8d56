#pragma once
// The scene's fight referee, reached through FightManager::Instance (set when it wakes, cleared
// when it is destroyed; one per game scene). It keeps the list of enemies after the hero (each
// once, in the order they joined) and lights the fight button while the list is not empty; on
// a press of the lit button or the space key it picks the listed enemy closest to the hero as
// the opponent, sends the other listed ones back to wait, tells the opponent, the hero, the HUD
// and the OnFight subscribers, and swaps the main camera for the fight camera. Two seconds
// after an enemy dies (Enemy::EndFight), or on the HUD's end-fight control, StartFight(false)
// switches everything back.
//
// Scene data: _fightButton (the FightButton), _fightCam (the fight camera's object, inactive
// outside fights, carrying a FightCamera; tagged MainCamera at start, so that it is
// Camera::main() while it draws). Faults (logged at start, play goes on): either
// reference missing (fights then run without the button's light or the camera swap).
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/SceneSingleton.h"

namespace vigil {

class ClassBuilder;
class Enemy;
class FightButton;
class FightCamera;
class GameObject;
class Transform;

class FightManager : public Component, public SceneSingleton<FightManager> {
 public:
  static constexpr float NoOpponentDistance = 9999;  // enemies this far or farther are never chosen

  // Raised with true at every fight start and false at every end, after the opponent, the hero
  // and the HUD were told. Districts subscribe in their start step; nothing unsubscribes.
  Event<bool> OnFight;

  bool IsFight() const { return _isFight; }
  // The transform of whichever camera draws the fight or the street: what billboards face.
  Transform* CurrentCamTrns() const { return _currentCam.get(); }

  // Lists `fighter` (false, and nothing else, when it is listed already) and lights the button.
  bool AddFighterToList(Enemy* fighter);
  // Whether one more street thug may start chasing the hero: fewer than MaxStreetChasers of
  // them are listed (mission guards do not count; 0 means no limit).
  bool StreetChaserWanted() const;
  // Scene data: how many street thugs may be after the hero at once. Those beyond it keep
  // walking their routes, so that a crowd does not close round him while he fights one.
  int MaxStreetChasers = 0;
  // Unlists `fighter` when listed; an emptied list darkens the button.
  void RemoveFighterFromList(Enemy* fighter);
  // The listed enemy nearest the hero (strictly nearer wins, so ties go to the earlier one;
  // inactive ones are passed over); nullptr when none is within NoOpponentDistance.
  Enemy* GetClosestOpponent() const;
  // true: a fight against GetClosestOpponent() (nothing when there is none); false: the running
  // fight ends against the last opponent.
  void StartFight(bool start);
  // Darkens the button (a mission starts); the list stays.
  void DisableFightButton();
  // Mission guards, one at a time: when none of the listed QuestEntity guards is chasing (or
  // fighting), the first listed one is sent at the hero (Chase). Called by a guard when it
  // joins the list and when its fight ends.
  void OnQuestFightUpdated();

  const std::vector<Ref<Enemy>>& fighters() const { return _fightersList; }
  Enemy* currentEnemy() const;  // the opponent of the running or last fight, if it still exists
  FightButton* fightButton() const;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  static void Reflect(ClassBuilder& b);

 protected:
  // The fight camera draws (true) or the main camera does; CurrentCamTrns follows.
  void SwapCameras(bool fight);
  bool _isFight = false;

 private:
  void ActivateButton(bool lit);
  void Tell(bool start, Enemy* opponent);
  void ForgetDestroyed();

  std::vector<Ref<Enemy>> _fightersList;
  Ref<FightButton> _fightButton;  // scene data
  Ref<GameObject> _mainCam;
  Ref<GameObject> _fightCam;  // scene data
  Ref<FightCamera> _fightCamScript;
  Ref<Enemy> _currentEnemy;
  Ref<Transform> _currentCam;
};

}  // namespace vigil
