#include "hotupdate/remote_version_list.h"

#include <chrono>

#include "base/composite_format.h"
#include "platform/engine/engine.h"
#include "platform/engine/web_request_wait.h"
#include "platform/web/web_client.h"
#include "resource/util.h"

namespace ashen {
namespace {

constexpr std::chrono::seconds kListTimeout{10};

}  // namespace

engine::Routine RemoteVersionList::Fetch(std::string url, const HotUpdateSettings& settings) {
  text.reset();
  error.clear();
  web::WebRequest request(
      web::WebMethod::Get, std::move(url),
      {.timeout = kListTimeout, .maxBytes = settings.maxVersionListBytes, .stallLimit = settings.stallLimit});
  engine::Engine::Current().web().Send(request);
  co_await engine::WaitForRequest(request);
  if (request.result() != web::WebRequestResult::Success) {
    error = request.error().empty() ? Format("http error: {0}", request.responseCode()) : request.error();
    co_return;
  }
  text = Util::Unzip(codec::AsBytes(request.body()));
  if (!text) error = "the version list is not gzip";
}

}  // namespace ashen
