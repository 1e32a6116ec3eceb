#include "resource/stream.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

namespace ashen {
namespace {

constexpr auto kMemoryMode = std::ios::in | std::ios::out | std::ios::app | std::ios::binary;

std::unique_ptr<std::iostream> memoryStream(const codec::Bytes& bytes) {
  return std::make_unique<std::stringstream>(std::string(codec::AsText(bytes)), kMemoryMode);
}

}  // namespace

Stream::Stream(codec::Bytes bytes) : stream_(memoryStream(bytes)) {}
Stream::Stream(std::unique_ptr<std::iostream> stream) : stream_(std::move(stream)) {}
Stream::~Stream() = default;

std::shared_ptr<Stream> Stream::OpenRead(const std::filesystem::path& path) {
  auto file = std::make_unique<std::fstream>(path, std::ios::in | std::ios::binary);
  if (!file->is_open()) return nullptr;
  return std::shared_ptr<Stream>(new Stream(std::move(file)));
}

std::iostream& Stream::io() {
  stream_->clear();
  return *stream_;
}

std::int64_t Stream::Position() { return static_cast<std::int64_t>(io().tellg()); }

void Stream::SetPosition(std::int64_t position) {
  if (position < 0 || position > Length()) throw std::out_of_range("Stream position outside the stream");
  io().seekg(position);
}

std::int64_t Stream::Length() {
  std::iostream& stream = io();
  const std::streampos position = stream.tellg();
  stream.seekg(0, std::ios::end);
  const std::streampos end = stream.tellg();
  stream.seekg(position);
  return static_cast<std::int64_t>(end);
}

codec::Bytes Stream::ToArray() {
  std::iostream& stream = io();
  const std::streampos position = stream.tellg();
  stream.seekg(0);
  codec::Bytes bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
  io().seekg(position);
  return bytes;
}

void Stream::Close() { stream_ = memoryStream({}); }

}  // namespace ashen
