/*
 * Provides the static helpers of Util: digests and gzip, file writing, copying and archiving,
 * number and text parsing, times, and short calls into the device, scene and random services.
 * Files are written and removed through ResourceModule::DocumentFiles(), apart from archives,
 * which the zip library writes; failures come back as false, an empty value or nullopt, some of
 * them with a log line. Both directory copies pass beforeDirectoryCopy first, which may settle the
 * result before anything is written. The MD5 functions share one pair of buffers for the whole
 * process, made when needed and released by ClearMd5BuffChunk.
 */
#include "resource/util.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <system_error>

#include "base/log.h"
#include "platform/codec/base64.h"
#include "platform/codec/digest.h"
#include "platform/codec/gbk.h"
#include "platform/codec/gzip.h"
#include "platform/codec/hex.h"
#include "platform/codec/zip_writer.h"
#include "platform/device/system_info.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/store/player_prefs.h"
#include "platform/transform/byte_transform.h"
#include "resource/copy_rules.h"
#include "resource/file_tool.h"
#include "resource/resource_module.h"

namespace ashen {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMd5BlockSize = 65536;
constexpr std::size_t kCopyBlockSize = 4096;

// The shared MD5 buffers, made on first use and dropped by ClearMd5BuffChunk.
struct Md5Buffers {
  std::unique_ptr<std::array<char, kMd5BlockSize>> md5Buff;
  // Two hex digits for each of the 16 digest bytes, with no terminating zero, so readers must pass
  // the length.
  std::unique_ptr<std::array<char, 2 * codec::Digest::kMd5Size>> hexBuff;
};

Md5Buffers& md5Buffers() {
  static Md5Buffers instance;
  return instance;
}

// The first match of the localisation placeholder pattern "{.*?:.*?\|.*?}", where '.' is any
// character but a line break: from the leftmost '{' that can start one, the nearest ':', then the
// nearest '|', then the nearest '}', all on the same line. Gives the text between the braces.
std::optional<std::string_view> findPlaceholder(std::string_view text) {
  // When a brace cannot be completed on its line, the search goes on from the next one. In "x{a:b}
  // {c:d|e}" the first brace does complete: the ':' after a, the '|' after d and the final '}'
  // give "a:b} {c:d|e".
  for (std::size_t open = text.find('{'); open != std::string_view::npos; open = text.find('{', open + 1)) {
    // Without a line break find gives npos, and the length computed from it is still larger than
    // what remains, so substr simply runs to the end of the text.
    const std::string_view line = text.substr(open + 1, text.find('\n', open) - open - 1);
    const std::size_t colon = line.find(':');
    // A missing ':' is passed along as npos and a missing '|' likewise, so the last test covers
    // all three searches.
    const std::size_t bar = colon == std::string_view::npos ? colon : line.find('|', colon + 1);
    const std::size_t close = bar == std::string_view::npos ? bar : line.find('}', bar + 1);
    if (close != std::string_view::npos) return line.substr(0, close);
  }
  return std::nullopt;
}

using NativeTransform = std::uint8_t* (*)(const std::uint8_t*, std::int32_t, std::int32_t*);

// Hands the bytes to a native transform the way its library expects: a native copy in, a native
// buffer out, both freed by the library's allocator.
Bytes applyNative(NativeTransform transform, Bytes bytes) {
  // The native functions take a 32-bit length, so larger input, like empty input, comes back
  // unchanged without a call.
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return bytes;
  auto* input = static_cast<std::uint8_t*>(std::malloc(bytes.size()));
  if (input == nullptr) return bytes;
  std::memcpy(input, bytes.data(), bytes.size());
  std::int32_t outLength = 0;
  std::uint8_t* output = transform(input, static_cast<std::int32_t>(bytes.size()), &outLength);
  std::free(input);
  // With no output reported, the caller gets its own bytes back. This is why Strip can be used on
  // data that may not be wrapped.
  if (outLength == 0) return bytes;
  Bytes result(output, output + outLength);
  transform::FreeBuffer(output);
  return result;
}

// Rounds first and checks the range afterwards. For 32 bits, 2147483647.4 becomes 2147483647 and
// is accepted, while 2147483647.5 goes to the even 2147483648 and gives nullopt, as NaN and the
// infinities do. The check has to come before the cast, because casting a double that does not fit
// is undefined.
template <typename Integer>
std::optional<Integer> roundToInteger(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  const double rounded = std::nearbyint(value);  // the default rounding mode: halves to even
  // The upper limit as a double is 2^31 or 2^63 exactly, itself out of range.
  if (rounded < static_cast<double>(std::numeric_limits<Integer>::min()) ||
      rounded >= -static_cast<double>(std::numeric_limits<Integer>::min())) {
    return std::nullopt;
  }
  return static_cast<Integer>(rounded);
}

// Text made up of blanks alone gives an empty view, which parseNumber then refuses.
std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Accepts a number only when it fills the whole text apart from surrounding blanks: " 42 " gives
// 42, while "12x" stops at the x and gives nullopt. A value too large for the type is reported by
// from_chars and refused as well.
template <typename Number>
std::optional<Number> parseNumber(std::string_view text) {
  text = trimmed(text);
  // from_chars takes a minus sign but no plus, so a leading plus is removed by hand.
  if (text.starts_with('+')) text.remove_prefix(1);
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Looks at the link itself and not at its target, so a dangling symbolic link also counts as
// something in the way.
bool anythingAt(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// What copyOneFile does when the target name is taken: report an error and leave it, or let the
// copy replace it.
enum class Existing { Refused, Replaced };

bool copyOneFile(const fs::path& from, const fs::path& to, Existing existing) {
  // A taken name is turned into the same kind of error that CopyWhole returns, so both failures
  // share the one log line below.
  const std::error_code ec = existing == Existing::Refused && anythingAt(to)
                                 ? std::make_error_code(std::errc::file_exists)
                                 : ResourceModule::DocumentFiles().CopyWhole(from, to);
  if (!ec) return true;
  Log::Error("DirectoryCopy: could not copy {0} to {1}: {2}", from.string(), to.string(), ec.message());
  return false;
}

// Calls `visit` with every entry of `folder` until it returns false; false when it did, or when
// the folder could not be read (a missing one, a path grown too long).
template <typename Visit>
bool visitEntries(const fs::path& folder, Visit visit) {
  std::error_code ec;
  // The error_code forms keep the iterator from throwing. An error while advancing ends the loop
  // and makes the result false, although the entries before it have already been visited.
  for (auto entry = fs::directory_iterator(folder, ec); !ec && entry != fs::directory_iterator(); entry.increment(ec)) {
    if (!visit(*entry)) return false;
  }
  return !ec;
}

// Follows symbolic links, so a link to a file counts as a file. An entry whose type cannot be read
// is neither file nor folder and is passed over by the copies.
bool isFileEntry(const fs::directory_entry& entry) {
  std::error_code ec;
  return entry.is_regular_file(ec);
}

bool isFolderEntry(const fs::directory_entry& entry) {
  std::error_code ec;
  return entry.is_directory(ec);
}

bool isFolder(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

// Copies the files directly in the folder and leaves its subfolders to the caller. Entries that
// are not files answer true to keep the visit going; the first failed copy answers false and ends
// it.
bool copyFilesOf(const fs::path& source, const fs::path& target, Existing existing) {
  return visitEntries(source, [&](const fs::directory_entry& entry) {
    return !isFileEntry(entry) || copyOneFile(entry.path(), target / entry.path().filename(), existing);
  });
}

// The list is complete before the caller starts copying, and sorting it gives the same order on
// each run, which directory iteration does not promise.
std::vector<fs::path> subfoldersOf(const fs::path& folder) {
  std::vector<fs::path> folders;
  visitEntries(folder, [&](const fs::directory_entry& entry) {
    if (isFolderEntry(entry)) folders.push_back(entry.path());
    return true;
  });
  std::sort(folders.begin(), folders.end());
  return folders;
}

bool sourceExists(const fs::path& source) {
  if (isFolder(source)) return true;
  Log::Error("Source directory does not exist or could not be found: {0}", source.string());
  return false;
}

// A missing source, a copy onto itself (nothing to do) and a copy into its own subtree leave the
// copy before it starts.
std::optional<bool> beforeDirectoryCopy(const fs::path& source, const fs::path& target) {
  // The returned optional has three meanings: nullopt lets the copy go ahead, true means there is
  // nothing left to do, and false means it must not run.
  if (!sourceExists(source)) return false;
  switch (PlanCopy("DirectoryCopy", source, target)) {
    case CopyPlan::Copy:
      return std::nullopt;
    case CopyPlan::AlreadyThere:
      return true;
    case CopyPlan::Refused:
      break;
  }
  return false;
}

// Plain substring search without wildcards. An empty list matches nothing, while an empty part
// would match any text.
bool containsAny(const std::string& text, std::span<const std::string> parts) {
  return std::any_of(parts.begin(), parts.end(), [&](const std::string& part) { return text.find(part) != std::string::npos; });
}

// Creates the target before reading the source, so empty folders are carried over too and each
// level has a place for its files. The recursion stays in this function, so the check in
// beforeDirectoryCopy runs once, for the outermost folders.
bool copyIgnoring(const fs::path& source, const fs::path& target, std::span<const std::string> ignore) {
  ResourceModule::DocumentFiles().CreateFolders(target);
  return visitEntries(source, [&](const fs::directory_entry& entry) {
    std::error_code ec;
    // The absolute path is tested, so a part that occurs in the path of the source folder itself
    // skips every entry.
    const std::string full = fs::absolute(entry.path(), ec).string();
    // True here means "go on with the next entry". A matching folder is not entered, so everything
    // below it is left out with it.
    if (containsAny(full, ignore)) return true;
    const fs::path destination = target / entry.path().filename();
    if (isFolderEntry(entry)) return copyIgnoring(entry.path(), destination, ignore);
    return !isFileEntry(entry) || copyOneFile(entry.path(), destination, Existing::Replaced);
  });
}

// One edge of LineRectIntersection: where the segment crosses the line `across` = `at` (x when
// `axis` is 0, y when 1), kept when the point lies within both the segment and the rectangle.
void addEdgeCrossing(glm::vec2 start, glm::vec2 end, glm::vec2 rectMin, glm::vec2 rectMax, int axis, float at,
                     std::vector<glm::vec2>& points) {
  const int other = 1 - axis;
  // Ordering the ends along the axis makes a segment and its reverse give the same point.
  const glm::vec2& low = start[axis] <= end[axis] ? start : end;
  const glm::vec2& high = start[axis] <= end[axis] ? end : start;
  // An end that lies exactly on the line counts as a crossing. A segment parallel to the edge has
  // equal ends on this axis and is dropped, which also keeps the division below from dividing by
  // zero.
  if (low[axis] > at || at > high[axis] || low[axis] == high[axis]) return;
  // Linear interpolation from the low end. For (-2,-1) to (6,3) and the edge x = 4 this is -1 + (4
  // + 2) * (3 + 1) / (6 + 2) = 2.
  const float crossing = low[other] + (at - low[axis]) * (high[other] - low[other]) / (high[axis] - low[axis]);
  const float segmentMin = std::min(start[other], end[other]);
  const float segmentMax = std::max(start[other], end[other]);
  // The limits are inclusive, so a segment through a corner is kept by both edges that meet there
  // and the corner is added twice.
  if (crossing < segmentMin || crossing > segmentMax || crossing < rectMin[other] || crossing > rectMax[other]) return;
  glm::vec2 point;
  point[axis] = at;
  point[other] = crossing;
  points.push_back(point);
}

}  // namespace

// ---- hashing and compression ----

std::string Util::md5str(std::string_view text) { return md5bytes(codec::AsBytes(text)); }

// No bytes give an empty string, whereas a view of length zero gives the digest of empty input.
// Callers can therefore tell a missing file from an empty one.
std::string Util::md5bytes(std::optional<ByteView> bytes) {
  if (!bytes) return {};
  return GetHexString(codec::Md5(*bytes));
}

std::string Util::md5file(const fs::path& path) {
  std::ifstream stream(path, std::ios::binary);
  if (!stream) {
    // errno is read right after the failed open, before another call can change it.
    Log::Error("=md5验证失败={0}", std::string(std::strerror(errno)) + ": " + path.string());
    return {};
  }
  return Md5FileStream(stream);
}

// Digests from the stream's current position to its end and does not rewind it, so a second call
// on the same stream gives the digest of no bytes.
std::string Util::Md5FileStream(std::istream& stream) {
  auto& buffers = md5Buffers();
  if (!buffers.md5Buff) buffers.md5Buff = std::make_unique<std::array<char, kMd5BlockSize>>();
  char* block = buffers.md5Buff->data();
  codec::Digest digest(codec::DigestKind::Md5);
  // The last read comes up short and sets the end and fail flags, but gcount still tells how many
  // bytes arrived, so they are added before the loop ends. 200000 bytes take three full reads and
  // one of 3392.
  while (stream) {
    stream.read(block, static_cast<std::streamsize>(kMd5BlockSize));
    digest.Update({reinterpret_cast<const std::uint8_t*>(block), static_cast<std::size_t>(stream.gcount())});
  }
  // End of file and a short read are the normal way out of the loop; bad() alone tells of a real
  // read error, and a digest of part of the data must not be returned then.
  if (stream.bad()) {
    Log::Error("=md5验证失败={0}", std::string("read error"));
    return {};
  }
  return GetHexString(digest.Finish());
}

std::string Util::GetHexString(ByteView digest) {
  auto& buffers = md5Buffers();
  if (!buffers.hexBuff) buffers.hexBuff = std::make_unique<std::array<char, 2 * codec::Digest::kMd5Size>>();
  // The shared buffer holds the digits of 16 bytes, so a longer digest is cut to its first 16. The
  // digits are copied into the result, which therefore stays valid after ClearMd5BuffChunk.
  const ByteView bytes = digest.first(std::min(digest.size(), codec::Digest::kMd5Size));
  codec::WriteHex(bytes, buffers.hexBuff->data());
  return std::string(buffers.hexBuff->data(), 2 * bytes.size());
}

// Frees the memory only; the next digest makes the buffers again.
void Util::ClearMd5BuffChunk() {
  md5Buffers().md5Buff.reset();
  md5Buffers().hexBuff.reset();
}

Bytes Util::Zip(ByteView bytes) { return codec::GzipCompress(bytes); }
Bytes Util::Zip(std::string_view text) { return codec::GzipCompress(codec::AsBytes(text)); }

// Gives nullopt when the bytes cannot be decompressed. Otherwise the result holds them as they
// are, with no check of the text encoding.
std::optional<std::string> Util::Unzip(ByteView gzip) {
  auto bytes = codec::GzipDecompress(gzip);
  if (!bytes) return std::nullopt;
  return std::string(codec::AsText(*bytes));
}

std::optional<Bytes> Util::UnzipBytes(ByteView gzip) { return codec::GzipDecompress(gzip); }

// Copies from the source's current position to its end. Writing gcount() bytes and not the whole
// block keeps old data in the block from following a short last read.
void Util::CopyTo(std::istream& source, std::ostream& target) {
  std::array<char, kCopyBlockSize> block;
  while (source) {
    source.read(block.data(), block.size());
    target.write(block.data(), source.gcount());
  }
}

// The bytes are taken by value and moved along, so input that comes back unchanged need not be
// copied.
Bytes Util::Strip(Bytes bytes) { return applyNative(&transform::strip, std::move(bytes)); }
Bytes Util::Escape(Bytes bytes) { return applyNative(&transform::escape, std::move(bytes)); }

// The raw forms hand out the native buffer itself: the caller owns it and releases it with
// transform::FreeBuffer, which applyNative does for the two functions above.
std::uint8_t* Util::strip(const std::uint8_t* input, std::int32_t length, std::int32_t* outLength) {
  return transform::strip(input, length, outLength);
}

std::uint8_t* Util::escape(const std::uint8_t* input, std::int32_t length, std::int32_t* outLength) {
  return transform::escape(input, length, outLength);
}

// ---- files ----

bool Util::WriteFile(const fs::path& path, ByteView bytes) {
  // WriteWhole returns an error code, so the negation makes true mean success.
  return !ResourceModule::DocumentFiles().WriteWhole(path, std::as_bytes(bytes));
}

bool Util::WriteTextFile(const fs::path& path, std::string_view text) { return WriteFile(path, codec::AsBytes(text)); }

void Util::EnsureHaveDir(const fs::path& filePath) {
  // A bare file name has no parent path and needs no folder.
  if (filePath.has_parent_path()) ResourceModule::DocumentFiles().CreateFolders(filePath.parent_path());
}

void Util::DeleteFile(const fs::path& path) {
  std::error_code ec;
  // Removes regular files only, so a folder passed by mistake stays; DeleteDir makes the opposite
  // check.
  if (fs::is_regular_file(path, ec)) ResourceModule::DocumentFiles().Remove(path);
}

void Util::DeleteDir(const fs::path& path) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) ResourceModule::DocumentFiles().RemoveFolder(path);
}

// A missing file and an empty one both give 0.
std::int64_t Util::fileSize(const fs::path& path) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  return ec ? 0 : static_cast<std::int64_t>(size);
}

