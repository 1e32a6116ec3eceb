// Border strips: grid ids, the turn rule, segment widths and texture widths, the vertices of an
// outline with a left and a right turn, recolouring, and the outlines GenMesh refuses.
#include <gtest/gtest.h>

#include <stdexcept>

#include "base/run_state.h"
#include "map/territory_gen.h"
#include "platform/render/mesh.h"

namespace ashen {
namespace {

// Both coordinates are shifted by one before they are packed, so tile (0, 0) has id 10001 and an
// id of 0 reads back as (-1, -1). Tile (1200, 37) gives 1201 * 10000 + 38 = 12010038.
std::int32_t Id(int x, int y) { return (x + 1) * 10000 + (y + 1); }

// Points are kept in the order given and nothing is added, so a caller closes an outline by
// repeating its first point at the end.
std::vector<std::int32_t> Outline(std::initializer_list<glm::ivec2> points) {
  std::vector<std::int32_t> ids;
  for (const glm::ivec2& p : points) ids.push_back(Id(p.x, p.y));
  return ids;
}

const std::vector<std::int32_t> kOneTile = Outline({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}});
// Counter-clockwise: left turns everywhere but at (1, 1), where it turns right.
const std::vector<std::int32_t> kLShape = Outline({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}, {0, 0}});

class TerritoryGenTest : public ::testing::Test {
 protected:
  // TerritoryGen is called through static methods that share state(), so each test holds a state
  // of its own and parameters set in one do not reach the next.
  RunStateOwner<MapState> state_;
  render::Mesh mesh_;
};

TEST_F(TerritoryGenTest, GridIdsAndWorldPoints) {
  EXPECT_EQ(TerritoryGen::GetXYById(10001), glm::ivec2(0, 0));
  EXPECT_EQ(TerritoryGen::GetXYById(Id(1200, 37)), glm::ivec2(1200, 37));
  EXPECT_EQ(TerritoryGen::GetXYById(0), glm::ivec2(-1, -1));
  // Logic y becomes world z, and a tile is 30 units wide: (2, 3) lands on x = 60, z = 90.
  EXPECT_EQ(TerritoryGen::LogicToXYZ(2, 3), glm::vec3(60, 0, 90));
}

TEST_F(TerritoryGenTest, TurnsOnTheGrid) {
  struct Case {
    glm::vec2 a, b, c;
    float degrees;
  };
  // Degrees count counter-clockwise from straight on: a left turn is 90, going back the way one
  // came is 180, and a right turn is 270 rather than -90. The later rows repeat these turns from
  // other headings, so the result must not depend on the direction of the first step.
  const Case cases[] = {
      {{0, 0}, {1, 0}, {2, 0}, 0},    {{0, 0}, {1, 0}, {1, 1}, 90},   {{0, 0}, {1, 0}, {0, 0}, 180},
      {{0, 0}, {1, 0}, {1, -1}, 270}, {{0, 1}, {0, 0}, {1, 0}, 90},   {{1, 1}, {0, 1}, {0, 2}, 270},
      {{0, 2}, {0, 1}, {0, 0}, 0},    {{1, 0}, {0, 0}, {1, 0}, 180},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(TerritoryGen::Turn(c.a, c.b, c.c), c.degrees, 1e-3f) << c.a.x << "," << c.a.y << " -> " << c.b.x << ","
                                                                     << c.b.y << " -> " << c.c.x << "," << c.c.y;
  }
}

TEST_F(TerritoryGenTest, OneTileSquareHasFourSegments) {
  // An edge makes six vertices and four triangles, so the four edges give 24 vertices and 4 * 12 =
  // 48 indices. Neighbouring edges share no vertices at a corner.
  TerritoryGen::GenMesh(mesh_, {{}, {kOneTile}, {}}, 1, 0, 0);
  EXPECT_EQ(mesh_.vertexCount(), 24);
  EXPECT_EQ(mesh_.triangles().size(), 48u);
  EXPECT_EQ(mesh_.uv().size(), 24u);
  const std::vector<int> first(mesh_.triangles().begin(), mesh_.triangles().begin() + 12);
  EXPECT_EQ(first, (std::vector<int>{0, 2, 1, 1, 2, 4, 1, 4, 3, 3, 4, 5}));
  // The second segment's indices begin at 6, just past the first segment's vertices.
  EXPECT_EQ(mesh_.triangles()[12], 6);
}

