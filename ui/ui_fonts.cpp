/*
 * Turns font assets into UI fonts: the asset is loaded synchronously and its file bytes are made
 * into a font face. LoadContentFont first looks for the asset's bundle in the manifest and only
 * then goes on to LoadUIFont, which logs a failure as an error.
 */
#include "ui/ui_fonts.h"

#include <algorithm>

#include "base/log.h"
#include "platform/render/font.h"
#include "platform/ui/font_face.h"
#include "resource/asset_bundle_manager.h"
#include "resource/res_mgr.h"

namespace ashen {
namespace {

// Without a manager or a manifest the answer is no, so an optional font is then skipped quietly.
bool contentListsBundleOf(const std::string& assetPath) {
  const AssetBundleManager* manager = ResMgr::assetBundleManager();
  if (manager == nullptr || manager->manifest() == nullptr) return false;
  const auto bundles = manager->manifest()->GetAllBundles();
  return std::ranges::find(bundles, ResMgr::GetBundleName(assetPath)) != bundles.end();
}

}  // namespace

std::shared_ptr<ui::DynamicFont> LoadUIFont(const std::string& name, const std::string& assetPath) {
  const auto asset = ResMgr::LoadFontSync(assetPath);
  if (asset == nullptr) {
    Log::Error("the font {0} cannot be loaded from {1}", name, assetPath);
    return nullptr;
  }
  return std::make_shared<ui::DynamicFont>(name, assetPath, ui::FontFace::FromBytes(assetPath, asset->fileBytes()));
}

std::shared_ptr<ui::DynamicFont> LoadContentFont(const std::string& name, const std::string& assetPath) {
  return contentListsBundleOf(assetPath) ? LoadUIFont(name, assetPath) : nullptr;
}

}  // namespace ashen
