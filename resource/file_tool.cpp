#include "resource/file_tool.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "base/log.h"
#include "platform/codec/base64.h"
#include "platform/codec/gzip.h"
#include "platform/engine/application.h"
#include "resource/copy_rules.h"
#include "resource/resource_module.h"
#include "resource/util.h"

namespace ashen {
namespace {

namespace fs = std::filesystem;
using codec::Bytes;

// A file-name pattern with '*' (any run) and '?' (any one character).
bool matchesPattern(std::string_view name, std::string_view pattern) {
  std::size_t n = 0, p = 0, starAt = std::string_view::npos, resumeAt = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starAt = p++;
      resumeAt = n;
    } else if (starAt != std::string_view::npos) {
      p = starAt + 1;
      n = ++resumeAt;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// An entry the system cannot read (a path grown too long, a vanished file) is left out.
std::vector<fs::path> sortedEntries(const fs::path& folder, bool directories) {
  std::vector<fs::path> found;
  std::error_code ec;
  for (auto entry = fs::directory_iterator(folder, ec); !ec && entry != fs::directory_iterator(); entry.increment(ec)) {
    std::error_code typeError;
    const bool wanted = directories ? entry->is_directory(typeError) : entry->is_regular_file(typeError);
    if (wanted) found.push_back(entry->path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

std::vector<fs::path> matchingFiles(const fs::path& folder, std::string_view pattern, bool allDepths) {
  std::vector<fs::path> files;
  for (const fs::path& file : sortedEntries(folder, false)) {
    if (matchesPattern(file.filename().string(), pattern)) files.push_back(file);
  }
  if (allDepths) {
    for (const fs::path& sub : sortedEntries(folder, true)) {
      auto inner = matchingFiles(sub, pattern, true);
      files.insert(files.end(), inner.begin(), inner.end());
    }
  }
  return files;
}

// The part of `path` after the text of `prefix`, as the copy operations place files.
std::string afterPrefix(const fs::path& path, const std::string& prefix) {
  const std::string text = path.string();
  return text.starts_with(prefix) ? text.substr(prefix.size()) : path.filename().string();
}

// Anything at all at `path`, a dangling link included.
bool anythingAt(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

void reportMissingSource(std::string_view operation, const std::string& source) {
  Log::Error("{0}: the source {1} does not exist", operation, source);
}

bool reportWrite(const fs::path& path, std::error_code error) {
  if (!error) return true;
  Log::Error("Could not write {0}", path.string());
  return false;
}

bool isSafePictureName(std::string_view name) {
  return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos &&
         name.find("..") == std::string_view::npos;
}

// The picture is kept as it was sent; the avatar views read it back by this path.
std::optional<std::string> savePicture(const Bytes& bytes, std::string_view name) {
  const std::string path = engine::Application::persistentDataPath().string() + "/Avatar/" + std::string(name) + ".jpg";
  if (!Util::WriteFile(path, bytes)) return std::nullopt;
  return path;
}

}  // namespace

void FileTool::CreateEmptyPath(const std::string& folder) {
  if (IsFolderExist(folder)) {
    CleanFolder(folder);
  } else {
    CreateDirectory(folder);
  }
}

void FileTool::CleanFolder(const std::string& folder) {
  DeletePathFiles(folder);
  for (const fs::path& sub : sortedEntries(folder, true)) ResourceModule::DocumentFiles().RemoveFolder(sub);
}

void FileTool::DeletePathFiles(const std::string& folder) {
  Log::Info("DeletePathFiles = " + folder);
  for (const fs::path& file : sortedEntries(folder, false)) ResourceModule::DocumentFiles().Remove(file);
  Log::Info("DeletePathFiles finish !");
}

void FileTool::CreateFileDirectory(const std::string& filePath) { Util::EnsureHaveDir(filePath); }

void FileTool::CreateDirectory(const std::string& folder) { ResourceModule::DocumentFiles().CreateFolders(folder); }

void FileTool::EnsureDirExist(const std::string& folder) { CreateDirectory(folder); }

std::int64_t FileTool::GetFileSize(const std::string& path) { return Util::fileSize(path); }

std::string FileTool::CombinePath(std::string_view a, std::string_view b) {
  std::string left(a);
  std::string right(b);
  std::replace(left.begin(), left.end(), '\\', '/');
  std::replace(right.begin(), right.end(), '\\', '/');
  if (!left.ends_with('/')) left.push_back('/');
  if (right.starts_with('/')) right.erase(0, 1);
  return left + right;
}

bool FileTool::AppendFile(const std::string& folder, const std::string& name, codec::ByteView bytes) {
  CreateDirectory(folder);
  return reportWrite(folder + name, ResourceModule::DocumentFiles().Append(folder + name, std::as_bytes(bytes)));
}

// The new file replaces an existing one in one step, creating the folder part of its path.
bool FileTool::CreateFile(const std::string& folder, const std::string& name, codec::ByteView bytes) {
  const std::string path = folder + name;
  return reportWrite(path, ResourceModule::DocumentFiles().WriteWhole(path, std::as_bytes(bytes)));
}

void FileTool::CopyFileOrDirectory(const std::string& source, const std::string& targetFolder) {
  const fs::path from(source);
  if (IsFileExist(source)) {
    const fs::path target = fs::path(targetFolder) / from.filename();
    if (PlanCopy("CopyFileOrDirectory", from, target) != CopyPlan::Copy) return;
    CreateDirectory(targetFolder);
    ResourceModule::DocumentFiles().CopyWhole(from, target);
    return;
  }
  if (!IsFolderExist(source)) {
    reportMissingSource("CopyFileOrDirectory", source);
    return;
  }
  if (PlanCopy("CopyFileOrDirectory", from, targetFolder) != CopyPlan::Copy) return;
  CreateDirectory(targetFolder);
  for (const fs::path& file : sortedEntries(from, false)) {
    ResourceModule::DocumentFiles().CopyWhole(file, fs::path(targetFolder) / file.filename());
  }
  for (const fs::path& sub : sortedEntries(from, true)) {
    CopyFileOrDirectory(sub.string(), (fs::path(targetFolder) / sub.filename()).string());
  }
}

bool FileTool::CopyFile(const std::string& source, const std::string& target) {
  if (!IsFileExist(source)) {
    Log::Error("sourceFile " + source + " is not exist");
    return false;
  }
  if (const CopyPlan plan = PlanCopy("CopyFile", source, target); plan != CopyPlan::Copy) {
    return plan == CopyPlan::AlreadyThere;
  }
  // The copy replaces an existing target in one step, creating the target's folder.
  const std::error_code ec = ResourceModule::DocumentFiles().CopyWhole(source, target);
  if (ec) Log::Error("CopyFile {0} -> {1}: {2}", source, target, ec.message());
  return !ec;
}

void FileTool::CopyFolder(const std::string& source, const std::string& target, std::string_view pattern,
                          bool allDepths) {
  if (!IsFolderExist(source)) {
    reportMissingSource("CopyFolder", source);
    return;
  }
  if (PlanCopy("CopyFolder", source, target, TargetFirst::Cleared) != CopyPlan::Copy) return;
  DeleteFolder(target);
  for (const fs::path& file : matchingFiles(source, pattern, allDepths)) {
    ResourceModule::DocumentFiles().CopyWhole(file, target + "/" + afterPrefix(file, source));
  }
}

void FileTool::CopyFloder2(const std::string& source, const std::string& target) {
  Log::Info(source + "=\ndest" + target);
  if (!IsFolderExist(source)) {
    reportMissingSource("CopyFloder2", source);
    return;
  }
  if (PlanCopy("CopyFloder2", source, target) != CopyPlan::Copy) return;
  for (const fs::path& file : matchingFiles(source, "*", true)) MoveFile(file.string(), target + "/" + afterPrefix(file, source));
}

// The move replaces an existing target in one step, creating the target's folder; across file
// systems it copies. The source goes whatever became of the move. Without a source nothing
// changes, and a move onto itself is done already.
bool FileTool::MoveFile(const std::string& source, const std::string& target) {
  if (!anythingAt(source)) {
    const std::error_code missing = std::make_error_code(std::errc::no_such_file_or_directory);
    Log::Error("MoveFile {0} -> {1}: {2}", source, target, missing.message());
    return false;
  }
  if (const CopyPlan plan = PlanCopy("MoveFile", source, target); plan != CopyPlan::Copy) {
    return plan == CopyPlan::AlreadyThere;
  }
  const std::error_code ec = ResourceModule::DocumentFiles().Move(source, target);
  if (ec) Log::Error("MoveFile {0} -> {1}: {2}", source, target, ec.message());
  SafeDeleteFile(source);
  return !ec;
}

void FileTool::SafeDeleteFile(const std::string& path) {
  std::error_code ec;
  if (fs::is_regular_file(path, ec)) ResourceModule::DocumentFiles().Remove(path);
}

void FileTool::DeleteFile(const std::string& path) { ResourceModule::DocumentFiles().Remove(path); }

void FileTool::DeleteFolder(const std::string& folder) { Util::DeleteDir(folder); }

bool FileTool::IsFileExist(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool FileTool::IsFolderExist(const std::string& folder) {
  std::error_code ec;
  return fs::is_directory(folder, ec);
}

std::vector<std::string> FileTool::FindFile(const std::string& folder, std::string_view filter) {
  std::vector<std::string> found;
  for (const fs::path& sub : sortedEntries(folder, true)) {
    auto inner = FindFile(sub.string(), filter);
    found.insert(found.end(), inner.begin(), inner.end());
  }
  for (const fs::path& file : matchingFiles(folder, filter, false)) found.push_back(file.string());
  return found;
}

std::optional<Bytes> FileTool::ReadFile(const std::string& path) {
  // A folder opens as a stream whose length reads as the largest offset; only files are read.
  if (!IsFileExist(path)) return std::nullopt;
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  const std::streamoff size = in.tellg();
  if (size < 0) return std::nullopt;
  Bytes bytes(static_cast<std::size_t>(size));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), size);
  if (in.gcount() != size) return std::nullopt;
  return bytes;
}

Bytes FileTool::GetBytes(std::string_view text) { return codec::ToBytes(text); }

std::string FileTool::GetToBase64String(std::string_view text) { return codec::Base64Encode(codec::AsBytes(text)); }

std::optional<Bytes> FileTool::GetFromBase64String(std::string_view text) { return codec::Base64Decode(text); }

std::optional<std::string> FileTool::GetStrFromBase64String(std::string_view text) {
  auto bytes = codec::Base64Decode(text);
  if (!bytes) return std::nullopt;
  return std::string(codec::AsText(*bytes));
}

std::optional<std::string> FileTool::CompressString(std::string_view text) {
  if (text.empty()) return std::nullopt;
  return codec::Base64Encode(codec::GzipCompress(codec::AsBytes(text)));
}

std::optional<std::string> FileTool::DeCompressString(std::string_view text) {
  const auto packed = codec::Base64Decode(text);
  if (!packed) return std::nullopt;
  const auto plain = codec::GzipDecompress(*packed);
  if (!plain) return std::nullopt;
  return std::string(codec::AsText(*plain));
}

std::optional<Bytes> FileTool::GetImgData(std::string_view base64, std::string_view name) {
  if (auto bytes = codec::Base64Decode(base64)) return bytes;
  Log::Error("Decode {0} Error: {1} ", name, "The input is not a valid Base-64 string.");
  std::string repaired;
  repaired.reserve(base64.size() + 2);
  std::copy_if(base64.begin(), base64.end(), std::back_inserter(repaired), [](char c) { return c != '\r' && c != '\n'; });
  if (repaired.size() % 4 == 2) repaired += "==";
  if (repaired.size() % 4 == 3) repaired += "=";
  return codec::Base64Decode(repaired);
}

std::optional<std::string> FileTool::Base64ToImg(std::string_view base64, std::string_view name) {
  if (!isSafePictureName(name)) {
    Log::Error("Base64ToImg: refused the picture name {0}: it must not contain a path", name);
    return std::nullopt;
  }
  const auto bytes = GetImgData(base64, name);
  if (!bytes || bytes->empty()) return std::nullopt;
  return savePicture(*bytes, name);
}

std::optional<std::string> FileTool::Base64ToImg(std::string_view base64) {
  const auto bytes = GetImgData(base64, "");
  if (!bytes || bytes->empty()) return std::nullopt;
  std::string name = Util::md5bytes(*bytes);
  if (!savePicture(*bytes, name)) return std::nullopt;
  return name;
}

}  // namespace ashen