// A file that cannot be read gives an empty string, the same as an empty file.
std::string Util::GetFileText(const fs::path& path) {
  const auto bytes = FileTool::ReadFile(path.string());
  return bytes ? std::string(codec::AsText(*bytes)) : std::string();
}

std::optional<Bytes> Util::FromBase64String(std::string_view text) { return codec::Base64Decode(text); }

// Works on the text of the path and never looks at the disk. The dot test at the top applies to
// the whole path as given, so ".git/config" is ignored and "./a.lua" is too, while the parts in
// the loop may occur anywhere in it.
bool Util::IsIgnoreFile(const fs::path& path) {
  const std::string text = path.string();
  if (text.starts_with('.')) return true;
  for (const std::string_view part : {".idea", ".meta", ".vscode"}) {
    if (text.find(part) != std::string::npos) return true;
  }
  return path.filename().string().starts_with('.');  // hidden, the way this platform marks it
}

// The archive itself is written by the zip library, which writes a temporary beside it and
// renames it into place when it is closed.
bool Util::PackZip(const fs::path& folder, const fs::path& zipPath) {
  // Removed before the folder is listed, so an old archive that lies inside the folder does not
  // end up in the new one.
  ResourceModule::DocumentFiles().Remove(zipPath);
  std::error_code ec;
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder, ec)) {
    // The test sees the path including the folder as it was passed in, so a folder whose path
    // starts with a dot or contains ".idea" yields no files.
    if (entry.is_regular_file() && !IsIgnoreFile(entry.path())) files.push_back(entry.path());
  }
  if (ec) return false;
  // Sorting makes the order of the entries independent of the order in which the disk lists them.
  std::sort(files.begin(), files.end());
  auto writer = codec::ZipWriter::Create(zipPath);
  if (!writer) return false;
  for (const fs::path& file : files) {
    // Names inside the archive are relative with forward slashes: src/deep/er/d.bytes becomes
    // deep/er/d.bytes.
    if (!writer->AddFile(file.lexically_relative(folder).generic_string(), file)) return false;
  }
  return writer->Commit();
}

