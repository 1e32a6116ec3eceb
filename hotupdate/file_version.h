// FileVersion: one entry of a version list, as the downloader fetches it. Lua makes them and
// reads and writes every field.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/lua/class_info.h"

namespace ashen {

struct FileVersion {
  // Relative to the bundle folder; may contain '/'.
  std::string Name;
  // Host + "/" + bundle folder + Name + "." + MD5: the server stores each file under its digest.
  std::string Url;
  std::string MD5;
  std::int64_t Size = 0;
  // The downloader starts lower values first.
  std::int32_t Priority = 0;
  std::int32_t IsDyn = 0;
};

const lua::ClassInfo& LuaClassOf(const FileVersion*);

// Name to entry, in name order.
using FileVersionMap = std::map<std::string, FileVersion>;

}  // namespace ashen
