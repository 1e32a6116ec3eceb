// A picture frame: shows the package item at `url`, or a texture given by the code that fills it.
// The client registers its own loader class in UIObjectFactory; packages then build that class,
// which shows what an address outside the packages names (a sprite of a bundle).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/g_object.h"
#include "platform/ui/n_texture.h"

namespace ashen::ui {

class GLoader : public GObject {
 public:
  const std::string& url() const { return url_; }
  // Leaving an outside address gives back what it showed before the new address is taken.
  void SetUrl(std::string url) {
    if (url == url_) return;
    if (IsExternal(url_)) FreeExternal();
    Assign(url_, std::move(url));
    if (IsExternal(url_)) LoadExternal();
  }
  // The texture shown instead of a package item: the asset name it was loaded from.
  const std::string& texture() const { return texture_; }
  void SetTexture(std::string texture) { Assign(texture_, std::move(texture)); }
  // A UI texture shown in place of the package item, such as a sprite's region of its atlas.
  const std::shared_ptr<NTexture>& nTexture() const { return nTexture_; }
  void SetNTexture(std::shared_ptr<NTexture> texture) { Assign(nTexture_, std::move(texture)); }
  // The nine-slice grid of the texture shown: the stretched centre in the texture's own pixels.
  const std::optional<PixelRect>& scale9Grid() const { return scale9Grid_; }
  void SetScale9Grid(std::optional<PixelRect> grid) { Assign(scale9Grid_, std::move(grid)); }

  void Dispose() override {
    if (!isDisposed() && IsExternal(url_)) FreeExternal();
    GObject::Dispose();
  }

  // Any address but a package item's ("ui://...").
  static bool IsExternal(std::string_view url) { return !url.empty() && !url.starts_with("ui://"); }

 protected:
  // What a client's loader class shows for an outside address; the UI's own loader shows nothing.
  virtual void LoadExternal() {}
  virtual void FreeExternal() {}

 private:
  std::string url_;
  std::string texture_;
  std::shared_ptr<NTexture> nTexture_;
  std::optional<PixelRect> scale9Grid_;
};

}  // namespace ashen::ui
