// Drawing outside the cameras' scene pass: full-target blits for post-processing.
#pragma once

#include <memory>

namespace ashen::render {

class Material;
class RenderTexture;
class SampledTexture;

namespace Graphics {

// Draws `source` over the whole of `destination` as the material's "_MainTex" with its shader's
// pass `pass` (-1: every pass in order); without a material, a plain copy. A blit shader's vertex
// stage takes a_position.xy as clip coordinates. Nothing without a render context.
void Blit(const std::shared_ptr<SampledTexture>& source, const std::shared_ptr<RenderTexture>& destination,
          Material* material = nullptr, int pass = -1);

// Binds `target` and sets the view to the target's pixels (x, y from the bottom left, as screen
// points are); false when the target cannot be drawn into.
bool BindTarget(RenderTexture& target, int x, int y, int width, int height);

}  // namespace Graphics
}  // namespace ashen::render
