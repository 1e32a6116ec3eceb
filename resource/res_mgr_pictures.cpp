/*
 * Turns encoded image bytes, read from a local file or fetched by a web request, into textures and
 * keeps them in two maps of the shared state. A file picture is decoded at once and cached under
 * its full path. A download runs as a routine that stores its result under the caller's key, where
 * GetImage finds it later. Failures are not cached, so the same path or key can be tried again.
 */
#include <filesystem>
#include <span>
#include <string>
#include <system_error>

#include "base/log.h"
#include "platform/codec/image.h"
#include "platform/engine/engine.h"
#include "platform/engine/web_request_wait.h"
#include "platform/render/texture.h"
#include "platform/ui/n_texture.h"
#include "platform/web/web_client.h"
#include "platform/web/web_request.h"
#include "resource/res_mgr.h"
#include "resource/resource_module.h"

namespace ashen {

namespace {

constexpr int kRgba = 4;

// Four channels are requested so that the pixels match RGBA32. They are moved into the texture,
// not copied.
std::shared_ptr<render::Texture> decodePicture(const std::string& name, std::span<const std::uint8_t> bytes) {
  auto image = codec::DecodeImage(bytes, kRgba);
  if (!image) return nullptr;
  return std::make_shared<render::Texture>(name, image->width, image->height, render::TextureFormat::RGBA32,
                                           std::move(image->pixels));
}

}  // namespace

std::shared_ptr<render::Texture> ResMgr::GetTexture2DByFullPath(const std::string& fullPath) {
  auto& avatarFile = state().avatarFile;
  // A cached path is answered without touching the disk, so a file replaced later does not change
  // the picture.
  if (const auto cached = avatarFile.find(fullPath); cached != avatarFile.end()) return cached->second;
  std::error_code ec;
  // With ec, a missing file gives false instead of an exception, and ReadAllBytes is not reached
  // to log an error.
  if (!std::filesystem::is_regular_file(fullPath, ec)) return nullptr;
  const auto bytes = ResourceModule::ReadAllBytes(fullPath);
  if (!bytes || bytes->empty()) return nullptr;
  auto texture = decodePicture(fullPath, *bytes);
  if (!texture) {
    Log::Info("图片尚未加载");
    return nullptr;
  }
  return avatarFile.emplace(fullPath, std::move(texture)).first->second;
}

engine::Routine ResMgr::DownloadImage(std::string key, std::string url) {
  return DownloadImageWithin(std::move(key), std::move(url), kPictureLimits);
}

// The strings are taken by value so that the routine's frame owns them across the wait.
engine::Routine ResMgr::DownloadImageWithin(std::string key, std::string url, web::WebLimits limits) {
  if (state().urlTextureList.contains(key)) co_return;
  web::WebRequest request(web::WebMethod::Get, std::move(url), limits);
  engine::Engine::Current().web().Send(request);
  co_await engine::WaitForRequest(request);
  // This view is into request, which lives in the frame until the routine ends.
  const std::string_view body = request.body();
  auto texture = decodePicture(key, codec::AsBytes(body));
  if (!texture) {
    Log::Warning("DownloadImage: what arrived for {0} is not a picture", key);
    co_return;
  }
  // Of two overlapping downloads of one key, the one that finished first keeps its picture.
  state().urlTextureList.try_emplace(key, std::make_shared<ui::NTexture>(std::move(texture)));
}

std::shared_ptr<ui::NTexture> ResMgr::GetImage(std::string_view key) {
  const auto& urlTextureList = state().urlTextureList;
  const auto found = urlTextureList.find(key);
  if (found != urlTextureList.end()) return found->second;
  Log::Warning("GetImage: no picture was downloaded under {0}", key);
  return nullptr;
}

}  // namespace ashen
