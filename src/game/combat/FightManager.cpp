/*
 * Keeps the list of enemies after the hero and turns it into one-on-one fights. Enemies join and
 * leave through AddFighterToList and RemoveFighterFromList, and Update drops destroyed ones before
 * it reads the fight key. StartFight(true) picks the opponent from that list, sends the others to
 * wait, prepares the fight camera, then tells everyone and swaps cameras; StartFight(false) tells
 * the same listeners and swaps back. Start has to run before the first fight, since it finds the
 * main camera and the FightCamera script.
 */
#include "game/combat/FightManager.h"

#include <algorithm>

#include "game/combat/Enemy.h"
#include "game/combat/FightButton.h"
#include "game/combat/FightCamera.h"
#include "game/combat/QuestEntity.h"
#include "game/hero/PlayerControl.h"
#include "game/interface/TimeStops.h"
#include "game/interface/UIManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"

namespace vigil {

void FightManager::Reflect(ClassBuilder& b) {
  b.Field("_fightButton", &FightManager::_fightButton)
      .Field("_fightCam", &FightManager::_fightCam)
      .Field("MaxStreetChasers", &FightManager::MaxStreetChasers)
      .Method("StartFight", &FightManager::StartFight)
      .Method("DisableFightButton", &FightManager::DisableFightButton);
}

void FightManager::Awake() { Claim(this); }

Enemy* FightManager::currentEnemy() const { return _currentEnemy.get(); }
FightButton* FightManager::fightButton() const { return _fightButton.get(); }

void FightManager::OnDestroy() {
  Release(this);
}

void FightManager::Start() {
  const std::string where = "FightManager on '" + gameObject().Path() + "': ";
  // Read before the fight camera gets the MainCamera tag below, so the object stored here is the
  // street's camera.
  if (Camera* main = Camera::main()) _mainCam = &main->gameObject();
  if (GameObject* cam = _fightCam.get()) {
    // While it draws, the fight camera is the main camera: animation level of detail and crowd
    // avoidance measure their distances from Camera::main(), and with none they run everyone
    // at full quality for the length of the fight.
    cam->SetTag("MainCamera");
    _fightCamScript = cam->GetComponent<FightCamera>();
    if (!_fightCamScript) Log::Error(where + "_fightCam has no FightCamera");
  } else {
    Log::Error(where + "_fightCam is not set");
  }
  if (!_fightButton) Log::Error(where + "_fightButton is not set");
  _currentCam = _mainCam ? &_mainCam->transform() : nullptr;
}

void FightManager::Update() {
  // Done first, so a fight started in this frame chooses from a list without destroyed enemies.
  ForgetDestroyed();
  if (Input::GetActionDown(Action::Fight) && !TimeStops::Stopped()) StartFight(true);
}

void FightManager::ForgetDestroyed() {
  const size_t before = _fightersList.size();
  std::erase_if(_fightersList, [](const Ref<Enemy>& e) { return !e; });
  // Acts only in the frame the list runs empty: going from 2 entries to 0 darkens the button,
  // while a list that was already empty leaves it alone.
  if (before != _fightersList.size() && _fightersList.empty()) ActivateButton(false);
}

void FightManager::ActivateButton(bool lit) {
  if (FightButton* button = _fightButton.get()) button->Activate(lit);
}

bool FightManager::StreetChaserWanted() const {
  if (MaxStreetChasers <= 0) return true;
  int street = 0;
  for (const Ref<Enemy>& r : _fightersList) {
    // With a limit of 2, one guard and one street thug count as 1, so another may come; a second
    // street thug makes 2 and closes the gate.
    if (Enemy* e = r.get(); e && !dynamic_cast<QuestEntity*>(e)) ++street;
  }
  return street < MaxStreetChasers;
}

bool FightManager::AddFighterToList(Enemy* fighter) {
  if (!fighter) return false;
  for (const Ref<Enemy>& e : _fightersList) {
    // A repeated add returns before the button is touched, so it does not relight one darkened by
    // DisableFightButton.
    if (e.get() == fighter) return false;
  }
  _fightersList.emplace_back(fighter);
  ActivateButton(true);
  return true;
}

void FightManager::RemoveFighterFromList(Enemy* fighter) {
  auto it = std::find_if(_fightersList.begin(), _fightersList.end(),
                         [fighter](const Ref<Enemy>& e) { return e.get() == fighter; });
  if (it == _fightersList.end()) return;
  _fightersList.erase(it);
  if (_fightersList.empty()) ActivateButton(false);
}

Enemy* FightManager::GetClosestOpponent() const {
  PlayerControl* hero = PlayerControl::Instance;
  if (!hero) return nullptr;
  const Vec3 at = hero->transform().position();
  float best = NoOpponentDistance;
  Enemy* choice = nullptr;
  for (const Ref<Enemy>& r : _fightersList) {
    Enemy* e = r.get();
    if (!e || !e->gameObject().activeInHierarchy()) continue;
    const float d = glm::distance(e->transform().position(), at);
    // The comparison is strict and best starts at NoOpponentDistance: distances 4, 3, 3 choose the
    // second enemy, and one at exactly 9999 is not chosen. Height counts, as the distance is not
    // flattened.
    if (d < best) {
      best = d;
      choice = e;
    }
  }
  return choice;
}

// Both ends of a fight use this one order. The opponent may be gone by the end; the hero then gets
// a null transform and the HUD gets index 0, but they and the subscribers are still told.
void FightManager::Tell(bool start, Enemy* opponent) {
  if (opponent) opponent->OnFight(start);
  if (PlayerControl* hero = PlayerControl::Instance)
    hero->OnFight(start, opponent ? opponent->Tform.get() : nullptr);
  if (UIManager* hud = UIManager::Instance)
    hud->OnFight(start, opponent ? opponent->EnemyIndex : 0);
  OnFight.Raise(start);
}

void FightManager::SwapCameras(bool fight) {
  if (GameObject* main = _mainCam.get()) main->SetActive(!fight);
  GameObject* fightCam = _fightCam.get();
  if (fightCam) fightCam->SetActive(fight);
  GameObject* current = fight ? fightCam : _mainCam.get();
  _currentCam = current ? &current->transform() : nullptr;
}

void FightManager::StartFight(bool start) {
  if (!start) {
    // _currentEnemy is read but not cleared, so currentEnemy() can still name the last opponent
    // after the fight.
    Enemy* opponent = _currentEnemy.get();
    // Relit only if somebody is still listed.
    if (!_fightersList.empty()) ActivateButton(true);
    // Set before Tell, as in the starting branch, so a listener that asks IsFight() gets the new
    // value.
    _isFight = false;
    Tell(false, opponent);
    SwapCameras(false);
    return;
  }
  Enemy* opponent = GetClosestOpponent();
  if (!opponent) return;
  _currentEnemy = opponent;
  // Waiting changes the list (street enemies leave it), so walk a copy.
  std::vector<Ref<Enemy>> others;
  for (const Ref<Enemy>& e : _fightersList) {
    if (e.get() != opponent) others.push_back(e);
  }
  for (const Ref<Enemy>& e : others) {
    if (Enemy* other = e.get()) other->WaitForEndFight();
  }
  if (FightCamera* cam = _fightCamScript.get()) {
    Transform* hero = PlayerControl::Instance ? &PlayerControl::Instance->transform() : nullptr;
    // The camera receives its two targets before SwapCameras activates its object.
    cam->Init(hero, opponent->Tform.get());
  }
  _isFight = true;
  Tell(true, opponent);
  SwapCameras(true);
}

void FightManager::DisableFightButton() { ActivateButton(false); }

void FightManager::OnQuestFightUpdated() {
  // The living guards among the listed enemies, in the order they joined.
  std::vector<QuestEntity*> guards;
  // Dead guards can still be listed, so they are filtered out here. With A dead and B and C
  // waiting, B is sent.
  for (const Ref<Enemy>& e : _fightersList) {
    if (auto* guard = dynamic_cast<QuestEntity*>(e.get()); guard && !guard->Dead)
      guards.push_back(guard);
  }
  if (guards.empty()) return;
  // All guards are checked before one is sent: a later guard already chasing must hold back the
  // first one too.
  for (const QuestEntity* guard : guards) {
    if (guard->IsChasing()) return;
  }
  guards.front()->Chase();
}

}  // namespace vigil
