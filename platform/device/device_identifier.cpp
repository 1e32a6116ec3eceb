#include "platform/device/device_identifier.h"

#include <fcntl.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <random>
#include <system_error>

#include "platform/codec/hex.h"

namespace ashen::device {
namespace {

constexpr std::size_t kIdentifierBytes = 16;

std::string readStored(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string text(2 * kIdentifierBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  return text;
}

std::string makeIdentifier() {
  std::array<std::uint8_t, kIdentifierBytes> bytes{};
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
    std::random_device source;
    std::generate(bytes.begin(), bytes.end(), [&] { return static_cast<std::uint8_t>(source()); });
  }
  return codec::ToHex(bytes);
}

// No fsync: a killed process keeps what it wrote, and after a power cut a missing or torn file
// only means the next run makes another identifier, as for a damaged one.
bool writeFile(const std::filesystem::path& file, std::string_view text) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  return ::close(fd) == 0 && written;
}

// Two players starting at once on one folder must agree on one identifier: the new one is
// written aside and linked into place, which fails when the other got there first. Only a file
// that is still damaged when the link fails (torn by a power cut) is replaced: whether one was in
// the way is decided then, not from an earlier look, when the other player may not have placed
// its file yet.
std::string publish(const std::filesystem::path& folder, const std::string& identifier) {
  const std::filesystem::path target = folder / DeviceIdentifier::kFileName;
  const std::filesystem::path staging = folder / (std::string(DeviceIdentifier::kFileName) + ".new." +
                                                  std::to_string(::getpid()));
  if (!writeFile(staging, identifier)) return identifier;
  if (::link(staging.c_str(), target.c_str()) != 0 && !DeviceIdentifier::IsWellFormed(readStored(target))) {
    (void)::rename(staging.c_str(), target.c_str());
  }
  ::unlink(staging.c_str());
  // Whoever placed the file last decides, so read it back rather than trusting our own attempt.
  const std::string winner = readStored(target);
  return DeviceIdentifier::IsWellFormed(winner) ? winner : identifier;
}

}  // namespace

bool DeviceIdentifier::IsWellFormed(std::string_view identifier) {
  return identifier.size() == 2 * kIdentifierBytes &&
         std::all_of(identifier.begin(), identifier.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string DeviceIdentifier::LoadOrCreate(const std::filesystem::path& folder) {
  const std::filesystem::path target = folder / kFileName;
  const std::string stored = readStored(target);
  if (IsWellFormed(stored)) return stored;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return publish(folder, makeIdentifier());
}

}  // namespace ashen::device
