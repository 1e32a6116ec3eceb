// The render layer's two hot paths, each beside a bare GL baseline in the same run:
// - one frame of 10,000 sprites from one atlas through the frame renderer, against a bare loop
//   that fills one vertex buffer with the same quads and issues the same single draw
//   (goal: at least 0.5 of the bare loop's frame rate);
// - Apply of a 2402 x 2402 R8 texture (a 1201 x 1201 fog grid at two texels a cell), against
//   glTexSubImage2D of the same bytes (goal 0.9) and a memcpy of them.
// Each timed step ends in glFinish, so the GPU's (llvmpipe's) work is inside the time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "bench/support/median_reporter.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/frame_renderer.h"
#include "platform/render/gl.h"
#include "platform/render/gl_names.h"
#include "platform/render/render_context.h"
#include "platform/render/render_texture.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"

namespace {

using namespace ashen;
using render::RenderContext;

constexpr int kSprites = 10000;
// Side in pixels of the square target. Both sprite benchmarks use it, so they fill the same number
// of pixels.
constexpr int kTarget = 1024;
constexpr int kFogSide = 2402;
constexpr int kAtlasCells = 4;  // 4 x 4 sprites of 16 x 16 pixels in one 64 x 64 atlas

// Returns true when the caller has to stop. SkipWithError marks the run as failed but does not
// leave the benchmark function, so the caller must return before it touches GL.
bool SkipWithoutGl(benchmark::State& state) {
  if (RenderContext::Available()) return false;
  state.SkipWithError("no EGL display");
  return true;
}

// Fills the atlas with a gradient, red along x and green along y, so the 16 cells differ: pixel
// (32, 16) has red 0.5 and green 0.25.
std::shared_ptr<render::Texture> MakeAtlas() {
  auto atlas = render::Texture::Create("atlas", 64, 64, render::TextureFormat::RGBA32);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x)
      atlas->SetPixel(x, y, {static_cast<float>(x) / 64.0f, static_cast<float>(y) / 64.0f, 0.5f, 1.0f});
  }
  // Called once after the loops; inside them it would upload the texture for each of the 4096
  // pixels.
  atlas->Apply();
  return atlas;
}

// Where sprite i sits: a 100 x 100 grid over the orthographic view of 20 x 20 units.
glm::vec2 SpritePosition(int i) {
  // The column is i % 100 and the row is i / 100 in integer division. Sprite 250 sits in column
  // 50, row 2, at (0.1, -9.5); the last one, 9999, sits at (9.9, 9.9).
  return {-9.9f + 0.2f * static_cast<float>(i % 100), -9.9f + 0.2f * static_cast<float>(i / 100)};
}

void BM_SpriteFrame_Renderer(benchmark::State& state) {
  if (SkipWithoutGl(state)) return;
  // Declared ahead of the objects and the camera, so it is destroyed after them.
  engine::Engine engine;
  auto atlas = MakeAtlas();
  std::vector<std::shared_ptr<render::Sprite>> sprites;
  // Cuts the atlas into cells row by row: cell 6 is column 2, row 1, with its corner at (32, 16).
  // The sprites share one texture, without which they could not go out in a single draw.
  for (int cell = 0; cell < kAtlasCells * kAtlasCells; ++cell) {
    const render::Rect rect{16.0f * static_cast<float>(cell % kAtlasCells),
                            16.0f * static_cast<float>(cell / kAtlasCells), 16, 16};
    sprites.push_back(
        std::make_shared<render::Sprite>("s", render::SpriteDefinition{"atlas", rect, {}, {0.5f, 0.5f}}, atlas));
  }
  std::vector<std::shared_ptr<engine::GameObject>> objects;
  for (int i = 0; i < kSprites; ++i) {
    auto object = engine::GameObject::Create("sprite");
    object->transform().localPosition = glm::vec3(SpritePosition(i), 0.0f);
    // Cycles through the 16 cells by i % 16. The bare loop works out the same cell from i, so both
    // versions show the same picture piece at the same place.
    object->AddComponent<render::SpriteRenderer>()->sprite = sprites[static_cast<std::size_t>(i) % sprites.size()];
    objects.push_back(std::move(object));
  }
  auto cameraObject = engine::GameObject::Create("camera");
  cameraObject->transform().localPosition = {0, 0, -10};
  auto* camera = cameraObject->AddComponent<render::Camera>();
  camera->orthographic = true;
  // Half of the view's height: 10 gives 20 units, and the square target makes the width 20 as
  // well.
  camera->orthographicSize = 10.0f;
  camera->targetTexture = std::make_shared<render::RenderTexture>(kTarget, kTarget, 24);
  render::FrameRenderer frame;
  for (auto _ : state) {
    frame.RenderFrame();
    glFinish();
  }
  // Taken from the last frame. It shows whether the sprites were batched into one draw, as the
  // comparison with the bare loop assumes.
  state.counters["draw_calls"] = frame.lastFrameStats().drawCalls;
}
BENCHMARK(BM_SpriteFrame_Renderer)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The bare loop: the same quads from a flat array of positions into one streamed buffer, the
// same blend and target, one draw with a minimal program.
constexpr const char* kBareVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_color;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_matrix;
out vec2 v_uv;
out vec4 v_color;
void main() { gl_Position = u_matrix * vec4(a_position, 1.0); v_uv = vec2(a_uv.x, 1.0 - a_uv.y); v_color = a_color; }
)";
// GLSL ES has no default float precision in fragment shaders, so the precision line is required.
// The version directive has to be the very first line, hence no line break after the opening
// parenthesis.
constexpr const char* kBareFragment = R"(#version 300 es
precision highp float;
uniform sampler2D u_texture;
in vec2 v_uv;
in vec4 v_color;
out vec4 color;
void main() { color = texture(u_texture, v_uv) * v_color; }
)";

