// Border strips along grid outlines: the turn at each corner decides which of the two mitre
// shapes each end of a segment takes; the corner tables hold offsets in units of the signed
// half width H.
#include "map/territory_gen.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>

#include <glm/common.hpp>
#include <glm/gtc/type_precision.hpp>

#include "platform/render/mesh.h"

namespace ashen {
namespace {

// Turns closed outlines of grid ids into one mesh of flat strips. GenMesh first lets
// CheckedSegmentCount check every outline and count the segments, which fixes the size of a
// BorderArrays. WriteOutline then walks each outline and hands its segments to WriteSegment, which
// fills the arrays from a running index. Tile length, strip width and the colours of the first and
// third groups come from the shared MapState, so they must be set before GenMesh runs. Each strip
// lies to the left of the direction of travel, so with x right and z up an anticlockwise outline
// has it inside.
constexpr float kPi = 3.1415927f;
constexpr std::int32_t kGridIdScale = 10000;

// The values are the first index into kStartCorners and kEndCorners, so they must match the order
// of the rows there.
enum Axis : std::size_t { kAlongZ = 0, kAlongX = 1 };
using Corner = std::array<glm::vec2, 3>;

// [axis][turns left]: V0..V2 around P as (dx, dz) multiples of H.
constexpr std::array<std::array<Corner, 2>, 2> kStartCorners{{
    {{{{{1, 1}, {0, 0}, {1, 0}}}, {{{0, 0}, {0, -1}, {1, -1}}}}},
    {{{{{-1, 1}, {0, 0}, {0, 1}}}, {{{0, 0}, {1, 0}, {1, 1}}}}},
}};
// [axis][turns left]: V3..V5 around Q.
constexpr std::array<std::array<Corner, 2>, 2> kEndCorners{{
    {{{{{0, 0}, {1, 0}, {1, -1}}}, {{{0, 1}, {1, 1}, {0, 0}}}}},
    {{{{{0, 0}, {0, 1}, {1, 1}}}, {{{-1, 0}, {-1, 1}, {0, 0}}}}},
}};
// The first triangle is the start corner, the next two are the body 1-2-4-3, and the last is the
// end corner.
constexpr std::array<int, TerritoryGen::kIndicesPerSegment> kSegmentTriangles{0, 2, 1, 1, 2, 4,
                                                                              1, 4, 3, 3, 4, 5};

struct BorderArrays {
  // Two indices per vertex, because a segment has 12 indices for its 6 vertices.
  explicit BorderArrays(std::size_t vertexCount)
      : vertices(vertexCount), uvs(vertexCount), colors(vertexCount), triangles(vertexCount * 2) {}
  std::vector<glm::vec3> vertices;
  std::vector<glm::vec2> uvs;
  std::vector<glm::u8vec4> colors;
  std::vector<int> triangles;
  std::size_t next = 0;  // the running vertex index, shared by every outline
};

// Rounds down where plain division rounds towards zero, which ids left of the grid need: point
// (-2, 0) has the id -9999, and only a quotient of -1 brings back x = -2 and y = 0. Holds for a
// positive divisor.
std::int32_t FloorDiv(std::int32_t value, std::int32_t divisor) {
  const std::int32_t quotient = value / divisor;
  return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

// As the mesh keeps colours: a byte a channel.
glm::u8vec4 ColorBytes(const glm::vec4& color) { return glm::u8vec4(glm::round(glm::clamp(color, 0.0f, 1.0f) * 255.0f)); }

glm::vec2 GridPoint(std::int32_t id) { return glm::vec2(TerritoryGen::GetXYById(id)); }

// Two atan2 angles differ by less than 360 degrees either way, so adding 360 before fmod keeps the
// result in 0 to 360. Heading west (180) and then south (-90) gives -270 + 360 = 90, a left turn.
float TurnDegrees(float arriving, float leaving) { return std::fmod((leaving - arriving) * 180 / kPi + 360, 360.0f); }

// The group is counted from 0 and the outline from 1: the second outline of the owner's group is
// "group 1, outline 2".
std::string Where(std::size_t group, std::size_t outline) {
  return "group " + std::to_string(group) + ", outline " + std::to_string(outline + 1);
}

void CheckOutline(const std::vector<std::int32_t>& ids, std::size_t group, std::size_t outline) {
  if (ids.size() < 2) {
    throw std::invalid_argument("GenMesh: " + Where(group, outline) + " has " + std::to_string(ids.size()) +
                                " points; an outline needs at least 2");
  }
  if (ids.front() != ids.back()) {
    throw std::invalid_argument("GenMesh: " + Where(group, outline) + " is not closed: it ends at " +
                                std::to_string(ids.back()) + ", not at its first point " + std::to_string(ids.front()));
  }
  for (std::size_t i = 1; i < ids.size(); ++i) {
    const glm::ivec2 from = TerritoryGen::GetXYById(ids[i - 1]);
    const glm::ivec2 to = TerritoryGen::GetXYById(ids[i]);
    // WriteSegment knows only strips along x or along z, so one of the two coordinates must stay
    // the same.
    if (from.x != to.x && from.y != to.y) {
      throw std::invalid_argument("GenMesh: " + Where(group, outline) + " steps diagonally from point " +
                                  std::to_string(i) + " (" + std::to_string(ids[i - 1]) + ") to point " +
                                  std::to_string(i + 1) + " (" + std::to_string(ids[i]) + ")");
    }
  }
}

// Every rule is checked before anything is built, so a refused call leaves the mesh alone.
std::size_t CheckedSegmentCount(const TerritoryLines& lines) {
  if (lines.size() != TerritoryGen::kGroupCount) {
    throw std::invalid_argument("GenMesh: expected 3 groups of outlines (inactive, owner, disconnected), got " +
                                std::to_string(lines.size()));
  }
  std::size_t segments = 0;
  for (std::size_t group = 0; group < lines.size(); ++group) {
    for (std::size_t outline = 0; outline < lines[group].size(); ++outline) {
      CheckOutline(lines[group][outline], group, outline);
      // A closed square lists 5 ids and has 4 segments. CheckOutline has already refused an empty
      // list, for which this unsigned subtraction would wrap around.
      segments += lines[group][outline].size() - 1;
    }
  }
  return segments;
}

struct SegmentEnds {
  glm::vec2 p;  // world (x, z)
  glm::vec2 q;
  float tiles;  // the segment's length in tiles
  bool startLeft;
  bool endLeft;
};

void WriteSegment(const MapState& params, const SegmentEnds& segment, const glm::u8vec4& color, BorderArrays& out) {
  // Comparing floats exactly is fine here: equal grid coordinates times the same tileLen give
  // equal results.
  const Axis axis = segment.p.x == segment.q.x ? kAlongZ : kAlongX;
  // The strip's width in world units, capped at the segment's length. With tileLen 30 and
  // borderLen 1/3, a one-tile segment gets min(2/3, 2) * 30 / 2 = 10; a borderLen of 4/3 would be
  // capped to 30.
  const float h = std::fmin(2 * params.borderLen, 2 * segment.tiles) * params.tileLen / 2;
  const bool forward = axis == kAlongZ ? segment.p.y < segment.q.y : segment.p.x < segment.q.x;
  // The corner tables are written for one side of each axis, and the sign moves the strip to the
  // left of travel: going up z it must lie towards -x, going along +x it must lie towards +z.
  const float signedH = (axis == kAlongZ) == forward ? -h : h;
  // The u of the edge away from the outline. It is 1 at full width and shrinks with a capped
  // strip, so the texture is cut off rather than squeezed.
  const float b = h / params.uvBorderWidth;

  const std::size_t k = out.next;
  const Corner& start = kStartCorners[axis][segment.startLeft ? 1 : 0];
  const Corner& end = kEndCorners[axis][segment.endLeft ? 1 : 0];
  for (std::size_t v = 0; v < 3; ++v) {
    const glm::vec2 near = segment.p + start[v] * signedH;
    const glm::vec2 far = segment.q + end[v] * signedH;
    out.vertices[k + v] = {near.x, 0, near.y};
    out.vertices[k + 3 + v] = {far.x, 0, far.y};
  }
  // Vertices on the outline itself take u = 0 and those on the far edge take u = b. V0 and V5
  // change edges with the turn, so their u has to follow the shape chosen above.
  out.uvs[k + 0] = segment.startLeft ? glm::vec2(0, 0) : glm::vec2(b, params.uvOffset2);
  out.uvs[k + 1] = segment.startLeft ? glm::vec2(0, params.uvOffset2) : glm::vec2(0, 0);
  out.uvs[k + 2] = {b, params.uvOffset};
  out.uvs[k + 3] = {0, params.oneMinusUVOffset2};
  out.uvs[k + 4] = {b, params.oneMinusUVOffset2};
  out.uvs[k + 5] = segment.endLeft ? glm::vec2(0, 1) : glm::vec2(b, 1);
  for (std::size_t v = 0; v < TerritoryGen::kVerticesPerSegment; ++v) out.colors[k + v] = color;

  // Six vertices go with twelve indices, so the segment starting at vertex 6 writes its indices
  // from 12.
  int* triangle = &out.triangles[k * 2];
  for (const int offset : kSegmentTriangles) *triangle++ = static_cast<int>(k) + offset;
  out.next += TerritoryGen::kVerticesPerSegment;
}

// Each segment's heading is worked out once and shared by the turns at both of its ends.
float Heading(const glm::vec2& from, const glm::vec2& to) { return std::atan2(to.y - from.y, to.x - from.x); }

// A straight run gives 0 and so takes the left shape too.
bool TurnsLeft(float arriving, float leaving) { return TurnDegrees(arriving, leaving) < 180; }

void WriteOutline(const MapState& params, const std::vector<std::int32_t>& ids, const glm::u8vec4& color,
                  BorderArrays& out) {
  const std::size_t n = ids.size();
  glm::vec2 p = GridPoint(ids[0]);
  glm::vec2 q = GridPoint(ids[1]);
  const float firstHeading = Heading(p, q);
  float heading = firstHeading;
  // The last id repeats the first, so the segment arriving at the start comes from the one before
  // it, ids[n - 2].
  bool startLeft = TurnsLeft(Heading(GridPoint(ids[n - 2]), p), heading);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    // No point follows the last segment. It turns into the first heading instead, which closes the
    // corner with the same turn that startLeft began with, and r is then never used.
    const bool last = i + 2 >= n;
    const glm::vec2 r = last ? glm::vec2(0) : GridPoint(ids[i + 2]);
    const float nextHeading = last ? firstHeading : Heading(q, r);
    const bool endLeft = TurnsLeft(heading, nextHeading);
    const glm::vec2 step = q - p;
    // One part of step is 0, so the sum of both is the length in tiles.
    WriteSegment(params, {p * params.tileLen, q * params.tileLen, std::fabs(step.x) + std::fabs(step.y), startLeft, endLeft},
                 color, out);
    startLeft = endLeft;
    heading = nextHeading;
    p = q;
    q = r;
  }
}

}  // namespace

glm::ivec2 TerritoryGen::GetXYById(std::int32_t id) {
  const std::int32_t x = FloorDiv(id, kGridIdScale);
  return {x - 1, id - x * kGridIdScale - 1};
}

glm::vec3 TerritoryGen::LogicToXYZ(float x, float y) { return {x * state().tileLen, 0, y * state().tileLen}; }

float TerritoryGen::Turn(const glm::vec2& a, const glm::vec2& b, const glm::vec2& c) {
  return TurnDegrees(Heading(a, b), Heading(b, c));
}

void TerritoryGen::SetParams(float lineWidth, int /*texWidth*/, int /*texHeight*/, float tLen,
                             const glm::vec4& noActive, const glm::vec4& disConnect) {
  MapState& params = state();
  params.tileLen = tLen;
  // The width in tiles: 10 units on tiles of 30 give 1/3. It reads the tileLen stored just above,
  // so that line comes first, and tLen must not be 0.
  params.borderLen = lineWidth / params.tileLen;
  params.uvBorderWidth = lineWidth;
  params.uvOffset = params.uvOffset2 = 0;
  params.oneMinusUVOffset = params.oneMinusUVOffset2 = 1;
  params.noActiveColor = noActive;
  params.disconnectColor = disConnect;
}

void TerritoryGen::GenMesh(render::Mesh& mesh, const TerritoryLines& lines, float r, float g, float b) {
  const std::size_t segments = CheckedSegmentCount(lines);
  const MapState& params = state();
  const std::array<glm::u8vec4, kGroupCount> colors{ColorBytes(params.noActiveColor), ColorBytes({r, g, b, 1}),
                                                    ColorBytes(params.disconnectColor)};
  BorderArrays out(segments * kVerticesPerSegment);
  for (std::size_t group = 0; group < lines.size(); ++group) {
    for (const auto& outline : lines[group]) WriteOutline(params, outline, colors[group], out);
  }
  // The arrays are complete before the mesh is touched. Three empty groups pass the checks and
  // leave it with empty arrays.
  mesh.Clear();
  mesh.SetVertices(std::move(out.vertices));
  mesh.SetTriangles(std::move(out.triangles));
  mesh.SetUVs(0, std::move(out.uvs));
  mesh.SetColors32(out.colors);
}

void TerritoryGen::UpdateMeshColors(render::Mesh& mesh, float r, float g, float b) {
  std::vector<glm::vec4> colors = mesh.colors();
  // The groups are not told apart here, so inactive and disconnected strips change colour as well.
  for (glm::vec4& color : colors) color = {r, g, b, color.a};
  mesh.SetColors(std::move(colors));
}

}  // namespace ashen