// The strip's half width h is the largest |offset| of a segment's vertices from its line, and
// b (the texture's u at the outer edge) the largest u.
TEST_F(TerritoryGenTest, WidthsFollowSegmentLengthAndParameters) {
  struct Case {
    const char* what;
    std::vector<std::int32_t> outline;
    bool setParams;
    float h;
    float b;
  };
  // The expected width is the segment's length or borderLen tiles, whichever is less: one tile
  // gives 30, two give 60, and three would give 90 but stop at 60. With borderLen at 1/3 the
  // two-tile edge gets 30 / 3 = 10.
  const Case cases[] = {
      {"one tile, defaults", Outline({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}), false, 30, 2},
      {"two tiles, defaults", Outline({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}), false, 60, 4},
      {"three tiles, capped by borderLen", Outline({{0, 0}, {3, 0}, {3, 3}, {0, 3}, {0, 0}}), false, 60, 4},
      {"SetParams(10, .., 30, ..)", Outline({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}), true, 10, 1},
  };
  for (const Case& c : cases) {
    // A new state for each case keeps the parameters of one row out of the others.
    RunStateOwner<MapState> fresh;
    if (c.setParams) {
      TerritoryGen::SetParams(10, 256, 32, 30, {0.5f, 0.5f, 0.5f, 1}, {1, 0, 0, 1});
      // The ratio is the first argument over the fourth, 10 / 30, so borderLen is measured in
      // tiles.
      EXPECT_FLOAT_EQ(TerritoryGen::state().borderLen, 1.0f / 3.0f) << c.what;
    }
    TerritoryGen::GenMesh(mesh_, {{c.outline}, {}, {}}, 1, 1, 1);
    // The first segment runs along z = 0; its strip lies on +z.
    float h = 0;
    float b = 0;
    for (std::size_t v = 0; v < 6; ++v) {
      h = std::max(h, std::abs(mesh_.vertices()[v].z));
      b = std::max(b, mesh_.uv()[v].x);
    }
    EXPECT_FLOAT_EQ(h, c.h) << c.what;
    EXPECT_FLOAT_EQ(b, c.b) << c.what;
  }
}

TEST_F(TerritoryGenTest, LShapedOutlineVerticesMatchTheCornerRules) {
  // At a left turn the far edge is pulled in by the strip's width. Segment 0 is 60 long and 60
  // wide with a left turn at both ends, so its far vertices cross over: vertex 2 is at x = 60 near
  // the start's share, and vertex 4 at x = 0.
  TerritoryGen::GenMesh(mesh_, {{}, {kLShape}, {}}, 0, 1, 0);
  ASSERT_EQ(mesh_.vertexCount(), 36);
  struct Expected {
    std::size_t vertex;
    float x, z, u, v;
  };
  // Segment 0, (0,0) -> (2,0): H = +60, both ends turn left.
  // Segment 2, (2,1) -> (1,1): H = -30, starts left, ends at the right turn.
  // Segment 3, (1,1) -> (1,2): H = -30, starts at the right turn, ends left.
  const Expected expected[] = {
      {0, 0, 0, 0, 0},    {1, 60, 0, 0, 0},   {2, 60, 60, 4, 0},  {3, 0, 0, 0, 1},    {4, 0, 60, 4, 1},
      {5, 60, 0, 0, 1},   {12, 60, 30, 0, 0}, {13, 30, 30, 0, 0}, {14, 30, 0, 2, 0},  {15, 30, 30, 0, 1},
      {16, 30, 0, 2, 1},  {17, 0, 0, 2, 1},   {18, 0, 0, 2, 0},   {19, 30, 30, 0, 0}, {20, 0, 30, 2, 0},
      {21, 30, 30, 0, 1}, {22, 0, 30, 2, 1},  {23, 30, 60, 0, 1},
  };
  // At the right turn the far edge runs on by the width instead. Segment 2 reaches from x = 30 to
  // x = 0 (vertex 17) and segment 3 starts back at z = 0 (vertex 18), so both strips meet at (0,
  // 0) and leave no gap.
  for (const Expected& e : expected) {
    const glm::vec3& position = mesh_.vertices()[e.vertex];
    EXPECT_EQ(position, glm::vec3(e.x, 0, e.z)) << "vertex " << e.vertex;
    EXPECT_EQ(mesh_.uv()[e.vertex], glm::vec2(e.u, e.v)) << "vertex " << e.vertex;
  }
}

