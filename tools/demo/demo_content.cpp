/*
 * Builds the demo's two content versions from source folders: the older one as in-app files, in a
 * package or a plain folder, and the newer one as a file server's layout. Both paths run through
 * MakeBundleFolder, which assembles a bundle folder in the scratch path, and then through Build,
 * which indexes it with ContentBuilder. The folder must therefore be complete before Build runs.
 * Failures come back as false or nullopt, some with a line on stderr.
 */
#include "tools/demo/demo_content.h"

#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <system_error>

#include "platform/audio/tones/tone_media.h"
#include "platform/codec/json.h"
#include "platform/codec/zip_writer.h"
#include "tools/content/content_builder.h"
#include "tools/packer/bundle_packer.h"

namespace ashen::demo {
namespace {

namespace fs = std::filesystem;

constexpr const char* kConfigPath = "config.json";
// Where bundle sources sit inside the source tree; the newer content's changes must land here to
// replace the older files.
constexpr const char* kBundleResources = "Assets/BundleResources";
constexpr const char* kTextFolder = "Text";
constexpr const char* kSoundFolder = "SoundBanks";

// The bank's media: tones made when the content is packed, so that no media is committed.
struct Tone {
  const char* file;
  // For media that loops, hz times ms / 1000 must be whole: 220 * 2000 / 1000 is 440 periods.
  double hz;
  int ms;
  // How fast the tone dies away (per second); 0 holds it, for media that loops.
  double decay;
};
// 220 Hz over 2 s is a whole number of periods, so that the looping music joins up.
constexpr Tone kTones[] = {{"music.wav", 220.0, 2000, 0.0}, {"click.wav", 880.0, 120, 30.0}};

std::optional<std::string> ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  // Blank text has no first character to keep, and returning here keeps npos out of the arithmetic
  // below. For " 1.2\n" first is 1 and the last is 3, giving 3 characters.
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Every regular file under root, by its path relative to root with '/' separators.
template <typename Visit>
bool ForEachFile(const fs::path& root, Visit visit) {
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    // A false from visit stops the walk and becomes the result, which is how a failed copy reaches
    // the caller of CopyTree.
    if (it->is_regular_file() && !visit(it->path().lexically_relative(root).generic_string(), it->path())) return false;
  }
  // The loop also ends on a listing error, so reaching this line is not yet success.
  return !ec;
}

bool CopyTree(const fs::path& from, const fs::path& to) {
  // A missing source folder counts as success, which makes optional parts such as the text folders
  // simple to chain.
  if (!fs::exists(from)) return true;
  return ForEachFile(from, [&to](const std::string& name, const fs::path& file) {
    std::error_code ec;
    fs::create_directories((to / name).parent_path(), ec);
    // Overwriting lets a second CopyTree lay newer files over older ones. A folder that could not
    // be created shows up as a failed copy here.
    return fs::copy_file(file, to / name, fs::copy_options::overwrite_existing, ec);
  });
}

std::optional<tools::ContentBuilder> Build(const fs::path& bundleFolder, const std::string& version) {
  std::string error;
  auto builder = tools::ContentBuilder::FromFolder(bundleFolder, version, DemoContent::kPlatform, error);
  if (!builder) std::cerr << "ashen-demo: content " << version << ": " << error << "\n";
  return builder;
}

}  // namespace

fs::path ProgramFolder() {
  std::error_code error;
  // Follows Linux's link to the running program; if it cannot be read, the result is an empty
  // path.
  return fs::read_symlink("/proc/self/exe", error).parent_path();
}

// Installed, the demo's sources sit under the prefix's share/ beside bin/; built, they are the
// source tree's, with the schema the build compiled.
ContentSources ContentSources::Demo() {
  fs::path source = ASHEN_DEMO_SOURCE;
  fs::path schema = ASHEN_DEMO_SCHEMA;
  // For a program at /opt/demo/bin/tool, ProgramFolder is /opt/demo/bin and its parent /opt/demo
  // is the prefix. The "content" folder under it decides between the installed and the built
  // layout.
  const fs::path installed = ProgramFolder().parent_path() / kInstalledDemoFolder;
  if (fs::exists(installed / "content")) {
    source = installed;
    schema = installed / "demo.pb";
  }
  return {.older = source / "content",
          .newerChanges = source / "update",
          .protocolSchema = schema,
          .bundles = source / "bundles",
          .sound = source / "sound"};
}

std::optional<std::string> DemoContent::VersionOf(const fs::path& folder) {
  const auto text = ReadText(folder / "version.txt");
  if (!text) return std::nullopt;
  // Trimmed because the text becomes part of file names and list entries, where a trailing newline
  // would do harm.
  return Trimmed(*text);
}

std::optional<std::string> DemoContent::ConfigWith(const ServerAddresses& servers, const std::string& stage) const {
  const auto text = ReadText(sources_.older / kConfigPath);
  if (!text) return std::nullopt;
  auto config = codec::ParseJson(*text);
  if (!config || !config->is_object()) return std::nullopt;
  // The hot-update address goes in twice, here at the top level and below under the stage.
  config->operator[]("WindowsHotupdateUrl") = servers.hotupdate;
  // Only the five keys below are set in the stage's settings; whatever else the config holds stays
  // as it was read.
  codec::Json& settings = config->operator[](stage);
  settings["Gate"] = servers.gate;
  settings["Hotupdate"] = servers.hotupdate;
  settings["GameServer"] = servers.gameServer;
  settings["BackupGates"] = servers.backupGates;
  settings["BackupHotupdates"] = servers.backupHotupdates;
  return config->dump(2);
}

