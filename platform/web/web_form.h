// Form fields encoded as an "application/x-www-form-urlencoded" body.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ashen::web {

class WebForm {
 public:
  static constexpr std::string_view kContentType = "application/x-www-form-urlencoded";

  void AddField(std::string name, std::string value);
  // name=value pairs joined by "&", each part percent-encoded, spaces as "+".
  std::string Encode() const;

 private:
  std::vector<std::pair<std::string, std::string>> fields_;
};

}  // namespace ashen::web
