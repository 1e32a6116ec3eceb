#include "resource/file_tool.h"

#include <filesystem>
#include <functional>
#include <map>

#include "platform/codec/base64.h"
#include "resource/tests/test_support.h"
#include "resource/util.h"

namespace ashen {
namespace {

using FileToolTest = testing::FolderTest;

TEST(FileToolPaths, CombinePathJoinsWithOneSeparator) {
  const std::tuple<std::string_view, std::string_view, std::string_view> cases[] = {
      {"a/", "/b", "a/b"},         {"a", "b", "a/b"},        {"a/", "b", "a/b"},
      {"a\\x", "\\b\\c", "a/x/b/c"}, {"a/", "//b", "a//b"},  {"", "b", "/b"},
  };
  for (const auto& [a, b, joined] : cases) EXPECT_EQ(FileTool::CombinePath(a, b), joined) << a << " + " << b;
}

TEST_F(FileToolTest, MoveFileReplacesAnExistingTarget) {
  write("tmp/file.part", "downloaded");
  write("save/file", "stale");
  ASSERT_TRUE(FileTool::MoveFile(path("tmp/file.part"), path("save/file")));
  EXPECT_EQ(read("save/file"), "downloaded");
  EXPECT_FALSE(exists("tmp/file.part"));
  write("tmp/other", "x");
  ASSERT_TRUE(FileTool::MoveFile(path("tmp/other"), path("new/folder/other")));
  EXPECT_EQ(read("new/folder/other"), "x");
  EXPECT_FALSE(FileTool::MoveFile(path("tmp/missing"), path("save/file2")));
}

// A copy or move onto itself, however spelled, succeeds with nothing to do; one from a missing
// source changes nothing; one into its own subtree (a link followed) or over the folder that holds
// its source is refused. No case loses, moves or adds a file.
TEST_F(FileToolTest, CopiesAndMovesNeverLoseTheirSourceOrCopyIntoThemselves) {
  const std::map<std::string, std::string> before{
      {"keep/p.txt", "p"}, {"keep/t.txt", "t"}, {"keep/dir/f.txt", "f"}, {"src/top.txt", "top"},
      {"src/sub/inner/f.txt", "inner"},
  };
  for (const auto& [name, text] : before) write(name, text);
  std::filesystem::create_directory_symlink(root_ / "src/sub", root_ / "alias");
  struct Case {
    const char* what;
    std::function<bool()> run;
  };
  const auto done = [](auto operation) {
    return [operation] {
      operation();
      return true;
    };
  };
  const Case cases[] = {
      {"CopyFile onto itself", [&] { return FileTool::CopyFile(path("keep/p.txt"), path("keep/p.txt")); }},
      {"CopyFile onto itself spelled otherwise",
       [&] { return FileTool::CopyFile(path("keep/p.txt"), path("keep/./dir/../p.txt")); }},
      {"MoveFile onto itself", [&] { return FileTool::MoveFile(path("keep/p.txt"), path("keep/p.txt")); }},
      {"MoveFile from nowhere", [&] { return !FileTool::MoveFile(path("keep/missing"), path("keep/t.txt")); }},
      {"CopyFolder from nowhere", done([&] { FileTool::CopyFolder(path("missing"), path("keep/dir"), "*", true); })},
      {"CopyFolder onto itself", done([&] { FileTool::CopyFolder(path("src"), path("src"), "*", true); })},
      {"CopyFolder over the folder holding its source",
       done([&] { FileTool::CopyFolder(path("src/sub"), path("src"), "*", true); })},
      {"CopyFloder2 into itself", done([&] { FileTool::CopyFloder2(path("src"), path("src/sub/x")); })},
      {"CopyFloder2 from nowhere", done([&] { FileTool::CopyFloder2(path("missing"), path("keep")); })},
      {"CopyFileOrDirectory into itself", done([&] { FileTool::CopyFileOrDirectory(path("src"), path("src/sub")); })},
      {"CopyFileOrDirectory into itself through a link",
       done([&] { FileTool::CopyFileOrDirectory(path("src"), path("alias/copy")); })},
      {"CopyFileOrDirectory of a file into its own folder",
       done([&] { FileTool::CopyFileOrDirectory(path("keep/p.txt"), path("keep")); })},
      {"CopyFileOrDirectory from nowhere", done([&] { FileTool::CopyFileOrDirectory(path("missing"), path("made")); })},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(c.run()) << c.what;
    EXPECT_EQ(files(), before) << c.what;
  }
  EXPECT_FALSE(exists("made"));
  EXPECT_EQ(linesContaining("refused"), 4u);
  EXPECT_EQ(linesContaining("does not exist"), 3u);
}

TEST_F(FileToolTest, CompressedTextRoundTrips) {
  for (const std::string& text : std::vector<std::string>{"a", "Ashen Crowns 灰烬王冠", std::string(5000, 'z')}) {
    const auto packed = FileTool::CompressString(text);
    ASSERT_TRUE(packed.has_value());
    EXPECT_TRUE(codec::Base64Decode(*packed).has_value());
    EXPECT_EQ(FileTool::DeCompressString(*packed), text);
  }
  EXPECT_FALSE(FileTool::CompressString("").has_value());
  EXPECT_FALSE(FileTool::DeCompressString("not base64!").has_value());
  EXPECT_FALSE(FileTool::DeCompressString(FileTool::GetToBase64String("not gzip")).has_value());
  EXPECT_EQ(FileTool::GetStrFromBase64String(FileTool::GetToBase64String("王")), "王");
}

TEST_F(FileToolTest, GetImgDataRepairsLostPaddingAndLineBreaks) {
  const std::pair<std::string_view, std::optional<std::string_view>> cases[] = {
      {"Zm9vYg==", "foob"}, {"Zm9vYg", "foob"}, {"Zm9vYmE", "fooba"}, {"Zm9v\r\nYg", "foob"}, {"Zm9vY", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    const auto bytes = FileTool::GetImgData(text, "avatar");
    ASSERT_EQ(bytes.has_value(), expected.has_value()) << text;
    if (bytes) {
      EXPECT_EQ(codec::AsText(*bytes), *expected) << text;
    }
  }
  EXPECT_EQ(linesContaining("Decode avatar Error: "), 4u);  // every text the first decoding refused
}

TEST_F(FileToolTest, Base64ToImgSavesUnderTheAvatarFolder) {
  const std::string picture = "\xFF\xD8\xFF\xE0 jpeg bytes";
  const std::string text = codec::Base64Encode(codec::AsBytes(picture));
  EXPECT_EQ(FileTool::Base64ToImg(text, "head_42"), path("data/Avatar/head_42.jpg"));
  EXPECT_EQ(read("data/Avatar/head_42.jpg"), picture);
  const auto name = FileTool::Base64ToImg(text);
  EXPECT_EQ(name, Util::md5str(picture));
  EXPECT_EQ(read("data/Avatar/" + *name + ".jpg"), picture);
  EXPECT_FALSE(FileTool::Base64ToImg("", "empty").has_value());
}

TEST_F(FileToolTest, Base64ToImgRefusesNamesThatLeaveTheFolder) {
  const std::string text = codec::Base64Encode(codec::AsBytes("picture"));
  for (const std::string_view name : std::vector<std::string_view>{"../escape", "a/b", "..", "a\\b", std::string_view("a\0b", 3)}) {
    log_.clear();
    EXPECT_FALSE(FileTool::Base64ToImg(text, name).has_value()) << name;
    EXPECT_EQ(linesContaining("Base64ToImg"), 1u) << name;
  }
  EXPECT_FALSE(exists("data/Avatar"));
  EXPECT_FALSE(exists("data/escape.jpg"));
}

TEST_F(FileToolTest, FolderOperations) {
  for (const char* file : {"src/a.lua", "src/b.txt", "src/sub/c.lua", "src/sub/deep/d.lua"}) write(file, file);

  FileTool::CopyFolder(path("src"), path("lua"), "*.lua", true);
  EXPECT_EQ(read("lua/a.lua"), "src/a.lua");
  EXPECT_EQ(read("lua/sub/deep/d.lua"), "src/sub/deep/d.lua");
  EXPECT_FALSE(exists("lua/b.txt"));
  FileTool::CopyFolder(path("src"), path("lua"), "*.lua", false);
  EXPECT_FALSE(exists("lua/sub")) << "the target is emptied first";

  EXPECT_EQ(FileTool::FindFile(path("src"), "*.lua"),
            (std::vector<std::string>{path("src/sub/deep/d.lua"), path("src/sub/c.lua"), path("src/a.lua")}));

  FileTool::CopyFileOrDirectory(path("src"), path("copy"));
  EXPECT_EQ(read("copy/sub/deep/d.lua"), "src/sub/deep/d.lua");
  FileTool::CopyFileOrDirectory(path("src/b.txt"), path("single"));
  EXPECT_EQ(read("single/b.txt"), "src/b.txt");

  FileTool::CopyFloder2(path("copy"), path("moved"));
  EXPECT_EQ(read("moved/sub/c.lua"), "src/sub/c.lua");
  EXPECT_FALSE(exists("copy/sub/c.lua"));

  FileTool::CreateEmptyPath(path("src"));
  EXPECT_TRUE(FileTool::IsFolderExist(path("src")));
  EXPECT_TRUE(FileTool::FindFile(path("src"), "*").empty());
  EXPECT_FALSE(exists("src/sub"));
  EXPECT_EQ(linesContaining("DeletePathFiles = " + path("src")), 1u);
  EXPECT_EQ(linesContaining("DeletePathFiles finish !"), 1u);
}

TEST_F(FileToolTest, FileWritingAndCopying) {
  const std::string folder = path("out") + "/";
  ASSERT_TRUE(FileTool::AppendFile(folder, "log.txt", codec::AsBytes("one ")));
  ASSERT_TRUE(FileTool::AppendFile(folder, "log.txt", codec::AsBytes("two")));
  EXPECT_EQ(read("out/log.txt"), "one two");
  ASSERT_TRUE(FileTool::CreateFile(folder, "nested/f.bin", codec::AsBytes("long first version")));
  ASSERT_TRUE(FileTool::CreateFile(folder, "nested/f.bin", codec::AsBytes("v2")));
  EXPECT_EQ(read("out/nested/f.bin"), "v2");
  EXPECT_EQ(FileTool::GetFileSize(path("out/nested/f.bin")), 2);
  EXPECT_EQ(FileTool::ReadFile(path("out/nested/f.bin")), codec::ToBytes("v2"));
  EXPECT_FALSE(FileTool::ReadFile(path("nope")).has_value());
  EXPECT_FALSE(FileTool::ReadFile(path("out/nested")).has_value());  // a folder, not a file

  ASSERT_TRUE(FileTool::CopyFile(path("out/log.txt"), path("elsewhere/log.txt")));
  EXPECT_EQ(read("elsewhere/log.txt"), "one two");
  EXPECT_FALSE(FileTool::CopyFile(path("nope"), path("x")));
  EXPECT_EQ(linesContaining("sourceFile " + path("nope") + " is not exist"), 1u);
}

}  // namespace
}  // namespace ashen
