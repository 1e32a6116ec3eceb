// The Lua surface of Stream: scripts make memory streams from byte strings (or empty ones to copy
// into), open files for reading, and hand them to Util and HashUtil.
#include "resource/stream.h"

#include <optional>
#include <utility>

#include "platform/lua/class_binding.h"
#include "platform/lua/filesystem_path_stack.h"

namespace ashen {
namespace {

std::shared_ptr<Stream> NewMemoryStream(std::optional<codec::Bytes> bytes) {
  return std::make_shared<Stream>(std::move(bytes).value_or(codec::Bytes{}));
}

}  // namespace

const lua::ClassInfo& LuaClassOf(const Stream*) {
  static constexpr lua::Member kMembers[] = {
      lua::Function<&NewMemoryStream>("New"),
      lua::Function<&Stream::OpenRead>("OpenRead"),
      lua::Property<&Stream::Position, &Stream::SetPosition>("Position"),
      lua::Property<&Stream::Length>("Length"),
      lua::Method<&Stream::ToArray>("ToArray"),
      lua::Method<&Stream::Close>("Close"),
  };
  static constexpr lua::ClassInfo kClass{"Stream", kMembers};
  return kClass;
}

}  // namespace ashen
