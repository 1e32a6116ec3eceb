// The Lua surface of FileTool: all of it.
#include "resource/file_tool.h"

#include "platform/lua/class_binding.h"

namespace ashen {

const lua::ClassInfo& LuaClassOf(const FileTool*) {
  using Base64ToImgNamed = std::optional<std::string>(std::string_view, std::string_view);
  using Base64ToImgByDigest = std::optional<std::string>(std::string_view);
  static constexpr lua::Member kMembers[] = {
      lua::Function<&FileTool::CreateEmptyPath>("CreateEmptyPath"),
      lua::Function<&FileTool::CleanFolder>("CleanFolder"),
      lua::Function<&FileTool::DeletePathFiles>("DeletePathFiles"),
      lua::Function<&FileTool::CreateFileDirectory>("CreateFileDirectory"),
      lua::Function<&FileTool::CreateDirectory>("CreateDirectory"),
      lua::Function<&FileTool::EnsureDirExist>("EnsureDirExist"),
      lua::Function<&FileTool::GetFileSize>("GetFileSize"),
      lua::Function<&FileTool::CombinePath>("CombinePath"),
      lua::Function<&FileTool::AppendFile>("AppendFile"),
      lua::Function<&FileTool::CreateFile>("CreateFile"),
      lua::Function<&FileTool::CopyFileOrDirectory>("CopyFileOrDirectory"),
      lua::Function<&FileTool::CopyFile>("CopyFile"),
      lua::Function<&FileTool::CopyFolder>("CopyFolder"),
      lua::Function<&FileTool::CopyFloder2>("CopyFloder2"),
      lua::Function<&FileTool::MoveFile>("MoveFile"),
      lua::Function<&FileTool::SafeDeleteFile>("SafeDeleteFile"),
      lua::Function<&FileTool::DeleteFile>("DeleteFile"),
      lua::Function<&FileTool::DeleteFolder>("DeleteFolder"),
      lua::Function<&FileTool::IsFileExist>("IsFileExist"),
      lua::Function<&FileTool::IsFolderExist>("IsFolderExist"),
      lua::Function<&FileTool::FindFile>("FindFile"),
      lua::Function<&FileTool::ReadFile>("ReadFile"),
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
