// Util: the conversions, digests, compression, file writing, folder packing and copying, device
// queries and geometry that the hot update, the resource layer and Lua share.
//
// The MD5 functions share one read buffer and one hex buffer, so they are not reentrant and
// belong to the main thread (the downloader's workers call md5file one at a time).
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/codec/bytes.h"
#include "platform/lua/class_info.h"

namespace ashen::engine {
class GameObject;
}

namespace ashen {

using codec::ByteView;
using codec::Bytes;

class Util {
 public:
  // Hashing and compression.
  static std::string md5str(std::string_view text);
  // None gives the empty string; an empty array gives the digest of no bytes.
  static std::string md5bytes(std::optional<ByteView> bytes);
  static std::string md5file(const std::filesystem::path& path);
  static std::string Md5FileStream(std::istream& stream);
  static std::string GetHexString(ByteView digest);
  static void ClearMd5BuffChunk();
  static Bytes Zip(ByteView bytes);
  static Bytes Zip(std::string_view text);
  // None when the bytes are not a whole gzip stream.
  static std::optional<std::string> Unzip(ByteView gzip);
  static std::optional<Bytes> UnzipBytes(ByteView gzip);
  static void CopyTo(std::istream& source, std::ostream& target);
  // The native transforms; an empty array comes back unchanged without a native call.
  static Bytes Strip(Bytes bytes);
  static Bytes Escape(Bytes bytes);
  static std::uint8_t* strip(const std::uint8_t* input, std::int32_t length, std::int32_t* outLength);
  static std::uint8_t* escape(const std::uint8_t* input, std::int32_t length, std::int32_t* outLength);

  // Files.
  static bool WriteFile(const std::filesystem::path& path, ByteView bytes);
  static bool WriteTextFile(const std::filesystem::path& path, std::string_view text);
  static void EnsureHaveDir(const std::filesystem::path& filePath);
  static void DeleteFile(const std::filesystem::path& path);
  static void DeleteDir(const std::filesystem::path& path);
  // 0 for a missing file.
  static std::int64_t fileSize(const std::filesystem::path& path);
  static std::string GetFileText(const std::filesystem::path& path);
  static std::optional<Bytes> FromBase64String(std::string_view text);
  static bool IsIgnoreFile(const std::filesystem::path& path);
  static bool PackZip(const std::filesystem::path& folder, const std::filesystem::path& zipPath);
  // Both forms stop at the first failure, log it as an error and give false. A copy onto itself
  // has nothing to do (true); a copy into the source's own subtree is refused.
  static bool DirectoryCopy(const std::filesystem::path& source, const std::filesystem::path& target);
  static bool DirectoryCopy(const std::filesystem::path& source, const std::filesystem::path& target,
                            std::span<const std::string> ignore);

  // Values. Numbers round to the nearest integer, halves to even; none when the value is not a
  // number or out of range.
  static std::optional<std::int32_t> Int(double value);
  static std::optional<std::int32_t> Int(std::string_view text);
  static std::optional<std::int64_t> Long(double value);
  static std::optional<std::int64_t> Long(std::string_view text);
  static float Float(double value);
  static std::optional<float> Float(std::string_view text);
  static std::string Uid(std::string_view text);
  static std::int64_t GetTime();
  static std::int64_t GetTime(std::chrono::system_clock::time_point now);
  static std::int64_t GetTimestamp();
  static std::int64_t GetTimestamp(std::chrono::system_clock::time_point now);
  static std::int32_t GetGBLength(std::string_view text);
  static std::string GetBaseVersion(std::string_view version);
  static std::optional<std::vector<std::string>> SinglePattern(std::string_view text);
  // The engine's random source: min inclusive and max exclusive for integers, both inclusive
  // for floats.
  static std::int32_t Random(std::int32_t min, std::int32_t max);
  static float Random(float min, float max);

  // Platform. The client is the Android build; the desktop player runs it as such.
  static std::string GetPlayformStr() { return "ANDROID"; }
  static bool IsAndroid() { return true; }
  static bool IsEditor() { return false; }
  static bool IsWin() { return false; }
  static bool IsIos() { return false; }
  static bool DebugBuild() { return false; }
  static bool IsStageAvalible() { return false; }
  static std::string ModeInfo() { return {}; }
  static std::string GetPlatformUrl();
  static std::string GetPlayerData(std::string_view key);
  static bool SetPlayerData(std::string_view key, std::string_view text);
  static bool CleanPlayerData();
  static std::string GetDeviceId();
  static std::string GetDeviceMemory();
  static std::int32_t GetSystemInfoProcessorFrequency();
  static std::int32_t GetProcessorCount();

  // Scene objects. The descendant at the path ("a/b") below the object, or below its parent;
  // null when there is none (a root object has no parent to look below).
  static engine::GameObject* Child(engine::GameObject& object, std::string_view path);
  static engine::GameObject* Peer(engine::GameObject& object, std::string_view path);
  // Destroys every child of the node at the end of the frame, the last child first.
  static void ClearChild(engine::GameObject& node);

  // Geometry. The rectangle is given by its lowest and highest corners.
  static void LineRectIntersection(glm::vec2 start, glm::vec2 end, glm::vec2 rectMin, glm::vec2 rectMax,
                                   std::vector<glm::vec2>& points);
};

const lua::ClassInfo& LuaClassOf(const Util*);

}  // namespace ashen
