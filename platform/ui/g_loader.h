// A picture frame: shows the package item at `url`, or a texture given by the code that fills it.
// The client registers its own loader class in UIObjectFactory; packages then build that class.
#pragma once

#include <string>

#include "platform/ui/g_object.h"

namespace ashen::ui {

class GLoader : public GObject {
 public:
  const std::string& url() const { return url_; }
  void SetUrl(std::string url) { Assign(url_, std::move(url)); }
  // The texture shown instead of a package item: the asset name it was loaded from.
  const std::string& texture() const { return texture_; }
  void SetTexture(std::string texture) { Assign(texture_, std::move(texture)); }

 private:
  std::string url_;
  std::string texture_;
};

}  // namespace ashen::ui
