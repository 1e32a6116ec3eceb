// Shared set-up of the web tests: a scratch folder, and a way to run frames until a request is
// done without sleeping (the client wakes the loop as soon as a transfer finishes).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/web/web_client.h"
#include "platform/web/web_request.h"

namespace ashen::web::testing {

class ScratchFolder {
 public:
  ScratchFolder() {
    std::random_device seed;
    path_ = std::filesystem::temp_directory_path() /
            ("ashen-web-" + std::to_string(seed()) + "-" + std::to_string(seed()));
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

  // A file of pseudo-random bytes; returns its content.
  std::string WriteFile(const std::string& name, std::size_t size, unsigned seed = 1) const {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; i += sizeof(std::uint32_t)) {
      const auto word = static_cast<std::uint32_t>(random());
      std::memcpy(bytes.data() + i, &word, std::min(sizeof word, size - i));
    }
    std::ofstream(path_ / name, std::ios::binary) << bytes;
    return bytes;
  }

 private:
  std::filesystem::path path_;
};

inline std::string ReadFile(const std::filesystem::path& path) {
  std::error_code error;
  std::string bytes(static_cast<std::size_t>(std::filesystem::file_size(path, error)), '\0');
  std::ifstream(path, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return error ? std::string() : bytes;
}

// Limits no local test transfer comes near, so that only a test's own limits end a request.
inline constexpr WebLimits kAmpleLimits{.timeout = std::chrono::seconds(30),
                                        .maxBytes = 64 * 1024 * 1024,
                                        .stallLimit = std::chrono::seconds(30)};

// Runs frames until the request is done; fails the test after a generous bound.
inline void RunUntilDone(WebClient& client, const WebRequest& request) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!request.isDone() && std::chrono::steady_clock::now() < giveUp) {
    client.WaitForCompletion(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(request.isDone());
}

}  // namespace ashen::web::testing