TEST_F(TerritoryGenTest, GroupsTakeTheirColoursAndRecolouringKeepsAlpha) {
  TerritoryGen::SetParams(10, 0, 0, 30, {0.2f, 0.2f, 0.2f, 0.4f}, {1, 0, 0, 0.6f});
  // One square per group makes 3 * 24 = 72 vertices, so groups 0, 1 and 2 begin at vertices 0, 24
  // and 48. The outer groups take the colours from SetParams, the middle one the colour passed
  // here with full alpha.
  TerritoryGen::GenMesh(mesh_, {{kOneTile}, {kOneTile}, {kOneTile}}, 0, 0, 1);
  const auto before = mesh_.colors32();
  ASSERT_EQ(before.size(), 72u);
  // Channels are scaled by 255: 0.2 becomes 51 and 0.4 becomes 102.
  EXPECT_EQ(before[0], glm::u8vec4(51, 51, 51, 102));
  EXPECT_EQ(before[24], glm::u8vec4(0, 0, 255, 255));
  EXPECT_EQ(before[48], glm::u8vec4(255, 0, 0, 153));

  TerritoryGen::UpdateMeshColors(mesh_, 0, 1, 0);
  const auto after = mesh_.colors32();
  for (std::size_t v = 0; v < after.size(); ++v) {
    EXPECT_EQ(after[v], glm::u8vec4(0, 255, 0, before[v].a)) << "vertex " << v;
  }
}

TEST_F(TerritoryGenTest, RefusedOutlinesNameTheirPlaceAndLeaveTheMesh) {
  struct Case {
    const char* what;
    TerritoryLines lines;
    const char* named;
  };
  // The messages count groups from 0 but outlines from 1, so the second outline of the middle
  // group is "group 1, outline 2".
  const Case cases[] = {
      {"two groups", {{kOneTile}, {}}, "expected 3 groups"},
      {"four groups", {{}, {}, {}, {}}, "expected 3 groups"},
      {"one point", {{}, {kOneTile, {Id(0, 0)}}, {}}, "group 1, outline 2 has 1 points"},
      {"not closed", {{}, {}, {Outline({{0, 0}, {1, 0}, {1, 1}})}}, "group 2, outline 1 is not closed"},
      {"diagonal step", {{Outline({{0, 0}, {1, 1}, {0, 1}, {0, 0}})}, {}, {}}, "group 0, outline 1 steps diagonally"},
  };
  // A good mesh of 24 vertices goes in first, so a refused call that had cleared or refilled it
  // would show in the count.
  TerritoryGen::GenMesh(mesh_, {{}, {kOneTile}, {}}, 1, 0, 0);
  for (const Case& c : cases) {
    try {
      TerritoryGen::GenMesh(mesh_, c.lines, 1, 1, 1);
      ADD_FAILURE() << c.what << " was taken";
    } catch (const std::invalid_argument& refused) {
      EXPECT_NE(std::string(refused.what()).find(c.named), std::string::npos) << refused.what();
    }
    EXPECT_EQ(mesh_.vertexCount(), 24) << c.what;
  }
}

TEST_F(TerritoryGenTest, DegenerateOutlinesPassOn) {
  // A closed outline of one repeated point is a zero-length segment: a strip of no width.
  TerritoryGen::GenMesh(mesh_, {{{Id(3, 3), Id(3, 3)}}, {}, {}}, 1, 1, 1);
  EXPECT_EQ(mesh_.vertexCount(), 6);
  // Three empty groups are accepted, and they empty the mesh the call before had filled.
  TerritoryGen::GenMesh(mesh_, {{}, {}, {}}, 1, 1, 1);
  EXPECT_EQ(mesh_.vertexCount(), 0);
}

}  // namespace
}  // namespace ashen
