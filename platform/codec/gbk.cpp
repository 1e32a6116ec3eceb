#include "platform/codec/gbk.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace ashen::codec {
namespace {

// The length of the UTF-8 sequence that starts with `lead`; 1 for a byte that cannot lead one,
// so that a malformed byte is skipped on its own.
std::size_t sequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC2) return 2;
  return 1;
}

class Converter {
 public:
  Converter() : handle_(iconv_open("GBK", "UTF-8")) {}
  ~Converter() {
    if (valid()) iconv_close(handle_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

  std::size_t Measure(std::string_view text) {
    std::array<char, 1024> sink;
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    std::size_t total = 0;
    while (inLeft > 0) {
      char* out = sink.data();
      std::size_t outLeft = sink.size();
      const std::size_t result = iconv(handle_, &in, &inLeft, &out, &outLeft);
      total += sink.size() - outLeft;
      if (result != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
      // EILSEQ or EINVAL: one unconvertible or cut-off character becomes one '?'.
      const std::size_t skip = std::min(sequenceLength(static_cast<unsigned char>(*in)), inLeft);
      in += skip;
      inLeft -= skip;
      total += 1;
      iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    }
    return total;
  }

 private:
  iconv_t handle_;
};

}  // namespace

std::size_t GbkByteLength(std::string_view utf8) {
  Converter converter;
  return converter.valid() ? converter.Measure(utf8) : utf8.size();
}

}  // namespace ashen::codec
