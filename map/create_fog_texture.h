// CreateFogTexture: the fog of war over the map. It owns a single-channel texture with a 2x2
// block of texels per grid cell (1 fogged, 0 clear), hands it to the fog mesh's renderer, and
// animates cells clearing and the whole fog fading, one paint pass and one upload per step.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/animation_curve.h"
#include "platform/engine/component.h"
#include "platform/lua/class_info.h"
#include "platform/render/property_sheet.h"

namespace ashen {
namespace render {
class MeshRenderer;
class Texture;
}  // namespace render

class CreateFogTexture : public engine::Component {
 public:
  // The largest grid side taken: its texture (two texels a cell) stays well inside every GPU's
  // limit, and a paint pass over it stays within a frame.
  static constexpr int kMaxGridSide = 4096;

  std::shared_ptr<render::Texture> fogTexture;
  std::vector<std::int32_t> colors;  // cell states, index col + row * _height
  // Fog amount over the normalised time of a clearing animation: full fog at 0, clear at 1.
  engine::AnimationCurve disappearCurve = engine::AnimationCurve::EaseInOut(0, 1, 1, 0);
  render::MaterialPropertyBlock materialPropertyBlock;

  void InitData(int width, int height, int tFrame, int tDelayTime);
  // lightColor: the indices of the cells that start clear.
  void ShowFog(const std::vector<std::int32_t>& lightColor);
  void PlayFogAnim(const std::vector<std::int32_t>& x, const std::vector<std::int32_t>& y, std::function<void()> call);
  void AllFogAnimControl(bool isShow, int frame);

  int width() const { return width_; }
  int height() const { return height_; }
  int totalFrame() const { return totalFrame_; }
  double stepSeconds() const { return waitSeconds_; }

 private:
  engine::Routine ClearCells(std::vector<std::int32_t> xs, std::vector<std::int32_t> ys, std::function<void()> call);
  engine::Routine FadeAll(bool isShow, int frame);
  // Every pairing of xs and ys is a cell of the current grid; one error line when not.
  bool CellsInsideGrid(const std::vector<std::int32_t>& xs, const std::vector<std::int32_t>& ys) const;
  void PaintCell(int col, int row, std::uint8_t fog);
  std::size_t cellCount() const;
  render::MeshRenderer* meshRenderer() const;

  int width_ = 0;
  int height_ = 0;
  float delayTime_ = 0;
  int frame_ = 0;
  int totalFrame_ = 0;
  double waitSeconds_ = 0;  // the one step time both animations wait
  int textureId_ = 0;
  engine::RoutineHandle clearing_;
  engine::RoutineHandle fading_;
};

// The Lua surface (create_fog_texture_lua.cpp).
const lua::ClassInfo& LuaClassOf(const CreateFogTexture*);

}  // namespace ashen
