// Every object type written by the packer's encoders comes back equal through the reader.
#include <gtest/gtest.h>

#include "platform/bundle/bundle_system.h"
#include "platform/bundle/bundle_writer.h"
#include "platform/bundle/codecs/audio_clip_codec.h"
#include "platform/bundle/codecs/bundle_manifest_codec.h"
#include "platform/bundle/codecs/material_codec.h"
#include "platform/bundle/codecs/scene_object_template_codec.h"
#include "platform/bundle/codecs/shader_variant_collection_codec.h"
#include "platform/bundle/codecs/skeleton_data_codec.h"
#include "platform/bundle/codecs/sprite_atlas_codec.h"
#include "platform/bundle/codecs/sprite_codec.h"
#include "platform/bundle/codecs/texture_codec.h"
#include "platform/bundle/tests/bundle_test_support.h"
#include "platform/bundle/text_asset.h"
#include "platform/render/font.h"
#include "platform/render/shader.h"
#include "tests/support/log_capture.h"

namespace ashen::bundle {
namespace {

using audio::AudioClip;
using audio::AudioFormat;
using audio::SampleFormat;
using render::Font;
using render::Material;
using render::MaterialDefinition;
using render::ShaderVariant;
using render::ShaderVariantCollection;
using render::SkeletonData;
using render::SkeletonDefinition;
using render::Sprite;
using render::SpriteAtlas;
using render::SpriteDefinition;
using render::Texture;
using render::TextureFormat;
using ashen::testing::LogCapture;

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

std::vector<std::uint8_t> Gradient(int width, int height, int channels) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height * channels));
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7);
  return pixels;
}

class BundleObjects : public ::testing::Test {
 protected:
  std::shared_ptr<Bundle> Open() {
    auto bundle = system_.OpenFromMemory(writer_.Finish());
    EXPECT_TRUE(bundle);
    return bundle;
  }

  LogCapture log_;
  BundleWriter writer_;
  BundleSystem system_;
};

TEST_F(BundleObjects, TextAndFontKeepTheirBytes) {
  const std::vector<std::uint8_t> fontFile = {0, 1, 0, 0, 0xFF, 0x7F};
  ASSERT_TRUE(writer_.Add("bundle", ObjectType::TextAsset, Bytes(R"([{"Dir":"ui"}])")));
  ASSERT_TRUE(writer_.Add("main", ObjectType::Font, fontFile));
  auto bundle = Open();

  const auto text = bundle->LoadObject<TextAsset>("bundle");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text(), R"([{"Dir":"ui"}])");
  EXPECT_EQ(bundle->LoadObject<Font>("main")->fileBytes(), fontFile);
  EXPECT_TRUE(log_.errors().empty());
}

