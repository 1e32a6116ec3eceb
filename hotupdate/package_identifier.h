// The application package identifier of this player, which the update check reports to the gate
// and from which the loading screen tells the partner edition ("kq") and the Japanese one ("jp").
#pragma once

#include <string_view>

namespace ashen {

inline constexpr std::string_view kPackageIdentifier = "com.ashencrowns.client";

}  // namespace ashen
