#pragma once
// The texts at start: the tables loaded, and the data that names their keys checked.
//
// Fatal (the game does not start): anything wrong with a text file (see
// LocalizationManager::Load): without whole tables some label or panel would read "" or the
// wrong language, and no table is ever half filled.
// Logged (the game starts): a mission stage or a scene label that names or numbers no key. Such
// data already has its own behaviour where it is used (a stage without that dialog or tip, a
// label reading "" with its own log line); the start check names the file and the key at once,
// before anybody reaches that stage or panel.
#include <string>
#include <vector>

namespace vigil {

class Assets;

// Loads the texts and logs CheckTextUses' findings. False (the tables unchanged) when the text
// files did not load, every fault in `faults`.
bool LoadGameTexts(const Assets& assets, std::vector<std::string>& faults);

// Every use of an unknown key in the authored data, as "<file>: <where>: <what>":
// - missions/*.json: a QuestName, DialogText or TipText that is no key (and any other fault
//   that keeps the mission file from reading);
// - scenes/*.json and templates/**/*.json: a TextLocalization whose TextItem is no key number.
void CheckTextUses(const Assets& assets, std::vector<std::string>& findings);

}  // namespace vigil
