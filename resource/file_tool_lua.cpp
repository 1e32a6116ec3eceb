// The Lua surface of FileTool: all of it. The file and folder operations read their paths as
// file names, so that a path the system could not take as written is a Lua argument error.
#include "resource/file_tool.h"

#include "platform/lua/class_binding.h"
#include "platform/lua/filesystem_path_stack.h"

namespace ashen {
namespace {

template <auto F>
constexpr auto OnFiles = lua::WithNames<lua::FileName, F>;

}  // namespace

const lua::ClassInfo& LuaClassOf(const FileTool*) {
  using Base64ToImgNamed = std::optional<std::string>(std::string_view, std::string_view);
  using Base64ToImgByDigest = std::optional<std::string>(std::string_view);
  static constexpr lua::Member kMembers[] = {
      lua::Function<OnFiles<&FileTool::CreateEmptyPath>>("CreateEmptyPath"),
      lua::Function<OnFiles<&FileTool::CleanFolder>>("CleanFolder"),
      lua::Function<OnFiles<&FileTool::DeletePathFiles>>("DeletePathFiles"),
      lua::Function<OnFiles<&FileTool::CreateFileDirectory>>("CreateFileDirectory"),
      lua::Function<OnFiles<&FileTool::CreateDirectory>>("CreateDirectory"),
      lua::Function<OnFiles<&FileTool::EnsureDirExist>>("EnsureDirExist"),
      lua::Function<OnFiles<&FileTool::GetFileSize>>("GetFileSize"),
      lua::Function<&FileTool::CombinePath>("CombinePath"),
      lua::Function<OnFiles<&FileTool::AppendFile>>("AppendFile"),
      lua::Function<OnFiles<&FileTool::CreateFile>>("CreateFile"),
      lua::Function<OnFiles<&FileTool::CopyFileOrDirectory>>("CopyFileOrDirectory"),
      lua::Function<OnFiles<&FileTool::CopyFile>>("CopyFile"),
      lua::Function<OnFiles<&FileTool::CopyFolder>>("CopyFolder"),
      lua::Function<OnFiles<&FileTool::CopyFloder2>>("CopyFloder2"),
      lua::Function<OnFiles<&FileTool::MoveFile>>("MoveFile"),
      lua::Function<OnFiles<&FileTool::SafeDeleteFile>>("SafeDeleteFile"),
      lua::Function<OnFiles<&FileTool::DeleteFile>>("DeleteFile"),
      lua::Function<OnFiles<&FileTool::DeleteFolder>>("DeleteFolder"),
      lua::Function<OnFiles<&FileTool::IsFileExist>>("IsFileExist"),
      lua::Function<OnFiles<&FileTool::IsFolderExist>>("IsFolderExist"),
      lua::Function<OnFiles<&FileTool::FindFile>>("FindFile"),
      lua::Function<OnFiles<&FileTool::ReadFile>>("ReadFile"),
      lua::Function<&FileTool::GetBytes>("GetBytes"),
      lua::Function<&FileTool::GetToBase64String>("GetToBase64String"),
      lua::Function<&FileTool::GetFromBase64String>("GetFromBase64String"),
      lua::Function<&FileTool::GetStrFromBase64String>("GetStrFromBase64String"),
      lua::Function<&FileTool::CompressString>("CompressString"),
      lua::Function<&FileTool::DeCompressString>("DeCompressString"),
      lua::Function<&FileTool::GetImgData>("GetImgData"),
      lua::Function<lua::Pick<Base64ToImgNamed>(&FileTool::Base64ToImg),
                    lua::Pick<Base64ToImgByDigest>(&FileTool::Base64ToImg)>("Base64ToImg"),
  };
  static constexpr lua::ClassInfo kClass{"FileTool", kMembers};
  return kClass;
}

}  // namespace ashen
