// Opening (file at an offset, memory, asynchronously), closing and sweeping bundles.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/bundle/bundle_system.h"
#include "platform/bundle/bundle_writer.h"
#include "platform/bundle/codecs/sprite_codec.h"
#include "platform/bundle/codecs/texture_codec.h"
#include "platform/bundle/tests/bundle_test_support.h"
#include "platform/bundle/text_asset.h"
#include "tests/support/log_capture.h"

namespace ashen::bundle {
namespace {

using render::Sprite;
using render::Texture;
using render::TextureFormat;
using ashen::testing::LogCapture;

BundleWriter TwoTextsAndASprite() {
  BundleWriter writer;
  writer.Add("a", ObjectType::TextAsset, {'A'});
  writer.Add("b", ObjectType::TextAsset, {'B', 'B'});
  writer.Add("tex", ObjectType::Texture,
             TextureCodec::EncodeRaw(2, 2, TextureFormat::R8, std::vector<std::uint8_t>(4, 1)));
  writer.Add("s", ObjectType::Sprite, SpriteCodec::Encode({"tex", {0, 0, 1, 1}, {}, {0.5f, 0.5f}}));
  return writer;
}

class BundleSystemTest : public ::testing::Test {
 protected:
  LogCapture log_;
  BundleSystem system_;
};

TEST_F(BundleSystemTest, OpensAPaddedFileAtItsOffset) {
  const auto path = testing::TestFolder() / "padded";
  const std::vector<std::uint8_t> prefix(137, 0x5A);
  ASSERT_TRUE(TwoTextsAndASprite().WriteFile(path, prefix));

  auto bundle = system_.OpenFromFile(path, prefix.size());
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->LoadObject<TextAsset>("b")->text(), "BB");
  EXPECT_EQ(bundle->entries().size(), 4u);
  EXPECT_FALSE(system_.OpenFromFile(path, 0));  // the prefix is not a bundle
  EXPECT_FALSE(system_.OpenFromFile(path, 1 << 20));
  EXPECT_FALSE(system_.OpenFromFile(path.parent_path() / "missing"));
  ASSERT_EQ(log_.errors().size(), 3u);
  EXPECT_EQ(log_.errors()[0], "Bundle open failed: " + path.string() + " at offset 0: not a bundle (bad magic)");
  EXPECT_EQ(system_.GetAllLoadedBundles(), std::vector{bundle});
}

TEST_F(BundleSystemTest, OpensFromMemoryWithTrailingBytes) {
  auto bytes = TwoTextsAndASprite().Finish();
  bytes.insert(bytes.end(), 9, 0xEE);  // whatever follows a bundle is not its business
  auto bundle = system_.OpenFromMemory(std::move(bytes));
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->description(), "memory");
  EXPECT_EQ(bundle->LoadAllObjects().size(), 4u);
}

TEST_F(BundleSystemTest, AsyncOpensCompleteOnlyInUpdateWithinTheReadBudget) {
  const auto path = testing::TestFolder() / "bundle";
  ASSERT_TRUE(TwoTextsAndASprite().WriteFile(path));
  system_.SetReadBudgetPerUpdate(16);  // header and table take several frames
  auto fromFile = system_.OpenFromFileAsync(path);
  auto fromMemory = system_.OpenFromMemoryAsync(TwoTextsAndASprite().Finish());
  std::vector<std::string> completions;
  fromFile->OnCompleted([&](const std::shared_ptr<Bundle>& b) { completions.push_back(b ? "file" : "none"); });
  fromMemory->OnCompleted([&](const std::shared_ptr<Bundle>& b) { completions.push_back(b ? "memory" : "none"); });
  EXPECT_FALSE(fromFile->isDone());

  int frames = 0;
  float lastProgress = 0;
  while (!fromFile->isDone() && frames < 100) {
    system_.Update();
    ++frames;
    EXPECT_GE(fromFile->progress(), lastProgress);
    lastProgress = fromFile->progress();
  }
  EXPECT_GT(frames, 2);
  EXPECT_EQ(completions, std::vector<std::string>{"file"});  // the first in line is served first
  ASSERT_TRUE(fromFile->bundle());
  EXPECT_EQ(fromFile->bundle()->LoadObject<TextAsset>("a")->text(), "A");

  while (!fromMemory->isDone()) system_.Update();
  EXPECT_EQ(completions, (std::vector<std::string>{"file", "memory"}));
  EXPECT_EQ(system_.GetAllLoadedBundles().size(), 2u);

  bool lateCall = false;
  fromMemory->OnCompleted([&](const std::shared_ptr<Bundle>& b) { lateCall = b == fromMemory->bundle(); });
  EXPECT_TRUE(lateCall);
}

