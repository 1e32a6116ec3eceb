// HashUtil: SHA-1, MD5 and CRC-32 of texts, bytes, streams and files, as lower-case hexadecimal
// without separators. A CRC-32 is written as its four bytes least significant first. The file
// forms give the empty string on any error. Reentrant, unlike the MD5 functions of Util.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>

#include "platform/codec/bytes.h"
#include "platform/lua/class_info.h"

namespace ashen {

class HashUtil {
 public:
  static std::string StringSHA1(std::string_view text);
  static std::string BytesSHA1(codec::ByteView bytes);
  static std::string StreamSHA1(std::istream& stream);
  static std::string FileSHA1(const std::filesystem::path& path);

  static std::string StringMD5(std::string_view text);
  static std::string BytesMD5(codec::ByteView bytes);
  static std::string StreamMD5(std::istream& stream);
  static std::string FileMD5(const std::filesystem::path& path);

  static std::string StringCRC32(std::string_view text);
  static std::string BytesCRC32(codec::ByteView bytes);
  static std::string StreamCRC32(std::istream& stream);
  static std::string FileCRC32(const std::filesystem::path& path);

  static std::string ToString(codec::ByteView bytes);
};

const lua::ClassInfo& LuaClassOf(const HashUtil*);

}  // namespace ashen
