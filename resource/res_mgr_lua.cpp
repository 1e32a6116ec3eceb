// The Lua surface of ResMgr. Each group of operations joins it as its subsystem lands.
#include "resource/res_mgr.h"

#include "platform/lua/class_binding.h"

namespace ashen {

const lua::ClassInfo& LuaClassOf(const ResMgr*) {
  static constexpr lua::Member kMembers[] = {
      // Content files.
      lua::Function<&ResMgr::LoadFileBytes>("LoadFileBytes"),
      lua::Function<&ResMgr::LoadInAppFileBytes>("LoadInAppFileBytes"),
      lua::Function<&ResMgr::LoadAndUnzipFile>("LoadAndUnzipFile"),
      lua::Function<&ResMgr::LoadAndUnzipInAppFile>("LoadAndUnzipInAppFile"),
      lua::Function<&ResMgr::ReadDocFile>("ReadDocFile"),
      lua::Function<&ResMgr::WriteDocFile>("WriteDocFile"),
      lua::Function<&ResMgr::DeleteDocFile>("DeleteDocFile"),
      lua::Function<&ResMgr::GetDocPath>("GetDocPath"),
      lua::Function<&ResMgr::GetStreamingPath>("GetStreamingPath"),
      lua::Function<&ResMgr::GetBuildPlatformName>("GetBuildPlatformName"),
      lua::Function<&ResMgr::ExistsAssetsBundle>("ExistsAssetsBundle"),
      lua::Function<&ResMgr::GetLocalVersion>("GetLocalVersion"),
      lua::Function<&ResMgr::GetPackageVersion>("GetPackageVersion"),
      lua::Function<&ResMgr::GetLocalStage>("GetLocalStage"),
      lua::Function<&ResMgr::GetPackageStage>("GetPackageStage"),
      lua::Function<&ResMgr::IsBiggerThan>("IsBiggerThan"),
      lua::Function<&ResMgr::SetFileSearchStrategy>("SetFileSearchStrategy"),
      lua::Function<&ResMgr::IsReadDirect>("IsReadDirect"),
      lua::Function<&ResMgr::IsFormal>("IsFormal"),
      // Lua sources.
      lua::StaticProperty<&ResMgr::NeedDisposeLua>("NeedDisposeLua"),
      lua::StaticProperty<&ResMgr::pbFile>("pbFile"),
      lua::Function<&ResMgr::GetLuaFile>("GetLuaFile"),
      lua::Function<&ResMgr::LoadLuaText>("LoadLuaText"),
      lua::Function<&ResMgr::doPreloadLua>("doPreloadLua"),
      lua::Function<&ResMgr::loadLuaZip>("loadLuaZip"),
      lua::Function<&ResMgr::UpdateNet>("UpdateNet"),
      lua::Function<&ResMgr::GetPbFile>("GetPbFile"),
  };
  static constexpr lua::ClassInfo kClass{"ResMgr", kMembers};
  return kClass;
}

}  // namespace ashen