TEST_F(BundleSystemTest, AsyncFailuresArriveInUpdateWithNoBundle) {
  auto missing = system_.OpenFromFileAsync(testing::TestFolder() / "missing");
  auto garbage = system_.OpenFromMemoryAsync({1, 2, 3});
  int calls = 0;
  missing->OnCompleted([&](const std::shared_ptr<Bundle>& b) { calls += b ? 100 : 1; });
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(log_.errors().empty());

  system_.Update();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(missing->isDone());
  EXPECT_TRUE(garbage->isDone());
  EXPECT_FALSE(garbage->bundle());
  EXPECT_EQ(log_.errors().size(), 2u);
  EXPECT_TRUE(system_.GetAllLoadedBundles().empty());
}

TEST_F(BundleSystemTest, AnOpenStartedFromACompletionWaitsForTheNextUpdate) {
  const auto bytes = TwoTextsAndASprite().Finish();
  std::shared_ptr<BundleOpenRequest> second;
  system_.OpenFromMemoryAsync(bytes)->OnCompleted(
      [&](const std::shared_ptr<Bundle>&) { second = system_.OpenFromMemoryAsync(bytes); });
  system_.Update();
  ASSERT_TRUE(second);
  EXPECT_FALSE(second->isDone());
  system_.Update();
  EXPECT_TRUE(second->isDone());
}

TEST_F(BundleSystemTest, AsyncObjectReadsArriveInUpdateAsTheObjectTheBundleKeeps) {
  BundleWriter writer;
  writer.Add("big", ObjectType::TextAsset, std::vector<std::uint8_t>(100, 'x'));
  writer.Add("small", ObjectType::TextAsset, {'s'});
  auto bundle = system_.OpenFromMemory(writer.Finish());
  system_.SetReadBudgetPerUpdate(30);
  auto big = system_.LoadObjectAsync(bundle, "big", ObjectType::TextAsset);
  auto missing = system_.LoadObjectAsync(bundle, "nothing", ObjectType::TextAsset);
  EXPECT_FALSE(big->isDone());
  EXPECT_FALSE(missing->isDone());

  system_.Update();
  EXPECT_TRUE(missing->isDone());
  EXPECT_FALSE(missing->object());
  EXPECT_FALSE(big->isDone());
  EXPECT_FLOAT_EQ(big->progress(), 0.3f);
  for (int frame = 0; frame < 3; ++frame) system_.Update();
  ASSERT_TRUE(big->isDone());
  ASSERT_TRUE(big->objectAs<TextAsset>());
  EXPECT_EQ(big->objectAs<TextAsset>()->bytes().size(), 100u);
  EXPECT_FALSE(big->objectAs<Texture>());
  EXPECT_EQ(bundle->LoadObject<TextAsset>("big"), big->objectAs<TextAsset>());

  auto again = system_.LoadObjectAsync(bundle, "big", ObjectType::TextAsset);
  system_.Update();
  EXPECT_EQ(again->object(), big->object());
  EXPECT_TRUE(log_.errors().empty());
}

TEST_F(BundleSystemTest, AnAsyncObjectReadOfAClosedBundleArrivesEmpty) {
  auto bundle = system_.OpenFromMemory(TwoTextsAndASprite().Finish());
  auto request = system_.LoadObjectAsync(bundle, "a", ObjectType::TextAsset);
  std::shared_ptr<BundleObject> delivered = std::make_shared<TextAsset>("placeholder", std::vector<std::uint8_t>{});
  request->OnCompleted([&](const std::shared_ptr<BundleObject>& object) { delivered = object; });
  bundle->Unload(true);
  system_.Update();
  EXPECT_TRUE(request->isDone());
  EXPECT_FALSE(delivered);
  ASSERT_EQ(log_.errors().size(), 1u);
  EXPECT_EQ(log_.errors()[0], "Bundle object read failed: a in memory: closed");
}

