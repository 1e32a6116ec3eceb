// FX_DissolveCtrl: drives the "_DissolveRate" value of several renderers from one rate (0 to
// 100), each between its own start and end values, through one shared property block.
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/render/property_sheet.h"
#include "platform/render/renderer.h"

namespace ashen {

class FX_DissolveCtrl : public engine::Component {
 public:
  struct _prop {
    std::weak_ptr<engine::GameObject> _obj;
    float _startValue = 0;
    float _endValue = 0;
    std::weak_ptr<render::Renderer> renderer;
  };

  FX_DissolveCtrl() = default;
  explicit FX_DissolveCtrl(std::vector<_prop> items) : _item(std::move(items)) {}

  bool _enable = false;
  // 0 to 100.
  float _rate = 0;
  std::vector<_prop> _item;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  std::unique_ptr<render::MaterialPropertyBlock> block_ = std::make_unique<render::MaterialPropertyBlock>();
};

}  // namespace ashen
