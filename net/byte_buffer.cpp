// ByteBuffer storage, growth and scalar encoding.
#include "net/byte_buffer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "base/log.h"

namespace ashen {
namespace {

// Sizes and positions are 32-bit signed values, so storage may not grow beyond what they can
// address.
constexpr std::int64_t kMaxStorage = std::numeric_limits<std::int32_t>::max();

// The size arrives as 64 bits so that callers can add or multiply first and have the result
// refused here instead of wrapping round.
std::int32_t checkedSize(std::int64_t size) {
  if (size < 0 || size > kMaxStorage) throw std::length_error("ByteBuffer size out of range");
  return static_cast<std::int32_t>(size);
}

std::int32_t lengthOf(std::size_t size) { return checkedSize(static_cast<std::int64_t>(size)); }

// The unsigned integer of the same width, the form in which a scalar is laid out byte by byte.
template <typename T>
using BitsOf = std::conditional_t<sizeof(T) == 2, std::uint16_t,
                                  std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>;

// Takes the lowest byte first and picks its slot from the wanted order, so the result does not
// depend on the machine's own order. The 16-bit value 0x1234 becomes 34 12 in little endian and 12
// 34 in big endian.
template <typename T>
void encode(T value, bool littleEndian, std::uint8_t* out) {
  auto bits = std::bit_cast<BitsOf<T>>(value);
  for (std::size_t i = 0; i < sizeof(T); ++i) {
    const std::size_t slot = littleEndian ? i : sizeof(T) - 1 - i;
    out[slot] = static_cast<std::uint8_t>(bits & 0xFFu);
    bits = static_cast<BitsOf<T>>(bits >> 8);
  }
}

// The reverse of encode, but it starts from the highest byte and shifts it up. For 34 12 in little
// endian it reads slot 1 first, giving 0x12, then slot 0, giving 0x1234.
template <typename T>
T decode(const std::uint8_t* in, bool littleEndian) {
  BitsOf<T> bits = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) {
    const std::size_t slot = littleEndian ? sizeof(T) - 1 - i : i;
    bits = static_cast<BitsOf<T>>((bits << 8) | in[slot]);
  }
  return std::bit_cast<T>(bits);
}

}  // namespace

ByteBuffer::ByteBuffer(bool isLittleEndian) : isLittleEndian_(isLittleEndian) {}

// The bytes start as zeros and are room for writing, not content, so writePosition_ is not moved.
// checkedSize runs before the vector is made, because a negative size would turn into a huge one.
ByteBuffer::ByteBuffer(std::int32_t size, bool isLittleEndian)
    : isLittleEndian_(isLittleEndian), owned_(static_cast<std::size_t>(checkedSize(size))) {
  data_ = owned_.data();
  size_ = size;
}

ByteBuffer::ByteBuffer(std::vector<std::uint8_t> bytes, bool isLittleEndian)
    : isLittleEndian_(isLittleEndian), owned_(std::move(bytes)) {
  data_ = owned_.data();
  size_ = lengthOf(owned_.size());
  // The bytes given count as already written, so they can be read at once and the next write goes
  // after them.
  writePosition_ = size_;
}

ByteBuffer::ByteBuffer(std::vector<std::uint8_t> bytes, std::int32_t index, std::int32_t length,
                       bool isLittleEndian)
    : ByteBuffer(std::move(bytes), isLittleEndian) {
  // Narrows the readable part to a window: index 2 and length 3 leave bytes 2, 3 and 4 to read,
  // and writing goes on at 5.
  readPosition_ = index;
  writePosition_ = index + length;
}

void ByteBuffer::SetBlockSize(std::int32_t blockSize) {
  // append divides by the block size, so zero must not get in.
  if (blockSize < 1) throw std::invalid_argument("ByteBuffer block size must be positive");
  blockSize_ = blockSize;
}

// Reads are bounded by the storage and not by writePosition_, so the read position can pass the
// write position; the count is then 0, not negative.
std::int32_t ByteBuffer::Count() const { return std::max(writePosition_ - readPosition_, 0); }

// Gives 2 when nothing is left to read, 1 when unread bytes remain, and 0 when the read position
// has passed the write position.
std::int32_t ByteBuffer::State() const {
  if (readPosition_ == writePosition_) return 2;
  return readPosition_ < writePosition_ ? 1 : 0;
}

// Borrows the caller's array, which must outlive its use here. Writes that fit go straight into
// it; the first growth moves the unread bytes to owned storage and leaves the array behind.
void ByteBuffer::SetBuffer(std::span<std::uint8_t> bytes, std::int32_t index, std::int32_t length) {
  owned_ = {};
  data_ = bytes.data();
  size_ = lengthOf(bytes.size());
  readPosition_ = index;
  writePosition_ = index + length;
}

void ByteBuffer::SetBuffer(std::vector<std::uint8_t>&& bytes, std::int32_t index, std::int32_t length) {
  // The order matters: the span overload empties owned_, so the vector can only be moved in
  // afterwards. Moving a vector keeps its heap block, so data_ still points at the right bytes.
  SetBuffer(std::span<std::uint8_t>(bytes), index, length);
  owned_ = std::move(bytes);
}