TEST_F(BundleObjects, AShaderIsFoundByItsOwnNameWhileLoaded) {
  ASSERT_TRUE(writer_.Add("Shaders/Fog.shader", ObjectType::Shader, Bytes(R"(#shader Map/Fog
#queue transparent
#pass Default
#vertex
void main() { gl_Position = ac_ObjectToClip(a_position); }
#fragment
void main() { ac_FragColor = vec4(0.5); }
)")));
  auto bundle = Open();
  auto shader = bundle->LoadObject<render::Shader>("Shaders/Fog.shader");
  ASSERT_TRUE(shader);
  EXPECT_EQ(shader->name(), "Map/Fog");
  EXPECT_TRUE(shader->transparent());
  EXPECT_EQ(render::Shader::Find("Map/Fog"), shader);
  EXPECT_TRUE(log_.errors().empty());
}

TEST_F(BundleObjects, TexturesFromRawPixelsPngAndJpeg) {
  const auto rgba = Gradient(4, 3, 4);
  const auto grey = Gradient(5, 2, 1);
  const auto rgb = Gradient(8, 8, 3);
  ASSERT_TRUE(writer_.Add("raw", ObjectType::Texture, TextureCodec::EncodeRaw(4, 3, TextureFormat::RGBA32, rgba)));
  ASSERT_TRUE(writer_.Add("mask", ObjectType::Texture, TextureCodec::EncodeRaw(5, 2, TextureFormat::R8, grey)));
  ASSERT_TRUE(
      writer_.Add("png", ObjectType::Texture, TextureCodec::EncodeImageFile(testing::EncodePng(4, 3, 4, rgba))));
  ASSERT_TRUE(writer_.Add("jpeg", ObjectType::Texture, TextureCodec::EncodeImageFile(testing::EncodeJpeg(8, 8, rgb))));
  auto bundle = Open();

  const auto raw = bundle->LoadObject<Texture>("raw");
  EXPECT_EQ(raw->width(), 4);
  EXPECT_EQ(raw->height(), 3);
  EXPECT_EQ(raw->format(), TextureFormat::RGBA32);
  EXPECT_EQ(raw->pixels(), rgba);
  const auto mask = bundle->LoadObject<Texture>("mask");
  EXPECT_EQ(mask->format(), TextureFormat::R8);
  EXPECT_EQ(mask->pixels(), grey);
  EXPECT_EQ(bundle->LoadObject<Texture>("png")->pixels(), rgba);  // PNG is lossless
  const auto jpeg = bundle->LoadObject<Texture>("jpeg");
  EXPECT_EQ(jpeg->width(), 8);
  EXPECT_EQ(jpeg->format(), TextureFormat::RGBA32);
  EXPECT_EQ(jpeg->pixels().size(), 8u * 8u * 4u);
  EXPECT_EQ(jpeg->pixels()[3], 255);  // opaque alpha added to the RGB file
}

TEST_F(BundleObjects, SpritesAndAtlasesPointIntoTheirTexture) {
  ASSERT_TRUE(writer_.Add("atlas0", ObjectType::Texture,
                          TextureCodec::EncodeRaw(64, 32, TextureFormat::RGBA32, Gradient(64, 32, 4))));
  const SpriteDefinition button{"atlas0", {0, 0, 32, 16}, {4, 4, 4, 4}, {0.5f, 0.0f}};
  const SpriteDefinition icon{"atlas0", {32, 0, 32, 32}, {}, {0.5f, 0.5f}};
  ASSERT_TRUE(writer_.Add("btn", ObjectType::Sprite, SpriteCodec::Encode(button)));
  ASSERT_TRUE(
      writer_.Add("common", ObjectType::SpriteAtlas, SpriteAtlasCodec::Encode({{"btn", button}, {"icon", icon}})));
  auto bundle = Open();

  const auto sprite = bundle->LoadObject<Sprite>("btn");
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->rect(), button.rect);
  EXPECT_EQ(sprite->border(), button.border);
  EXPECT_EQ(sprite->pivot(), button.pivot);
  EXPECT_EQ(sprite->texture(), bundle->LoadObject<Texture>("atlas0"));

  const auto atlas = bundle->LoadObject<SpriteAtlas>("common");
  ASSERT_TRUE(atlas);
  EXPECT_EQ(atlas->sprites().size(), 2u);
  ASSERT_TRUE(atlas->GetSprite("icon"));
  EXPECT_EQ(atlas->GetSprite("icon")->rect(), icon.rect);
  EXPECT_EQ(atlas->GetSprite("icon")->texture(), sprite->texture());
  EXPECT_FALSE(atlas->GetSprite("missing"));
}

TEST_F(BundleObjects, SceneObjectTemplateKeepsTheHierarchyAsData) {
  TemplateNode root;
  root.name = "Window";
  root.position = {1, 2, 3};
  root.rotation = glm::quat(0.5f, 0.5f, 0.5f, 0.5f);
  root.scale = {2, 2, 1};
  root.components.push_back({"Canvas", {{"sortingOrder", 5}}});
  TemplateNode child;
  child.name = "Close";
  child.active = false;
  child.components.push_back({"Button", {{"label", "关闭"}}});
  root.children.push_back(child);
  ASSERT_TRUE(writer_.Add("window", ObjectType::SceneObjectTemplate, SceneObjectTemplateCodec::Encode(root)));

  const auto loaded = Open()->LoadObject<SceneObjectTemplate>("window");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->root(), root);
}

TEST_F(BundleObjects, MaterialSkeletonShaderVariantsAndAudio) {
  const MaterialDefinition material{"UI/Default", {{"_Cutoff", 0.5f}}, {{"_Color", {1, 0.5f, 0, 1}}},
                                    {{"_MainTex", "atlas0"}}};
  const SkeletonDefinition skeleton{{-50, 0, 100, 180}, {"idle", "attack"}, {{"bones", 3}}};
  const std::vector<ShaderVariant> variants = {{"Standard", {"FOG_LINEAR", "SHADOWS"}}, {"UI/Default", {}}};
  const AudioFormat stereo{SampleFormat::Pcm, 2, 22050, 16};
  const std::vector<std::uint8_t> samples = {1, 2, 3, 4, 5, 6, 7, 8};  // two frames
  ASSERT_TRUE(writer_.Add("mat", ObjectType::Material, MaterialCodec::Encode(material)));
  ASSERT_TRUE(writer_.Add("hero", ObjectType::SkeletonData, SkeletonDataCodec::Encode(skeleton)));
  ASSERT_TRUE(writer_.Add("warm", ObjectType::ShaderVariantCollection, ShaderVariantCollectionCodec::Encode(variants)));
  ASSERT_TRUE(writer_.Add("click", ObjectType::AudioClip, AudioClipCodec::EncodeWav(stereo, samples)));
  auto bundle = Open();

  EXPECT_EQ(bundle->LoadObject<Material>("mat")->definition(), material);
  const auto hero = bundle->LoadObject<SkeletonData>("hero");
  EXPECT_EQ(hero->bounds(), skeleton.bounds);
  EXPECT_TRUE(hero->HasAnimation("attack"));
  EXPECT_EQ(hero->runtimeData(), skeleton.runtimeData);
  EXPECT_EQ(bundle->LoadObject<ShaderVariantCollection>("warm")->variants(), variants);
  const auto click = bundle->LoadObject<AudioClip>("click");
  EXPECT_EQ(click->format(), stereo);
  EXPECT_EQ(click->frameCount(), 2u);
  EXPECT_EQ(click->sampleData(), samples);
}

