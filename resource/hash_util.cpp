#include "resource/hash_util.h"

#include <fstream>
#include <istream>
#include <optional>
#include <vector>

#include "platform/codec/crc32.h"
#include "platform/codec/digest.h"
#include "platform/codec/hex.h"

namespace ashen {
namespace {

constexpr std::size_t kBlockSize = 65536;

// Feeds the stream block by block to `sink`; false when reading failed before the end.
template <typename Sink>
bool feedStream(std::istream& stream, Sink&& sink) {
  std::vector<char> block(kBlockSize);
  while (stream) {
    stream.read(block.data(), static_cast<std::streamsize>(block.size()));
    sink(codec::ByteView(reinterpret_cast<const std::uint8_t*>(block.data()), static_cast<std::size_t>(stream.gcount())));
  }
  return !stream.bad();
}

std::string digestStream(codec::DigestKind kind, std::istream& stream) {
  codec::Digest digest(kind);
  if (!feedStream(stream, [&](codec::ByteView bytes) { digest.Update(bytes); })) return {};
  return codec::ToHex(digest.Finish());
}

std::string crcHex(const codec::Crc32& crc) { return codec::ToHex(crc.LittleEndianBytes()); }

template <typename StreamHash>
std::string hashFile(const std::filesystem::path& path, StreamHash&& hash) {
  std::ifstream stream(path, std::ios::binary);
  if (!stream) return {};
  return hash(stream);
}

}  // namespace

std::string HashUtil::StringSHA1(std::string_view text) { return BytesSHA1(codec::AsBytes(text)); }
std::string HashUtil::BytesSHA1(codec::ByteView bytes) { return codec::ToHex(codec::Sha1(bytes)); }
std::string HashUtil::StreamSHA1(std::istream& stream) { return digestStream(codec::DigestKind::Sha1, stream); }
std::string HashUtil::FileSHA1(const std::filesystem::path& path) { return hashFile(path, &StreamSHA1); }

std::string HashUtil::StringMD5(std::string_view text) { return BytesMD5(codec::AsBytes(text)); }
std::string HashUtil::BytesMD5(codec::ByteView bytes) { return codec::ToHex(codec::Md5(bytes)); }
std::string HashUtil::StreamMD5(std::istream& stream) { return digestStream(codec::DigestKind::Md5, stream); }
std::string HashUtil::FileMD5(const std::filesystem::path& path) { return hashFile(path, &StreamMD5); }

std::string HashUtil::StringCRC32(std::string_view text) { return BytesCRC32(codec::AsBytes(text)); }

std::string HashUtil::BytesCRC32(codec::ByteView bytes) {
  codec::Crc32 crc;
  crc.Update(bytes);
  return crcHex(crc);
}

std::string HashUtil::StreamCRC32(std::istream& stream) {
  codec::Crc32 crc;
  if (!feedStream(stream, [&](codec::ByteView bytes) { crc.Update(bytes); })) return {};
  return crcHex(crc);
}

std::string HashUtil::FileCRC32(const std::filesystem::path& path) { return hashFile(path, &StreamCRC32); }

std::string HashUtil::ToString(codec::ByteView bytes) { return codec::ToHex(bytes); }

}  // namespace ashen
