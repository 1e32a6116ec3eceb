#include "platform/store/player_prefs.h"

#include <optional>

#include "platform/engine/application.h"
#include "platform/store/preference_store.h"

namespace ashen::store {
namespace {

std::optional<PreferenceStore>& openStore() {
  static std::optional<PreferenceStore> store;
  return store;
}

PreferenceStore* current() {
  auto& store = openStore();
  const std::filesystem::path wanted = PlayerPrefs::FilePath();
  if (!store || store->file() != wanted) {
    store.reset();
    store = PreferenceStore::Open(wanted);
  }
  return store ? &*store : nullptr;
}

}  // namespace

std::filesystem::path PlayerPrefs::FilePath() { return engine::Application::persistentDataPath() / kFileName; }

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  PreferenceStore* store = current();
  auto value = store != nullptr ? store->Get(key) : std::nullopt;
  return value ? std::move(*value) : std::string(defaultValue);
}

bool PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  PreferenceStore* store = current();
  return store != nullptr && store->Set(key, value);
}

bool PlayerPrefs::HasKey(std::string_view key) {
  PreferenceStore* store = current();
  return store != nullptr && store->Get(key).has_value();
}

bool PlayerPrefs::DeleteKey(std::string_view key) {
  PreferenceStore* store = current();
  return store != nullptr && store->Delete(key);
}

bool PlayerPrefs::DeleteAll() {
  PreferenceStore* store = current();
  return store != nullptr && store->DeleteAll();
}

}  // namespace ashen::store
