// Stream: a byte stream that scripts hand to the stream forms of Util and HashUtil: bytes in
// memory, or a file opened for reading. Reads start at Position; writes append to a memory
// stream's content and are refused by a file stream. Reaching the end does not stick: every
// operation starts from a good stream, so a stream read to its end can be rewound and read again.
// Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>

#include "platform/codec/bytes.h"
#include "platform/lua/class_info.h"

namespace ashen {

class Stream {
 public:
  // The bytes in memory, read from the first one.
  explicit Stream(codec::Bytes bytes = {});
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;
  ~Stream();

  // The file, for reading; none when it cannot be opened.
  static std::shared_ptr<Stream> OpenRead(const std::filesystem::path& path);

  // The stream, ready for its next operation.
  std::iostream& io();
  std::int64_t Position();
  // Between 0 and Length; throws std::out_of_range outside.
  void SetPosition(std::int64_t position);
  std::int64_t Length();
  // The whole content, whatever the position, which stays where it was.
  codec::Bytes ToArray();
  // Lets a file go; the stream is empty from then on.
  void Close();

 private:
  explicit Stream(std::unique_ptr<std::iostream> stream);

  std::unique_ptr<std::iostream> stream_;
};

const lua::ClassInfo& LuaClassOf(const Stream*);

}  // namespace ashen
