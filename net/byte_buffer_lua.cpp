// The Lua surface of ByteBuffer. Lua makes buffers with New (the four constructors) and reads
// and writes them; byte arrays are Lua strings. Lua strings cannot be written into or lent out,
// so the form that fills a caller's array (Read into a destination) stays on the C++ side, as
// does UserData, the socket layer's own tag, and SetBuffer re-points the buffer at its own copy
// of the string.
#include "net/byte_buffer.h"

#include "platform/lua/lua_raw_pointer.h"
#include "platform/lua/class_binding.h"

namespace ashen {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::shared_ptr<ByteBuffer> NewEmpty(bool isLittleEndian) { return std::make_shared<ByteBuffer>(isLittleEndian); }
std::shared_ptr<ByteBuffer> NewSized(std::int32_t size, bool isLittleEndian) {
  return std::make_shared<ByteBuffer>(size, isLittleEndian);
}
std::shared_ptr<ByteBuffer> NewWrapping(Bytes bytes, bool isLittleEndian) {
  return std::make_shared<ByteBuffer>(std::move(bytes), isLittleEndian);
}
std::shared_ptr<ByteBuffer> NewWrappingPart(Bytes bytes, std::int32_t index, std::int32_t length, bool isLittleEndian) {
  return std::make_shared<ByteBuffer>(std::move(bytes), index, length, isLittleEndian);
}

// The whole storage as a string, as the scripts read Buffer.
std::span<const std::uint8_t> StorageOf(const ByteBuffer& buffer) {
  return {buffer.Buffer(), static_cast<std::size_t>(buffer.Size())};
}

// Memory that a Lua C module owns (a pb buffer's address, say), valid for the call.
void WriteFromPointer(ByteBuffer& buffer, lua::LuaRawPointer pointer, std::int32_t count) {
  buffer.Write(pointer.address, count);
}

void SetBufferCopy(ByteBuffer& buffer, Bytes bytes, std::int32_t index, std::int32_t length) {
  buffer.SetBuffer(std::move(bytes), index, length);
}

// A UTF-16 code unit travels as the integer 0 to 65535.
void WriteCharCode(ByteBuffer& buffer, std::uint16_t code) { buffer.WriteChar(static_cast<char16_t>(code)); }

}  // namespace

const lua::ClassInfo& LuaClassOf(const ByteBuffer*) {
  using Span = std::span<const std::uint8_t>;
  static constexpr lua::Member kMembers[] = {
      lua::Function<&NewEmpty, &NewSized, &NewWrapping, &NewWrappingPart>("New"),
      lua::Function<&ByteBuffer::ToInt>("ToInt"),
      lua::Property<&ByteBuffer::IsLittleEndian>("IsLittleEndian"),
      lua::Property<&StorageOf>("Buffer"),
      lua::Property<&ByteBuffer::Size>("Size"),
      lua::Property<&ByteBuffer::BlockSize, &ByteBuffer::SetBlockSize>("BlockSize"),
      lua::Property<&ByteBuffer::ReadPosition>("ReadPosition"),
      lua::Property<&ByteBuffer::WritePosition>("WritePosition"),
      lua::Property<&ByteBuffer::Count>("Count"),
      lua::Property<&ByteBuffer::State>("State"),
      lua::Method<&ByteBuffer::MoveReadPosition>("MoveReadPosition"),
      lua::Method<&ByteBuffer::MoveWritePosition>("MoveWritePosition"),
      lua::Method<&ByteBuffer::MoveReadPositionTo>("MoveReadPositionTo"),
      lua::Method<&ByteBuffer::MoveWritePositionTo>("MoveWritePositionTo"),
      lua::Method<&ByteBuffer::ResetPosition>("ResetPosition"),
      lua::Method<&ByteBuffer::ResetIndex>("ResetIndex"),
      lua::Method<&ByteBuffer::FastExpandBuffer>("FastExpandBuffer"),
      lua::Method<lua::Pick<Bytes(std::int32_t)>(&ByteBuffer::Read)>("Read"),
      lua::Method<&ByteBuffer::ReadBool>("ReadBool"),
      lua::Method<&ByteBuffer::ReadByte>("ReadByte"),
      lua::Method<&ByteBuffer::ReadShort>("ReadShort"),
      lua::Method<&ByteBuffer::ReadUshort>("ReadUshort"),
      lua::Method<&ByteBuffer::ReadChar>("ReadChar"),
      lua::Method<&ByteBuffer::ReadInt>("ReadInt"),
      lua::Method<&ByteBuffer::ReadUInt>("ReadUInt"),
      lua::Method<&ByteBuffer::ReadLong>("ReadLong"),
      lua::Method<&ByteBuffer::ReadFloat>("ReadFloat"),
      lua::Method<&ByteBuffer::ReadDouble>("ReadDouble"),
      lua::Method<lua::Pick<std::string()>(&ByteBuffer::ReadString),
                  lua::Pick<std::string(std::int32_t)>(&ByteBuffer::ReadString)>("ReadString"),
      lua::Method<lua::Pick<void(Span)>(&ByteBuffer::Write), &WriteFromPointer,
                  lua::Pick<void(Span, std::int32_t, std::int32_t)>(&ByteBuffer::Write)>("Write"),
      lua::Method<&ByteBuffer::WriteBool>("WriteBool"),
      lua::Method<&ByteBuffer::WriteByte>("WriteByte"),
      lua::Method<&ByteBuffer::WriteShort>("WriteShort"),
      lua::Method<&ByteBuffer::WriteUShort>("WriteUShort"),
      lua::Method<&WriteCharCode>("WriteChar"),
      lua::Method<&ByteBuffer::WriteInt>("WriteInt"),
      lua::Method<&ByteBuffer::WriteUInt>("WriteUInt"),
      lua::Method<&ByteBuffer::WriteLong>("WriteLong"),
      lua::Method<&ByteBuffer::WriteULong>("WriteULong"),
      lua::Method<&ByteBuffer::WriteFloat>("WriteFloat"),
      lua::Method<&ByteBuffer::WriteDouble>("WriteDouble"),
      lua::Method<&ByteBuffer::WriteString>("WriteString"),
      lua::Method<&ByteBuffer::Dispose>("Dispose"),
      lua::Method<&SetBufferCopy>("SetBuffer"),
  };
  static constexpr lua::ClassInfo kClass{"ByteBuffer", kMembers};
  return kClass;
}

}  // namespace ashen
