/*
 * Turns a folder into versioned content. FromFolder hashes each regular file once, and the
 * name-ordered map it fills feeds every later output: the list texts, the in-app files and the
 * server layout. The outputs read the source files again, so the folder must stay unchanged
 * between FromFolder and the writing, or the listed md5 and size no longer fit the bytes.
 * SignListWith has to come before WriteFileServerLayout to have an effect.
 */
#include "tools/content/content_builder.h"

#include <fstream>
#include <vector>

#include "hotupdate/version_list_signature.h"
#include "platform/codec/digest.h"
#include "platform/codec/gzip.h"
#include "platform/codec/hex.h"
#include "platform/codec/zip_writer.h"

namespace ashen::tools {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kReadBlock = 1 << 16;

// Hashes and counts the file block by block, so a large file is never held in memory whole.
std::optional<ContentFile> Describe(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  codec::Digest digest(codec::DigestKind::Md5);
  std::vector<char> block(kReadBlock);
  std::uint64_t size = 0;
  while (in) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    // The last read usually comes up short and sets the stream's fail state, yet gcount still
    // tells how much arrived. A file of 70000 bytes gives 65536, then 4464, and the loop ends.
    const auto count = static_cast<std::size_t>(in.gcount());
    digest.Update(codec::ByteView(reinterpret_cast<const std::uint8_t*>(block.data()), count));
    size += count;
  }
  // Reaching the end sets eofbit and failbit; only badbit marks a real read error.
  if (in.bad()) return std::nullopt;
  return ContentFile{file, codec::ToHex(digest.Finish()), size};
}

std::optional<codec::Bytes> ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return codec::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteBytes(const fs::path& file, codec::ByteView bytes, std::string& error) {
  std::error_code ec;
  // The result in ec is not looked at, because a missing folder makes the open fail and the flush
  // below reports it.
  fs::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Flushing here brings out errors of buffered writes that the destructor would swallow.
  if (!out.flush()) {
    error = "cannot write " + file.string();
    return false;
  }
  return true;
}

// "1.2.1711008000" -> "1.2".
std::string BaseVersion(const std::string& version) {
  const auto first = version.find('.');
  if (first == std::string::npos) return version;
  // With a single dot, as in "1.2", the second find gives npos and substr keeps the whole text.
  return version.substr(0, version.find('.', first + 1));
}

}  // namespace

std::optional<ContentBuilder> ContentBuilder::FromFolder(const fs::path& folder, std::string version,
                                                         std::string platform, std::string& error) {
  ContentBuilder builder(std::move(version), std::move(platform));
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    // Names use '/' on every platform, which the match against kDynamicFolder and the list format
    // rely on.
    const std::string name = it->path().lexically_relative(folder).generic_string();
    auto file = Describe(it->path());
    if (!file) {
      error = "cannot read " + it->path().string();
      return std::nullopt;
    }
    builder.files_.emplace(name, std::move(*file));
  }
  // A listing error ends the loop just as the last entry does, so ec must be checked or a partial
  // folder would pass as complete.
  if (ec) {
    error = "cannot read " + folder.string() + ": " + ec.message();
    return std::nullopt;
  }
  return builder;
}

std::string ContentBuilder::bundlesPath() const { return "Bundles/" + platform_ + "/"; }

bool ContentBuilder::isDynamic(const std::string& name) { return name.starts_with(kDynamicFolder); }

bool ContentBuilder::hasDynamicFiles() const {
  for (const auto& [name, file] : files_) {
    if (isDynamic(name)) return true;
  }
  return false;
}

std::string ContentBuilder::listText(bool dynamic) const {
  std::string text;
  // The dynamic list drops the 11 characters of "dynamicres/", so "dynamicres/ui/a" is listed as
  // "ui/a".
  const std::size_t prefix = dynamic ? std::string_view(kDynamicFolder).size() : 0;
  for (const auto& [name, file] : files_) {
    if (isDynamic(name) != dynamic) continue;
    text += name.substr(prefix) + "|" + file.md5 + "|" + std::to_string(file.size) + "\n";
  }
  return text;
}

std::string ContentBuilder::DynamicVersionListText() const { return listText(true); }