bool Util::DirectoryCopy(const fs::path& source, const fs::path& target) {
  if (const auto done = beforeDirectoryCopy(source, target)) return *done;
  // Each call covers two levels: it copies the files of a subfolder itself and calls itself for
  // the folders inside that one. For S/T/U/u.txt the outer call takes S, and the nested call for
  // S/T takes U. The files directly in the source come last, and the first failure stops the copy
  // with what is already written left in place.
  for (const fs::path& sub : subfoldersOf(source)) {
    const fs::path targetSub = target / sub.filename();
    ResourceModule::DocumentFiles().CreateFolders(targetSub);
    if (!copyFilesOf(sub, targetSub, Existing::Refused)) return false;
    for (const fs::path& inner : subfoldersOf(sub)) {
      // The nested call does not create its own target and refuses a missing one, so the folder
      // has to exist before it starts.
      ResourceModule::DocumentFiles().CreateFolders(targetSub / inner.filename());
      if (!DirectoryCopy(inner, targetSub / inner.filename())) return false;
    }
  }
  // A missing target is created only as the parent of a subfolder above. A source holding just
  // files therefore needs a target that already exists.
  if (!isFolder(target)) {
    Log::Error("DirectoryCopy: target directory does not exist: {0}", target.string());
    return false;
  }
  return copyFilesOf(source, target, Existing::Refused);
}

