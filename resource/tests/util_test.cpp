/*
 * Exercises Util from C++: digests, gzip, native byte transforms, number and text parsing, times,
 * archives, directory copies, player data and rectangle crossings. Tests that touch files or read
 * the log use the folder fixture, which gives each one an empty root and a log capture; the pure
 * value tests need no fixture and run as tables of inputs and results. Rounding and boundary cases
 * are chosen so that a different rounding mode or an off-by-one range would show.
 */
#include "resource/util.h"

#include <sstream>

#include "platform/codec/zip_reader.h"
#include "platform/device/device_identifier.h"
#include "platform/transform/byte_transform.h"
#include "platform/transform/wrapped_format.h"
#include "resource/tests/test_support.h"

namespace ashen {
namespace {

using UtilTest = testing::FolderTest;
using std::chrono::microseconds;
using std::chrono::system_clock;

TEST_F(UtilTest, Md5OfTextBytesAndFilesAgree) {
  const std::string text = "版本 1.2.3";
  const std::string expected = Util::md5bytes(codec::AsBytes(text));
  EXPECT_EQ(Util::md5str(text), expected);
  EXPECT_EQ(expected.size(), 32u);
  EXPECT_EQ(Util::md5str(""), "d41d8cd98f00b204e9800998ecf8427e");
  // No bytes at all give an empty string, while empty text gives the real digest of zero bytes, as
  // on the line before.
  EXPECT_EQ(Util::md5bytes(std::nullopt), "");
  write("v.txt", text);
  EXPECT_EQ(Util::md5file(path("v.txt")), expected);
}

TEST_F(UtilTest, Md5FunctionsWorkAfterTheirBuffersAreDropped) {
  // 200000 bytes are three blocks of 65536 and a last one of 3392.
  std::string big(200000, 'x');  // more than one read block
  write("big.bin", big);
  const std::string before = Util::md5file(path("big.bin"));
  Util::ClearMd5BuffChunk();
  EXPECT_EQ(Util::md5file(path("big.bin")), before);
  // md5str needs just the hex buffer and md5file needs both, so dropping them again checks that
  // each is made anew where it is used.
  Util::ClearMd5BuffChunk();
  EXPECT_EQ(Util::md5str(big), before);
  // Small values such as 0x00, 0x01 and 0x10 show that each byte keeps both of its digits, in
  // lower case.
  const std::uint8_t digest[16] = {0x00, 0x01, 0xAB, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10};
  EXPECT_EQ(Util::GetHexString(digest), "0001abff000000000000000000000010");
}

TEST_F(UtilTest, Md5OfAMissingFileIsEmptyAndLogged) {
  EXPECT_EQ(Util::md5file(path("missing")), "");
  EXPECT_EQ(linesContaining("=md5验证失败="), 1u);
}

TEST_F(UtilTest, GzipRoundTripsAndRefusesDamage) {
  // The two Chinese characters take three bytes each in UTF-8, so the text is 3006 bytes and must
  // come back byte for byte.
  const std::string text = std::string(3000, 'a') + "中文";
  const Bytes packed = Util::Zip(text);
  EXPECT_EQ(Util::Unzip(packed), text);
  EXPECT_EQ(Util::UnzipBytes(Util::Zip(codec::AsBytes(text))), codec::ToBytes(text));
  EXPECT_FALSE(Util::UnzipBytes(codec::AsBytes("plain text")).has_value());
}

TEST_F(UtilTest, CopyToCopiesEverything) {
  // 10007 bytes are two copy blocks of 4096 and a rest of 1815, so the last read is a short one.
  std::string data(10007, '\0');
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 31);
  std::istringstream source(data);
  std::ostringstream target;
  Util::CopyTo(source, target);
  EXPECT_EQ(target.str(), data);
}

TEST_F(UtilTest, StripAndEscapeGoThroughTheNativeTransforms) {
  EXPECT_TRUE(Util::Strip({}).empty());
  EXPECT_TRUE(Util::Escape({}).empty());
  const Bytes payload = codec::ToBytes("UnityFS bundle bytes");
  // Strip undoes Wrap; the next line shows that bytes which were never wrapped pass through.
  EXPECT_EQ(Util::Strip(*transform::Wrap(payload)), payload);
  EXPECT_EQ(Util::Strip(payload), payload);  // not wrapped: unchanged
  const Bytes escaped = Util::Escape(payload);
  ASSERT_EQ(escaped.size(), payload.size());
  EXPECT_NE(escaped, payload);
  std::int32_t length = 0;
  // Escaping is checked through its inverse. The returned buffer belongs to the caller, so it is
  // copied into a Bytes first and then given back through FreeBuffer.
  std::uint8_t* back = transform::unescape(escaped.data(), static_cast<std::int32_t>(escaped.size()), &length);
  EXPECT_EQ(Bytes(back, back + length), payload);
  transform::FreeBuffer(back);
}

TEST(UtilValues, FloatRoundsToTwoDecimalsHalvesToEven) {
  // 0.125 becomes 12.5 hundredths and goes to the even 12, 0.375 becomes 37.5 and goes to 38.
  // 0.135 is no true half: as a float it is about 0.135000005, so 13.5000005 rounds up to 14.
  const std::pair<double, float> cases[] = {
      {0.125, 0.12f}, {0.375, 0.38f}, {0.625, 0.62f}, {-0.125, -0.12f}, {2.5, 2.5f}, {1.0 / 3.0, 0.33f}, {0.135, 0.14f},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(Util::Float(value), expected) << value;
  EXPECT_EQ(Util::Float("0.125"), 0.12f);
  EXPECT_FALSE(Util::Float("x").has_value());
}

TEST(UtilValues, IntAndLongRoundHalvesToEvenAndParseText) {
  EXPECT_EQ(Util::Int(2.5), 2);
  EXPECT_EQ(Util::Int(3.5), 4);
  EXPECT_EQ(Util::Int(-2.5), -2);
  // The largest 32-bit value is accepted and the next whole number refused, which pins the upper
  // limit exactly.
  EXPECT_EQ(Util::Int(2147483647.0), 2147483647);
  EXPECT_FALSE(Util::Int(2147483648.0).has_value());
  EXPECT_EQ(Util::Int(" 42 "), 42);
  EXPECT_EQ(Util::Int("+7"), 7);
  EXPECT_EQ(Util::Int("-7"), -7);
  // Text is not rounded the way a double is: "1.5" is refused, as are trailing characters and
  // values out of range.
  for (const char* bad : {"", "1.5", "abc", "12x", "99999999999"}) EXPECT_FALSE(Util::Int(bad).has_value()) << bad;
  // 2^53 + 1 has no exact double, so this fails if the text is ever parsed by way of one.
  EXPECT_EQ(Util::Long("9007199254740993"), 9007199254740993LL);
  EXPECT_FALSE(Util::Long(std::numeric_limits<double>::quiet_NaN()).has_value());
}

TEST(UtilValues, TextHelpers) {
  // The part after the last underscore counts: "a_b_c" gives "c", a trailing underscore gives an
  // empty string, and text without one comes back whole.
  const std::pair<std::string_view, std::string_view> uids[] = {
      {"role_123", "123"}, {"a_b_c", "c"}, {"plain", "plain"}, {"trailing_", ""}, {"", ""}};
  for (const auto& [text, uid] : uids) EXPECT_EQ(Util::Uid(text), uid) << text;
  const std::pair<std::string_view, std::string_view> versions[] = {
      {"1.2.3", "1.2"}, {"10.20.30.40", "10.20"}, {"3.4", "3.4"}, {"5", "5"}};
  for (const auto& [version, base] : versions) EXPECT_EQ(Util::GetBaseVersion(version), base) << version;
  // Two bytes for each Chinese character and one for the letter: 2 + 1 + 2.
  EXPECT_EQ(Util::GetGBLength("中a文"), 5);
}

TEST(UtilValues, SinglePatternSplitsTheFirstPlaceholder) {
  using Parts = std::vector<std::string>;
  EXPECT_EQ(Util::SinglePattern("Hello {name:first|second}!"), (Parts{"name", "first", "second"}));
  EXPECT_EQ(Util::SinglePattern("{a:b:c|d|e} then {x:y|z}"), (Parts{"a", "b", "c", "d", "e"}));
  EXPECT_EQ(Util::SinglePattern("{:|}"), (Parts{"", "", ""}));
  // The lazy pattern still runs on to the first '|' and '}' after the first ':'.
  EXPECT_EQ(Util::SinglePattern("x{a:b} {c:d|e}"), (Parts{"a", "b} {c", "d", "e"}));
  // The first brace has no ':' before its line ends, so the search moves on to the next brace.
  EXPECT_EQ(Util::SinglePattern("{x\n{a:b|c}"), (Parts{"a", "b", "c"}));
  EXPECT_FALSE(Util::SinglePattern("no placeholder").has_value());
  EXPECT_FALSE(Util::SinglePattern("{a:b} only a colon").has_value());
  EXPECT_FALSE(Util::SinglePattern("{a:b\n|c}").has_value());  // a placeholder stays on one line
}

TEST(UtilValues, TimesAreMillisecondsAndRoundedSeconds) {
  const auto at = [](std::int64_t micros) { return system_clock::time_point(microseconds(micros)); };
  // 1234567.890 milliseconds are cut to 1234567, not rounded up.
  EXPECT_EQ(Util::GetTime(at(1234'567'890)), 1234'567);
  // Halves go to the even second: 1000.5 gives 1000 and 1001.5 gives 1002. One microsecond past
  // the half is enough to round 1000.500001 up to 1001.
  const std::pair<std::int64_t, std::int64_t> cases[] = {
      {1000'499'999, 1000}, {1000'500'000, 1000}, {1001'500'000, 1002}, {1000'500'001, 1001}, {999'700'000, 1000}, {0, 0},
  };
  for (const auto& [micros, seconds] : cases) EXPECT_EQ(Util::GetTimestamp(at(micros)), seconds) << micros;
  const std::int64_t now = Util::GetTimestamp();
  // The clock is read twice, and one value is rounded while the other is cut, so they may differ
  // by one second.
  EXPECT_LE(std::abs(now - Util::GetTime() / 1000), 1);
}

TEST_F(UtilTest, PackZipLeavesOutIgnoredFiles) {
  // Four of the seven are to be left out: the .meta file, the two in editor folders and the file
  // whose own name starts with a dot.
  for (const char* file : {"a.txt", "sub/b.lua", "sub/c.prefab.meta", ".idea/w.xml", "sub/.hidden", ".vscode/s.json",
                           "deep/er/d.bytes"}) {
    write(std::string("src/") + file, file);
  }
  // Something that is no archive already sits at the target, so PackZip has to replace it and
  // cannot append to it.
  write("out.zip", "an older archive");
  ASSERT_TRUE(Util::PackZip(path("src"), path("out.zip")));
  auto zip = codec::ZipReader::OpenFile(path("out.zip"));
  ASSERT_TRUE(zip.has_value());
  // Entry names are relative to src, use forward slashes and come in sorted order.
  EXPECT_EQ(zip->EntryNames(), (std::vector<std::string>{"a.txt", "deep/er/d.bytes", "sub/b.lua"}));
  EXPECT_EQ(codec::AsText(*zip->Read("deep/er/d.bytes")), "deep/er/d.bytes");
}

TEST(UtilFiles, IsIgnoreFile) {
  // A part matches together with its dot, so "meta.txt" stays, while a path that itself begins
  // with a dot is ignored whatever follows.
  const std::pair<const char*, bool> cases[] = {
      {".git/config", true}, {"/p/a.meta", true}, {"/p/.idea/x", true}, {"/p/.vscode/y", true}, {"/p/.hidden", true},
      {"/p/a.lua", false},   {"/p/meta.txt", false},
  };
  for (const auto& [file, ignored] : cases) EXPECT_EQ(Util::IsIgnoreFile(file), ignored) << file;
}

TEST_F(UtilTest, DirectoryCopyCopiesEveryDepthAndRefusesToOverwrite) {
  // The files lie zero to three folders deep, because DirectoryCopy handles two levels in each
  // call and recurses for the third; each of those routes has a file to copy.
  for (const char* file : {"top.txt", "S/s.txt", "S/T/t.txt", "S/T/U/u.txt", "R/r.txt"}) write(std::string("src/") + file, file);
  // dst does not exist yet. Creating dst/R and dst/S brings it into being, unlike the flat source
  // at the end of this test.
  ASSERT_TRUE(Util::DirectoryCopy(path("src"), path("dst")));
  for (const char* file : {"top.txt", "S/s.txt", "S/T/t.txt", "S/T/U/u.txt", "R/r.txt"}) {
    EXPECT_EQ(read(std::string("dst/") + file), file);
  }
  // R sorts before S, so the copy already stops at R/r.txt.
  EXPECT_FALSE(Util::DirectoryCopy(path("src"), path("dst")));  // S/s.txt is already there
  EXPECT_GE(linesContaining("DirectoryCopy"), 1u);

  EXPECT_FALSE(Util::DirectoryCopy(path("nowhere"), path("dst2")));
  EXPECT_EQ(linesContaining("Source directory does not exist or could not be found: " + path("nowhere")), 1u);
  write("flat/f.txt", "f");
  // flat has no subfolders, so nothing creates the target along the way and the copy is refused.
  EXPECT_FALSE(Util::DirectoryCopy(path("flat"), path("missing-target")));  // the target must exist
}

TEST_F(UtilTest, DirectoryCopyWithIgnoresReplacesAndSkips) {
  for (const char* file : {"a.txt", "keep/b.txt", ".svn/entries", "keep/.svn/x", "c.tmp"}) write(std::string("src/") + file, "new");
  write("dst/a.txt", "old");
  // The parts are looked for anywhere in the absolute path. The leading dot of ".tmp" matters,
  // since a bare "tmp" would also match a temporary root below /tmp.
  const std::vector<std::string> ignore = {".svn", ".tmp"};
  ASSERT_TRUE(Util::DirectoryCopy(path("src"), path("dst"), ignore));
  EXPECT_EQ(read("dst/a.txt"), "new");
  EXPECT_EQ(read("dst/keep/b.txt"), "new");
  EXPECT_FALSE(exists("dst/.svn"));
  EXPECT_FALSE(exists("dst/keep/.svn"));
  EXPECT_FALSE(exists("dst/c.tmp"));
  // The empty braces select the overload with an ignore list, and an empty list skips nothing.
  ASSERT_TRUE(Util::DirectoryCopy(path("src"), path("all"), {}));
  EXPECT_TRUE(exists("all/keep/.svn/x"));
  EXPECT_FALSE(Util::DirectoryCopy(path("nowhere"), path("dst"), ignore));
}

// Both forms: a copy onto itself has nothing to do, a copy into the source's own subtree is
// refused before anything is written.
TEST_F(UtilTest, DirectoryCopyNeverCopiesIntoItself) {
  write("src/top.txt", "top");
  write("src/sub/inner/f.txt", "inner");
  const auto before = files();
  const std::vector<std::string> ignoreNothing;
  EXPECT_TRUE(Util::DirectoryCopy(path("src"), path("src")));
  // "src/sub/.." is src by another spelling, so the check has to compare places and not path
  // texts.
  EXPECT_TRUE(Util::DirectoryCopy(path("src/sub/.."), path("src"), ignoreNothing));
  EXPECT_FALSE(Util::DirectoryCopy(path("src"), path("src/sub/inner")));
  EXPECT_FALSE(Util::DirectoryCopy(path("src"), path("src/new"), ignoreNothing));
  EXPECT_EQ(files(), before);
  EXPECT_FALSE(exists("src/new"));
  // One line for each of the two refused copies; the copies onto themselves succeed without such a
  // line.
  EXPECT_EQ(linesContaining("DirectoryCopy: refused"), 2u);
}

TEST_F(UtilTest, WriteFileCreatesFoldersAndReplaces) {
  // The first text is longer than the second, so a write that failed to replace the whole file
  // would leave a tail behind and a size other than 6.
  ASSERT_TRUE(Util::WriteTextFile(path("a/b/c.txt"), "first, longer"));
  ASSERT_TRUE(Util::WriteTextFile(path("a/b/c.txt"), "second"));
  EXPECT_EQ(Util::GetFileText(path("a/b/c.txt")), "second");
  EXPECT_EQ(Util::fileSize(path("a/b/c.txt")), 6);
  EXPECT_EQ(Util::fileSize(path("missing")), 0);
  Util::DeleteDir(path("a"));
  EXPECT_FALSE(exists("a"));
}

TEST_F(UtilTest, PlayerDataAndDeviceFacts) {
  EXPECT_EQ(Util::GetPlayerData("LANGUAGE_CACHE"), "");
  EXPECT_TRUE(Util::SetPlayerData("LANGUAGE_CACHE", "fr"));
  EXPECT_EQ(Util::GetPlayerData("LANGUAGE_CACHE"), "fr");
  const std::string id = Util::GetDeviceId();
  EXPECT_TRUE(device::DeviceIdentifier::IsWellFormed(id));
  EXPECT_TRUE(Util::CleanPlayerData());
  EXPECT_EQ(Util::GetPlayerData("LANGUAGE_CACHE"), "");
  EXPECT_EQ(Util::GetDeviceId(), id) << "cleaning player data keeps the device";
  // The fixture moved the persistent data path to "data" below the test's root.
  EXPECT_EQ(Util::GetPlatformUrl(), path("data"));
  EXPECT_GT(std::stol(Util::GetDeviceMemory()), 0);
  EXPECT_GE(Util::GetProcessorCount(), 1);
}

TEST(UtilGeometry, LineRectIntersectionVisitsRightLeftTopBottom) {
  using Points = std::vector<glm::vec2>;
  struct Case {
    glm::vec2 start, end;
    Points expected;
  };
  const glm::vec2 rectMin(0, 0), rectMax(4, 2);
  // The results compare exactly because these coordinates have exact float values. Beside the
  // right edge, the segment at x = 5 does reach the lines y = 2 and y = 0, but 5 lies beyond the
  // rectangle's 4, so both points are dropped.
  const Case cases[] = {
      {{-1, 1}, {5, 1}, {{4, 1}, {0, 1}}},                    // straight across
      {{5, 1}, {-1, 1}, {{4, 1}, {0, 1}}},                    // the same, reversed
      {{2, -1}, {2, 3}, {{2, 2}, {2, 0}}},                    // vertical: top and bottom only
      {{-2, -1}, {6, 3}, {{4, 2}, {0, 0}, {4, 2}, {0, 0}}},   // corner to corner: each corner twice
      {{1, 1}, {3, 1}, {}},                                   // inside, no crossing
      {{-3, 5}, {-1, 7}, {}},                                 // nowhere near
      {{5, 0}, {5, 2}, {}},                                   // beside the right edge
  };
  for (const Case& c : cases) {
    Points points;
    Util::LineRectIntersection(c.start, c.end, rectMin, rectMax, points);
    EXPECT_EQ(points, c.expected) << c.start.x << "," << c.start.y << " -> " << c.end.x << "," << c.end.y;
  }
}

}  // namespace
}  // namespace ashen
