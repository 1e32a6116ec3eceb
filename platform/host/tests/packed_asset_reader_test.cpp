#include "platform/host/packed_asset_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/codec/zip_writer.h"
#include "platform/engine/application.h"
#include "tests/support/log_capture.h"

namespace ashen::host {
namespace {

namespace fs = std::filesystem;
using codec::AsBytes;
using codec::ToBytes;

class PackedAssetReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("ashen-packed-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override {
    engine::Application::SetStreamingAssetsPath({});
    fs::remove_all(root_);
  }

  fs::path writePackage(const std::string& name) const {
    const fs::path package = root_ / name;
    auto writer = codec::ZipWriter::Create(package);
    EXPECT_TRUE(writer);
    writer->AddBytes("assets/", {});
    writer->AddBytes("assets/version.txt", AsBytes("1.2.0\n"));
    writer->AddBytes("assets/Bundles/Android/ui/main", AsBytes("bundle bytes"));
    writer->AddBytes("classes.dex", AsBytes("outside assets"));
    EXPECT_TRUE(writer->Commit());
    return package;
  }

  fs::path root_;
};

TEST_F(PackedAssetReaderTest, ReadsTheAssetsFolderOfAnApplicationPackage) {
  engine::Application::SetStreamingAssetsPath(writePackage("game.apk"));

  EXPECT_TRUE(PackedAssetReader::isAssetExists("version.txt"));
  EXPECT_TRUE(PackedAssetReader::isAssetExists("Bundles\\Android\\ui/main"));
  EXPECT_EQ(PackedAssetReader::getAssetBytes("Bundles/Android/ui/main"), ToBytes("bundle bytes"));
  // Only the assets folder is in-app content.
  EXPECT_FALSE(PackedAssetReader::isAssetExists("classes.dex"));
  EXPECT_FALSE(PackedAssetReader::isAssetExists(""));  // the folder entry "assets/" is no asset
  EXPECT_FALSE(PackedAssetReader::isAssetExists("missing.txt"));
  EXPECT_EQ(PackedAssetReader::getAssetBytes("missing.txt"), std::nullopt);
}

TEST_F(PackedAssetReaderTest, ReadsAPlainFolderDirectly) {
  fs::create_directories(root_ / "content" / "Lua");
  std::ofstream(root_ / "content" / "Lua" / "Init.lua") << "return {}";
  engine::Application::SetStreamingAssetsPath(root_ / "content");

  EXPECT_TRUE(PackedAssetReader::isAssetExists("Lua/Init.lua"));
  EXPECT_EQ(PackedAssetReader::getAssetBytes("Lua\\Init.lua"), ToBytes("return {}"));
  EXPECT_FALSE(PackedAssetReader::isAssetExists("Lua"));  // a folder is not a file
  EXPECT_EQ(PackedAssetReader::getAssetBytes("Lua"), std::nullopt);
}

TEST_F(PackedAssetReaderTest, FollowsTheInAppLocationWhenItChanges) {
  const fs::path first = writePackage("first.apk");
  fs::create_directories(root_ / "second");
  std::ofstream(root_ / "second" / "only-here.txt") << "x";

  engine::Application::SetStreamingAssetsPath(first);
  EXPECT_TRUE(PackedAssetReader::isAssetExists("version.txt"));
  engine::Application::SetStreamingAssetsPath(root_ / "second");
  EXPECT_FALSE(PackedAssetReader::isAssetExists("version.txt"));
  EXPECT_TRUE(PackedAssetReader::isAssetExists("only-here.txt"));
}

// Loaders on worker threads read the one open package at the same time as the main thread.
TEST_F(PackedAssetReaderTest, ThreadsShareTheOpenPackage) {
  engine::Application::SetStreamingAssetsPath(writePackage("game.apk"));
  std::vector<int> correct(4, 0);
  std::vector<std::thread> readers;
  for (std::size_t t = 0; t < correct.size(); ++t) {
    readers.emplace_back([&correct, t] {
      for (int i = 0; i < 100; ++i) {
        correct[t] += PackedAssetReader::getAssetBytes("Bundles/Android/ui/main") == ToBytes("bundle bytes") ? 1 : 0;
      }
    });
  }
  for (auto& reader : readers) reader.join();
  EXPECT_EQ(correct, std::vector<int>(4, 100));
}

TEST_F(PackedAssetReaderTest, AnUnreadableLocationHoldsNothingAndSaysSo) {
  testing::LogCapture log;
  std::ofstream(root_ / "broken.apk") << "not a zip archive";
  engine::Application::SetStreamingAssetsPath(root_ / "broken.apk");

  EXPECT_FALSE(PackedAssetReader::isAssetExists("version.txt"));
  EXPECT_EQ(PackedAssetReader::getAssetBytes("version.txt"), std::nullopt);
  ASSERT_EQ(log.entries().size(), 1u);  // reported once, not on every lookup
  EXPECT_EQ(log.entries()[0].kind, log::LogKind::Error);
  EXPECT_TRUE(log.contains("is neither a folder nor an application package"));
}


// A package whose "assets/stored" entry is stored as it is and "assets/packed" deflated.
fs::path writeMixedPackage(const fs::path& package, const std::string& stored, const std::string& packed) {
  int error = 0;
  zip_t* archive = zip_open(package.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  EXPECT_NE(archive, nullptr);
  const auto add = [archive](const char* name, const std::string& text, std::int32_t method) {
    zip_source_t* source = zip_source_buffer(archive, text.data(), text.size(), 0);
    const zip_int64_t index = zip_file_add(archive, name, source, ZIP_FL_OVERWRITE);
    EXPECT_GE(index, 0);
    EXPECT_EQ(zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), method, 0), 0);
  };
  add("assets/stored", stored, ZIP_CM_STORE);
  add("assets/packed", packed, ZIP_CM_DEFLATE);
  EXPECT_EQ(zip_close(archive), 0);
  return package;
}

std::string rangeOf(const PackedAssetReader::InPlace& at) {
  std::ifstream in(at.file, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(at.offset));
  std::string text(at.size, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  return text;
}

TEST_F(PackedAssetReaderTest, StoredEntriesAndFolderFilesAreFoundInPlaceCompressedOnesAreNot) {
  const std::string stored = "a stored bundle";
  const std::string packed(4096, 'z');
  engine::Application::SetStreamingAssetsPath(writeMixedPackage(root_ / "mixed.apk", stored, packed));
  const auto inPackage = PackedAssetReader::getAssetInPlace("stored");
  ASSERT_TRUE(inPackage);
  EXPECT_EQ(inPackage->file, root_ / "mixed.apk");
  EXPECT_EQ(rangeOf(*inPackage), stored);
  EXPECT_FALSE(PackedAssetReader::getAssetInPlace("packed"));  // inflated by getAssetBytes instead
  EXPECT_EQ(PackedAssetReader::getAssetBytes("packed"), ToBytes(packed));
  EXPECT_FALSE(PackedAssetReader::getAssetInPlace("missing"));

  fs::create_directories(root_ / "folder/Bundles");
  std::ofstream(root_ / "folder/Bundles/b", std::ios::binary) << "folder bytes";
  engine::Application::SetStreamingAssetsPath(root_ / "folder");
  const auto inFolder = PackedAssetReader::getAssetInPlace("Bundles/b");
  ASSERT_TRUE(inFolder);
  EXPECT_EQ(inFolder->offset, 0u);
  EXPECT_EQ(rangeOf(*inFolder), "folder bytes");
}

}  // namespace
}  // namespace ashen::host
