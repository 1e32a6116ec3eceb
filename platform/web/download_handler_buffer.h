// Keeps the whole response body in memory; the default for every request.
#pragma once

#include <string>

#include "platform/web/download_handler.h"

namespace ashen::web {

class DownloadHandlerBuffer final : public DownloadHandler {
 public:
  void BeginBody(std::int64_t declaredLength) override;
  bool ReceiveData(std::span<const std::byte> piece) override;
  bool Complete(bool accepted) override;
  void Discard() override;
  std::string_view body() const override { return body_; }

 private:
  std::string body_;
};

}  // namespace ashen::web
