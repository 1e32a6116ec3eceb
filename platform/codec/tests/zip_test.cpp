#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <random>

#include "platform/codec/zip_reader.h"
#include "platform/codec/zip_writer.h"

namespace ashen::codec {
namespace {

namespace fs = std::filesystem;

class ZipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("ashen-zip-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                        "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  static Bytes noise(std::size_t size) {
    std::mt19937 random(11);
    Bytes bytes(size);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    return bytes;
  }

  static Bytes readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return ToBytes(text.str());
  }

  // An application package: a loose file, a nested asset and one written from disk.
  fs::path writePackage() {
    const fs::path loose = dir_ / "loose.txt";
    std::ofstream(loose) << "from disk";
    const fs::path archive = dir_ / "package.zip";
    auto writer = ZipWriter::Create(archive);
    EXPECT_TRUE(writer.has_value());
    EXPECT_TRUE(writer->AddBytes("assets/stage", AsBytes("dev")));
    EXPECT_TRUE(writer->AddBytes("assets/Bundles/Android/noise.bin", noise(50000)));
    EXPECT_TRUE(writer->AddFile("assets/loose.txt", loose));
    EXPECT_TRUE(writer->AddBytes("assets/empty", {}));
    EXPECT_TRUE(writer->Commit());
    return archive;
  }

  fs::path dir_;
};

TEST_F(ZipTest, ReadsEntriesByNameFromAFileAndFromMemory) {
  const fs::path archive = writePackage();
  auto fromFile = ZipReader::OpenFile(archive);
  auto fromMemory = ZipReader::OpenMemory(readAll(archive));
  ASSERT_TRUE(fromFile.has_value());
  ASSERT_TRUE(fromMemory.has_value());
  for (const ZipReader* reader : {&*fromFile, &*fromMemory}) {
    EXPECT_TRUE(reader->Contains("assets/stage"));
    EXPECT_FALSE(reader->Contains("assets/missing"));
    EXPECT_FALSE(reader->Contains("stage"));
    EXPECT_EQ(AsText(*reader->Read("assets/stage")), "dev");
    EXPECT_EQ(AsText(*reader->Read("assets/loose.txt")), "from disk");
    EXPECT_EQ(*reader->Read("assets/Bundles/Android/noise.bin"), noise(50000));
    EXPECT_EQ(reader->Read("assets/empty"), Bytes{});
    EXPECT_FALSE(reader->Read("assets/missing").has_value());
    EXPECT_EQ(reader->EntryNames(), (std::vector<std::string>{"assets/stage", "assets/Bundles/Android/noise.bin",
                                                              "assets/loose.txt", "assets/empty"}));
  }
}

TEST_F(ZipTest, TheReaderOwnsItsCopyOfTheBytes) {
  Bytes bytes = readAll(writePackage());
  auto reader = ZipReader::OpenMemory(bytes);
  std::fill(bytes.begin(), bytes.end(), 0);
  ASSERT_TRUE(reader.has_value());
  EXPECT_EQ(AsText(*reader->Read("assets/stage")), "dev");
}

TEST_F(ZipTest, DamagedArchivesAndEntriesAreRefused) {
  Bytes bytes = readAll(writePackage());
  EXPECT_FALSE(ZipReader::OpenMemory(AsBytes("PK\x03\x04 not really a zip")).has_value());
  EXPECT_FALSE(ZipReader::OpenMemory({}).has_value());
  EXPECT_FALSE(ZipReader::OpenFile(dir_ / "missing.zip").has_value());
  EXPECT_FALSE(ZipReader::OpenMemory(ByteView(bytes).first(bytes.size() - 10)).has_value());
  // Random bytes deflate to stored blocks, so a flipped byte in the middle lands in entry data.
  const auto at = std::search(bytes.begin(), bytes.end(), std::begin("noise.bin"), std::end("noise.bin") - 1);
  ASSERT_NE(at, bytes.end());
  bytes[static_cast<std::size_t>(at - bytes.begin()) + 20000] ^= 0x5A;
  auto reader = ZipReader::OpenMemory(bytes);
  ASSERT_TRUE(reader.has_value());
  EXPECT_FALSE(reader->Read("assets/Bundles/Android/noise.bin").has_value());
  EXPECT_EQ(AsText(*reader->Read("assets/stage")), "dev");
}

TEST_F(ZipTest, AnUncommittedArchiveLeavesTheTargetAlone) {
  const fs::path archive = dir_ / "kept.zip";
  std::ofstream(archive) << "old";
  {
    auto writer = ZipWriter::Create(archive);
    ASSERT_TRUE(writer.has_value());
    EXPECT_TRUE(writer->AddBytes("a", AsBytes("new")));
  }
  EXPECT_EQ(AsText(readAll(archive)), "old");
}

}  // namespace
}  // namespace ashen::codec
