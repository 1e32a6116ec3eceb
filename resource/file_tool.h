// FileTool: file and folder operations for the hot update and Lua, Base64 and compressed text,
// and saving pictures that arrive as Base64. Folder and file names are joined as text where the
// operation says "+", the way callers build them.
//
// The copies and moves change nothing when their source is missing (logged), do nothing onto
// themselves, and refuse (logged) to copy or move a folder into its own subtree or to clear a
// target that holds their source.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codec/bytes.h"
#include "platform/lua/class_info.h"

namespace ashen {

class FileTool {
 public:
  static void CreateEmptyPath(const std::string& folder);
  static void CleanFolder(const std::string& folder);
  static void DeletePathFiles(const std::string& folder);
  static void CreateFileDirectory(const std::string& filePath);
  static void CreateDirectory(const std::string& folder);
  static void EnsureDirExist(const std::string& folder);
  // 0 for a missing file.
  static std::int64_t GetFileSize(const std::string& path);
  static std::string CombinePath(std::string_view a, std::string_view b);
  static bool AppendFile(const std::string& folder, const std::string& name, codec::ByteView bytes);
  static bool CreateFile(const std::string& folder, const std::string& name, codec::ByteView bytes);
  static void CopyFileOrDirectory(const std::string& source, const std::string& targetFolder);
  static bool CopyFile(const std::string& source, const std::string& target);
  // `pattern` is a file-name pattern with '*' and '?'.
  static void CopyFolder(const std::string& source, const std::string& target, std::string_view pattern,
                         bool allDepths);
  static void CopyFloder2(const std::string& source, const std::string& target);
  // Replaces an existing target; the target's folder is created when missing.
  static bool MoveFile(const std::string& source, const std::string& target);
  static void SafeDeleteFile(const std::string& path);
  static void DeleteFile(const std::string& path);
  static void DeleteFolder(const std::string& folder);
  static bool IsFileExist(const std::string& path);
  static bool IsFolderExist(const std::string& folder);
  static std::vector<std::string> FindFile(const std::string& folder, std::string_view filter);
  static std::optional<codec::Bytes> ReadFile(const std::string& path);

  static codec::Bytes GetBytes(std::string_view text);
  static std::string GetToBase64String(std::string_view text);
  // None when the text is not valid Base64.
  static std::optional<codec::Bytes> GetFromBase64String(std::string_view text);
  static std::optional<std::string> GetStrFromBase64String(std::string_view text);
  // None for empty text.
  static std::optional<std::string> CompressString(std::string_view text);
  // None when the text is not Base64 of a gzip stream.
  static std::optional<std::string> DeCompressString(std::string_view text);

  // Decodes Base64 that may have lost its line structure or its trailing '='; none when even the
  // repaired text does not decode.
  static std::optional<codec::Bytes> GetImgData(std::string_view base64, std::string_view name);
  // Saves the picture as "<data folder>/Avatar/<name>.jpg" and gives that path. A name that
  // could leave the folder (a path separator, "..") is refused: nothing is written.
  static std::optional<std::string> Base64ToImg(std::string_view base64, std::string_view name);
  // As above, named by the MD5 of the picture's bytes; gives the name.
  static std::optional<std::string> Base64ToImg(std::string_view base64);
};

const lua::ClassInfo& LuaClassOf(const FileTool*);

}  // namespace ashen
