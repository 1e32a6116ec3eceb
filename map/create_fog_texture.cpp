// The fog grid's painting and its two step routines. Texel rows of the CPU copy run top to
// bottom while grid rows count up from the bottom, as texture coordinates do.
#include "map/create_fog_texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/log.h"
#include "platform/engine/game_object.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/texture.h"

namespace ashen {
namespace {

// Texels along each side of a cell. PaintCell loops over the lines but writes its two texels by
// hand, so a new value needs that method changed too.
constexpr int kTexelsPerCell = 2;

std::uint8_t FogByte(float amount) { return static_cast<std::uint8_t>(std::lround(std::clamp(amount, 0.0f, 1.0f) * 255.0f)); }

bool OnOuterRing(int col, int row, int width, int height) {
  return row == 0 || row == height - 1 || col == 0 || col == width - 1;
}

}  // namespace

// A refused size leaves the earlier set-up in place. This must run before ShowFog, which needs the
// sizes and textureId_ set here.
void CreateFogTexture::InitData(int width, int height, int tFrame, int tDelayTime) {
  if (width < 1 || height < 1 || width > kMaxGridSide || height > kMaxGridSide) {
    Log::Error("CreateFogTexture.InitData: a fog grid of {0} x {1} cells is refused; each side must be 1..{2}", width,
               height, kMaxGridSide);
    return;
  }
  width_ = width;
  height_ = height;
  frame_ = tFrame;
  delayTime_ = static_cast<float>(tDelayTime);
  totalFrame_ = static_cast<int>(std::floor(static_cast<double>(tFrame) * tDelayTime));
  // The step time follows from the step count: tFrame 10 and tDelayTime 2 give 20 steps of 2 / 20
  // = 0.1 seconds.
  waitSeconds_ = static_cast<double>(delayTime_) / totalFrame_;
  if (render::MeshRenderer* renderer = meshRenderer()) renderer->GetPropertyBlock(materialPropertyBlock);
  textureId_ = render::PropertyToID("_MainTex");
}

// Rebuilds texture and cell states together. The shape test comes first: 3 wide by 4 high has 12
// states, yet its last cell would be 2 + 3 * 4 = 14.
void CreateFogTexture::ShowFog(const std::vector<std::int32_t>& lightColor) {
  // The cell index strides rows by the height, so a taller grid would reach past `colors`.
  if (height_ > width_) {
    Log::Error("CreateFogTexture.ShowFog: a fog grid of {0} x {1} cells is taller than wide and is refused", width_,
               height_);
    return;
  }
  auto texture = render::Texture::Create("FogTexture", width_ * kTexelsPerCell, height_ * kTexelsPerCell,
                                         render::TextureFormat::R8, true);
  // Nothing has been replaced yet, so a failed creation leaves the previous texture and states
  // usable.
  if (!texture) return;
  texture->SetWrapMode(render::TextureWrapMode::Clamp);
  fogTexture = std::move(texture);
  // Membership by index: listed indices outside the grid match no cell.
  const std::size_t cells = cellCount();
  std::vector<bool> listed(cells, false);
  for (const std::int32_t index : lightColor) {
    if (index >= 0 && static_cast<std::size_t>(index) < cells) listed[static_cast<std::size_t>(index)] = true;
  }
  const auto startsClear = [&](int col, int row) {
    // The ring test uses the cell's position and the list test its index, so cells sharing an
    // index can still differ here.
    return OnOuterRing(col, row, width_, height_) || listed[static_cast<std::size_t>(col + row * height_)];
  };
  // A wide grid's indices repeat (the stride is the height): the state of an index is that of
  // its last cell column by column. The texture is painted row by row, in memory order.
  colors.assign(cells, 1);
  // The column-first order decides shared indices: in a 6 x 4 grid, cells (1, 2) and (5, 1) both
  // have index 9, and column 5, visited last, sets the state.
  for (int col = 0; col < width_; ++col) {
    for (int row = 0; row < height_; ++row) colors[static_cast<std::size_t>(col + row * height_)] = startsClear(col, row) ? 0 : 1;
  }
  for (int row = 0; row < height_; ++row) {
    for (int col = 0; col < width_; ++col) PaintCell(col, row, startsClear(col, row) ? 0 : 255);
  }
  fogTexture->Apply();
  materialPropertyBlock.SetTexture(textureId_, fogTexture);
  if (render::MeshRenderer* renderer = meshRenderer()) renderer->SetPropertyBlock(materialPropertyBlock);
}

// Clears every pairing of the two lists, so x {1, 2} with y {3, 4} names four cells. Lists of
// unequal length skip the animation and call back at once, leaving a running one alone. A new run
// replaces the current one, whose callback is then not reached.
void CreateFogTexture::PlayFogAnim(const std::vector<std::int32_t>& x, const std::vector<std::int32_t>& y,
                                   std::function<void()> call) {
  if (x.size() != y.size()) {
    if (call) call();
    return;
  }
  StopCoroutine(clearing_);
  clearing_ = StartCoroutine(ClearCells(x, y, std::move(call)));
}

// The fade has its own handle, so it replaces only an earlier fade and may run alongside a
// clearing, both painting the same texture.
void CreateFogTexture::AllFogAnimControl(bool isShow, int frame) {
  StopCoroutine(fading_);
  fading_ = StartCoroutine(FadeAll(isShow, frame));
}

// The lists and the callback are taken by value because the routine outlives the call that started
// it.
engine::Routine CreateFogTexture::ClearCells(std::vector<std::int32_t> xs, std::vector<std::int32_t> ys,
                                             std::function<void()> call) {
  float i = 0;
  std::uint8_t fog = FogByte(disappearCurve.Evaluate(i / static_cast<float>(totalFrame_)));
  co_await engine::WaitForSeconds(waitSeconds_);
  while (true) {
    // Checked after each wait, since the grid or the public `colors` may have been changed
    // meanwhile. A failed check ends the routine without the callback.
    if (!CellsInsideGrid(xs, ys)) co_return;
    // Steps run from 0 to totalFrame_ inclusive, so 20 makes 21 paints, and the last reads the
    // curve at 1. States turn 0 only then; until that step an interrupted cell still counts as
    // fogged.
    const bool last = i >= static_cast<float>(totalFrame_);
    for (const std::int32_t col : xs) {
      for (const std::int32_t row : ys) {
        std::int32_t& state = colors[static_cast<std::size_t>(col + row * height_)];
        // Skipping clear cells keeps the first, fully fogged step from covering them again. It
        // also makes duplicates in the lists harmless.
        if (state == 0) continue;
        PaintCell(col, row, fog);
        if (last) state = 0;
      }
    }
    fogTexture->Apply();
    i += 1;
    if (i > static_cast<float>(totalFrame_)) break;
    fog = FogByte(disappearCurve.Evaluate(i / static_cast<float>(totalFrame_)));
    co_await engine::WaitForSeconds(waitSeconds_);
  }
  if (call) call();
}

// Paints fogged cells without touching their states, so a later fade can still find them. isShow
// true inverts the curve, bringing fog in. With frame 10 the curve is read at 0, 0.1 and so on to
// 0.9; a frame of 0 or less does nothing.
engine::Routine CreateFogTexture::FadeAll(bool isShow, int frame) {
  for (float i = 0; i < static_cast<float>(frame); i += 1) {
    const float curve = disappearCurve.Evaluate(i / static_cast<float>(frame));
    const std::uint8_t fog = FogByte(isShow ? 1 - curve : curve);
    co_await engine::WaitForSeconds(waitSeconds_);
    // InitData may have changed the size during the wait without ShowFog rebuilding the states;
    // indexing them would then be out of step, so the fade ends.
    if (!fogTexture || colors.size() != cellCount()) co_return;
    for (int col = 0; col < width_; ++col) {
      for (int row = 0; row < height_; ++row) {
        if (colors[static_cast<std::size_t>(col + row * height_)] != 0) PaintCell(col, row, fog);
      }
    }
    fogTexture->Apply();
  }
}

// Checking each list against its own side covers all pairings. Empty lists pass.
bool CreateFogTexture::CellsInsideGrid(const std::vector<std::int32_t>& xs, const std::vector<std::int32_t>& ys) const {
  if (!fogTexture || colors.size() != cellCount()) {
    Log::Error("CreateFogTexture.PlayFogAnim: there is no fog grid to clear; ShowFog makes it");
    return false;
  }
  const auto outside = [](const std::vector<std::int32_t>& values, int side) {
    return std::find_if(values.begin(), values.end(), [side](std::int32_t v) { return v < 0 || v >= side; });
  };
  const auto badX = outside(xs, width_);
  const auto badY = outside(ys, height_);
  if (badX == xs.end() && badY == ys.end()) return true;
  if (badX != xs.end()) {
    Log::Error("CreateFogTexture.PlayFogAnim: column {0} is outside the {1} x {2} fog grid; the animation ends", *badX,
               width_, height_);
  } else {
    Log::Error("CreateFogTexture.PlayFogAnim: row {0} is outside the {1} x {2} fog grid; the animation ends", *badY,
               width_, height_);
  }
  return false;
}

void CreateFogTexture::PaintCell(int col, int row, std::uint8_t fog) {
  const int texelsWide = fogTexture->width();
  const int texelsHigh = fogTexture->height();
  std::uint8_t* pixels = fogTexture->GetRawTextureData().data();
  for (int b = 0; b < kTexelsPerCell; ++b) {
    const auto line = static_cast<std::size_t>(texelsHigh - 1 - (kTexelsPerCell * row + b));
    // R8 holds one byte per texel, so texel offsets serve as byte offsets.
    std::uint8_t* texel = pixels + line * static_cast<std::size_t>(texelsWide) + kTexelsPerCell * col;
    texel[0] = fog;
    texel[1] = fog;
  }
}

// Before InitData this is 0 and matches an empty `colors`, so callers test fogTexture as well.
std::size_t CreateFogTexture::cellCount() const {
  return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
}

render::MeshRenderer* CreateFogTexture::meshRenderer() const {
  return gameObject().GetComponent<render::MeshRenderer>();
}

}  // namespace ashen