// Unlike the form without an ignore list, this one creates the target and replaces files that are
// already there.
bool Util::DirectoryCopy(const fs::path& source, const fs::path& target, std::span<const std::string> ignore) {
  if (const auto done = beforeDirectoryCopy(source, target)) return *done;
  return copyIgnoring(source, target, ignore);
}

// ---- values ----

std::optional<std::int32_t> Util::Int(double value) { return roundToInteger<std::int32_t>(value); }
std::optional<std::int32_t> Util::Int(std::string_view text) { return parseNumber<std::int32_t>(text); }
std::optional<std::int64_t> Util::Long(double value) { return roundToInteger<std::int64_t>(value); }
std::optional<std::int64_t> Util::Long(std::string_view text) { return parseNumber<std::int64_t>(text); }

float Util::Float(double value) {
  // Going through float first decides cases near a half: 0.135 becomes about 0.135000005, so the
  // result is 0.14. nearbyint then sends exact halves to the even hundredth, 0.125 to 0.12.
  const auto single = static_cast<double>(static_cast<float>(value));
  return static_cast<float>(std::nearbyint(single * 100.0) / 100.0);
}

std::optional<float> Util::Float(std::string_view text) {
  // Parsed as a double and rounded by the overload above, so text and numbers follow the same
  // rule.
  const auto value = parseNumber<double>(text);
  if (!value) return std::nullopt;
  return Float(*value);
}