TEST_F(BundleObjects, AMaterialTakesTheTexturesItsBundleHolds) {
  const MaterialDefinition definition{"UI/Default", {}, {}, {{"_MainTex", "atlas0"}, {"_Mask", "elsewhere"}}};
  ASSERT_TRUE(
      writer_.Add("atlas0", ObjectType::Texture, TextureCodec::EncodeRaw(2, 2, TextureFormat::R8, Gradient(2, 2, 1))));
  ASSERT_TRUE(writer_.Add("mat", ObjectType::Material, MaterialCodec::Encode(definition)));
  auto bundle = Open();
  const auto material = bundle->LoadObject<Material>("mat");
  ASSERT_TRUE(material);
  EXPECT_EQ(material->GetTexture("_MainTex"), bundle->LoadObject<Texture>("atlas0"));
  EXPECT_EQ(material->GetTexture("_Mask"), nullptr) << "a texture of another bundle stays a name";
  EXPECT_TRUE(log_.errors().empty());
}

TEST_F(BundleObjects, ManifestListsEveryBundleWithItsDependencies) {
  const BundleManifest::DependencyMap graph = {{"ui/main_fui", {"ui/main_atlas"}}, {"ui/main_atlas", {}}};
  ASSERT_TRUE(writer_.Add("AssetBundleManifest", ObjectType::Manifest, BundleManifestCodec::Encode(graph)));
  const auto manifest = Open()->LoadObject<BundleManifest>("AssetBundleManifest");
  ASSERT_TRUE(manifest);
  EXPECT_EQ(manifest->GetAllBundles(), (std::vector<std::string>{"ui/main_atlas", "ui/main_fui"}));
  EXPECT_EQ(manifest->GetDirectDependencies("ui/main_fui"), (std::vector<std::string>{"ui/main_atlas"}));
}

TEST_F(BundleObjects, WavExtrasAreSkippedAndPartialFramesDropped) {
  const AudioFormat mono{SampleFormat::Float, 1, 48000, 32};
  auto wav = AudioClipCodec::EncodeWav(mono, std::vector<std::uint8_t>(10, 9));  // 2.5 frames of 4 bytes
  const std::vector<std::uint8_t> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  wav.insert(wav.begin() + 12, list.begin(), list.end());  // an odd-sized chunk before "fmt "
  ASSERT_TRUE(writer_.Add("beep", ObjectType::AudioClip, wav));
  const auto clip = Open()->LoadObject<AudioClip>("beep");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->format(), mono);
  EXPECT_EQ(clip->frameCount(), 2u);
  EXPECT_EQ(clip->sampleData().size(), 8u);
}

TEST_F(BundleObjects, ANameMayServeOneObjectPerType) {
  ASSERT_TRUE(
      writer_.Add("icon", ObjectType::Texture, TextureCodec::EncodeRaw(2, 2, TextureFormat::R8, Gradient(2, 2, 1))));
  ASSERT_TRUE(writer_.Add("icon", ObjectType::Sprite, SpriteCodec::Encode({"icon", {0, 0, 2, 2}, {}, {0.5f, 0.5f}})));
  EXPECT_FALSE(writer_.Add("icon", ObjectType::Sprite, {}));
  EXPECT_FALSE(writer_.Add("", ObjectType::TextAsset, {}));
  EXPECT_FALSE(writer_.Add(std::string(kMaxNameLength + 1, 'n'), ObjectType::TextAsset, {}));
  EXPECT_EQ(log_.errors().size(), 3u);
  auto bundle = Open();

  EXPECT_TRUE(bundle->LoadObject<Texture>("icon"));
  EXPECT_TRUE(bundle->LoadObject<Sprite>("icon"));
  EXPECT_FALSE(bundle->LoadObject<Font>("icon"));
  EXPECT_EQ(bundle->LoadAllObjects().size(), 2u);
}

}  // namespace
}  // namespace ashen::bundle
