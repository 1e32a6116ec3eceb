// EventChannel: the tracking channels, in the order events are sent to them; the names double
// as the channel names of OrvSdkTool.trackEvent.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace ashen {

enum class EventChannel : std::int32_t { AppsFlyer = 0, Firebase = 1, Facebook = 2 };

inline constexpr std::array<std::pair<EventChannel, std::string_view>, 3> kEventChannels{{
    {EventChannel::AppsFlyer, "AppsFlyer"},
    {EventChannel::Firebase, "Firebase"},
    {EventChannel::Facebook, "Facebook"},
}};

}  // namespace ashen
