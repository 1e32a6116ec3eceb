// Whether an object's renderer is on screen, as the frame before found it.
#include <gtest/gtest.h>

#include <memory>

#include "camera/renderer_visible_checker.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/frame_renderer.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/shader.h"

namespace ashen {
namespace {

// Moves one object into the camera's view, out of it and back in, reusing the same scene, so each
// step also checks that the previous step's answer was replaced.
TEST(RendererVisibleChecker, FollowsWhetherAnyCameraDrewTheRenderer) {
  engine::Engine engine;
  render::FrameRenderer frames;
  auto cameraObject = engine::GameObject::Create("Camera");
  // Stands back along z so that the mesh, which stays at z 0, lies in front of the camera.
  cameraObject->transform().localPosition = {0, 0, -10};
  auto* camera = cameraObject->AddComponent<render::Camera>();
  camera->orthographic = true;
  auto object = engine::GameObject::Create("Building");
  auto mesh = std::make_shared<render::Mesh>("square");
  mesh->SetVertices({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}});
  mesh->SetTriangles({0, 1, 2});
  object->AddComponent<render::MeshFilter>()->mesh = mesh;
  object->AddComponent<render::MeshRenderer>()->SetSharedMaterial(
      std::make_shared<render::Material>(render::Shader::Find("Unlit/Color")));
  auto* checker = object->AddComponent<RendererVisibleChecker>();

  const struct {
    // The mesh spans x -1 to 1, so at 0.5 it covers -0.5 to 1.5 and still crosses the camera's
    // axis.
    float x;
    bool visible;
  } kSteps[] = {{0.0f, true}, {500.0f, false}, {0.5f, true}};
  for (const auto& step : kSteps) {
    object->transform().localPosition = {step.x, 0, 0};
    // Rendering comes before the engine's frame, because the checker reports what the last
    // rendered frame drew.
    frames.RenderFrame();
    engine.RunFrames(1);
    EXPECT_EQ(checker->visible, step.visible) << "at x " << step.x;
  }
}

}  // namespace
}  // namespace ashen
