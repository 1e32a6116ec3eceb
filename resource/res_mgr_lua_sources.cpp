// Where the Lua runtime finds the game's Lua code: modules as text assets of the "LDt" bundles,
// raw files under "Lua/", and archives of chunks that the hot update replaces.
#include <ranges>
#include <stdexcept>
#include <string>
#include <utility>

#include "base/log.h"
#include "platform/bundle/text_asset.h"
#include "platform/codec/zip_reader.h"
#include "resource/asset_bundle_manager.h"
#include "resource/file_tool.h"
#include "resource/res_mgr.h"
#include "resource/resource_module.h"
#include "resource/util.h"

namespace ashen {
namespace {

constexpr std::string_view kProtocolSchemaKey = "Lua/gen/net/protocol.pb";
constexpr std::string_view kNetArchive = "Lua/clientNet.zip";

std::string WithForwardSlashes(std::string name) {
  for (char& c : name) c = c == '\\' ? '/' : c;
  return name;
}

// Names come from Lua code and from downloaded archives: one that is absolute or climbs out
// with ".." would otherwise name a file outside the Lua folders.
bool StaysInsideLuaFolders(std::string_view name) {
  const std::string path = WithForwardSlashes(std::string(name));
  if (path.empty() || path.front() == '/' || path.find(':') != std::string::npos) return false;
  for (const auto part : std::views::split(path, '/')) {
    if (std::string_view(part.begin(), part.end()) == "..") return false;
  }
  return true;
}

bool IsFolderEntry(std::string_view name) { return name.ends_with('/') || name.ends_with('\\'); }

codec::ZipReader OpenWrappedArchive(const std::string& fullPath) {
  const std::optional<codec::Bytes> file = FileTool::ReadFile(fullPath);
  if (!file) throw std::runtime_error("cannot read " + fullPath);
  std::optional<codec::ZipReader> archive = codec::ZipReader::OpenMemory(Util::Strip(*file));
  if (!archive) throw std::runtime_error("not a zip archive: " + fullPath);
  return std::move(*archive);
}

}  // namespace

codec::Bytes ResMgr::GetLuaFile(std::string_view moduleName) {
  if (!StaysInsideLuaFolders(moduleName)) {
    Log::Warning("refused Lua module name: {0}", moduleName);
    return {};
  }
  return LoadTextBytes("LDt/" + std::string(moduleName) + ".bytes", state().NeedDisposeLua);
}

std::optional<codec::Bytes> ResMgr::LoadLuaText(std::string_view name) {
  if (!StaysInsideLuaFolders(name)) {
    Log::Warning("refused Lua file name: {0}", name);
    return std::nullopt;
  }
  return LoadFileBytes("Lua/" + std::string(name) + ".lua", false);
}

void ResMgr::doPreloadLua(std::string_view prefix, std::string_view relativePath, const ChunkRunner& run) {
  if (!StaysInsideLuaFolders(relativePath)) {
    Log::Warning("refused Lua archive name: {0}", relativePath);
    return;
  }
  const std::string fullPath = ResourceModule::GetResourceFullPath("Lua/" + std::string(relativePath));
  if (!fullPath.empty()) loadLuaZip(prefix, fullPath, run);
}

void ResMgr::loadLuaZip(std::string_view prefix, const std::string& fullPath, const ChunkRunner& run) {
  try {
    const codec::ZipReader archive = OpenWrappedArchive(fullPath);
    for (const std::string& name : archive.EntryNames()) {
      if (IsFolderEntry(name)) continue;
      if (!StaysInsideLuaFolders(name)) throw std::runtime_error("refused archive entry name: " + name);
      const std::string key = std::string(prefix) + WithForwardSlashes(name);
      std::optional<codec::Bytes> content = archive.Read(name);
      if (!content) throw std::runtime_error("cannot read archive entry: " + name);
      if (key == kProtocolSchemaKey) {
        state().pbFile = std::move(content);
        continue;
      }
      run(*content);
    }
  } catch (const std::exception& failure) {
    Log::Warning("load zip fail: {0} {1}", prefix, fullPath);
    Log::Debug("{0}", failure.what());
  }
}

void ResMgr::UpdateNet(std::string_view base64) {
  const std::optional<codec::Bytes> archive = Util::FromBase64String(base64);
  if (!archive) throw std::invalid_argument("UpdateNet: the text is not Base64");
  if (!WriteDocFile(kNetArchive, *archive)) throw std::runtime_error("UpdateNet: cannot write " + std::string(kNetArchive));
}

}  // namespace ashen
