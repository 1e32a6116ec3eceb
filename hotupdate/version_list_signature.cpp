#include "hotupdate/version_list_signature.h"

#include "base/log.h"
#include "base/run_state.h"
#include "hotupdate/hot_update_state.h"
#include "resource/res_mgr.h"

namespace ashen {
namespace {

std::string_view Trimmed(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  return line;
}

}  // namespace

std::optional<VersionListKeys> VersionListKeys::InApp() {
  const auto text = ResMgr::LoadInAppFileBytes(kInAppFile);
  if (!text) {
    bool& noted = RunState<HotUpdateState>::Current().unsignedListsNoted;
    if (!noted) Log::Warning("Version lists are not signature-checked: the package has no {0}", kInAppFile);
    noted = true;
    return std::nullopt;
  }
  std::string error;
  if (auto keys = Parse(codec::AsText(*text), error)) return keys;
  Log::Error("{0} is not a list of keys ({1}): every version list is refused", kInAppFile, error);
  return VersionListKeys{};
}

std::optional<VersionListKeys> VersionListKeys::Parse(std::string_view text, std::string& error) {
  VersionListKeys keys;
  for (std::size_t number = 1; !text.empty(); ++number) {
    const std::size_t end = text.find('\n');
    const std::string_view line = Trimmed(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == '#') continue;
    const auto bytes = codec::Base64Decode(line);
    if (!bytes || bytes->size() != codec::Ed25519Key().size()) {
      error = "line " + std::to_string(number) + " is not a Base64 key of 32 bytes";
      return std::nullopt;
    }
    codec::Ed25519Key key{};
    std::copy(bytes->begin(), bytes->end(), key.begin());
    keys.keys_.push_back(key);
  }
  return keys;
}

bool VersionListKeys::Verifies(std::string_view fileName, codec::ByteView body, std::string_view signatureText) const {
  const auto signature = codec::Base64Decode(Trimmed(signatureText.substr(0, signatureText.find('\n'))));
  if (!signature) return false;
  const codec::Bytes message = SignedVersionListMessage(fileName, body);
  for (const codec::Ed25519Key& key : keys_) {
    if (codec::VerifyEd25519(key, message, *signature)) return true;
  }
  return false;
}

}  // namespace ashen
