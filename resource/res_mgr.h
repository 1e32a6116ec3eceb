// ResMgr: the resource facade that the client and Lua load everything through. Its operations
// are grouped by concern, each group in its own source file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/codec/bytes.h"
#include "platform/lua/class_info.h"

namespace ashen {

class ResMgr {
 public:
  // ---- Content files and the file search strategy (res_mgr.cpp) ----
  // Relative paths resolve through ResourceModule: the document copy first, then the in-app one.

  static constexpr std::string_view VERSION_FILENAME = "version.txt";
  static constexpr std::string_view STAGE_FILENAME = "stage";

  // The document copy when the document location is consulted (UseDocFiles or containDocFiles)
  // and holds the file, else the in-app copy; none when neither exists.
  static std::optional<codec::Bytes> LoadFileBytes(std::string_view relativePath, bool containDocFiles);
  static std::optional<codec::Bytes> LoadInAppFileBytes(std::string_view relativePath);
  // The gzip-compressed file as UTF-8 text (LoadFileBytes without the forced document lookup, or
  // the in-app copy); none when the file is missing or not gzip.
  static std::optional<std::string> LoadAndUnzipFile(std::string_view relativePath);
  static std::optional<std::string> LoadAndUnzipInAppFile(std::string_view relativePath);

  static std::optional<codec::Bytes> ReadDocFile(std::string_view relativePath);
  // Creates missing folders; true once the file is written.
  static bool WriteDocFile(std::string_view relativePath, codec::ByteView bytes);
  static void DeleteDocFile(std::string_view relativePath);
  static std::string GetDocPath();
  static std::string GetStreamingPath();
  static std::string GetBuildPlatformName();
  static bool ExistsAssetsBundle(std::string_view relativePath);

  // The texts of "version.txt" and "stage", untrimmed: the current copy (the document one when
  // it exists) and the packed one. Empty when the file is missing.
  static std::string GetLocalVersion();
  static std::string GetPackageVersion();
  static std::string GetLocalStage();
  static std::string GetPackageStage();

  // Whether version text a is strictly greater than b, comparing the three numbers in turn.
  static bool IsBiggerThan(std::string_view a, std::string_view b);
  // The launch-time classification of the installed content against the packed content. It
  // only logs; UseDocFiles keeps its value.
  static void SetFileSearchStrategy();
  // Assets are read straight from a source tree only in the editor, which this player is not.
  static bool IsReadDirect() { return false; }
  static bool IsFormal() { return false; }
};

const lua::ClassInfo& LuaClassOf(const ResMgr*);

}  // namespace ashen
