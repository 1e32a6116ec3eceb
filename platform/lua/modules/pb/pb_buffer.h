// The growable byte buffer behind "pb.Buffer" objects and the encoders' output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#include "platform/lua/modules/pb/wire_format.h"

namespace ashen::pb {

class Buffer {
 public:
  Buffer() = default;
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;
  ~Buffer() { std::free(data_); }

  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  const char* data() const { return data_; }
  std::string_view view() const { return {data_, size_}; }

  void Clear() { size_ = 0; }
  void Truncate(std::size_t size) { size_ = size; }
  // Frees the storage (a deleted Lua buffer).
  void Release() {
    std::free(data_);
    data_ = nullptr;
    size_ = capacity_ = 0;
  }

  // Room for n more bytes at the end; Commit makes the written ones part of the content.
  char* Reserve(std::size_t n) {
    if (capacity_ - size_ < n) Grow(n);
    return data_ + size_;
  }
  void Commit(std::size_t n) { size_ += n; }

  void Append(std::string_view bytes) {
    if (bytes.empty()) return;
    std::memcpy(Reserve(bytes.size()), bytes.data(), bytes.size());
    size_ += bytes.size();
  }
  void AppendByte(char c) {
    *Reserve(1) = c;
    ++size_;
  }
  void AppendVarint(std::uint64_t v) { size_ += static_cast<std::size_t>(WriteVarint(Reserve(kMaxVarintBytes), v)); }
  void AppendFixed32(std::uint32_t v) {
    StoreFixed32(Reserve(4), v);
    size_ += 4;
  }
  void AppendFixed64(std::uint64_t v) {
    StoreFixed64(Reserve(8), v);
    size_ += 8;
  }
  void AppendBytesField(std::string_view bytes) {
    AppendVarint(bytes.size());
    Append(bytes);
  }

  // Writes the varint length of everything after offset at offset, moving that content up.
  // Callers reserve one byte at offset, which is what most nested values need.
  void PatchLength(std::size_t offset) {
    const std::size_t length = size_ - offset - 1;
    const auto width = static_cast<std::size_t>(VarintSize(length));
    if (width > 1) {
      Reserve(width - 1);
      std::memmove(data_ + offset + width, data_ + offset + 1, length);
      size_ += width - 1;
    }
    WriteVarint(data_ + offset, length);
  }

  // Inserts the varint of value at offset (the buffer module's '#' format).
  void InsertVarint(std::size_t offset, std::uint64_t value) {
    char bytes[kMaxVarintBytes];
    const auto width = static_cast<std::size_t>(WriteVarint(bytes, value));
    Reserve(width);
    std::memmove(data_ + offset + width, data_ + offset, size_ - offset);
    std::memcpy(data_ + offset, bytes, width);
    size_ += width;
  }

 private:
  void Grow(std::size_t n) {
    std::size_t capacity = capacity_ < 64 ? 64 : capacity_;
    while (capacity - size_ < n) capacity *= 2;
    void* grown = std::realloc(data_, capacity);
    if (grown == nullptr) throw std::bad_alloc();
    data_ = static_cast<char*>(grown);
    capacity_ = capacity;
  }

  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace ashen::pb