std::string Util::Uid(std::string_view text) {
  const auto last = text.rfind('_');
  return std::string(last == std::string_view::npos ? text : text.substr(last + 1));
}

std::int64_t Util::GetTime() { return GetTime(std::chrono::system_clock::now()); }

std::int64_t Util::GetTime(std::chrono::system_clock::time_point now) {
  // floor also goes downwards for times before 1970, where a plain cast would go towards zero.
  return std::chrono::floor<std::chrono::milliseconds>(now).time_since_epoch().count();
}

std::int64_t Util::GetTimestamp() { return GetTimestamp(std::chrono::system_clock::now()); }

std::int64_t Util::GetTimestamp(std::chrono::system_clock::time_point now) {
  using std::chrono::microseconds;
  const std::int64_t micros = std::chrono::floor<microseconds>(now).time_since_epoch().count();
  constexpr std::int64_t kPerSecond = 1'000'000;
  // Integer division cuts towards zero, so a negative remainder takes one second off and rest
  // always lies between 0 and 999999. For -1 microsecond this gives second -1 and rest 999999,
  // which rounds up to 0.
  const std::int64_t seconds = micros / kPerSecond - (micros % kPerSecond < 0 ? 1 : 0);
  const std::int64_t rest = micros - seconds * kPerSecond;
  // Rounds to the nearest second with halves to the even one: 1000.5 stays at 1000, 1001.5 becomes
  // 1002. Integers keep this exact, where a double might shift a half.
  if (rest > kPerSecond / 2 || (rest == kPerSecond / 2 && seconds % 2 != 0)) return seconds + 1;
  return seconds;
}

