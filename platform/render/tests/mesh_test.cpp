// Meshes on the CPU: arrays as set, bounds, and the refusals that keep a draw in range.
#include <gtest/gtest.h>

#include "platform/render/mesh.h"
#include "tests/support/log_capture.h"

namespace ashen::render {
namespace {

// Checks the arrays, bounds and refusals of a mesh without needing to draw it. Quad fills a mesh
// with four vertices and two triangles, and the tests change it from there. Tests that count log
// lines start their capture after this setup.
Mesh& Quad(Mesh& mesh) {
  mesh.SetVertices({{-1, -2, 0}, {3, -2, 0}, {3, 4, 1}, {-1, 4, 1}});
  EXPECT_TRUE(mesh.SetTriangles({0, 1, 2, 0, 2, 3}));
  return mesh;
}

TEST(Mesh, BoundsFollowTheVertices) {
  Mesh mesh("quad");
  Quad(mesh);
  // The corners run from (-1, -2, 0) to (3, 4, 1); the centre is half their sum and the extents
  // half their difference.
  EXPECT_EQ(mesh.bounds().center, glm::vec3(1, 1, 0.5f));
  EXPECT_EQ(mesh.bounds().extents, glm::vec3(2, 3, 0.5f));
  mesh.Clear();
  EXPECT_EQ(mesh.bounds(), Bounds{});
  EXPECT_TRUE(mesh.vertices().empty());
  EXPECT_TRUE(mesh.triangles().empty());
}

TEST(Mesh, ColoursReadBackInBothForms) {
  Mesh mesh("quad");
  Quad(mesh);
  EXPECT_EQ(mesh.colors(), std::vector<glm::vec4>(4, glm::vec4(1.0f))) << "white until set";
  ASSERT_TRUE(mesh.SetColors({{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 0.5f}, {0, 0, 0, 0}}));
  // Alpha 0.5 * 255 = 127.5 must round to 128; cutting it off would give 127.
  EXPECT_EQ(mesh.colors32()[2], glm::u8vec4(0, 0, 255, 128));
  ASSERT_TRUE(mesh.SetColors32({{255, 0, 0, 255}, {0, 51, 0, 255}, {0, 0, 0, 0}, {1, 2, 3, 4}}));
  // 51 / 255 = 0.2.
  EXPECT_EQ(mesh.colors()[1], glm::vec4(0, 0.2f, 0, 1));
  EXPECT_EQ(mesh.colors32()[3], glm::u8vec4(1, 2, 3, 4));
}

TEST(Mesh, UvSetsAreKeptApart) {
  Mesh mesh("quad");
  Quad(mesh);
  const std::vector<glm::vec2> uv{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const std::vector<glm::vec2> uv3{{5, 5}, {6, 5}, {6, 6}, {5, 6}};
  EXPECT_TRUE(mesh.SetUVs(0, uv));
  // Sets are numbered from 0, so set 2 is read by uv3() and uv2() stays empty.
  EXPECT_TRUE(mesh.SetUVs(2, uv3));
  EXPECT_EQ(mesh.uv(), uv);
  EXPECT_TRUE(mesh.uv2().empty());
  EXPECT_EQ(mesh.uv3(), uv3);
}

TEST(Mesh, OutOfRangeAndMisSizedInputIsRefusedWithOneLineAndTheOldDataKept) {
  Mesh mesh("quad");
  Quad(mesh);
  const std::vector<int> before = mesh.triangles();
  ::ashen::testing::LogCapture log;
  // Four vertices allow indices 0 to 3. The other refusals are a count that is not a multiple of
  // three, arrays of one entry for four vertices, and a UV set number past the last, even with no
  // data.
  EXPECT_FALSE(mesh.SetTriangles({0, 1, 4}));
  EXPECT_FALSE(mesh.SetTriangles({0, -1, 2}));
  EXPECT_FALSE(mesh.SetTriangles({0, 1}));
  EXPECT_FALSE(mesh.SetUVs(0, {{0, 0}}));
  EXPECT_FALSE(mesh.SetUVs(3, {}));
  EXPECT_FALSE(mesh.SetColors({{1, 1, 1, 1}}));
  EXPECT_EQ(log.errors().size(), 6u);
  EXPECT_EQ(log.errors()[0], "Mesh quad refused triangles: index 4 out of range of 4 vertices");
  EXPECT_EQ(mesh.triangles(), before);
}

TEST(Mesh, ShrinkingTheVerticesUnderTheTrianglesStopsTheDraw) {
  Mesh mesh("quad");
  Quad(mesh);
  // The triangles still name vertex 3, which is now gone, so the check has to happen again at the
  // draw.
  mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  ::ashen::testing::LogCapture log;
  EXPECT_FALSE(mesh.Draw());
  if (!log.errors().empty()) {  // with a render context the refusal is logged once
    EXPECT_EQ(log.errors().size(), 1u);
    // The second draw is refused as well, but adds no line.
    EXPECT_FALSE(mesh.Draw());
    EXPECT_EQ(log.errors().size(), 1u);
  }
}

}  // namespace
}  // namespace ashen::render
