// Bundles and payloads that do not follow the format: each gives a logged error and no bundle
// (or no object), never a crash or a read outside the bytes given.
#include <gtest/gtest.h>

#include "platform/bundle/bundle_system.h"
#include "platform/bundle/bundle_writer.h"
#include "platform/bundle/codecs/audio_clip_codec.h"
#include "platform/bundle/codecs/scene_object_template_codec.h"
#include "platform/bundle/codecs/texture_codec.h"
#include "platform/bundle/memory_byte_source.h"
#include "platform/bundle/tests/bundle_test_support.h"
#include "platform/bundle/text_asset.h"
#include "tests/support/log_capture.h"

namespace ashen::bundle {
namespace {

using audio::SampleFormat;
using render::TextureFormat;
using ashen::testing::LogCapture;
using Bytes = std::vector<std::uint8_t>;

// Field positions of a bundle whose first table entry is the object "obj".
constexpr std::size_t kVersionAt = 4;
constexpr std::size_t kCountAt = 8;
constexpr std::size_t kTableSizeAt = 12;
constexpr std::size_t kDataSizeAt = 16;
constexpr std::size_t kTypeAt = 24;
constexpr std::size_t kNameLengthAt = 26;
constexpr std::size_t kOffsetAt = 28;
constexpr std::size_t kSizeAt = 36;
constexpr std::size_t kSecondNameAt = 24 + 2 * 23 - 3;  // both names have three letters

Bytes ValidBundle() {
  BundleWriter writer;
  writer.Add("obj", ObjectType::TextAsset, {'h', 'e', 'l', 'l', 'o'});
  writer.Add("two", ObjectType::TextAsset, {'2'});
  return writer.Finish();
}

template <typename T>
Bytes With(Bytes bytes, std::size_t at, T value) {
  for (std::size_t i = 0; i < sizeof value; ++i) {
    bytes.at(at + i) = static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i));
  }
  return bytes;
}

TEST(BundleCorrupt, EveryTruncationIsRefused) {
  LogCapture log;
  BundleSystem system;
  const Bytes whole = ValidBundle();
  for (std::size_t length = 0; length < whole.size(); length += 3) {
    SCOPED_TRACE(length);
    log.clear();
    EXPECT_FALSE(system.OpenFromMemory(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length))));
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("Bundle open failed: memory: truncated"), std::string::npos) << log.errors()[0];
  }
  EXPECT_TRUE(system.OpenFromMemory(whole));
}

TEST(BundleCorrupt, DamagedHeadersAndTablesAreRefused) {
  struct Case {
    const char* what;
    Bytes bytes;
    const char* reason;
  };
  const Bytes valid = ValidBundle();
  const Case cases[] = {
      {"bad magic", With<std::uint8_t>(valid, 0, 'X'), "bad magic"},
      {"bad version", With<std::uint16_t>(valid, kVersionAt, 2), "unsupported format version 2"},
      {"huge count", With<std::uint32_t>(valid, kCountAt, 0xFFFFFFFF), "does not fit the table"},
      {"count too small", With<std::uint32_t>(valid, kCountAt, 1), "stray bytes"},
      {"count too large", With<std::uint32_t>(valid, kCountAt, 3), "does not fit the table"},
      {"huge table", With<std::uint32_t>(valid, kTableSizeAt, 0xFFFFFFF0), "truncated"},
      {"huge data", With<std::uint64_t>(valid, kDataSizeAt, ~std::uint64_t{0}), "truncated"},
      {"data overflow", With<std::uint64_t>(valid, kDataSizeAt, ~std::uint64_t{0} - 8), "truncated"},
      {"offset out of range", With<std::uint64_t>(valid, kOffsetAt, 1000), "outside the data section"},
      {"size out of range", With<std::uint64_t>(valid, kSizeAt, 7), "outside the data section"},
      {"offset plus size wraps", With<std::uint64_t>(With<std::uint64_t>(valid, kSizeAt, 2), kOffsetAt, ~std::uint64_t{0}),
       "outside the data section"},
      {"unknown type", With<std::uint16_t>(valid, kTypeAt, 999), "unknown object type 999"},
      {"empty name", With<std::uint16_t>(valid, kNameLengthAt, 0), "empty name"},
      {"name past the table", With<std::uint16_t>(valid, kNameLengthAt, 0xFFFF), "needs"},
      {"same name twice", With<std::uint8_t>(With<std::uint8_t>(With<std::uint8_t>(valid, kSecondNameAt, 'o'), kSecondNameAt + 1, 'b'),
                                            kSecondNameAt + 2, 'j'),
       "appears twice"},
  };
  LogCapture log;
  BundleSystem system;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    EXPECT_FALSE(system.OpenFromMemory(c.bytes));
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find(c.reason), std::string::npos) << log.errors()[0];
  }
  EXPECT_TRUE(system.GetAllLoadedBundles().empty());
}

