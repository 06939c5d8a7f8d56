/*
 * Holds the game's texts in two tables, English and Russian, indexed by key number, and hands out
 * the one for the device's language. Load reads both files through ReadTable, which checks each
 * against the full list of keys, and publishes the tables only when both pass. GetText therefore
 * needs a successful Load first; until then it returns empty strings. Key numbers, names and table
 * places all come from one macro list.
 */
#include "game/interface/LocalizationManager.h"

#include <algorithm>
#include <utility>

#include "platform/core/Assets.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"

namespace vigil {

namespace {

// The list's numbers run 0, 1, 2, ... in its order, so a key's number is its place in the
// tables: a key put in the middle, or a number given twice or skipped, does not build.
#define VIGIL_TEXT_ITEM_NUMBER(name, number) number,
constexpr int kNumbers[] = {VIGIL_TEXT_ITEMS(VIGIL_TEXT_ITEM_NUMBER)};
#undef VIGIL_TEXT_ITEM_NUMBER

// Runs at compile time. Numbers 0, 1, 3 fail at the third entry, where 2 is expected.
constexpr bool NumberedInOrder() {
  int expected = 0;
  for (int n : kNumbers) {
    if (n != expected++) return false;
  }
  return true;
}
static_assert(NumberedInOrder(), "text keys must be numbered 0, 1, 2, ... in the list's order");
static_assert(sizeof(kNumbers) / sizeof(kNumbers[0]) ==
              static_cast<size_t>(LocalizationManager::TextItemCount));

int IndexOf(LocalizationManager::TextItems item) { return static_cast<int>(item); }
// A TextItems can be cast from any integer, so lookups check the range before indexing.
bool IsKey(int i) { return i >= 0 && i < LocalizationManager::TextItemCount; }

// Set only at the end of a successful Load and never cleared, so a later failed Load leaves the
// earlier texts in use.
bool loaded = false;

}  // namespace

#define VIGIL_TEXT_ITEM_NAME(name, number) #name,
// Built from the same list as the numbers, so the name at place i belongs to key i;
// TryParseTextItem relies on that when it casts the place to a key.
const std::array<std::string_view, LocalizationManager::TextItemCount>
    LocalizationManager::itemNames = {VIGIL_TEXT_ITEMS(VIGIL_TEXT_ITEM_NAME)};
#undef VIGIL_TEXT_ITEM_NAME

std::array<std::string, LocalizationManager::TextItemCount> LocalizationManager::engText;
std::array<std::string, LocalizationManager::TextItemCount> LocalizationManager::ruText;

std::string LocalizationManager::GetText(TextItems item) {
  const int i = IndexOf(item);
  if (!IsKey(i)) {
    Log::Error("LocalizationManager: no text key " + std::to_string(i));
    return {};
  }
  if (!loaded) {
    // Logged once per run, since labels may ask for texts many times.
    static bool told = false;
    if (!told) Log::Error("LocalizationManager: the texts were not loaded; every text reads \"\"");
    told = true;
    return {};
  }
  const auto& table = Device::Language() == SystemLanguage::Russian ? ruText : engText;
  return table[static_cast<size_t>(i)];
}

std::string_view LocalizationManager::ItemName(TextItems item) {
  const int i = IndexOf(item);
  return IsKey(i) ? itemNames[static_cast<size_t>(i)] : std::string_view{};
}

// Exact, case-sensitive match; `out` is left untouched when nothing matches.
bool LocalizationManager::TryParseTextItem(std::string_view name, TextItems& out) {
  for (size_t i = 0; i < itemNames.size(); ++i) {
    if (itemNames[i] == name) {
      out = static_cast<TextItems>(i);
      return true;
    }
  }
  return false;
}

bool LocalizationManager::Loaded() { return loaded; }

// Collects every problem it can find in one pass, so a translator sees them all at once; only text
// that does not parse, or is not an object, ends it early. `out` is written only on full success.
bool LocalizationManager::ReadTable(std::string_view text, const std::string& label,
                                    std::array<std::string, TextItemCount>& out,
                                    std::vector<std::string>& errors) {
  // `errors` may already hold the other file's messages, so success means that none were added
  // here, not that the list is empty.
  const size_t before = errors.size();
  auto fail = [&](const std::string& where, const std::string& what) {
    errors.push_back(label + ": " + where + what);
  };
  Json j;
  JsonError e;
  std::vector<JsonError> duplicates;
  if (!ParseJson(text, j, e, &duplicates)) {
    errors.push_back(FormatJsonError(label, e));
    return false;
  }
  if (!j.is_object()) {
    fail("", std::string("expected one object of texts by key name, got ") + j.type_name());
    return false;
  }
  // Which text a key given twice should show is anybody's guess: both are refused.
  for (const JsonError& d : duplicates) {
    const std::string key = d.path.empty() ? std::string() : d.path.back().key;
    errors.push_back(label + ":" + std::to_string(d.line) + ":" + std::to_string(d.col) + ": " +
                     Log::Quote(key) + ": given twice");
  }
  std::array<std::string, TextItemCount> table;
  std::array<bool, TextItemCount> found{};
  for (auto it = j.begin(); it != j.end(); ++it) {
    TextItems item;
    if (!TryParseTextItem(it.key(), item)) {
      fail(Log::Quote(it.key()), ": no such text key (a misspelt name, or a key the game dropped)");
      continue;
    }
    const auto i = static_cast<size_t>(IndexOf(item));
    // Marked before the value is checked, so a key with a wrong value is not reported as missing
    // as well.
    found[i] = true;
    if (!it->is_string()) {
      fail(Log::Quote(it.key()), std::string(": expected a string, got ") + it->type_name());
      continue;
    }
    table[i] = it->get<std::string>();
    if (table[i].empty()) fail(Log::Quote(it.key()), ": empty text");
  }
  for (size_t i = 0; i < found.size(); ++i) {
    if (!found[i])
      fail(Log::Quote(itemNames[i]), ": missing (every key needs a text in every file)");
  }
  if (errors.size() != before) return false;
  out = std::move(table);
  return true;
}

bool LocalizationManager::Load(const Assets& assets, std::vector<std::string>& errors) {
  const std::pair<std::string_view, std::array<std::string, TextItemCount>*> files[] = {
      {kEnglishFile, &engText}, {kRussianFile, &ruText}};
  // Both files land here first: if one fails, neither live table changes and the languages stay in
  // step.
  std::array<std::string, TextItemCount> read[2];
  bool ok = true;
  for (size_t f = 0; f < 2; ++f) {
    const std::string rel(files[f].first);
    std::string text, err;
    if (!assets.ReadText(rel, text, err)) {
      errors.push_back(err);
      ok = false;
      continue;
    }
    // ReadTable stands left of && so that it runs even when the first file has failed, and its
    // errors are reported too.
    ok = ReadTable(text, rel, read[f], errors) && ok;
  }
  if (!ok) return false;
  for (size_t f = 0; f < 2; ++f) *files[f].second = std::move(read[f]);
  loaded = true;
  return true;
}

}  // namespace vigil
