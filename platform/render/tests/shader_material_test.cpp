// Shader asset text, shader lookup, property ids and the property sheets of materials, property
// blocks and globals.
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/render/material.h"
#include "platform/render/property_sheet.h"
#include "platform/render/shader.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"
#include "tests/support/log_capture.h"

namespace ashen::render {
namespace {

// First sets every state the tests look at and Second sets none, so Second shows the defaults. The
// `#define` starts with the same sign as the asset's own directives but belongs to the GLSL
// source.
constexpr std::string_view kTwoPasses = R"(// a comment before any directive
#queue transparent
#pass First
#blend additive
#zwrite off
#vertex
void main() { gl_Position = ac_ObjectToClip(a_position); }
#fragment
#define RED vec4(1.0, 0.0, 0.0, 1.0)
void main() { ac_FragColor = RED; }
#pass Second
#vertex
void main() { gl_Position = ac_ObjectToClip(a_position); }
#fragment
void main() { ac_FragColor = vec4(1.0); }
)";

TEST(ShaderText, PassesCarryTheirStateAndTheirOwnSource) {
  const auto shader = Shader::Parse("Test/TwoPasses", kTwoPasses);
  ASSERT_NE(shader, nullptr);
  EXPECT_TRUE(shader->transparent());
  ASSERT_EQ(shader->passCount(), 2);
  EXPECT_EQ(shader->passes()[0].blend, BlendMode::Additive);
  EXPECT_FALSE(shader->passes()[0].zWrite);
  EXPECT_NE(shader->passes()[0].fragmentSource.find("#define RED"), std::string::npos) << "GLSL directives kept";
  // Second names no blend and no zwrite: it gets the defaults, Off and on, and not the additive
  // and off that First set before it.
  EXPECT_EQ(shader->passes()[1].blend, BlendMode::Off);
  EXPECT_TRUE(shader->passes()[1].zWrite);
  EXPECT_EQ(shader->FindPass("Second"), 1);
  EXPECT_EQ(shader->FindPass("Third"), -1);
}

TEST(ShaderText, MalformedTextIsRefusedWithOneLineNamingTheFault) {
  struct Case {
    std::string_view text;
    std::string_view reason;
  };
  const Case cases[] = {
      {"", "no #pass"},
      {"#pass A\n#vertex\nvoid main() {}\n", "pass A lacks a stage"},
      {"void main() {}\n", "line 1: source outside a stage"},
      {"#pass A\n#blend sometimes\n", "line 2: unknown blend sometimes"},
      {"#pass A\n#zwrite maybe\n", "line 2: #zwrite takes on or off"},
      {"#pass A\n#queue opaque\n", "line 2: #queue after a pass"},
      {"#queue overlay\n", "line 1: unknown queue overlay"},
      {"#vertex\n", "line 1: stage outside a pass"},
  };
  for (const Case& c : cases) {
    ::ashen::testing::LogCapture log;
    EXPECT_EQ(Shader::Parse("Bad", c.text), nullptr) << c.text;
    // Asserted and not just expected, because the next check indexes the first error and would
    // read outside an empty list. The capture is new on each turn, so the count belongs to this
    // case alone.
    ASSERT_EQ(log.errors().size(), 1u) << c.text;
    EXPECT_EQ(log.errors()[0], "Shader Bad refused: " + std::string(c.reason));
  }
}

TEST(ShaderLookup, FindsBuiltInsAndRegisteredShadersWhileTheyLive) {
  EXPECT_NE(Shader::Find("Sprites/Default"), nullptr);
  // Both lookups must give the same object: the material tests compare shaders by pointer.
  EXPECT_EQ(Shader::Find("Sprites/Default"), Shader::Find("Sprites/Default"));
  auto registered = Shader::Parse("Bundle/Fog", kTwoPasses);
  Shader::Register(registered);
  EXPECT_EQ(Shader::Find("Bundle/Fog"), registered);
  // Drops the test's own reference. The lookup below must then fail, which it can only do if
  // registering a shader does not keep it alive.
  registered.reset();
  ::ashen::testing::LogCapture log;
  EXPECT_EQ(Shader::Find("Bundle/Fog"), nullptr);
  EXPECT_EQ(log.errors(), std::vector<std::string>{"Shader not found: Bundle/Fog"});
}

TEST(PropertyIds, OneNumberPerNameForTheProcess) {
  const int color = PropertyToID("_Color");
  // Ids are compared with one another and not with fixed numbers, since which number a name gets
  // may depend on the names used earlier in the process.
  EXPECT_EQ(PropertyToID("_Color"), color);
  EXPECT_NE(PropertyToID("_MainTex"), color);
  EXPECT_EQ(PropertyName(color), "_Color");
}

TEST(PropertySheets, ValuesReadBackByNameAndIdWithNeutralDefaults) {
  PropertySheet sheet;
  sheet.SetFloat("_Alpha", 0.5f);
  // Set by id here and read by name below, while `_Alpha` goes the other way, so both routes must
  // reach the same entry.
  sheet.SetInt(PropertyToID("_Mode"), 3);
  sheet.SetColor("_Color", {1, 0, 0, 1});
  EXPECT_EQ(sheet.GetFloat(PropertyToID("_Alpha")), 0.5f);
  EXPECT_EQ(sheet.GetInt("_Alpha"), 0) << "float to int truncates";
  EXPECT_EQ(sheet.GetFloat("_Mode"), 3.0f);
  EXPECT_EQ(sheet.GetVector("_Color"), glm::vec4(1, 0, 0, 1));
  // `_Color` holds a vector, and reading it as a float gives 0 and not its first component, 1.
  // Only float and int convert into each other, as `_Alpha` and `_Mode` show above.
  EXPECT_EQ(sheet.GetFloat("_Color"), 0.0f) << "another kind reads as neutral";
  EXPECT_EQ(sheet.GetVector("_Unset"), glm::vec4(0.0f));
  EXPECT_EQ(sheet.GetTexture("_MainTex"), nullptr);
}

TEST(PropertySheets, TextureScaleAndOffsetShareTheStVector) {
  PropertySheet sheet;
  // An unset scale reads as 1, unlike a plain unset vector, which reads as 0: a scale of 0 would
  // shrink the whole texture to one point.
  EXPECT_EQ(sheet.GetTextureScale("_MainTex"), glm::vec2(1.0f));
  sheet.SetTextureOffset("_MainTex", {0.25f, 0.5f});
  sheet.SetTextureScale("_MainTex", {2.0f, 3.0f});
  // The scale lies in x and y, the offset in z and w. The offset was set first, so this also
  // checks that setting the scale leaves the other half of the vector alone.
  EXPECT_EQ(sheet.GetVector("_MainTex_ST"), glm::vec4(2.0f, 3.0f, 0.25f, 0.5f));
  EXPECT_EQ(sheet.GetTextureOffset("_MainTex"), glm::vec2(0.25f, 0.5f));
}

TEST(Materials, BundleDefinitionSeedsThePropertiesAndNamesTheShader) {
  MaterialDefinition definition;
  definition.shaderName = "UI/Default";
  definition.floats["_Cutoff"] = 0.5f;
  definition.vectors["_Color"] = {0, 1, 0, 1};
  Material material("Crest", definition);
  EXPECT_EQ(material.GetFloat("_Cutoff"), 0.5f);
  EXPECT_EQ(material.GetColor("_Color"), glm::vec4(0, 1, 0, 1));
  // The definition carries only the shader's name; the material turns it into the same shared
  // object that a lookup by that name gives.
  EXPECT_EQ(material.shader(), Shader::Find("UI/Default"));
  EXPECT_EQ(material.definition(), definition) << "the definition stays as read";
}

TEST(Materials, AnUnknownShaderFallsBackToTheErrorShader) {
  ::ashen::testing::LogCapture log;
  MaterialDefinition definition;
  definition.shaderName = "Missing/Shader";
  Material material("m", definition);
  // The material still gets a shader that can be drawn with, and the single error line shows that
  // the fallback itself logs nothing more.
  EXPECT_EQ(material.shader(), Shader::Error());
  EXPECT_EQ(log.errors().size(), 1u);
}

TEST(Renderers, PropertyBlocksAndOwnMaterialsTouchOneRendererOnly) {
  engine::Engine engine;
  auto a = engine::GameObject::Create("a");
  auto b = engine::GameObject::Create("b");
  auto* first = a->AddComponent<SpriteRenderer>();
  auto* second = b->AddComponent<SpriteRenderer>();
  EXPECT_EQ(first->sharedMaterial(), second->sharedMaterial()) << "sprites share one default material";

  MaterialPropertyBlock block;
  block.SetColor("_Color", {1, 0, 0, 1});
  first->SetPropertyBlock(block);
  block.SetColor("_Color", {0, 0, 1, 1});  // the renderer kept a copy
  MaterialPropertyBlock readBack;
  // Fills a block the caller owns, so the check sees what the renderer stored and not the block
  // edited above.
  first->GetPropertyBlock(readBack);
  EXPECT_EQ(readBack.GetColor("_Color"), glm::vec4(1, 0, 0, 1));
  EXPECT_FALSE(second->HasPropertyBlock());

  // Asking for `material()` gives this renderer its own copy, and from then on `sharedMaterial()`
  // returns that copy too. `_Own` is set on the copy, so the default material that `second` still
  // uses must not have it.
  first->material()->SetFloat("_Own", 1.0f);
  EXPECT_NE(first->sharedMaterial(), second->sharedMaterial());
  EXPECT_FALSE(second->sharedMaterial()->HasProperty("_Own"));
  EXPECT_EQ(first->material(), first->sharedMaterial()) << "the copy is made once";
}

TEST(GlobalProperties, AreSharedByEveryone) {
  GlobalShaderProperties().SetFloat("_FogTime", 2.0f);
  EXPECT_EQ(GlobalShaderProperties().GetFloat("_FogTime"), 2.0f);
  // The globals outlive the test, so `_FogTime` would otherwise still be set for later tests in
  // the same process.
  GlobalShaderProperties().Clear();
}

}  // namespace
}  // namespace ashen::render
