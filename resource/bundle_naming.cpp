#include "resource/bundle_naming.h"

#include <algorithm>
#include <optional>

#include "base/run_state.h"
#include "resource/bundle_data_config.h"
#include "resource/bundle_name_rules.h"
#include "resource/hash_util.h"
#include "resource/resource_state.h"

namespace ashen {
namespace {

// Whatever the client reads wrapped or opens directly, the packer must not pad.
template <std::size_t N>
constexpr bool allInExcludeOffset(const std::array<std::string_view, N>& list) {
  return std::all_of(list.begin(), list.end(), [](std::string_view entry) {
    return std::find(BundleNaming::ExcludeOffset.begin(), BundleNaming::ExcludeOffset.end(), entry) !=
           BundleNaming::ExcludeOffset.end();
  });
}
static_assert(allInExcludeOffset(BundleNaming::EncodeMd5) && allInExcludeOffset(BundleNaming::ExcludeBuild));

// The rules in force, built from the configuration on first use (bundleSettings).
std::optional<BundleNameRules>& bundleSettings() { return RunState<ResourceState>::Current().bundleNameRules; }

const BundleNameRules& rules() {
  auto& cached = bundleSettings();
  if (!cached) cached.emplace(BundleDataConfig::Packs());
  return *cached;
}

constexpr bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The code point of the UTF-8 sequence that fills `sequence`; none when it is not one.
std::optional<char32_t> decodeUtf8(std::string_view sequence) {
  const auto lead = static_cast<unsigned char>(sequence.front());
  const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length != sequence.size()) return std::nullopt;
  if (length == 1) return lead;
  char32_t codePoint = lead & (0x7F >> length);
  for (const char byte : sequence.substr(1)) {
    if (!isContinuation(static_cast<unsigned char>(byte))) return std::nullopt;
    codePoint = (codePoint << 6) | (static_cast<unsigned char>(byte) & 0x3Fu);
  }
  return codePoint;
}

// The UTF-16 code unit that begins (`first`) or ends the text. A byte that is not part of valid
// UTF-8 counts as itself.
std::int32_t utf16UnitAtEnd(std::string_view text, bool first) {
  std::size_t start = 0;
  std::size_t length = 1;
  if (first) {
    while (length < text.size() && length < 4 && isContinuation(static_cast<unsigned char>(text[length]))) ++length;
  } else {
    start = text.size() - 1;
    while (start > 0 && text.size() - start < 4 && isContinuation(static_cast<unsigned char>(text[start]))) --start;
    length = text.size() - start;
  }
  const auto codePoint = decodeUtf8(text.substr(start, length));
  if (!codePoint) return static_cast<unsigned char>(first ? text.front() : text.back());
  if (*codePoint < 0x10000) return static_cast<std::int32_t>(*codePoint);
  const char32_t offset = *codePoint - 0x10000;
  return static_cast<std::int32_t>(first ? 0xD800 + (offset >> 10) : 0xDC00 + (offset & 0x3FF));
}

}  // namespace

std::string BundleNaming::GetBundleName(std::string_view assetPath) { return rules().BundleNameOf(assetPath); }

std::span<const BundleDataSetting> BundleNaming::GetBundleSetting() { return rules().Settings(); }

const BundleDataSetting& BundleNaming::GetBundlePackStrategy(std::string_view lowerPath) {
  return rules().PackStrategyFor(lowerPath);
}

const BundleDataSetting& BundleNaming::GetBundleSetting(std::string_view assetPath) {
  return rules().SettingFor(assetPath);
}

void BundleNaming::Reset() {
  bundleSettings().reset();
  BundleDataConfig::Reset();
}

std::string BundleNaming::GetAssetName(std::string_view assetPath) {
  const auto slash = assetPath.rfind('/');
  const std::string_view file = slash == std::string_view::npos ? assetPath : assetPath.substr(slash + 1);
  return LowerCase(file.substr(0, file.rfind('.')));
}

std::string BundleNaming::transBundleName(std::string_view text) { return HashUtil::StringMD5(text); }

std::int32_t BundleNaming::GetBundleOffset(std::string_view bundleName) {
  if (bundleName.empty()) return kPaddedBundleBase;
  return kPaddedBundleBase + utf16UnitAtEnd(bundleName, true) + utf16UnitAtEnd(bundleName, false);
}

bool BundleNaming::IsExcludePath(std::span<const std::string_view> list, std::string_view path) {
  return std::any_of(list.begin(), list.end(), [&](std::string_view entry) { return path.starts_with(entry); });
}

BundleFileForm BundleNaming::GetBundleFileForm(std::string_view assetPath) {
  if (IsExcludePath(ExcludeBuild, assetPath)) return BundleFileForm::NotBundled;
  if (IsExcludePath(ExcludeOffset, assetPath)) return BundleFileForm::Wrapped;
  return BundleFileForm::Padded;
}

std::string BundleNaming::LowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

}  // namespace ashen
