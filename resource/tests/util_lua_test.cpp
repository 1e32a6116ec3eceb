// Scripts using the stream, random, scene-object and geometry operations of Util and HashUtil
// through Client: streams are Client.Stream objects, points and rectangles tables of numbers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "lua/tests/lua_host_fixture.h"
#include "resource/hash_util.h"
#include "resource/util.h"

namespace ashen::testing {
namespace {

// The folder is prepared in the constructor, after root_ has been initialised, so it is ready
// before a test body runs. Streams that a script opens live in Lua globals, which is why the tests
// and the destructor clear them by hand.
class UtilLuaTest : public LuaHostTest {
 protected:
  UtilLuaTest() {
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
  }
  ~UtilLuaTest() override {
    // The base class is destroyed after this body, so the Lua host can still run the script that
    // lets go of the streams before their files are removed.
    lua().DoString("stream = nil copy = nil");
    std::filesystem::remove_all(root_);
  }

  // Writes the file and hands its path to Lua as the global `name`.
  void writeFile(const std::string& name, const std::string& content) {
    // The file is named after the global too: writeFile("dataFile", ...) creates root_/dataFile
    // and sets dataFile to its full path.
    const std::filesystem::path file = root_ / name;
    std::ofstream(file, std::ios::binary) << content;
    lua().Env().Globals().Set(name, file.string());
  }

