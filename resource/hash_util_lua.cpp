// The Lua surface of HashUtil: every operation on texts, bytes, streams (Client.Stream objects)
// and files.
#include "resource/hash_util.h"

#include "platform/lua/filesystem_path_stack.h"
#include "platform/lua/class_binding.h"
#include "resource/stream.h"

namespace ashen {
namespace {

template <std::string (*Hash)(std::istream&)>
std::string hashStream(Stream& stream) {
  return Hash(stream.io());
}

}  // namespace

const lua::ClassInfo& LuaClassOf(const HashUtil*) {
  static constexpr lua::Member kMembers[] = {
      lua::Function<&HashUtil::StringSHA1>("StringSHA1"),
      lua::Function<&HashUtil::BytesSHA1>("BytesSHA1"),
      lua::Function<&HashUtil::FileSHA1>("FileSHA1"),
      lua::Function<&HashUtil::StringMD5>("StringMD5"),
      lua::Function<&HashUtil::BytesMD5>("BytesMD5"),
      lua::Function<&HashUtil::FileMD5>("FileMD5"),
      lua::Function<&HashUtil::StringCRC32>("StringCRC32"),
      lua::Function<&HashUtil::BytesCRC32>("BytesCRC32"),
      lua::Function<&HashUtil::FileCRC32>("FileCRC32"),
      lua::Function<&HashUtil::ToString>("ToString"),
      lua::Function<&hashStream<&HashUtil::StreamSHA1>>("StreamSHA1"),
      lua::Function<&hashStream<&HashUtil::StreamMD5>>("StreamMD5"),
      lua::Function<&hashStream<&HashUtil::StreamCRC32>>("StreamCRC32"),
  };
  static constexpr lua::ClassInfo kClass{"HashUtil", kMembers};
  return kClass;
}

}  // namespace ashen