TEST(BundleCorrupt, DamagedPayloadsFailOnlyTheirObject) {
  struct Case {
    ObjectType type;
    Bytes payload;
    const char* reason;
  };
  auto text = [](std::string_view json) { return Bytes(json.begin(), json.end()); };
  std::string deep = R"({"root":)";
  for (int i = 0; i < SceneObjectTemplateCodec::kMaxDepth; ++i) deep += R"({"name":"n","children":[)";
  deep += R"({"name":"leaf"})";
  for (int i = 0; i < SceneObjectTemplateCodec::kMaxDepth; ++i) deep += "]}";
  deep += "}";
  auto wav = AudioClipCodec::EncodeWav({SampleFormat::Pcm, 1, 8000, 16}, Bytes(4, 0));
  const std::size_t wavDataSizeAt = wav.size() - 8;
  const Case cases[] = {
      {ObjectType::Texture, {}, "needs 1 bytes"},
      {ObjectType::Texture, {7}, "unknown texture encoding"},
      {ObjectType::Texture, TextureCodec::EncodeRaw(2, 2, TextureFormat::RGBA32, Bytes(15)), "wrong length"},
      {ObjectType::Texture, TextureCodec::EncodeRaw(0, 2, TextureFormat::R8, {}), "out of range"},
      {ObjectType::Texture, TextureCodec::EncodeRaw(20000, 20000, TextureFormat::R8, {}), "out of range"},
      {ObjectType::Texture, TextureCodec::EncodeImageFile(Bytes{0x89, 'P', 'N', 'G', 0, 0}), "cannot be decoded"},
      {ObjectType::Material, text("not json"), "not valid JSON"},
      {ObjectType::Material, text("[1,2]"), "not a JSON object"},
      {ObjectType::Material, text(R"({"floats":{}})"), "\"shader\" is missing"},
      {ObjectType::Material, text(R"({"shader":"s","floats":{"a":"x"}})"), "expected a number"},
      {ObjectType::Material, text(R"({"shader":"s","vectors":{"c":[1,2]}})"), "array of 4 numbers"},
      {ObjectType::Material, text(R"({"shader":"s","floats":{"a":1e300}})"), "out of range"},
      {ObjectType::Sprite, text(R"({"texture":"none","rect":[0,0,1,1]})"), "missing texture none"},
      {ObjectType::Sprite, text(R"({"texture":"tex","rect":[1,1,2,2]})"), "outside its texture"},
      {ObjectType::SpriteAtlas, text(R"({"sprites":[{"texture":"tex","rect":[0,0,1,1]}]})"), "\"name\" is missing"},
      {ObjectType::SceneObjectTemplate, text(deep), "deeper than the limit"},
      {ObjectType::SceneObjectTemplate, text(R"({"root":{"name":"r","active":1}})"), "not a boolean"},
      {ObjectType::SceneObjectTemplate, text(R"({"root":{"name":"r","children":[7]}})"), "not an object"},
      {ObjectType::SkeletonData, text(R"({"bounds":[0,0,1,1],"animations":[1]})"), "non-string"},
      {ObjectType::ShaderVariantCollection, text(R"({"variants":{}})"), "not an array"},
      {ObjectType::DataAsset, text(R"({"kind":"CameraSetting","fields":[1]})"), "\"fields\" is not an object"},
      {ObjectType::DataAsset, text(R"({"fields":{}})"), "\"kind\" is missing"},
      {ObjectType::Shader, text("#pass P\n#vertex\nvoid main() {}\n"), "shader text refused: pass P lacks a stage"},
      {ObjectType::Manifest, text(R"({"bundles":[{"name":"a","dependencies":[]},{"name":"a","dependencies":[]}]})"),
       "listed twice"},
      {ObjectType::AudioClip, Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, "without a data chunk"},
      {ObjectType::AudioClip, With<std::uint32_t>(wav, wavDataSizeAt, 0x7FFFFFFF), "needs"},
      {ObjectType::AudioClip, With<std::uint16_t>(wav, 22, 0), "unsupported WAV format"},  // no channels
      {ObjectType::AudioClip, With<std::uint16_t>(wav, 20, 2), "unsupported WAV format"},  // ADPCM
  };
  BundleWriter writer;
  writer.Add("tex", ObjectType::Texture, TextureCodec::EncodeRaw(2, 2, TextureFormat::R8, Bytes(4)));
  writer.Add("fine", ObjectType::TextAsset, {'o', 'k'});
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    ASSERT_TRUE(writer.Add("bad" + std::to_string(i), cases[i].type, cases[i].payload));
  }
  LogCapture log;
  BundleSystem system;
  auto bundle = system.OpenFromMemory(writer.Finish());
  ASSERT_TRUE(bundle);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].reason);
    log.clear();
    const std::string name = "bad" + std::to_string(i);
    EXPECT_FALSE(bundle->LoadObject(name, cases[i].type));
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("Bundle object read failed: " + name + " ("), std::string::npos) << log.errors()[0];
    EXPECT_NE(log.errors()[0].find(cases[i].reason), std::string::npos) << log.errors()[0];
  }
  EXPECT_EQ(bundle->LoadObject<TextAsset>("fine")->text(), "ok");
  log.clear();
  EXPECT_EQ(bundle->LoadAllObjects().size(), 2u);
  EXPECT_EQ(log.errors().size(), std::size(cases));
}

