// What a web request asks for: method, address, headers, body and its limits.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ashen::web {

enum class WebMethod { Get, Post };

struct WebRequestOptions {
  WebMethod method = WebMethod::Get;
  std::string url{};
  std::vector<std::pair<std::string, std::string>> headers{};
  std::string body{};
  // The whole request, connect to last byte; zero waits without end.
  std::chrono::milliseconds timeout{0};
  // The most body bytes accepted, whatever the server declares; zero accepts any size.
  std::uint64_t maxBytes = 0;
  // The longest wait for the next byte of the response; zero waits without end.
  std::chrono::milliseconds stallLimit{0};
};

}  // namespace ashen::web
