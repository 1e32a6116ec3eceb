#include "hotupdate/version.h"

#include "base/log.h"
#include "resource/res_mgr.h"
#include "resource/version_numbers.h"

namespace ashen {
namespace {

VersionNumbers numbersOf(const Version& version) { return {version.Main, version.Sub, version.Fix}; }

std::string textOf(const std::optional<codec::Bytes>& bytes) {
  return bytes ? std::string(codec::AsText(*bytes)) : std::string();
}

}  // namespace

const Version Version::NullVersion{"0.0.0"};

Version::Version(std::string_view text) {
  if (text.empty()) return;
  String = TrimWhiteSpace(text);
  const VersionNumbers numbers = ParseVersionNumbers(text);
  Main = numbers.Main;
  Sub = numbers.Sub;
  Fix = numbers.Fix;
}

Version Version::GetLocalVersion() {
  const std::string text = textOf(ResMgr::LoadFileBytes(VersionFileName, false));
  Log::Info("GetLocalVersion: " + text);
  return Version(text);
}

Version Version::GetInAppVersion() { return Version(textOf(ResMgr::LoadInAppFileBytes(VersionFileName))); }

bool operator==(const Version& a, const Version& b) { return numbersOf(a) == numbersOf(b); }

std::strong_ordering operator<=>(const Version& a, const Version& b) { return numbersOf(a) <=> numbersOf(b); }

}  // namespace ashen
