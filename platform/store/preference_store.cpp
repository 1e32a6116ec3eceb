#include "platform/store/preference_store.h"

#include <sqlite3.h>

#include <system_error>
#include <utility>

namespace ashen::store {
namespace {

// WAL keeps readers off the writer's back. With synchronous=NORMAL a commit is in the WAL (the
// kernel's hands) when it returns, which a killed process cannot undo; only a checkpoint waits for
// the disk, so a power cut may lose the latest commits but never tears the store.
// The switch to WAL and the table write only when the file is new (every file made here is in
// WAL mode with its table), and a new file holds nothing to lose, so they run without syncs: the
// first launch does not wait for the disk.
constexpr const char* kSetup =
    "PRAGMA synchronous=OFF;"
    "PRAGMA journal_mode=WAL;"
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);"
    "PRAGMA synchronous=NORMAL;";

// Another process (a second player on the same folder) may hold the write lock for a moment.
constexpr int kBusyTimeoutMs = 2000;

void bindText(sqlite3_stmt* statement, int index, std::string_view text) {
  sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

}  // namespace

void PreferenceStore::DatabaseCloser::operator()(sqlite3* database) const { sqlite3_close_v2(database); }
void PreferenceStore::StatementFinalizer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

PreferenceStore::PreferenceStore(std::filesystem::path file, std::unique_ptr<sqlite3, DatabaseCloser> database)
    : file_(std::move(file)), database_(std::move(database)) {}
PreferenceStore::PreferenceStore(PreferenceStore&&) noexcept = default;
PreferenceStore& PreferenceStore::operator=(PreferenceStore&&) noexcept = default;
// The statements are declared after the database, so they are finalized before it closes.
PreferenceStore::~PreferenceStore() = default;

std::optional<PreferenceStore> PreferenceStore::Open(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  sqlite3* raw = nullptr;
  const int status = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  std::unique_ptr<sqlite3, DatabaseCloser> database(raw);
  if (status != SQLITE_OK) return std::nullopt;
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);
  if (sqlite3_exec(raw, kSetup, nullptr, nullptr, nullptr) != SQLITE_OK) return std::nullopt;
  PreferenceStore store(file, std::move(database));
  if (!store.prepareAll()) return std::nullopt;
  return store;
}

bool PreferenceStore::prepareAll() {
  const std::pair<Statement*, const char*> statements[] = {
      {&select_, "SELECT value FROM prefs WHERE key = ?1"},
      {&upsert_, "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value"},
      {&remove_, "DELETE FROM prefs WHERE key = ?1"},
      {&removeAll_, "DELETE FROM prefs"},
  };
  for (const auto& [statement, sql] : statements) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v3(database_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) != SQLITE_OK) {
      return false;
    }
    statement->reset(raw);
  }
  return true;
}

bool PreferenceStore::runToCompletion(sqlite3_stmt* statement) {
  const bool done = sqlite3_step(statement) == SQLITE_DONE;
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return done;
}

std::optional<std::string> PreferenceStore::Get(std::string_view key) const {
  sqlite3_stmt* statement = select_.get();
  bindText(statement, 1, key);
  std::optional<std::string> value;
  if (sqlite3_step(statement) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    value.emplace(text != nullptr ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
  }
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return value;
}

bool PreferenceStore::Set(std::string_view key, std::string_view value) {
  bindText(upsert_.get(), 1, key);
  bindText(upsert_.get(), 2, value);
  return runToCompletion(upsert_.get());
}

bool PreferenceStore::Delete(std::string_view key) {
  bindText(remove_.get(), 1, key);
  return runToCompletion(remove_.get());
}

bool PreferenceStore::DeleteAll() { return runToCompletion(removeAll_.get()); }

}  // namespace ashen::store
