/*
 * Works out where content files live and decides which copy of a relative path is read. One State,
 * built on first use, holds the roots that computeRoots derives from the build platform and the
 * document path, and the static members read them from there. GetResourceFullPath asks both
 * locations and prefers the document copy; in-app files are looked up through PackedAssetReader on
 * Android and in a plain folder elsewhere. After SetDocumentPath, InitResourcePath must run again,
 * or DocumentPathWithProtocol keeps the old path.
 */
#include "resource/resource_module.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>

#include "base/log.h"
#include "platform/engine/application.h"
#include "platform/host/packed_asset_reader.h"
#include "resource/file_tool.h"

namespace ashen {
namespace {

namespace fs = std::filesystem;

// The platform's paths are absolute POSIX paths, already beginning with '/', so a file URL is
// "file://" + path for every build platform; the "file:///" form suits drive-letter paths only.
constexpr std::string_view kFileProtocol = "file://";

struct State;
void computeRoots(State& roots);

struct State {
  // The member initializers run first, so documentPath is set when computeRoots reads it.
  // computeRoots and the functions it calls must not use state(), because that static is still
  // being initialised here and entering it again is undefined behaviour.
  State() { computeRoots(*this); }

  std::string documentPath = Format("{0}/", engine::Application::persistentDataPath().string());
  std::string documentPathWithProtocol;
  std::string productPath;
  std::string productPathWithProtocol;
  std::string applicationPath;
  std::string bundlesPathRelative;
  std::string docBundlePath = "Bundles/";
  files::UpdateFiles* documentFiles = &files::UpdateFiles::Local();
  // Atomic because Lua can switch it while lookups on other threads read it.
  std::atomic<bool> useDocFiles = true;
  bool simulateGameUpdate = false;
  bool readsPackage = false;  // in-app files come through the packed-asset reader
};

State& state() {
  static State instance;
  return instance;
}

std::string withForwardSlashes(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// Percent-escapes what may not stand in a URI, as the iOS form of the in-app address needs.
std::string escapeUri(std::string_view text) {
  // '%' is kept, so an escape already in the text is not escaped twice: "%20" stays "%20".
  constexpr std::string_view kKept = "-._~:/?#[]@!$&'()*+,;=%";
  constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string escaped;
  for (const char c : text) {
    // isalnum is undefined for negative values, which a plain char may hold. Bytes from 0x80 up
    // are always escaped.
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x80 && std::isalnum(byte) != 0) || kKept.find(c) != std::string_view::npos) {
      escaped.push_back(c);
    } else {
      // The high half of the byte comes first: a space is 0x20, giving digits 2 and 0, so "%20".
      escaped += {'%', kHex[byte >> 4], kHex[byte & 0x0F]};
    }
  }
  return escaped;
}

void computeRoots(State& s) {
  const std::string platform = ResourceModule::GetBuildPlatformName();
  const std::string protocol = ResourceModule::GetFileProtocol();
  const std::string inApp = withForwardSlashes(engine::Application::streamingAssetsPath().string());
  s.bundlesPathRelative = std::string(ResourceModule::kBundlesFolder) + "/" + platform + "/";
  s.documentPathWithProtocol = protocol + s.documentPath;
  s.readsPackage = platform == ResourceModule::kAndroid;
  if (s.readsPackage) {
    s.applicationPath = "jar:" + protocol + inApp + "!/assets";
    s.productPathWithProtocol = s.applicationPath + "/";
    s.productPath = inApp + "!/assets/";
  } else if (platform == ResourceModule::kIOS) {
    s.applicationPath = escapeUri(protocol + inApp);
    s.productPathWithProtocol = s.applicationPath + "/";
    s.productPath = inApp + "/";
  } else {
    std::error_code ec;
    // A missing folder is only logged. The roots are still set, and later lookups there find
    // nothing.
    if (!fs::is_directory(inApp, ec)) {
      Log::Error("The in-app location {0} of {1} content must be a folder", inApp, platform);
    }
    // On these platforms ApplicationPath points at the persistent data folder, not at the in-app
    // folder as on the other two.
    s.applicationPath = protocol + withForwardSlashes(ResourceModule::GetAppDataPath());
    s.productPathWithProtocol = protocol + inApp + "/";
    s.productPath = inApp + "/";
  }
}

bool isFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

}  // namespace

ResourceModule& ResourceModule::Instance(bool simulate) {
  // The lambda runs once, so later calls ignore their argument. Computing the roots again picks up
  // a document path set before the first call.
  static ResourceModule instance = [simulate] {
    state().simulateGameUpdate = simulate;
    InitResourcePath();
    return ResourceModule();
  }();
  return instance;
}

void ResourceModule::InitResourcePath() { computeRoots(state()); }