// The newer content's bundle sources are the older ones with its own "BundleResources/" over them.
bool DemoContent::MakeBundleFolder(const fs::path& folder, bool newer) const {
  // Both work folders are siblings of the target, /tmp/c-source and /tmp/c-packed for /tmp/c, so
  // that Build does not list them as content.
  const fs::path sourceTree = folder.string() + "-source";
  const fs::path packed = folder.string() + "-packed";
  // The older sources must be copied first, since the later copy wins where names match.
  if (!CopyTree(sources_.bundles, sourceTree) ||
      (newer && !CopyTree(sources_.newerChanges / "BundleResources", sourceTree / kBundleResources))) {
    return false;
  }
  const packer::PackReport report =
      packer::Pack({.sourceRoot = sourceTree, .outputRoot = packed, .platform = kPlatform});
  for (const std::string& error : report.errors) std::cerr << "ashen-demo: bundles: " << error << "\n";
  // The steps run left to right and stop at the first failure, so nothing is copied from a failed
  // pack. The newer texts come last to replace older ones of the same name.
  return report.ok() && CopyTree(packed / "Bundles" / kPlatform, folder) && WriteSoundBank(folder / kSoundFolder) &&
         CopyTree(sources_.older / kTextFolder, folder / kTextFolder) &&
         (!newer || CopyTree(sources_.newerChanges / kTextFolder, folder / kTextFolder));
}

bool DemoContent::WriteSoundBank(const fs::path& folder) const {
  // No sound folder configured means no bank at all, tones included, and that is not a failure.
  if (sources_.sound.empty()) return true;
  if (!CopyTree(sources_.sound, folder)) return false;
  for (const Tone& tone : kTones) {
    // An ofstream creates no folders, so the copy above must already have made this one. A tone
    // replaces a copied file of the same name.
    std::ofstream out(folder / tone.file, std::ios::binary);
    const audio::tones::Bytes wav = audio::tones::ToneWav(tone.hz, tone.ms, 1, 48000, 0.5, tone.decay);
    out.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    if (!out) return false;
  }
  return true;
}

std::optional<std::map<std::string, codec::Bytes>> DemoContent::InAppFiles(const InAppPackage& what,
                                                                           const fs::path& scratch) const {
  const auto ownStage = ReadText(sources_.older / "stage");
  const auto ownVersion = olderVersion();
  // The stage and version files are required even when the caller overrides both.
  if (!ownStage || !ownVersion) return std::nullopt;
  // An empty field in what means the content's own value. The stage also picks which config block
  // ConfigWith fills, so one value serves both.
  const std::string stage = what.stage.empty() ? Trimmed(*ownStage) : what.stage;
  const std::string version = what.version.empty() ? *ownVersion : what.version;
  const auto config = ConfigWith(what.servers, stage);
  // False selects the older content without the newer changes.
  if (!config || !MakeBundleFolder(scratch, false)) return std::nullopt;
  const auto builder = Build(scratch, version);
  std::ifstream schema(sources_.protocolSchema, std::ios::binary);
  if (!builder || !schema) return std::nullopt;
  auto files = builder->InAppFiles({.stage = stage, .configJson = *config, .versionListKeys = {}});
  // The schema joins the map only now, after the version list was made, so it ships in the app
  // without being listed.
  files[kSchemaPath] = codec::Bytes(std::istreambuf_iterator<char>(schema), std::istreambuf_iterator<char>());
  return files;
}

bool DemoContent::PackInApp(const InAppPackage& what, const fs::path& package, const fs::path& scratch) const {
  const auto files = InAppFiles(what, scratch);
  auto writer = codec::ZipWriter::Create(package);
  if (!files || !writer) return false;
  for (const auto& [name, bytes] : *files) {
    if (!writer->AddBytes("assets/" + name, bytes)) return false;
  }
  // Commit comes only after every entry was added; an earlier failure returns without it.
  return writer->Commit();
}

// Writes the same files as PackInApp, but straight under folder without the "assets/" prefix.
bool DemoContent::WriteInAppFolder(const InAppPackage& what, const fs::path& folder, const fs::path& scratch) const {
  const auto files = InAppFiles(what, scratch);
  if (!files) return false;
  for (const auto& [name, bytes] : *files) {
    const fs::path path = folder / name;
    std::error_code error;
    // Names such as those under "Bundles/" hold subfolders, which must exist before the stream
    // opens. A failure here surfaces in the check on out.
    fs::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::cerr << "ashen-demo: cannot write " << path.string() << "\n";
      return false;
    }
  }
  return true;
}

bool DemoContent::ServeNewer(const fs::path& root, const fs::path& scratch, const std::string& version) const {
  const auto ownVersion = newerVersion();
  // The newer content needs its own version file even when the caller passes a version.
  if (!ownVersion || !MakeBundleFolder(scratch, true)) return false;
  const std::string served = version.empty() ? *ownVersion : version;
  const auto builder = Build(scratch, served);
  std::string error;
  // Build sets no signing key, so this layout holds no signature file.
  if (builder && builder->WriteFileServerLayout(root, error)) return true;
  std::cerr << "ashen-demo: content " << served << ": " << error << "\n";
  return false;
}

}  // namespace ashen::demo