// Attaches both stages before linking. The caller owns the returned program and deletes it.
unsigned CompileBareProgram() {
  const unsigned program = glCreateProgram();
  for (const auto& [stage, source] : {std::pair<GLenum, const char*>{GL_VERTEX_SHADER, kBareVertex},
                                      std::pair<GLenum, const char*>{GL_FRAGMENT_SHADER, kBareFragment}}) {
    const unsigned shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    glAttachShader(program, shader);
    // Only marks the shader for deletion while it is attached; GL frees it once the program is
    // gone.
    glDeleteShader(shader);
  }
  glLinkProgram(program);
  return program;
}

// The layout of one vertex in the buffer: 12 bytes of position, 4 of colour and 8 of texture
// coordinates, 24 in all without padding. The attribute pointers below take their stride and
// offsets from it.
struct BareVertex {
  float x, y, z;
  std::uint8_t r, g, b, a;
  float u, v;
};

void BM_SpriteFrame_BareGl(benchmark::State& state) {
  if (SkipWithoutGl(state)) return;
  auto atlas = MakeAtlas();
  render::RenderTexture target(kTarget, kTarget, 24);
  const unsigned program = CompileBareProgram();
  std::vector<glm::vec2> positions(kSprites);
  // Worked out ahead of the timed loop, which then just reads a flat array.
  for (int i = 0; i < kSprites; ++i) positions[static_cast<std::size_t>(i)] = SpritePosition(i);
  std::vector<std::uint32_t> indices;
  for (std::uint32_t quad = 0; quad < kSprites; ++quad) {
    // Two triangles share the diagonal from corner 0 to corner 2. Quad 2 gives 8, 9, 10 and 8, 10,
    // 11, so the vertices must be written in order around the quad.
    for (std::uint32_t corner : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(quad * 4 + corner);
  }
  auto vertexArray = render::GlVertexArray::Make();
  auto vertexBuffer = render::GlBuffer::Make();
  auto indexBuffer = render::GlBuffer::Make();
  // Bound first because the vertex array records the index buffer binding and the attribute setup
  // that follow. Each attribute pointer also captures the buffer bound to GL_ARRAY_BUFFER at the
  // time of the call.
  glBindVertexArray(vertexArray.get());
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer.get());
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer.get());
  // The indices do not change between frames, so they are uploaded once: 60,000 of 4 bytes each.
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4), indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(BareVertex),
                        reinterpret_cast<const void*>(offsetof(BareVertex, x)));
  // GL_TRUE maps the bytes 0 to 255 onto 0 to 1, so 255 reaches the shader as 1.0 and leaves the
  // texture colour as it is.
  glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(BareVertex),
                        reinterpret_cast<const void*>(offsetof(BareVertex, r)));
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(BareVertex),
                        reinterpret_cast<const void*>(offsetof(BareVertex, u)));
  // The same view as the renderer's camera: 20 x 20 units, y flipped into the target.
  const float matrix[16] = {0.1f, 0, 0, 0, 0, -0.1f, 0, 0, 0, 0, 0.002f, 0, 0, 0, -0.9994f, 1};
  std::vector<BareVertex> vertices(static_cast<std::size_t>(kSprites) * 4);
  for (auto _ : state) {
    // The quads are rewritten in each iteration although they do not move, so the cost of building
    // the vertices is part of the time.
    for (int i = 0; i < kSprites; ++i) {
      const glm::vec2 p = positions[static_cast<std::size_t>(i)];
      const float u = 0.25f * static_cast<float>(i % 4);
      const float v = 0.25f * static_cast<float>(i / 4 % 4);
      BareVertex* quad = &vertices[static_cast<std::size_t>(i) * 4];
      // Corners run around the quad from the low x, low y one, as the indices need. A quad is 0.16
      // units wide on a grid of 0.2, so neighbours do not overlap.
      quad[0] = {p.x - 0.08f, p.y - 0.08f, 0, 255, 255, 255, 255, u, v};
      quad[1] = {p.x + 0.08f, p.y - 0.08f, 0, 255, 255, 255, 255, u + 0.25f, v};
      quad[2] = {p.x + 0.08f, p.y + 0.08f, 0, 255, 255, 255, 255, u + 0.25f, v + 0.25f};
      quad[3] = {p.x - 0.08f, p.y + 0.08f, 0, 255, 255, 255, 255, u, v + 0.25f};
    }
    // Comes before the clear, which acts on whatever framebuffer is bound.
    target.BindAsTarget();
    glViewport(0, 0, kTarget, kTarget);
    glClearColor(0.19f, 0.30f, 0.47f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_BLEND);
    // Alpha has its own source factor of one so that coverage adds up properly: 0.5 over an opaque
    // pixel gives 0.5 + 0.5 = 1. With the colour factors it would drop to 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program);
    // Sets the uniform on the program in use, so it has to follow glUseProgram.
    glUniformMatrix4fv(glGetUniformLocation(program, "u_matrix"), 1, GL_FALSE, matrix);
    // Unit 0 matches u_texture, which is not set here and therefore keeps its initial value of 0.
    atlas->Bind(0);
    glBindVertexArray(vertexArray.get());
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer.get());
    // Gives the buffer new storage each frame, so the driver need not wait for a draw that still
    // reads the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(BareVertex)), vertices.data(),
                 GL_STREAM_DRAW);
    // The null pointer means offset 0 in the index buffer recorded by the vertex array.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
    glFinish();
  }
  // The program is a plain GL name with no owning object, so it is deleted by hand.
  glDeleteProgram(program);
}
BENCHMARK(BM_SpriteFrame_BareGl)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A repeating pattern: i * 7 is cut to its low 8 bits, so i = 37 gives 259 - 256 = 3. It runs
// through the 256 byte values before it repeats.
std::vector<std::uint8_t> FogBytes() {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kFogSide) * kFogSide);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
  return bytes;
}

