// ContentBuilder: turns a folder of bundle-folder files and a content version into what the
// client reads: the gzip version lists, the in-app layout (an application package with
// "assets/") and the hot-update file server's layout. Tests, benchmarks and the demo build
// their content with it; the `ashen-content` program is a thin command line over it.
//
// Files under "dynamicres/" are fetched on demand: they go into "dynamicres_version_list"
// (named relative to that folder), which is itself listed, instead of into "version_list".
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "platform/codec/bytes.h"
#include "platform/codec/ed25519.h"

namespace ashen::tools {

struct ContentFile {
  std::filesystem::path source;
  std::string md5;
  std::uint64_t size = 0;
};

struct InAppOptions {
  std::string stage = "Product";
  std::string configJson = "{}";
  // The text of "version_list_keys", the keys the client checks version lists against; no file
  // when empty.
  std::string versionListKeys;
};

class ContentBuilder {
 public:
  static constexpr const char* kDynamicFolder = "dynamicres/";

  // None, with `error` set, when the folder cannot be read.
  static std::optional<ContentBuilder> FromFolder(const std::filesystem::path& folder, std::string version,
                                                  std::string platform, std::string& error);

  const std::string& version() const { return version_; }
  // "Bundles/" + platform + "/".
  std::string bundlesPath() const;
  // Name relative to the bundle folder to file, in name order.
  const std::map<std::string, ContentFile>& files() const { return files_; }

  // The lists' text: "name|md5|size" lines.
  std::string VersionListText() const;
  std::string DynamicVersionListText() const;
  bool hasDynamicFiles() const;

  // Relative in-app path to content: "version.txt", "stage", "config.json", the bundle folder's
  // non-dynamic files and both lists (gzip).
  std::map<std::string, codec::Bytes> InAppFiles(const InAppOptions& options) const;
  bool WriteInAppPackage(const std::filesystem::path& package, const InAppOptions& options, std::string& error) const;
  // root/<main.sub>/Bundles/<platform>/<name>.<md5> for every file, the dynamic list as a listed
  // file, and root/<main.sub>/Bundles/<platform>/version_list.<version>.
  bool WriteFileServerLayout(const std::filesystem::path& root, std::string& error) const;
  // The file-server layout then also holds the version list's signature by `privateKey`
  // ("version_list.<version>.sig").
  void SignListWith(const codec::Ed25519Key& privateKey) { signingKey_ = privateKey; }

 private:
  ContentBuilder(std::string version, std::string platform) : version_(std::move(version)), platform_(std::move(platform)) {}
  std::string listText(bool dynamic) const;
  static bool isDynamic(const std::string& name);

  std::string version_;
  std::string platform_;
  std::map<std::string, ContentFile> files_;
  std::optional<codec::Ed25519Key> signingKey_;
};

}  // namespace ashen::tools