void ByteBuffer::ResetPosition() {
  readPosition_ = 0;
  writePosition_ = 0;
}

// Makes room at the tail without allocating. With positions 4 and 10 the six unread bytes slide to
// the front and the positions become 0 and 6; with nothing unread, both simply return to 0.
void ByteBuffer::ResetIndex() {
  if (readPosition_ > writePosition_) {
    Log::Error("Read and write position error");
    return;
  }
  if (readPosition_ == writePosition_) {
    ResetPosition();
    return;
  }
  if (readPosition_ > 0) {
    checkUnread();
    const std::int32_t unread = Count();
    // Source and destination may overlap, which memmove allows and memcpy does not.
    std::memmove(data_, data_ + readPosition_, static_cast<std::size_t>(unread));
    readPosition_ = 0;
    writePosition_ = unread;
  }
}

void ByteBuffer::FastExpandBuffer(std::int32_t size) {
  if (ExpandBufferQuietly(size)) Log::Warning(Format("FastExpandBuffer Size: {0}", size_));
}

// The argument is the room wanted beyond writePosition_, not a total. With 64 bytes of storage, 60
// written and 10 asked for, 70 does not fit and the storage becomes 64 + 10 = 74. The result tells
// whether it grew.
bool ByteBuffer::ExpandBufferQuietly(std::int32_t size) {
  if (static_cast<std::int64_t>(writePosition_) + size <= size_) return false;
  grow(checkedSize(static_cast<std::int64_t>(size_) + size));
  return true;
}

// Moves the unread bytes to the front of fresh storage of `newSize` bytes.
void ByteBuffer::grow(std::int32_t newSize) {
  checkUnread();
  const std::int32_t unread = Count();
  std::vector<std::uint8_t> storage(static_cast<std::size_t>(newSize));
  // The copy comes before owned_ is replaced, because data_ may point into the old owned_. With
  // nothing unread it is skipped, as data_ can then be null.
  if (unread > 0) std::memcpy(storage.data(), data_ + readPosition_, static_cast<std::size_t>(unread));
  owned_ = std::move(storage);
  data_ = owned_.data();
  size_ = newSize;
  readPosition_ = 0;
  writePosition_ = unread;
}

void ByteBuffer::checkStorage(std::int32_t position, std::int32_t count) const {
  // The sum is made in 64 bits, so a position near the 32-bit limit cannot wrap round and pass.
  if (position < 0 || count < 0 || static_cast<std::int64_t>(position) + count > size_) {
    throw std::out_of_range("ByteBuffer read past the end of its storage");
  }
}

void ByteBuffer::checkUnread() const {
  // With nothing unread no bytes will be copied, so where the positions stand does not matter.
  if (Count() == 0) return;
  if (readPosition_ < 0 || writePosition_ > size_) {
    throw std::out_of_range("ByteBuffer positions lie outside its storage");
  }
}

// A count of zero or less gives an empty result. The range is tested before the position moves, so
// a failed read can be repeated from the same place.
std::vector<std::uint8_t> ByteBuffer::Read(std::int32_t count) {
  if (count <= 0) return {};
  checkStorage(readPosition_, count);
  std::vector<std::uint8_t> bytes(data_ + readPosition_, data_ + readPosition_ + count);
  readPosition_ += count;
  return bytes;
}

void ByteBuffer::Read(std::span<std::uint8_t> dest, std::int32_t offset, std::int32_t count) {
  if (count < 1) return;
  if (offset < 0 || static_cast<std::size_t>(offset) + static_cast<std::size_t>(count) > dest.size()) {
    throw std::out_of_range("ByteBuffer read into a destination too small");
  }
  checkStorage(readPosition_, count);
  std::memcpy(dest.data() + offset, data_ + readPosition_, static_cast<std::size_t>(count));
  readPosition_ += count;
}

std::uint8_t ByteBuffer::ReadByte() {
  checkStorage(readPosition_, 1);
  return data_[readPosition_++];
}

// Only the value 1 counts as true; 0, 2 and 255 all read as false.
bool ByteBuffer::ReadBool() { return ReadByte() == 1; }

template <typename T>
T ByteBuffer::readScalar() {
  constexpr auto width = static_cast<std::int32_t>(sizeof(T));
  const std::int32_t at = readPosition_;
  // The position moves on before the range is tested, so it stays advanced when the read throws,
  // unlike in Read and ReadByte.
  readPosition_ += width;
  checkStorage(at, width);
  return decode<T>(data_ + at, isLittleEndian_);
}

std::int16_t ByteBuffer::ReadShort() { return readScalar<std::int16_t>(); }
std::uint16_t ByteBuffer::ReadUshort() { return readScalar<std::uint16_t>(); }
char16_t ByteBuffer::ReadChar() { return readScalar<char16_t>(); }
std::int32_t ByteBuffer::ReadInt() { return readScalar<std::int32_t>(); }
std::uint32_t ByteBuffer::ReadUInt() { return readScalar<std::uint32_t>(); }
std::int64_t ByteBuffer::ReadLong() { return readScalar<std::int64_t>(); }
float ByteBuffer::ReadFloat() { return readScalar<float>(); }
double ByteBuffer::ReadDouble() { return readScalar<double>(); }

