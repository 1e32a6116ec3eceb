// The Lua surface of ResourceModule: the roots, the lookups and the in-app reads. DocumentPath is
// the client's own: Lua reads it, and only start-up sets it, so that no script can move the
// document folder's writes elsewhere.
#include "resource/resource_module.h"

#include "platform/lua/class_binding.h"
#include "platform/lua/filesystem_path_stack.h"

namespace ashen {

// The unnamed pointer parameter only selects this overload by type, and its value is never used. A
// property given one accessor is read-only in Lua; DocBundlePath and UseDocFiles also name a
// setter, so scripts can assign them. A static member of ResourceModule missing from the table,
// such as SetDocumentFiles, is not bound here.
const lua::ClassInfo& LuaClassOf(const ResourceModule*) {
  using FullLookup = GetResourceFullPathType(std::string_view, bool, std::string&, bool);
  using PlainLookup = std::string(std::string_view);
  // GetResourceFullPath has two overloads under one Lua name. Its bare address would be ambiguous,
  // so Pick selects each by the signatures above, which must change together with the
  // declarations. The two reads carry different name types because LoadSyncFromStreamingAssets
  // takes a path relative to the in-app root, while ReadAllBytes takes a full path.
  static constexpr lua::Member kMembers[] = {
      lua::Function<&ResourceModule::InitResourcePath>("InitResourcePath"),
      lua::StaticProperty<&ResourceModule::DocumentPath>("DocumentPath"),
      lua::StaticProperty<&ResourceModule::DocumentPathWithProtocol>("DocumentPathWithProtocol"),
      lua::StaticProperty<&ResourceModule::ProductPath>("ProductPath"),
      lua::StaticProperty<&ResourceModule::ProductPathWithProtocol>("ProductPathWithProtocol"),
      lua::StaticProperty<&ResourceModule::ApplicationPath>("ApplicationPath"),
      lua::StaticProperty<&ResourceModule::BundlesPathRelative>("BundlesPathRelative"),
      lua::StaticProperty<&ResourceModule::DocBundlePath, &ResourceModule::SetDocBundlePath>("DocBundlePath"),
      lua::StaticProperty<&ResourceModule::UseDocFiles, &ResourceModule::SetUseDocFiles>("UseDocFiles"),
      lua::Function<&ResourceModule::GetIsSimulateHotUpdate>("GetIsSimulateHotUpdate"),
      lua::Function<&ResourceModule::GetBuildPlatformName>("GetBuildPlatformName"),
      lua::Function<&ResourceModule::GetFileProtocol>("GetFileProtocol"),
      lua::Function<&ResourceModule::GetAppDataPath>("GetAppDataPath"),
      lua::Function<lua::Pick<FullLookup>(&ResourceModule::GetResourceFullPath),
                    lua::Pick<PlainLookup>(&ResourceModule::GetResourceFullPath)>("GetResourceFullPath"),
      lua::Function<&ResourceModule::ContainsResourceUrl>("ContainsResourceUrl"),
      lua::Function<&ResourceModule::TryGetDocumentResourceUrl>("TryGetDocumentResourceUrl"),
      lua::Function<&ResourceModule::TryGetInAppStreamingUrl>("TryGetInAppStreamingUrl"),
      lua::Function<&ResourceModule::IsStreamingAssetsExists>("IsStreamingAssetsExists"),
      lua::Function<lua::WithNames<lua::ContentName, &ResourceModule::LoadSyncFromStreamingAssets>>(
          "LoadSyncFromStreamingAssets"),
      lua::Function<lua::WithNames<lua::FileName, &ResourceModule::ReadAllBytes>>("ReadAllBytes"),
      lua::Function<&ResourceModule::Instance>("Instance"),
  };
  // Built at compile time and static, so the returned reference stays valid and every call gives
  // the same object.
  static constexpr lua::ClassInfo kClass{"ResourceModule", kMembers};
  return kClass;
}

}  // namespace ashen
