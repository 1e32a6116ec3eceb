// ByteBuffer: the growable byte buffer the network layer frames, parses and carries messages in.
// One fixed byte order per buffer; a read position and a write position over one byte store.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lua/class_info.h"

namespace ashen {

class ByteBuffer {
 public:
  static constexpr std::int32_t kDefaultBlockSize = 1024;

  explicit ByteBuffer(bool isLittleEndian);
  ByteBuffer(std::int32_t size, bool isLittleEndian);
  ByteBuffer(std::vector<std::uint8_t> bytes, bool isLittleEndian);
  ByteBuffer(std::vector<std::uint8_t> bytes, std::int32_t index, std::int32_t length, bool isLittleEndian);

  ByteBuffer(const ByteBuffer&) = delete;
  ByteBuffer& operator=(const ByteBuffer&) = delete;

  bool IsLittleEndian() const { return isLittleEndian_; }
  std::uint8_t* Buffer() { return data_; }
  const std::uint8_t* Buffer() const { return data_; }
  std::int32_t Size() const { return size_; }
  std::int32_t BlockSize() const { return blockSize_; }
  void SetBlockSize(std::int32_t blockSize);
  std::int32_t ReadPosition() const { return readPosition_; }
  std::int32_t WritePosition() const { return writePosition_; }
  std::int32_t Count() const;
  // 2 when both positions are equal, 1 while unread bytes remain, 0 when reading overran writing.
  std::int32_t State() const;

  const std::shared_ptr<void>& UserData() const { return userData_; }
  void SetUserData(std::shared_ptr<void> userData) { userData_ = std::move(userData); }

  // Re-points the buffer at storage it does not own; the caller keeps `bytes` alive while the
  // buffer reads from it. A later growth copies into storage of the buffer's own.
  void SetBuffer(std::span<std::uint8_t> bytes, std::int32_t index, std::int32_t length);
  // The same over `bytes`, which the buffer then owns.
  void SetBuffer(std::vector<std::uint8_t>&& bytes, std::int32_t index, std::int32_t length);

  void MoveReadPosition(std::int32_t delta) { readPosition_ += delta; }
  void MoveWritePosition(std::int32_t delta) { writePosition_ += delta; }
  void MoveReadPositionTo(std::int32_t position) { readPosition_ = position; }
  void MoveWritePositionTo(std::int32_t position) { writePosition_ = position; }
  void ResetPosition();
  // Moves the unread bytes to the front so the free tail is as long as it can be.
  void ResetIndex();
  // Makes room for `size` more bytes at the write position, growing by exactly `size`.
  void FastExpandBuffer(std::int32_t size);
  // FastExpandBuffer without its warning, for a caller that grows in several steps and logs the
  // growth once; true when the buffer grew.
  bool ExpandBufferQuietly(std::int32_t size);

  // Reads are bounded by the storage, not by the write position. A failed read throws
  // std::out_of_range: single bytes leave the position where it was, wider scalars have
  // already moved past their width.
  std::vector<std::uint8_t> Read(std::int32_t count);
  void Read(std::span<std::uint8_t> dest, std::int32_t offset, std::int32_t count);
  bool ReadBool();
  std::uint8_t ReadByte();
  std::int16_t ReadShort();
  std::uint16_t ReadUshort();
  char16_t ReadChar();
  std::int32_t ReadInt();
  std::uint32_t ReadUInt();
  std::int64_t ReadLong();
  float ReadFloat();
  double ReadDouble();
  // A uint16 byte count in the buffer's order, then that many bytes of UTF-8.
  std::string ReadString();
  std::string ReadString(std::int32_t length);

  void Write(std::span<const std::uint8_t> bytes);
  void Write(std::span<const std::uint8_t> bytes, std::int32_t offset, std::int32_t count);
  // Throws std::invalid_argument for a null address with a positive count.
  void Write(const void* pointer, std::int32_t count);
  void WriteBool(bool value);
  void WriteByte(std::uint8_t value);
  void WriteShort(std::int16_t value);
  void WriteUShort(std::uint16_t value);
  void WriteChar(char16_t value);
  void WriteInt(std::int32_t value);
  void WriteUInt(std::uint32_t value);
  void WriteLong(std::int64_t value);
  void WriteULong(std::uint64_t value);
  void WriteFloat(float value);
  void WriteDouble(double value);
  // Only the low 16 bits of the byte count are stored; every byte is written.
  void WriteString(std::string_view text);

  static std::int32_t ToInt(std::span<const std::uint8_t> bytes, std::int32_t index, bool isLittleEndian);

  void Dispose();

 private:
  template <typename T>
  T readScalar();
  template <typename T>
  void writeScalar(T value);
  void append(const std::uint8_t* bytes, std::int32_t count);
  void grow(std::int32_t newSize);
  void checkStorage(std::int32_t position, std::int32_t count) const;
  void checkUnread() const;

  bool isLittleEndian_;
  std::int32_t blockSize_ = kDefaultBlockSize;
  std::vector<std::uint8_t> owned_;
  std::uint8_t* data_ = nullptr;
  std::int32_t size_ = 0;
  std::int32_t readPosition_ = 0;
  std::int32_t writePosition_ = 0;
  std::shared_ptr<void> userData_;
};

const lua::ClassInfo& LuaClassOf(const ByteBuffer*);

}  // namespace ashen
