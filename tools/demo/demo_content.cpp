#include "tools/demo/demo_content.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <system_error>

#include "platform/codec/json.h"
#include "platform/codec/zip_writer.h"
#include "tools/packer/bundle_packer.h"

namespace ashen::demo {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Every regular file under root, by its path relative to root with '/' separators.
template <typename Visit>
bool ForEachFile(const fs::path& root, Visit visit) {
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file() && !visit(it->path().lexically_relative(root).generic_string(), it->path())) return false;
  }
  return !ec;
}

bool CopyFile(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::create_directories(to.parent_path(), ec);
  return fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
}

}  // namespace

ContentSources ContentSources::Demo() {
  const fs::path source = ASHEN_DEMO_SOURCE;
  return {.older = source / "content",
          .newerChanges = source / "update",
          .protocolSchema = ASHEN_DEMO_SCHEMA,
          .bundles = source / "bundles"};
}

std::optional<std::string> DemoContent::VersionOf(const fs::path& folder) {
  const auto text = ReadText(folder / "version.txt");
  if (!text) return std::nullopt;
  return Trimmed(*text);
}

std::optional<std::string> DemoContent::ConfigWith(const ServerAddresses& servers) const {
  const auto text = ReadText(sources_.older / kConfigPath);
  if (!text) return std::nullopt;
  auto config = codec::ParseJson(*text);
  const auto stage = ReadText(sources_.older / "stage");
  if (!config || !config->is_object() || !stage) return std::nullopt;
  config->operator[]("WindowsHotupdateUrl") = servers.hotupdate;
  codec::Json& settings = config->operator[](Trimmed(*stage));
  settings["Gate"] = servers.gate;
  settings["Hotupdate"] = servers.hotupdate;
  settings["GameServer"] = servers.gameServer;
  return config->dump(2);
}

// The game's Lua modules ship as text assets "LDt/<module>.bytes" in bundles, which is where
// the client's module loader looks for them: the scripts of each given content folder (later
// ones replacing earlier ones) join the bundle sources in a scratch tree that is then packed.
bool DemoContent::PackBundles(const fs::path& folder, std::initializer_list<fs::path> scriptRoots) const {
  const fs::path source = fs::path(folder.string() + ".bundle-source");
  std::error_code ec;
  fs::remove_all(source, ec);
  fs::copy(sources_.bundles, source, fs::copy_options::recursive, ec);
  if (ec) return false;
  const fs::path modules = source / "Assets" / "BundleResources" / "LDt";
  for (const fs::path& root : scriptRoots) {
    const bool copied = ForEachFile(root / "Lua", [&modules](const std::string& name, const fs::path& file) {
      if (!name.ends_with(".lua")) return true;
      return CopyFile(file, modules / (name.substr(0, name.size() - 4) + ".bytes"));
    });
    if (!copied) return false;
  }
  const packer::PackReport report =
      packer::Pack({.sourceRoot = source, .outputRoot = folder, .platform = kPlatform});
  for (const std::string& error : report.errors) std::cerr << "ashen-demo: bundles: " << error << "\n";
  fs::remove_all(source, ec);
  return report.ok();
}

bool DemoContent::PackInApp(const ServerAddresses& servers, const fs::path& package, const fs::path& scratch) const {
  const auto config = ConfigWith(servers);
  auto writer = codec::ZipWriter::Create(package);
  if (!config || !writer || !PackBundles(scratch, {sources_.older})) return false;
  const auto addUnderAssets = [&writer](const std::string& name, const fs::path& file) {
    return writer->AddFile("assets/" + name, file);
  };
  const bool filesAdded = ForEachFile(sources_.older, [&](const std::string& name, const fs::path& file) {
    return name == kConfigPath || addUnderAssets(name, file);
  });
  const std::string configName = std::string("assets/") + kConfigPath;
  return filesAdded && ForEachFile(scratch, addUnderAssets) && writer->AddBytes(configName, codec::AsBytes(*config)) &&
         addUnderAssets(kSchemaPath, sources_.protocolSchema) && writer->Commit();
}

bool DemoContent::LayOutNewer(const fs::path& folder) const {
  const auto copyInto = [&folder](const std::string& name, const fs::path& file) {
    return CopyFile(file, folder / name);
  };
  return ForEachFile(sources_.older, copyInto) && ForEachFile(sources_.newerChanges, copyInto) &&
         CopyFile(sources_.protocolSchema, folder / kSchemaPath) &&
         PackBundles(folder, {sources_.older, sources_.newerChanges});
}

}  // namespace ashen::demo
