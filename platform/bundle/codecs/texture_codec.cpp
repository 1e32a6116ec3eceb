#include "platform/bundle/codecs/texture_codec.h"

#include "platform/bundle/byte_reader.h"
#include "platform/bundle/byte_writer.h"
#include "platform/codec/image.h"

namespace ashen::bundle {
namespace {

using render::Texture;
using render::TextureFormat;

enum class Encoding : std::uint8_t { ImageFile = 0, RawRgba32 = 1, RawR8 = 2 };

std::shared_ptr<Texture> DecodeImageFile(std::string name, std::span<const std::uint8_t> file) {
  auto image = codec::DecodeImage(file, 4);
  if (!image) throw BundleDataError("image file cannot be decoded");
  return std::make_shared<Texture>(std::move(name), image->width, image->height, TextureFormat::RGBA32,
                                   std::move(image->pixels));
}

std::shared_ptr<Texture> DecodeRaw(std::string name, TextureFormat format, ByteReader& reader) {
  const std::uint32_t width = reader.U32();
  const std::uint32_t height = reader.U32();
  constexpr auto kMax = static_cast<std::uint32_t>(codec::kMaxImageDimension);
  if (width == 0 || height == 0 || width > kMax || height > kMax) {
    throw BundleDataError("texture size " + std::to_string(width) + "x" + std::to_string(height) + " out of range");
  }
  const std::size_t byteCount = std::size_t{width} * height * render::BytesPerPixel(format);
  if (reader.remaining() != byteCount) throw BundleDataError("texture pixel data has the wrong length");
  const auto pixels = reader.Bytes(byteCount);
  return std::make_shared<Texture>(std::move(name), static_cast<int>(width), static_cast<int>(height), format,
                                   std::vector<std::uint8_t>(pixels.begin(), pixels.end()));
}

}  // namespace

std::vector<std::uint8_t> TextureCodec::EncodeImageFile(std::span<const std::uint8_t> pngOrJpeg) {
  ByteWriter writer;
  writer.U8(static_cast<std::uint8_t>(Encoding::ImageFile));
  writer.Bytes(pngOrJpeg);
  return writer.Take();
}

std::vector<std::uint8_t> TextureCodec::EncodeRaw(int width, int height, TextureFormat format,
                                                  std::span<const std::uint8_t> pixels) {
  ByteWriter writer;
  writer.U8(static_cast<std::uint8_t>(format == TextureFormat::RGBA32 ? Encoding::RawRgba32 : Encoding::RawR8));
  writer.U32(static_cast<std::uint32_t>(width));
  writer.U32(static_cast<std::uint32_t>(height));
  writer.Bytes(pixels);
  return writer.Take();
}

std::shared_ptr<Texture> TextureCodec::Decode(std::string name, std::span<const std::uint8_t> payload) {
  ByteReader reader(payload);
  switch (static_cast<Encoding>(reader.U8())) {
    case Encoding::ImageFile:
      return DecodeImageFile(std::move(name), reader.Bytes(reader.remaining()));
    case Encoding::RawRgba32:
      return DecodeRaw(std::move(name), TextureFormat::RGBA32, reader);
    case Encoding::RawR8:
      return DecodeRaw(std::move(name), TextureFormat::R8, reader);
  }
  throw BundleDataError("unknown texture encoding");
}

}  // namespace ashen::bundle