// The text is preceded by its length in bytes, an unsigned 16-bit value in the buffer's byte
// order. The bytes are taken as they are, with no change of encoding.
std::string ByteBuffer::ReadString() { return ReadString(ReadUshort()); }

std::string ByteBuffer::ReadString(std::int32_t length) {
  if (length <= 0) return {};
  checkStorage(readPosition_, length);
  std::string text(reinterpret_cast<const char*>(data_ + readPosition_), static_cast<std::size_t>(length));
  readPosition_ += length;
  return text;
}

void ByteBuffer::Write(std::span<const std::uint8_t> bytes) { append(bytes.data(), lengthOf(bytes.size())); }

void ByteBuffer::Write(std::span<const std::uint8_t> bytes, std::int32_t offset, std::int32_t count) {
  if (count <= 0) return;
  if (offset < 0 || static_cast<std::size_t>(offset) + static_cast<std::size_t>(count) > bytes.size()) {
    throw std::out_of_range("ByteBuffer write from outside the source array");
  }
  append(bytes.data() + offset, count);
}

void ByteBuffer::Write(const void* pointer, std::int32_t count) {
  // A null address is accepted when there is nothing to copy, since append returns at once for
  // such a count.
  if (pointer == nullptr && count > 0) throw std::invalid_argument("ByteBuffer write of bytes from a null address");
  append(static_cast<const std::uint8_t*>(pointer), count);
}

// Appends in place when the tail has room; otherwise grows by whole blocks, keeping only the
// unread bytes.
void ByteBuffer::append(const std::uint8_t* bytes, std::int32_t count) {
  if (count <= 0) return;
  if (writePosition_ < 0) throw std::out_of_range("ByteBuffer write position is negative");
  if (static_cast<std::int64_t>(writePosition_) + count > size_) {
    // Whole blocks cover the bulk of the count, and one more is added when the free tail does not
    // exceed the remainder. With 64 bytes, 60 written, blocks of 64 and a count of 70: 64 + 64 =
    // 128, the remainder 6 is more than 64 - 60 - 1 = 3, so the size becomes 192 for the 130
    // needed.
    std::int64_t newSize = size_ + static_cast<std::int64_t>(blockSize_) * (count / blockSize_);
    if (static_cast<std::int64_t>(size_) - writePosition_ - 1 < count % blockSize_) newSize += blockSize_;
    grow(checkedSize(newSize));
  }
  std::memcpy(data_ + writePosition_, bytes, static_cast<std::size_t>(count));
  writePosition_ += count;
}

template <typename T>
void ByteBuffer::writeScalar(T value) {
  // The value is laid out in full before append is called, so growth in between cannot split it.
  std::array<std::uint8_t, sizeof(T)> scratch{};
  encode(value, isLittleEndian_, scratch.data());
  append(scratch.data(), static_cast<std::int32_t>(scratch.size()));
}

void ByteBuffer::WriteBool(bool value) { WriteByte(value ? 1 : 0); }
void ByteBuffer::WriteByte(std::uint8_t value) { append(&value, 1); }
void ByteBuffer::WriteShort(std::int16_t value) { writeScalar(value); }
void ByteBuffer::WriteUShort(std::uint16_t value) { writeScalar(value); }
void ByteBuffer::WriteChar(char16_t value) { writeScalar(value); }
void ByteBuffer::WriteInt(std::int32_t value) { writeScalar(value); }
void ByteBuffer::WriteUInt(std::uint32_t value) { writeScalar(value); }
void ByteBuffer::WriteLong(std::int64_t value) { writeScalar(value); }
void ByteBuffer::WriteULong(std::uint64_t value) { writeScalar(value); }
void ByteBuffer::WriteFloat(float value) { writeScalar(value); }
void ByteBuffer::WriteDouble(double value) { writeScalar(value); }

void ByteBuffer::WriteString(std::string_view text) {
  // The prefix counts bytes, not characters, and is what ReadString() reads back first.
  WriteUShort(static_cast<std::uint16_t>(text.size() & 0xFFFFu));
  append(reinterpret_cast<const std::uint8_t*>(text.data()), lengthOf(text.size()));
}

std::int32_t ByteBuffer::ToInt(std::span<const std::uint8_t> bytes, std::int32_t index, bool isLittleEndian) {
  if (index < 0 || static_cast<std::size_t>(index) + 4 > bytes.size()) {
    throw std::out_of_range("ToInt reads past the end of the array");
  }
  return decode<std::int32_t>(bytes.data() + index, isLittleEndian);
}

void ByteBuffer::Dispose() {
  // A borrowed array is only let go, not freed. The buffer can be used again: with a size of 0,
  // the next write allocates new storage.
  owned_ = {};
  data_ = nullptr;
  size_ = 0;
  ResetPosition();
}

}  // namespace ashen