const std::string& ResourceModule::DocumentPath() { return state().documentPath; }
// The path must end in "/", because relative paths are appended to it directly.
void ResourceModule::SetDocumentPath(std::string path) { state().documentPath = std::move(path); }
const std::string& ResourceModule::DocumentPathWithProtocol() { return state().documentPathWithProtocol; }
const std::string& ResourceModule::ProductPath() { return state().productPath; }
const std::string& ResourceModule::ProductPathWithProtocol() { return state().productPathWithProtocol; }
const std::string& ResourceModule::ApplicationPath() { return state().applicationPath; }
const std::string& ResourceModule::BundlesPathRelative() { return state().bundlesPathRelative; }
const std::string& ResourceModule::DocBundlePath() { return state().docBundlePath; }
void ResourceModule::SetDocBundlePath(std::string path) { state().docBundlePath = std::move(path); }
files::UpdateFiles& ResourceModule::DocumentFiles() { return *state().documentFiles; }
// The pointer is not owned, so the object must outlive its use here. The stored pointer is never
// null, which lets DocumentFiles dereference it unchecked.
void ResourceModule::SetDocumentFiles(files::UpdateFiles* files) {
  state().documentFiles = files != nullptr ? files : &files::UpdateFiles::Local();
}
bool ResourceModule::UseDocFiles() { return state().useDocFiles.load(); }
void ResourceModule::SetUseDocFiles(bool use) { state().useDocFiles.store(use); }
bool ResourceModule::GetIsSimulateHotUpdate() { return state().simulateGameUpdate; }

// An unknown name falls back to Windows, so its bundles are looked for under "Bundles/Windows/".
std::string ResourceModule::GetBuildPlatformName() {
  const std::string& name = engine::Application::platformName();
  if (name == kAndroid || name == kIOS || name == kMacOS || name == kWindows) return name;
  Log::Error("Assert Failed! Unknown build platform {0}; its content is read as Windows content", name);
  return std::string(kWindows);
}

bool ResourceModule::IsInAppPackaged() { return state().readsPackage; }

std::string ResourceModule::GetFileProtocol() { return std::string(kFileProtocol); }

std::string ResourceModule::GetAppDataPath() { return engine::Application::persistentDataPath().string(); }

GetResourceFullPathType ResourceModule::GetResourceFullPath(std::string_view relativePath, bool withFileProtocol,
                                                            std::string& fullPath, bool includeDocument) {
  // An empty path is logged, but the lookup goes on. In a plain folder it then names the root
  // itself, which is not a regular file, so nothing is found.
  if (relativePath.empty()) Log::Error("尝试获取一个空的资源路径！");
  // Each location gets its own string because both lookups write their address even on a miss.
  std::string docUrl;
  const bool docFound =
      (UseDocFiles() || includeDocument) && TryGetDocumentResourceUrl(relativePath, withFileProtocol, docUrl);
  // Packed content is only reachable by URL, so its address always carries the protocol.
  std::string appUrl;
  const bool appFound = TryGetInAppStreamingUrl(relativePath, withFileProtocol || state().readsPackage, appUrl);
  if (docFound) {
    fullPath = std::move(docUrl);
    return GetResourceFullPathType::InDocument;
  }
  if (appFound) {
    fullPath = std::move(appUrl);
    return GetResourceFullPathType::InApp;
  }
  Log::Warning("[Not Found] StreamingAssetsPath Url Resource: {0}", relativePath);
  fullPath.clear();
  return GetResourceFullPathType::Invalid;
}

std::string ResourceModule::GetResourceFullPath(std::string_view relativePath) {
  std::string fullPath;
  GetResourceFullPath(relativePath, false, fullPath, false);
  return fullPath;
}

// A miss also logs the lookup's warning, so probing for optional files fills the log.
bool ResourceModule::ContainsResourceUrl(std::string_view relativePath) {
  std::string ignored;
  return GetResourceFullPath(relativePath, false, ignored, false) != GetResourceFullPathType::Invalid;
}

bool ResourceModule::TryGetDocumentResourceUrl(std::string_view relativePath, bool withFileProtocol,
                                               std::string& url) {
  url = (withFileProtocol ? DocumentPathWithProtocol() : DocumentPath()) + std::string(relativePath);
  return isFile(DocumentPath() + std::string(relativePath));
}

bool ResourceModule::TryGetInAppStreamingUrl(std::string_view relativePath, bool withFileProtocol,
                                             std::string& url) {
  url = (withFileProtocol ? ProductPathWithProtocol() : ProductPath()) + std::string(relativePath);
  // The packed reader takes the relative path; the root is only part of the address.
  if (state().readsPackage) return host::PackedAssetReader::isAssetExists(relativePath);
  return isFile(ProductPath() + std::string(relativePath));
}

bool ResourceModule::IsStreamingAssetsExists(std::string_view relativePath) {
  if (state().readsPackage) return host::PackedAssetReader::isAssetExists(relativePath);
  return isFile(ProductPath() + withForwardSlashes(std::string(relativePath)));
}

std::optional<codec::Bytes> ResourceModule::LoadSyncFromStreamingAssets(std::string_view relativePath) {
  // Checking first lets a missing file give none without the error ReadAllBytes would log.
  if (!IsStreamingAssetsExists(relativePath)) return std::nullopt;
  if (state().readsPackage) return host::PackedAssetReader::getAssetBytes(relativePath);
  // The slashes are converted as in the check above, so both see the same file: "a\b.txt" becomes
  // "a/b.txt".
  return ReadAllBytes(ProductPath() + withForwardSlashes(std::string(relativePath)));
}

std::optional<codec::Bytes> ResourceModule::ReadAllBytes(const std::string& fullPath) {
  if (!isFile(fullPath)) {
    Log::Error("ReadAllBytes file not found: {0}", fullPath);
    return std::nullopt;
  }
  auto bytes = FileTool::ReadFile(fullPath);
  // A file that exists can still fail to be read, for instance for lack of permission, so this
  // case is logged apart from a missing one.
  if (!bytes) Log::Error("ReadAllBytes could not read {0}", fullPath);
  return bytes;
}

}  // namespace ashen
