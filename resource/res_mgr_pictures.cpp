#include <filesystem>
#include <string>
#include <system_error>

#include "app/log.h"
#include "platform/bundle/texture.h"
#include "platform/codec/image.h"
#include "resource/res_mgr.h"
#include "resource/resource_module.h"

namespace ashen {

std::map<std::string, std::shared_ptr<bundle::Texture>, std::less<>> ResMgr::avatarFile;

namespace {

constexpr int kRgba = 4;

std::shared_ptr<bundle::Texture> decodePicture(const std::string& fullPath, const codec::Bytes& bytes) {
  auto image = codec::DecodeImage(bytes, kRgba);
  if (!image) return nullptr;
  return std::make_shared<bundle::Texture>(fullPath, image->width, image->height, bundle::TextureFormat::RGBA32,
                                           std::move(image->pixels));
}

}  // namespace

std::shared_ptr<bundle::Texture> ResMgr::GetTexture2DByFullPath(const std::string& fullPath) {
  if (const auto cached = avatarFile.find(fullPath); cached != avatarFile.end()) return cached->second;
  std::error_code ec;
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

}  // namespace ashen
