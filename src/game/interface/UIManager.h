#pragma once
// The head-up display of the game scene, reached through UIManager::Instance (set when it
// wakes, the last one woken wins; cleared when it is destroyed). Gameplay calls its refresh
// operations after changing the hero's stored stats; each reads the values from PlayerStats.
// This holds the level and health refreshes that levelling needs; the other bars, panels, game
// states and notices join it with the rest of the HUD.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vigil {

class ClassBuilder;
class CustomSlider;
class GameObject;
class Text;

class UIManager : public Component {
 public:
  static UIManager* Instance;

  void Awake() override;
  // Shows the stored level, bars and money as the scene starts.
  void Start() override;
  void OnDestroy() override;

  // Level text := PlayerStats::Level() in decimal.
  void SetLevel();
  // Health bar := CurrentHealth / Health (real division).
  void SetHealth();
  // A level was gained (PlayerStats): SetLevel(), then the LevelUp sound through the sound
  // hub's Play event when a hub exists and something listens.
  void LevelUp();

  // Minimal fight and combat refreshes; each acts on its scene element when the HUD has it.
  // Fight mode on (true) or off: the fight controls show exactly during a fight; `enemyIndex`
  // picks the opponent's portrait.
  void OnFight(bool fight, int enemyIndex);
  // The opponent's health bar := `fraction` (0 empty .. 1 full).
  void SetEnemyHealth(float fraction);
  // The aim image shows while aiming.
  void ShowAimImage(bool aim);
  // Armor bar := CurrentArmor / Armor; experience bar := Exp / ExpToNextLevel; status bar :=
  // Status / 100.
  void SetArmor();
  void SetExp();
  void UpdateStatus();

  // Pickups: money text := PlayerStats::Money() in decimal.
  void SetMoney();
  // Hidden-objects counter := "<collected>/20"; shows its holder and hides it again 3 s of game
  // time later ("HideHidObjText"; a second notice adds a second delayed call).
  void ShowHiddenObjectsText();
  void HideHidObjText();
  static constexpr float HidObjTextTime = 3.0f;  // seconds

  static void Reflect(ClassBuilder& b);

 private:
  Ref<Text> _levelTextField;        // scene data: the level number
  Ref<CustomSlider> _healthSlider;  // scene data: the hero's health bar, fill 0..1
  Ref<GameObject> _fightControls;        // scene data, optional: shown only in fights
  Ref<CustomSlider> _enemyHealthSlider;  // scene data, optional: the opponent's health
  Ref<GameObject> _aimImage;             // scene data, optional
  Ref<CustomSlider> _armorSlider;        // scene data, optional
  Ref<CustomSlider> _expSlider;          // scene data, optional
  Ref<CustomSlider> _statusSlider;       // scene data, optional
  // Pickups' side of the HUD (scene data).
  Ref<Text> _moneyTextField;                   // the money amount
  Ref<GameObject> _hiddenObjectsTextContainer;  // holder of the hidden-objects counter notice
  Ref<Text> _hidObjText;                       // the counter: found/20
};

}  // namespace vigil
