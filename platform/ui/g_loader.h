// A picture frame: shows the package item at `url`, or a texture given by the code that fills it.
// The client registers its own loader class in UIObjectFactory; packages then build that class.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/g_object.h"
#include "platform/ui/n_texture.h"

namespace ashen::ui {

class GLoader : public GObject {
 public:
  const std::string& url() const { return url_; }
  void SetUrl(std::string url) { Assign(url_, std::move(url)); }
  // The texture shown instead of a package item: the asset name it was loaded from.
  const std::string& texture() const { return texture_; }
  void SetTexture(std::string texture) { Assign(texture_, std::move(texture)); }
  // A UI texture shown in place of the package item, such as a sprite's region of its atlas.
  const std::shared_ptr<NTexture>& nTexture() const { return nTexture_; }
  void SetNTexture(std::shared_ptr<NTexture> texture) { Assign(nTexture_, std::move(texture)); }
  // The nine-slice grid of the texture shown: the stretched centre in the texture's own pixels.
  const std::optional<PixelRect>& scale9Grid() const { return scale9Grid_; }
  void SetScale9Grid(std::optional<PixelRect> grid) { Assign(scale9Grid_, std::move(grid)); }

 private:
  std::string url_;
  std::string texture_;
  std::shared_ptr<NTexture> nTexture_;
  std::optional<PixelRect> scale9Grid_;
};

}  // namespace ashen::ui
