// A log file kept open between appends, for a path that may change (the day's file at midnight,
// another document folder). Each entry reaches the kernel in one write on an O_APPEND descriptor:
// an appended entry survives the process being killed, and entries never tear one another, not
// even those of two players on one folder. Not locked: the owner serialises the calls.
#pragma once

#include <filesystem>
#include <string_view>

namespace ashen::log {

class LogFile {
 public:
  LogFile() = default;
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;
  ~LogFile();

  // Appends `entry` to the file at `path`. The file open from the last call is used again while
  // it is `path` and has not been deleted; otherwise `path` is opened (its folders made, the file
  // created when missing); an empty entry only does that. False with errno set when it cannot be
  // opened or written; the next call opens it again.
  bool AppendTo(const std::filesystem::path& path, std::string_view entry);
  void Close();

 private:
  bool isOpenAt(const std::filesystem::path& path) const;
  bool open(const std::filesystem::path& path);

  std::filesystem::path path_;
  int fd_ = -1;
};

}  // namespace ashen::log