std::int32_t Util::GetGBLength(std::string_view text) {
  const std::size_t length = codec::GbkByteLength(text);
  // Capped at the largest 32-bit value, so a huge length cannot turn negative.
  return static_cast<std::int32_t>(std::min<std::size_t>(length, std::numeric_limits<std::int32_t>::max()));
}

std::string Util::GetBaseVersion(std::string_view version) {
  const auto first = version.find('.');
  if (first == std::string_view::npos) return std::string(version);
  return std::string(version.substr(0, version.find('.', first + 1)));
}

std::optional<std::vector<std::string>> Util::SinglePattern(std::string_view text) {
  const auto inner = findPlaceholder(text);
  if (!inner) return std::nullopt;
  // Starts with one empty part and adds another at each separator, so empty parts are kept: "{:|}"
  // gives three. Later separators split too, and "{a:b:c|d|e}" gives five parts.
  std::vector<std::string> parts(1);
  for (const char c : *inner) {
    if (c == ':' || c == '|') {
      parts.emplace_back();
    } else {
      parts.back().push_back(c);
    }
  }
  return parts;
}

// The integer form leaves out max, so (1, 4) gives 1, 2 or 3, and equal bounds give that bound.
// Since the argument types choose the form, 1 and 1.0f are not interchangeable here.
std::int32_t Util::Random(std::int32_t min, std::int32_t max) { return engine::Engine::Current().random().Range(min, max); }
float Util::Random(float min, float max) { return engine::Engine::Current().random().Range(min, max); }