  const std::filesystem::path root_ = std::filesystem::temp_directory_path() /
                                      ("ashen-util-lua-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

// A text larger than the read blocks of every stream operation (4096 and 65536 bytes).
std::string LargeText() {
  // 70000 bytes are one block of 65536 and a rest of 4464, which is itself one block of 4096 and a
  // rest of 368, so both block sizes end in a short read. The bytes start 7, 38, 69 and run
  // through all 256 values, zero and line breaks included, which would expose text-mode handling.
  std::string text(70000, '\0');
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(i * 31 + 7);
  return text;
}

TEST_F(UtilLuaTest, StreamDigestsMatchTheDigestsOfTheSameBytes) {
  // Pairs a script function, given by its Lua name, with the C++ function that digests the same
  // bytes in one go.
  struct Case {
    const char* streamDigest;
    std::string (*bytesDigest)(codec::ByteView);
  };
  // Util::md5bytes takes an optional view and so does not fit the function pointer type; the
  // captureless lambda adapts it.
  const Case cases[] = {
      {"Client.Util.Md5FileStream", [](codec::ByteView bytes) { return Util::md5bytes(bytes); }},
      {"Client.HashUtil.StreamMD5", &HashUtil::BytesMD5},
      {"Client.HashUtil.StreamSHA1", &HashUtil::BytesSHA1},
      {"Client.HashUtil.StreamCRC32", &HashUtil::BytesCRC32},
  };
  const std::string text = LargeText();
  writeFile("dataFile", text);
  lua().Env().Globals().Set("dataBytes", codec::ToBytes(text));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.streamDigest);
    const std::string expected = c.bytesDigest(codec::AsBytes(text));
    const std::string digest = c.streamDigest;
    EXPECT_EQ(eval<std::string>(digest + "(Client.Stream.New(dataBytes))"), expected);
    EXPECT_EQ(eval<std::string>(digest + "(Client.Stream.OpenRead(dataFile))"), expected);
    // A stream read to its end gives the digest of nothing until it is rewound.
    lua().DoString("stream = Client.Stream.New(dataBytes)");
    EXPECT_EQ(eval<std::string>(digest + "(stream)"), expected);
    EXPECT_EQ(eval<std::string>(digest + "(stream)"), c.bytesDigest({}));
    lua().DoString("stream.Position = 0");
    EXPECT_EQ(eval<std::string>(digest + "(stream)"), expected);
  }
}

TEST_F(UtilLuaTest, CopyToAppendsTheRestOfTheSourceToTheTarget) {
  const std::string text = LargeText();
  writeFile("dataFile", text);
  // The source starts at 5, so 70000 - 5 = 69995 bytes are copied. The target already holds the
  // five characters of 'head:', which must stay in front, and ends up at 70000 bytes again.
  lua().DoString(R"(
    stream = Client.Stream.OpenRead(dataFile)
    stream.Position = 5
    copy = Client.Stream.New('head:')
    Client.Util.CopyTo(stream, copy)
    copiedLength = copy.Length
  )");
  EXPECT_EQ(eval<std::string>("copy:ToArray()"), "head:" + text.substr(5));
  EXPECT_EQ(eval<std::int64_t>("copiedLength"), static_cast<std::int64_t>(text.size()));
  // The source is left at its end, so a second copy without rewinding would add nothing.
  EXPECT_EQ(eval<std::int64_t>("stream.Position"), static_cast<std::int64_t>(text.size()));
  EXPECT_EQ(eval<std::string>("copy:ToArray()"), "head:" + text.substr(5)) << "ToArray keeps the position";
  // A stream copied into itself would grow for ever: the script hears of it instead.
  EXPECT_THAT(eval<std::string>("select(2, pcall(Client.Util.CopyTo, copy, copy))"),
              ::testing::HasSubstr("cannot be copied into itself"));
}

TEST_F(UtilLuaTest, StreamsReportTheirBoundsAndFilesTheyCannotOpen) {
  writeFile("dataFile", "0123456789");
  lua().Env().Globals().Set("missingFile", (root_ / "missing.bin").string());
  // A file that cannot be opened gives nil, not an error. Position may equal the length, here 10,
  // while 11 and -1 raise errors that pcall turns into false. Since the source stands at its end,
  // CopyTo adds nothing to the writable stream. A closed stream still answers, with length 0.
  lua().DoString(R"(
    missing = Client.Stream.OpenRead(missingFile)
    stream = Client.Stream.OpenRead(dataFile)
    length = stream.Length
    stream.Position = 10
    atEnd = stream.Position
    beyond = pcall(function() stream.Position = 11 end)
    negative = pcall(function() stream.Position = -1 end)
    writable = Client.Stream.New()
    Client.Util.CopyTo(stream, writable)
    stream:Close()
    closedLength = stream.Length
    empty = Client.Stream.New():ToArray()
  )");
  EXPECT_TRUE(eval<bool>("missing == nil and length == 10 and atEnd == 10"));
  EXPECT_TRUE(eval<bool>("not beyond and not negative"));
  EXPECT_TRUE(eval<bool>("writable.Length == 0 and closedLength == 0 and empty == ''"));
  // The destructor clears just stream and copy, so this extra stream is released here.
  lua().DoString("writable = nil");
}

TEST_F(UtilLuaTest, RandomTakesTheIntegerFormOnlyForIntegers) {
  // A fixed seed makes the 1200 draws below the same on each run.
  engine.random().InitState(5);
  // Two integer arguments pick the integer form, whose upper bound is left out: Random(1, 4) gives
  // 1, 2 or 3. One float among them, as in Random(2, 2.5), picks the float form. An empty integer
  // range gives its lower bound, and text is an error.
  lua().DoString(R"(
    integers, fractions, halves = {}, 0, true
    for i = 1, 400 do
      local n = Client.Util.Random(1, 4)
      integers[n] = true
      assert(math.type(n) == 'integer')
      local f = Client.Util.Random(0.0, 1.0)
      if f ~= math.floor(f) then fractions = fractions + 1 end
      local h = Client.Util.Random(2, 2.5)
      halves = halves and h >= 2 and h <= 2.5
    end
    empty = Client.Util.Random(3, 3)
    ok = pcall(Client.Util.Random, 'a', 2)
  )");
  EXPECT_TRUE(eval<bool>("integers[1] and integers[2] and integers[3] and not integers[4]"));
  // A float draw can happen to be whole, so a few of the 400 may miss; the integer form would give
  // no fractions at all.
  EXPECT_GT(eval<int>("fractions"), 390) << "Random(0.0, 1.0) is the float form";
  EXPECT_TRUE(eval<bool>("halves and empty == 3 and not ok"));
}

TEST_F(UtilLuaTest, ChildAndPeerFindDescendantsAndClearChildDestroysAtTheFrameEnd) {
  // Builds Root with the children Panel and Footer, and Button below Panel.
  engine::GameObject& root = makeObject("Root");
  engine::GameObject& panel = *engine::GameObject::Create("Panel", &root);
  engine::GameObject::Create("Button", &panel);
  engine::GameObject::Create("Footer", &root);
  lua().Env().Globals().Set("root", &root);
  // Child searches below the object and Peer below its parent. Root has no parent, so Peer gives
  // nil for it, while Button can find itself through Panel.
  lua().DoString(R"(
    button = Client.Util.Child(root, 'Panel/Button')
    panel = Client.Util.Child(root, 'Panel')
    footer = Client.Util.Peer(panel, 'Footer')
    found = { button.name, footer.name, Client.Util.Child(root, 'Panel/Nothing') == nil,
              Client.Util.Peer(root, 'Panel') == nil, Client.Util.Peer(button, 'Button') == button }
    Client.Util.ClearChild(root)
    stillThere = not Client.IsNull(panel)
  )");
  EXPECT_TRUE(eval<bool>("found[1] == 'Button' and found[2] == 'Footer' and found[3] and found[4] and found[5]"));
  EXPECT_TRUE(eval<bool>("stillThere")) << "children go at the end of the frame";
  // Destroy only marks the children; running one frame carries it out, and Button goes with its
  // parent Panel.
  engine.RunFrames(1);
  EXPECT_TRUE(eval<bool>("Client.IsNull(panel) and Client.IsNull(footer) and Client.IsNull(button)"));
  EXPECT_TRUE(root.children().empty());
  EXPECT_FALSE(root.isDestroyed());
  // The globals still refer to scene objects, so they are dropped before the fixture is taken
  // down.
  lua().DoString("root = nil button = nil panel = nil footer = nil found = nil");
}

TEST_F(UtilLuaTest, LineRectIntersectionAppendsTheCrossingsToTheScriptsList) {
  struct Case {
    const char* segment;
    const char* expected;  // the points after the list's first entry, "x,y;" each
  };
  // The rectangle spans 0 to 4 in x and 0 to 2 in y. The order of the points is part of the
  // result, so the expected text fixes it.
  const Case cases[] = {
      {"{x = -1, y = 1}, {x = 5, y = 1}", "4,1;0,1;"},  // right edge first, then left
      {"{x = 2, y = -1}, {x = 2, y = 3}", "2,2;2,0;"},  // then top, then bottom
      {"{x = 1, y = 1}, {x = 3, y = 1}", ""},           // inside: nothing
  };
  // Crossings checks that the script's own list comes back with its first entry intact, then
  // writes the added points as text. The gsub turns "4.0" into "4", and the parentheses around it
  // drop its second result, the replacement count, which would otherwise be returned as well.
  lua().DoString(R"(
    function Crossings(from, to)
      local list = { 'kept' }
      local returned = Client.Util.LineRectIntersection(from, to, { x = 0, y = 0, width = 4, height = 2 }, list)
      assert(returned == list and list[1] == 'kept')
      local text = ''
      for i = 2, #list do text = text .. list[i].x .. ',' .. list[i].y .. ';' end
      return (text:gsub('%.0', ''))
    end
  )");
  for (const Case& c : cases) {
    EXPECT_EQ(eval<std::string>(std::string("Crossings(") + c.segment + ")"), c.expected) << c.segment;
  }
  // The rectangle has no height. The second result of pcall is the error message, which must name
  // the field at fault.
  EXPECT_THAT(eval<std::string>("select(2, pcall(Client.Util.LineRectIntersection, {x = 0, y = 0}, {x = 1, y = 1}, "
                                "{x = 0, y = 0, width = 1}, {}))"),
              ::testing::HasSubstr("its height is not a number"));
}

}  // namespace
}  // namespace ashen::testing