void BM_FogApply_Texture(benchmark::State& state) {
  if (SkipWithoutGl(state)) return;
  auto fog = render::Texture::Create("fog", kFogSide, kFogSide, render::TextureFormat::R8);
  fog->LoadRawTextureData(FogBytes());
  // The first Apply stays outside the timing, so the loop measures repeated updates of an existing
  // texture.
  fog->Apply();
  for (auto _ : state) {
    fog->GetRawTextureData()[0] ^= 1;  // a paint pass's change
    fog->Apply();
    glFinish();
  }
  // R8 holds one byte per texel, so an iteration counts as 2402 x 2402 = 5,769,604 bytes.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kFogSide * kFogSide);
}
BENCHMARK(BM_FogApply_Texture)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FogApply_BareTexSubImage(benchmark::State& state) {
  if (SkipWithoutGl(state)) return;
  std::vector<std::uint8_t> bytes = FogBytes();
  auto texture = render::GlTexture::Make();
  glBindTexture(GL_TEXTURE_2D, texture.get());
  // The default row alignment is 4, and 2402 is not a multiple of 4. GL would then step 2404 bytes
  // per row, skewing the image and reading past the end of the vector.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Allocates the texture's storage once; the loop replaces its contents without a new allocation.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kFogSide, kFogSide, 0, GL_RED, GL_UNSIGNED_BYTE, bytes.data());
  for (auto _ : state) {
    bytes[0] ^= 1;
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kFogSide, kFogSide, GL_RED, GL_UNSIGNED_BYTE, bytes.data());
    glFinish();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kFogSide * kFogSide);
}
BENCHMARK(BM_FogApply_BareTexSubImage)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Needs no GL, so it also runs on a machine without a display.
void BM_FogApply_Memcpy(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes = FogBytes();
  std::vector<std::uint8_t> copy(bytes.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), bytes.data(), bytes.size());
    // Exposes the copy's address, and the clobber after it makes its contents count as read;
    // together they keep the compiler from removing the memcpy.
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kFogSide * kFogSide);
}
BENCHMARK(BM_FogApply_Memcpy)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

class RatioReporter : public ashen::bench::MedianReporter {
 public:
  void Finalize() override {
    MedianReporter::Finalize();
    printRatio("Sprite frame: bare GL time / renderer time", "BM_SpriteFrame_BareGl", "BM_SpriteFrame_Renderer", "0.5");
    printRatio("Fog Apply: glTexSubImage2D time / Apply time", "BM_FogApply_BareTexSubImage", "BM_FogApply_Texture",
               "0.9");
    printRatio("Fog Apply: memcpy time / Apply time", "BM_FogApply_Memcpy", "BM_FogApply_Texture", nullptr);
  }

 private:
  // Prints baseline time over candidate time: 4 ms against 5 ms gives 0.800, the candidate's speed
  // as a share of the baseline's. The medians are not converted, so both benchmarks of a pair must
  // use the same time unit.
  void printRatio(const char* what, const char* baseline, const char* candidate, const char* goal) const {
    const auto b = medians_.find(baseline);
    const auto c = medians_.find(candidate);
    // Prints nothing when a median is absent, for example after a filter left a benchmark out.
    if (b == medians_.end() || c == medians_.end()) return;
    std::printf("%s = %.3f", what, b->second / c->second);
    // The goal is text for the reader and is not compared with the ratio; null leaves it out.
    if (goal != nullptr) std::printf(" (goal >= %s)", goal);
    std::printf("\n");
  }
};

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return ashen::bench::RunBenchmarks(argc, argv, reporter);
}