TEST_F(BundleSystemTest, ReadingTwiceGivesTheSameObject) {
  auto bundle = system_.OpenFromMemory(TwoTextsAndASprite().Finish());
  const auto first = bundle->LoadObject<TextAsset>("a");
  EXPECT_EQ(bundle->LoadObject<TextAsset>("a"), first);
  EXPECT_FALSE(bundle->LoadObject<TextAsset>("zzz"));
  EXPECT_FALSE(bundle->LoadObject<Texture>("a"));
  EXPECT_TRUE(log_.errors().empty());  // absence is an answer, not an error
}

TEST_F(BundleSystemTest, ClosingWithObjectsDestroysThem) {
  auto bundle = system_.OpenFromMemory(TwoTextsAndASprite().Finish());
  const auto text = bundle->LoadObject<TextAsset>("a");
  const auto sprite = bundle->LoadObject<Sprite>("s");
  const auto texture = sprite->texture();
  bundle->Unload(true);

  EXPECT_FALSE(bundle->isValid());
  EXPECT_FALSE(text->isValid());
  EXPECT_TRUE(text->bytes().empty());
  EXPECT_FALSE(sprite->isValid());
  EXPECT_FALSE(sprite->texture());
  EXPECT_FALSE(texture->isValid());
  EXPECT_TRUE(texture->pixels().empty());
  EXPECT_TRUE(system_.GetAllLoadedBundles().empty());
  EXPECT_FALSE(bundle->LoadObject<TextAsset>("a"));
  EXPECT_EQ(log_.errors().size(), 1u);  // reading from a closed bundle is a caller's error
}

TEST_F(BundleSystemTest, ClosingWithoutObjectsLeavesThemToTheirHolders) {
  auto bundle = system_.OpenFromMemory(TwoTextsAndASprite().Finish());
  const auto sprite = bundle->LoadObject<Sprite>("s");
  std::weak_ptr<TextAsset> dropped = bundle->LoadObject<TextAsset>("a");
  bundle->Unload(false);

  EXPECT_FALSE(bundle->isValid());
  EXPECT_TRUE(sprite->isValid());
  EXPECT_EQ(sprite->texture()->pixels().size(), 4u);
  EXPECT_TRUE(dropped.expired());  // nobody held it, so it went with the bundle's copy
}

TEST_F(BundleSystemTest, UnloadAllBundlesClosesEveryOne) {
  auto first = system_.OpenFromMemory(TwoTextsAndASprite().Finish());
  auto second = system_.OpenFromMemory(TwoTextsAndASprite().Finish());
  const auto kept = first->LoadObject<TextAsset>("a");
  system_.UnloadAllBundles(true);
  EXPECT_FALSE(first->isValid());
  EXPECT_FALSE(second->isValid());
  EXPECT_FALSE(kept->isValid());
  EXPECT_TRUE(system_.GetAllLoadedBundles().empty());
}

TEST_F(BundleSystemTest, SweepDropsOnlyObjectsNobodyHolds) {
  auto bundle = system_.OpenFromMemory(TwoTextsAndASprite().Finish());
  const auto held = bundle->LoadObject<TextAsset>("a");
  std::weak_ptr<TextAsset> unheld = bundle->LoadObject<TextAsset>("b");
  std::weak_ptr<Texture> texture = bundle->LoadObject<Sprite>("s")->texture();
  ASSERT_FALSE(unheld.expired());
  ASSERT_FALSE(texture.expired());

  EXPECT_EQ(system_.UnloadUnusedObjects(), 3u);  // b, the sprite, then the texture it held
  EXPECT_TRUE(unheld.expired());
  EXPECT_TRUE(texture.expired());
  EXPECT_TRUE(held->isValid());
  EXPECT_EQ(bundle->LoadObject<TextAsset>("a"), held);
  EXPECT_EQ(bundle->LoadObject<TextAsset>("b")->text(), "BB");  // read again on demand
  EXPECT_EQ(system_.UnloadUnusedObjects(), 1u);
}

TEST_F(BundleSystemTest, WriteFileReportsAFolderThatIsNotThere) {
  const auto path = testing::TestFolder() / "no" / "such" / "bundle";
  EXPECT_FALSE(TwoTextsAndASprite().WriteFile(path));
  EXPECT_EQ(log_.errors().size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace ashen::bundle
