/*
 * Keeps a mesh's arrays on the CPU and turns them into GPU buffers only when it is drawn. Each
 * accepted change sets dirty_; the next Draw with a render context calls upload, which checks the
 * indices again, interleaves the arrays and reports whether there is anything to draw, kept in
 * drawable_. Setters check against the vertices of that moment, so vertices go first. Changing
 * them later leaves the other arrays as they were, and upload deals with the mismatch.
 */
#include "platform/render/mesh.h"

#include <algorithm>
#include <cmath>

#include "platform/log/engine_log.h"
#include "platform/render/gl.h"
#include "platform/render/render_context.h"
#include "platform/render/vertex_layout.h"

namespace ashen::render {
namespace {

void LogError(const std::string& text) { log::EngineLog::Write(log::LogKind::Error, text); }

constexpr glm::u8vec4 kWhite{255, 255, 255, 255};

}  // namespace

void Mesh::SetVertices(std::vector<glm::vec3> vertices) {
  vertices_ = std::move(vertices);
  dirty_ = true;
  if (vertices_.empty()) {
    bounds_ = {};
    return;
  }
  // Starting from the first vertex rather than from zero keeps the origin from stretching the box:
  // x values 2 and 5 give 2 to 5, not 0 to 5.
  glm::vec3 low = vertices_.front();
  glm::vec3 high = vertices_.front();
  for (const glm::vec3& v : vertices_) {
    low = glm::min(low, v);
    high = glm::max(high, v);
  }
  bounds_ = Bounds::FromMinMax(low, high);
}

bool Mesh::SetTriangles(std::vector<int> triangles) {
  if (triangles.size() % 3 != 0) {
    LogError("Mesh " + name_ + " refused triangles: " + std::to_string(triangles.size()) +
             " indices is not a multiple of 3");
    return false;
  }
  const auto bad = std::find_if(triangles.begin(), triangles.end(),
                                [count = vertexCount()](int index) { return index < 0 || index >= count; });
  if (bad != triangles.end()) {
    LogError("Mesh " + name_ + " refused triangles: index " + std::to_string(*bad) + " out of range of " +
             std::to_string(vertexCount()) + " vertices");
    return false;
  }
  triangles_ = std::move(triangles);
  dirty_ = true;
  return true;
}

bool Mesh::checkPerVertex(std::size_t count, const char* what) const {
  // Zero entries means the array is absent, and upload fills in defaults; with 4 vertices, 0 or 4
  // entries pass and 3 are refused.
  if (count == 0 || count == vertices_.size()) return true;
  LogError("Mesh " + name_ + " refused " + what + ": " + std::to_string(count) + " for " +
           std::to_string(vertices_.size()) + " vertices");
  return false;
}

bool Mesh::SetUVs(int channel, std::vector<glm::vec2> uvs) {
  if (channel < 0 || channel > 2) {
    LogError("Mesh " + name_ + " refused uv channel " + std::to_string(channel));
    return false;
  }
  if (!checkPerVertex(uvs.size(), "uvs")) return false;
  uvs_[channel] = std::move(uvs);
  dirty_ = true;
  return true;
}

bool Mesh::SetColors(std::vector<glm::vec4> colors) {
  if (!checkPerVertex(colors.size(), "colours")) return false;
  colors32_.resize(colors.size());
  // Rounding picks the nearest byte: 0.25 gives 63.75 and is stored as 64, where a plain cast
  // would give 63. Clamping first keeps values outside 0..1 within the byte's range.
  std::transform(colors.begin(), colors.end(), colors32_.begin(),
                 [](const glm::vec4& c) { return glm::u8vec4(glm::round(glm::clamp(c, 0.0f, 1.0f) * 255.0f)); });
  dirty_ = true;
  return true;
}

bool Mesh::SetColors32(const std::vector<glm::u8vec4>& colors) {
  if (!checkPerVertex(colors.size(), "colours")) return false;
  colors32_ = colors;
  dirty_ = true;
  return true;
}

std::vector<glm::vec4> Mesh::colors() const {
  std::vector<glm::vec4> result(vertices_.size(), glm::vec4(1.0f));
  // After a later SetVertices the two sizes can differ: vertices without a colour stay white and
  // surplus colours are ignored.
  for (std::size_t i = 0; i < colors32_.size() && i < result.size(); ++i) result[i] = glm::vec4(colors32_[i]) / 255.0f;
  return result;
}

void Mesh::Clear() {
  vertices_.clear();
  triangles_.clear();
  for (auto& uvs : uvs_) uvs.clear();
  colors32_.clear();
  bounds_ = {};
  // The next Draw uploads the empty arrays and returns false; the GL objects stay for reuse.
  dirty_ = true;
}

bool Mesh::upload() {
  // Arrays set before a shorter vertex list no longer match it: what would be drawn is refused.
  const std::size_t count = vertices_.size();
  const bool indicesFit = std::all_of(triangles_.begin(), triangles_.end(),
                                      [count](int index) { return static_cast<std::size_t>(index) < count; });
  if (!indicesFit) {
    LogError("Mesh " + name_ + " not drawn: its triangles index beyond its " + std::to_string(count) + " vertices");
    return false;
  }
  std::vector<MeshVertex> interleaved(count);
  for (std::size_t i = 0; i < count; ++i) {
    const auto at = [i](const std::vector<glm::vec2>& uvs) { return i < uvs.size() ? uvs[i] : glm::vec2(0.0f); };
    interleaved[i] = {vertices_[i], i < colors32_.size() ? colors32_[i] : kWhite, at(uvs_[0]), at(uvs_[1]),
                      at(uvs_[2])};
  }
  if (!vertexArray_) {
    vertexArray_ = GlVertexArray::Make();
    vertexBuffer_ = GlBuffer::Make();
    indexBuffer_ = GlBuffer::Make();
  }
  // The vertex array records the index buffer binding and, when attributes are described, the
  // vertex buffer bound at that moment, so it is bound before either.
  glBindVertexArray(vertexArray_.get());
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_.get());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(MeshVertex)), interleaved.data(),
               GL_STATIC_DRAW);
  DescribeMeshVertices();
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_.get());
  std::vector<std::uint32_t> indices(triangles_.begin(), triangles_.end());
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  indexCount_ = static_cast<int>(indices.size());
  return indexCount_ > 0;
}

bool Mesh::Draw() {
  if (!RenderContext::Available()) return false;
  if (dirty_) {
    drawable_ = upload();
    // Cleared even when upload fails, so a mesh with bad indices logs once per change rather than
    // on every Draw.
    dirty_ = false;
  }
  if (!drawable_) return false;
  glBindVertexArray(vertexArray_.get());
  glDrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr);
  return true;
}

}  // namespace ashen::render
