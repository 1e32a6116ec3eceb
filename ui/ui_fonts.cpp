#include "ui/ui_fonts.h"

#include "base/log.h"
#include "platform/render/font.h"
#include "platform/ui/font_face.h"
#include "resource/res_mgr.h"

namespace ashen {

std::shared_ptr<ui::DynamicFont> LoadUIFont(const std::string& name, const std::string& assetPath) {
  const auto asset = ResMgr::LoadFontSync(assetPath);
  if (asset == nullptr) {
    Log::Error("the font {0} cannot be loaded from {1}", name, assetPath);
    return nullptr;
  }
  return std::make_shared<ui::DynamicFont>(name, assetPath, ui::FontFace::FromBytes(assetPath, asset->fileBytes()));
}

}  // namespace ashen
