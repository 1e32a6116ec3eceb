// The two content versions of the demo, made from their source folders: the older one packed
// into the in-app application package, the newer one laid out for the file server. Both carry
// the bundles the packer builds from the bundle source tree for the Android platform.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>

namespace ashen::demo {

// Where the player is sent; each address is written into the packed "config.json".
struct ServerAddresses {
  std::string gate;
  std::string hotupdate;
  std::string gameServer;  // host:port
};

struct ContentSources {
  std::filesystem::path older;
  std::filesystem::path newerChanges;
  std::filesystem::path protocolSchema;
  // The bundle source tree (the folder holding "Assets/BundleResources/"), packed into both.
  std::filesystem::path bundles;

  // The demo content of this source tree, with the schema compiled from it by the build.
  static ContentSources Demo();
};

class DemoContent {
 public:
  static constexpr const char* kSchemaPath = "Proto/demo.pb";
  static constexpr const char* kConfigPath = "config.json";

  explicit DemoContent(ContentSources sources) : sources_(std::move(sources)) {}

  static constexpr const char* kPlatform = "Android";

  // A zip application package with the older content under "assets/". Stop-gap until the
  // content tool builds packages: the files go in as they are, without version lists. The
  // bundles are packed into `scratch` first.
  bool PackInApp(const ServerAddresses& servers, const std::filesystem::path& package,
                 const std::filesystem::path& scratch) const;
  // The newer content as plain files: the older content with the changed files over it.
  bool LayOutNewer(const std::filesystem::path& folder) const;

  // The content's version text, as its "version.txt" holds it.
  static std::optional<std::string> VersionOf(const std::filesystem::path& folder);

 private:
  std::optional<std::string> ConfigWith(const ServerAddresses& servers) const;
  // Packs the bundles into "Bundles/<platform>/" of folder; problems are written to standard error.
  bool PackBundles(const std::filesystem::path& folder, std::initializer_list<std::filesystem::path> scriptRoots) const;

  ContentSources sources_;
};

}  // namespace ashen::demo
