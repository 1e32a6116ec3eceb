#include "hotupdate/remote_version_list.h"

#include <chrono>
#include <cstdint>
#include <string_view>

#include "base/composite_format.h"
#include "hotupdate/version.h"
#include "hotupdate/version_list_signature.h"
#include "platform/engine/engine.h"
#include "platform/engine/web_request_wait.h"
#include "platform/web/web_client.h"
#include "resource/util.h"

namespace ashen {
namespace {

constexpr std::chrono::seconds kListTimeout{10};
// A signature file is one line of Base64.
constexpr std::uint64_t kMaxSignatureBytes = 1024;
constexpr std::string_view kListFilePrefix = "version_list.";

std::string FileNameOf(const std::string& url) { return url.substr(url.rfind('/') + 1); }

// The version a list's file name carries, or the null version for another name.
Version VersionOf(std::string_view fileName) {
  return fileName.starts_with(kListFilePrefix) ? Version(fileName.substr(kListFilePrefix.size())) : Version();
}

}  // namespace

engine::Routine RemoteVersionList::Fetch(std::string url, const HotUpdateSettings& settings) {
  text.reset();
  error.clear();
  web::WebRequest request(
      web::WebMethod::Get, url,
      {.timeout = kListTimeout, .maxBytes = settings.maxVersionListBytes, .stallLimit = settings.stallLimit});
  engine::Engine::Current().web().Send(request);
  co_await engine::WaitForRequest(request);
  if (request.result() != web::WebRequestResult::Success) {
    error = request.error().empty() ? Format("http error: {0}", request.responseCode()) : request.error();
    co_return;
  }
  if (const auto keys = VersionListKeys::InApp()) {
    co_await checkSignature(url, codec::AsBytes(request.body()), *keys, settings);
    if (!error.empty()) co_return;
  }
  text = Util::Unzip(codec::AsBytes(request.body()));
  if (!text) error = "the version list is not gzip";
}

engine::Routine RemoteVersionList::checkSignature(const std::string& url, codec::ByteView body,
                                                  const VersionListKeys& keys, const HotUpdateSettings& settings) {
  const std::string fileName = FileNameOf(url);
  web::WebRequest request(web::WebMethod::Get, url + VersionListKeys::kSignatureSuffix,
                          {.timeout = kListTimeout, .maxBytes = kMaxSignatureBytes, .stallLimit = settings.stallLimit});
  engine::Engine::Current().web().Send(request);
  co_await engine::WaitForRequest(request);
  if (request.result() != web::WebRequestResult::Success) {
    error = "the version list's signature could not be fetched: " +
            (request.error().empty() ? Format("http error: {0}", request.responseCode()) : request.error());
  } else if (!keys.Verifies(fileName, body, request.body())) {
    error = "the version list's signature does not verify";
  } else if (const Version installed = Version::GetLocalVersion(); VersionOf(fileName) < installed) {
    error = Format("the version list is older than the installed version {0}", installed.String);
  }
}

}  // namespace ashen
