// The Lua surface of FileVersion: scripts make entries and read and write all six fields. An entry
// crosses by value, so one read out of a queue (Downloader.Files) is a copy.
#include "hotupdate/file_version.h"

#include <memory>

#include "platform/lua/class_binding.h"

namespace ashen {
namespace {

std::shared_ptr<FileVersion> NewFileVersion() { return std::make_shared<FileVersion>(); }

}  // namespace

const lua::ClassInfo& LuaClassOf(const FileVersion*) {
  static constexpr lua::Member kMembers[] = {
      lua::Function<&NewFileVersion>("New"),
      lua::Property<&FileVersion::Name>("Name"),
      lua::Property<&FileVersion::Url>("Url"),
      lua::Property<&FileVersion::MD5>("MD5"),
      lua::Property<&FileVersion::Size>("Size"),
      lua::Property<&FileVersion::Priority>("Priority"),
      lua::Property<&FileVersion::IsDyn>("IsDyn"),
  };
  static constexpr lua::ClassInfo kClass{"FileVersion", kMembers};
  return kClass;
}

}  // namespace ashen
