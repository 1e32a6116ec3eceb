// The two content versions of the demo, built with the content tool from their source folders:
// the older one as the in-app application package, the newer one in the hot-update file
// server's layout. The bundle folder of each holds the bundles the packer builds from the
// bundle source tree (Android), the Lua scripts among them as the "LDt" text assets, and the
// version's texts; the protocol schema travels in the package.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/codec/bytes.h"

namespace ashen::demo {

// Where the player is sent; each address is written into the packed "config.json".
struct ServerAddresses {
  std::string gate;
  std::string hotupdate;
  std::string gameServer;  // host:port
  // "host:port:field" entries and base addresses.
  std::vector<std::string> backupGates{};
  std::vector<std::string> backupHotupdates{};
};

// What the in-app package is packed with besides the older content.
struct InAppPackage {
  ServerAddresses servers;
  // Empty for the older content's own version and stage.
  std::string version{};
  std::string stage{};
};

// The folder of the running program.
std::filesystem::path ProgramFolder();
// Where an installation keeps the demo's sources, under its prefix.
inline constexpr const char* kInstalledDemoFolder = "share/ashen-crowns/demo";

struct ContentSources {
  // The older content: "version.txt", "stage", "config.json", "Text/".
  std::filesystem::path older;
  // What the newer content changes: its "version.txt", the files of "Text/" and the bundle
  // sources of "BundleResources/" it replaces.
  std::filesystem::path newerChanges;
  std::filesystem::path protocolSchema;
  // The bundle source tree (the folder holding "Assets/BundleResources/").
  std::filesystem::path bundles;
  // The sound bank's texts (the bank and its start-up settings); its tones are generated into
  // the bundle folder's "SoundBanks/" beside them. Empty for no sound.
  std::filesystem::path sound{};

  // The demo content of this source tree, with the schema compiled from it by the build.
  static ContentSources Demo();
};

class DemoContent {
 public:
  static constexpr const char* kSchemaPath = "Proto/demo.pb";
  static constexpr const char* kPlatform = "Android";

  explicit DemoContent(ContentSources sources) : sources_(std::move(sources)) {}

  // The older content as a zip application package; `scratch` holds its bundle folder.
  bool PackInApp(const InAppPackage& what, const std::filesystem::path& package,
                 const std::filesystem::path& scratch) const;
  // The same files as a plain folder, as the player reads in-app content for a quick try.
  bool WriteInAppFolder(const InAppPackage& what, const std::filesystem::path& folder,
                        const std::filesystem::path& scratch) const;
  // The newer content under `root` as the file server serves it, at `version` (empty for its
  // own); `scratch` holds its bundle folder.
  bool ServeNewer(const std::filesystem::path& root, const std::filesystem::path& scratch,
                  const std::string& version = {}) const;

  std::optional<std::string> olderVersion() const { return VersionOf(sources_.older); }
  std::optional<std::string> newerVersion() const { return VersionOf(sources_.newerChanges); }

 private:
  static std::optional<std::string> VersionOf(const std::filesystem::path& folder);
  std::optional<std::string> ConfigWith(const ServerAddresses& servers, const std::string& stage) const;
  // Relative in-app path to content: the content tool's in-app files and the protocol schema.
  std::optional<std::map<std::string, codec::Bytes>> InAppFiles(const InAppPackage& what,
                                                                const std::filesystem::path& scratch) const;
  // The packed bundles and the texts of the older or the newer content as one bundle folder.
  bool MakeBundleFolder(const std::filesystem::path& folder, bool newer) const;
  bool WriteSoundBank(const std::filesystem::path& folder) const;

  ContentSources sources_;
};

}  // namespace ashen::demo