TEST(BundleCorrupt, AFileCutShortAfterOpeningFailsTheRead) {
  LogCapture log;
  BundleSystem system;
  const auto path = testing::TestFolder() / "bundle";
  BundleWriter writer;
  writer.Add("tail", ObjectType::TextAsset, Bytes(100, 'x'));
  ASSERT_TRUE(writer.WriteFile(path));
  auto bundle = system.OpenFromFile(path);
  ASSERT_TRUE(bundle);
  std::filesystem::resize_file(path, std::filesystem::file_size(path) - 10);

  EXPECT_FALSE(bundle->LoadObject<TextAsset>("tail"));
  ASSERT_EQ(log.errors().size(), 1u);
  EXPECT_NE(log.errors()[0].find("the source cannot supply its bytes"), std::string::npos);
}

// A source that fails its Nth read, the way a package reader or a failing disk would.
class FailingSource final : public ByteSource {
 public:
  FailingSource(Bytes bytes, int failingRead) : inner_(std::move(bytes)), failingRead_(failingRead) {}
  std::uint64_t size() const override { return inner_.size(); }
  bool Read(std::uint64_t offset, std::span<std::uint8_t> out) override {
    return ++reads_ != failingRead_ && inner_.Read(offset, out);
  }
  std::string Describe() const override { return "failing source"; }
  int reads() const { return reads_; }

 private:
  MemoryByteSource inner_;
  int failingRead_;
  int reads_ = 0;
};

TEST(BundleCorrupt, AReadFailureAnywhereGivesAnErrorAndLosesNothingElse) {
  BundleWriter writer;
  for (const char* name : {"a", "b", "c"}) writer.Add(name, ObjectType::TextAsset, {'x'});
  const Bytes bytes = writer.Finish();
  LogCapture log;
  for (int failingRead = 1;; ++failingRead) {
    SCOPED_TRACE(failingRead);
    log.clear();
    BundleSystem system;
    system.SetReadBudgetPerUpdate(8);
    auto source = std::make_unique<FailingSource>(bytes, failingRead);
    const FailingSource& watched = *source;
    auto request = system.OpenFromSourceAsync(std::move(source));
    while (!request->isDone()) system.Update();
    const std::size_t objects = request->bundle() ? request->bundle()->LoadAllObjects().size() : 0;
    if (failingRead > watched.reads()) {  // the run saw no fault
      EXPECT_EQ(objects, 3u);
      EXPECT_TRUE(log.errors().empty());
      break;
    }
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("the source cannot supply its bytes"), std::string::npos);
    EXPECT_EQ(objects, request->bundle() ? 2u : 0u);  // a failed open, or one object lost
  }
}

}  // namespace
}  // namespace ashen::bundle