// ---- platform ----

std::string Util::GetPlatformUrl() { return engine::Application::persistentDataPath().string(); }
// A key that was never set reads as an empty string, just like one stored with empty text.
std::string Util::GetPlayerData(std::string_view key) { return store::PlayerPrefs::GetString(key); }
bool Util::SetPlayerData(std::string_view key, std::string_view text) { return store::PlayerPrefs::SetString(key, text); }
bool Util::CleanPlayerData() { return store::PlayerPrefs::DeleteAll(); }
std::string Util::GetDeviceId() { return device::SystemInfo::deviceUniqueIdentifier(); }
std::string Util::GetDeviceMemory() { return std::to_string(device::SystemInfo::systemMemorySize()); }
std::int32_t Util::GetSystemInfoProcessorFrequency() { return device::SystemInfo::processorFrequency(); }
std::int32_t Util::GetProcessorCount() { return device::SystemInfo::processorCount(); }

// ---- scene objects ----

engine::GameObject* Util::Child(engine::GameObject& object, std::string_view path) {
  // The path is relative to the object, with '/' between the names, as in "Panel/Button".
  engine::Transform* found = object.transform().Find(path);
  return found != nullptr ? &found->gameObject() : nullptr;
}

engine::GameObject* Util::Peer(engine::GameObject& object, std::string_view path) {
  // The search starts at the parent, so an object can also find itself by its own name. An object
  // without a parent has no peers and gives null.
  engine::GameObject* parent = object.parent();
  return parent != nullptr ? Child(*parent, path) : nullptr;
}

void Util::ClearChild(engine::GameObject& node) {
  // A copy of the list, whose shared pointers keep the children alive and the loop valid even if
  // destroying one changes the node's own list. The children stay usable until the frame ends.
  const std::vector<std::shared_ptr<engine::GameObject>> children = node.children();
  for (auto child = children.rbegin(); child != children.rend(); ++child) engine::GameObject::Destroy(child->get());
}

// ---- geometry ----

void Util::LineRectIntersection(glm::vec2 start, glm::vec2 end, glm::vec2 rectMin, glm::vec2 rectMax,
                                std::vector<glm::vec2>& points) {
  // Callers receive the points in this order, right, left, top, bottom, whichever way the segment
  // runs. They are appended, so points already in the list stay, and rectMax.y is the top because
  // y grows upwards.
  addEdgeCrossing(start, end, rectMin, rectMax, 0, rectMax.x, points);  // right
  addEdgeCrossing(start, end, rectMin, rectMax, 0, rectMin.x, points);  // left
  addEdgeCrossing(start, end, rectMin, rectMax, 1, rectMax.y, points);  // top
  addEdgeCrossing(start, end, rectMin, rectMax, 1, rectMin.y, points);  // bottom
}

}  // namespace ashen
