// A frame for animated 3D content, such as a skeletal figure: the package item at `url`, or the
// animation data asset given by the code that fills it.
#pragma once

#include <string>

#include "platform/ui/g_object.h"

namespace ashen::ui {

class GLoader3D : public GObject {
 public:
  const std::string& url() const { return url_; }
  void SetUrl(std::string url) { Assign(url_, std::move(url)); }
  const std::string& animation() const { return animation_; }
  void SetAnimation(std::string animation) { Assign(animation_, std::move(animation)); }

 private:
  std::string url_;
  std::string animation_;
};

}  // namespace ashen::ui
