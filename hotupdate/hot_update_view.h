// What the version lists and downloaders show and report while they run: the loading screen's
// status line, check and transfer progress and retry alert, and the telemetry of each step. The
// update flow hands in the loading screen with the telemetry service behind this interface;
// `None()` stands for no screen (a background pre-download): it shows nothing and cannot ask
// the player, so a failure there is not retried.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "hotupdate/user_event_key.h"
#include "platform/engine/routine.h"

namespace ashen {

class HotUpdateView {
 public:
  virtual ~HotUpdateView() = default;

  // The status line, by tip id.
  virtual void SetLoadingTip(std::string_view tipId) = 0;
  virtual void SetFileCheckPercent(std::int32_t examined, std::int32_t total) = 0;
  virtual void SetTransferPercent(std::int32_t moved, std::int32_t total) = 0;
  virtual void Report(UserEventKey key) = 0;
  // Whether a retry alert can be shown.
  virtual bool IsOpen() const = 0;
  // Shows `text` with a retry button; the routine ends when the player presses it.
  virtual engine::Routine AlertRetry(std::string text) = 0;

  static HotUpdateView& None();
};

}  // namespace ashen
