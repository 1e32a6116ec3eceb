// ByteBuffer from Lua: the constructors, scalars in both byte orders, strings, the three Write
// forms, a failed read raised as a Lua error, and writes from no address refused.
#include <gtest/gtest.h>

#include "app/client_lua_classes.h"
#include "lua/x_lua_mgr.h"
#include "net/byte_buffer.h"
#include "platform/engine/engine.h"
#include "platform/lua/lua_raw_pointer.h"
#include "tests/support/log_capture.h"

namespace ashen {
namespace {

class ByteBufferLuaTest : public ::testing::Test {
 protected:
  ByteBufferLuaTest() {
    lua().SetClasses(ClientLuaClasses());
    lua().InitEnv();
  }
  ~ByteBufferLuaTest() override { lua().DisposeEnv(); }

  static XLuaMgr& lua() { return XLuaMgr::Instance(); }
  bool holds(const std::string& expression) { return lua().Env().DoString("return " + expression).at(0).As<bool>(); }

  testing::LogCapture capture;
  engine::Engine engine;
};

TEST_F(ByteBufferLuaTest, LuaMakesReadsAndWritesBuffers) {
  lua().DoString(R"(
    local ByteBuffer, unsafe = Client.ByteBuffer, require "pb.unsafe"
    big = ByteBuffer.New(false)
    big:WriteInt(1)
    big:WriteString("héllo")
    big:WriteDouble(-2.5)
    big:WriteChar(0x4E2D)
    big:WriteULong(1 << 40)
    stored = big.Buffer:sub(1, big.WritePosition)
    intBytes = big:Read(4)
    text, number, char, long = big:ReadString(), big:ReadDouble(), big:ReadChar(), big:ReadLong()
    drained = big.Count == 0 and big.State == 2

    little = ByteBuffer.New(8, true)
    little:WriteShort(-2)
    shortBytes = little.Buffer:sub(1, 2)

    wrapped = ByteBuffer.New("\7\0\0\0tail", 0, 4, true)
    wrappedInt, wrappedCount = wrapped:ReadInt(), wrapped.Count
    whole = ByteBuffer.New("abc", true)

    forms = ByteBuffer.New(true)
    forms:Write("one")
    forms:Write("-two-", 1, 3)
    local data, length = unsafe.touserdata("three")
    forms:Write(data, length)
    written = forms:ReadString(forms.Count)

    ok, failure = pcall(function() return ByteBuffer.New(2, true):ReadInt() end)
  )");
  EXPECT_TRUE(holds(R"(stored:sub(1, 4) == "\0\0\0\1" and intBytes == "\0\0\0\1")"));
  EXPECT_TRUE(holds(R"(text == "héllo" and number == -2.5 and char == 0x4E2D and long == 1 << 40 and drained)"));
  EXPECT_TRUE(holds(R"(shortBytes == "\254\255" and little.Size == 8 and little.IsLittleEndian)"));
  EXPECT_TRUE(holds("wrappedInt == 7 and wrappedCount == 0 and whole.WritePosition == 3"));
  EXPECT_TRUE(holds(R"(written == "onetwothree")"));
  EXPECT_TRUE(holds(R"(Client.ByteBuffer.ToInt("\0\0\1\0", 0, false) == 256)"));
  EXPECT_TRUE(holds("ok == false and type(failure) == 'string'"));
}

// The address of an empty payload is NULL, and nil is no address at all: a write of bytes from
// either is a Lua error before anything is read; an empty write from NULL writes nothing.
TEST_F(ByteBufferLuaTest, AWriteFromNoAddressIsALuaError) {
  lua().Env().Globals().Set("nowhere", lua::LuaRawPointer{nullptr});
  lua().DoString(R"(
    buffer = Client.ByteBuffer.New(true)
    fromNil, nilError = pcall(function() buffer:Write(nil, 16) end)
    fromNull, nullError = pcall(function() buffer:Write(nowhere, 16) end)
    empty = pcall(function() buffer:Write(nowhere, 0) end)
  )");
  EXPECT_TRUE(holds("not fromNil and nilError:find(\"no overload of 'Write'\", 1, true) ~= nil"));
  EXPECT_TRUE(holds("not fromNull and nullError:find('from a null address', 1, true) ~= nil"));
  EXPECT_TRUE(holds("empty and buffer.WritePosition == 0"));
  ByteBuffer buffer(true);
  EXPECT_THROW(buffer.Write(static_cast<const void*>(nullptr), 16), std::invalid_argument);
  lua().DoString("buffer = nil nowhere = nil");
}

// A Lua string cannot be lent: SetBuffer re-points the buffer at its own copy of it.
TEST_F(ByteBufferLuaTest, SetBufferRepointsTheBufferAtACopyOfTheString) {
  lua().DoString(R"(
    buffer = Client.ByteBuffer.New(true)
    buffer:WriteInt(99)
    local bytes = "\1\2\3\0\0\0\9"
    buffer:SetBuffer(bytes, 3, 4)
    bytes = nil
    collectgarbage()
    read, write, size = buffer.ReadPosition, buffer.WritePosition, buffer.Size
    value = buffer:ReadInt()
    buffer:WriteByte(7)
    grown, grownWrite = buffer.Buffer, buffer.WritePosition
  )");
  EXPECT_TRUE(holds("read == 3 and write == 7 and size == 7 and value == 9 << 24"));
  EXPECT_TRUE(holds(R"(grown:sub(1, 1) == "\7" and grownWrite == 1)")) << "growth moves into storage of its own";
}

}  // namespace
}  // namespace ashen