std::string ContentBuilder::VersionListText() const {
  std::string text = listText(false);
  if (hasDynamicFiles()) {
    // The entry carries the md5 and size of the compressed list, not of its text. Other methods
    // compress the same text again, so the entry fits their bytes only while GzipCompress gives
    // equal output for equal input.
    const codec::Bytes dynamicList = codec::GzipCompress(codec::AsBytes(DynamicVersionListText()));
    text += "dynamicres_version_list|" + codec::ToHex(codec::Md5(dynamicList)) + "|" +
            std::to_string(dynamicList.size()) + "\n";
  }
  return text;
}

std::map<std::string, codec::Bytes> ContentBuilder::InAppFiles(const InAppOptions& options) const {
  std::map<std::string, codec::Bytes> out;
  out["version.txt"] = codec::ToBytes(version_ + "\n");
  out["stage"] = codec::ToBytes(options.stage);
  out["config.json"] = codec::ToBytes(options.configJson);
  if (!options.versionListKeys.empty()) out[VersionListKeys::kInAppFile] = codec::ToBytes(options.versionListKeys);
  for (const auto& [name, file] : files_) {
    // Dynamic files stay out of the package; only their list goes in, further down.
    if (isDynamic(name)) continue;
    if (auto bytes = ReadFile(file.source)) out[bundlesPath() + name] = std::move(*bytes);
  }
  out[bundlesPath() + "version_list"] = codec::GzipCompress(codec::AsBytes(VersionListText()));
  if (hasDynamicFiles()) {
    out[bundlesPath() + "dynamicres_version_list"] = codec::GzipCompress(codec::AsBytes(DynamicVersionListText()));
  }
  return out;
}

bool ContentBuilder::WriteInAppPackage(const fs::path& package, const InAppOptions& options, std::string& error) const {
  auto writer = codec::ZipWriter::Create(package);
  // The entry for the "assets/" folder itself goes in ahead of the files.
  if (!writer || !writer->AddBytes("assets/", {})) {
    error = "cannot create " + package.string();
    return false;
  }
  for (const auto& [name, bytes] : InAppFiles(options)) {
    if (!writer->AddBytes("assets/" + name, bytes)) {
      error = "cannot add " + name;
      return false;
    }
  }
  if (!writer->Commit()) {
    error = "cannot write " + package.string();
    return false;
  }
  return true;
}

bool ContentBuilder::WriteFileServerLayout(const fs::path& root, std::string& error) const {
  // Version 1.2.1711008000 for Android goes to root/1.2/Bundles/Android/, so versions that share
  // the first two parts share a folder.
  const fs::path folder = root / BaseVersion(version_) / bundlesPath();
  for (const auto& [name, file] : files_) {
    const auto bytes = ReadFile(file.source);
    if (!bytes) {
      error = "cannot read " + file.source.string();
      return false;
    }
    // The md5 in the file name keeps different contents of one name apart in that shared folder.
    // Dynamic files keep their "dynamicres/" prefix here.
    if (!WriteBytes(folder / (name + "." + file.md5), *bytes, error)) return false;
  }
  if (hasDynamicFiles()) {
    const codec::Bytes dynamicList = codec::GzipCompress(codec::AsBytes(DynamicVersionListText()));
    if (!WriteBytes(folder / ("dynamicres_version_list." + codec::ToHex(codec::Md5(dynamicList))), dynamicList, error)) {
      return false;
    }
  }
  // The version list is written after the files it names, so a failure among them leaves no new
  // list pointing at missing files.
  const codec::Bytes list = codec::GzipCompress(codec::AsBytes(VersionListText()));
  const std::string listName = "version_list." + version_;
  if (!WriteBytes(folder / listName, list, error)) return false;
  if (!signingKey_) return true;
  // Signs the list's file name together with the compressed bytes, so the name passed here must be
  // the one the list is stored under.
  const auto signature = SignVersionList(*signingKey_, listName, list);
  if (!signature) {
    error = "cannot sign " + listName;
    return false;
  }
  return WriteBytes(folder / (listName + VersionListKeys::kSignatureSuffix), codec::ToBytes(*signature), error);
}

}  // namespace ashen::tools
