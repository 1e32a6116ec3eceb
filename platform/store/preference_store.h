// A persistent text key-value store in one SQLite file in WAL mode. A write that has returned
// true survives the process being killed at any moment after it; a power cut or a system crash
// leaves the store whole but may lose the writes made since its last checkpoint.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace ashen::store {

class PreferenceStore {
 public:
  // Opens or creates the store; the folder is created when missing. None when the file cannot be
  // opened as a store.
  static std::optional<PreferenceStore> Open(const std::filesystem::path& file);

  PreferenceStore(PreferenceStore&&) noexcept;
  PreferenceStore& operator=(PreferenceStore&&) noexcept;
  ~PreferenceStore();

  std::optional<std::string> Get(std::string_view key) const;
  bool Set(std::string_view key, std::string_view value);
  bool Delete(std::string_view key);
  bool DeleteAll();

  const std::filesystem::path& file() const { return file_; }

 private:
  struct DatabaseCloser {
    void operator()(sqlite3* database) const;
  };
  struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const;
  };
  using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

  PreferenceStore(std::filesystem::path file, std::unique_ptr<sqlite3, DatabaseCloser> database);
  bool prepareAll();
  static bool runToCompletion(sqlite3_stmt* statement);

  std::filesystem::path file_;
  std::unique_ptr<sqlite3, DatabaseCloser> database_;
  Statement select_;
  Statement upsert_;
  Statement remove_;
  Statement removeAll_;
};

}  // namespace ashen::store
