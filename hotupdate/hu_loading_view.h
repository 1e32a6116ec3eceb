// The loading screen (HULoading) as the version lists and downloaders see it; the reported keys
// go to telemetry as start-up milestones.
#pragma once

#include "hotupdate/hot_update_view.h"

namespace ashen {

class HULoadingView final : public HotUpdateView {
 public:
  void SetLoadingTip(std::string_view tipId) override;
  void SetFileCheckPercent(std::int32_t examined, std::int32_t total) override;
  void SetTransferPercent(std::int32_t moved, std::int32_t total) override;
  void Report(UserEventKey key) override;
  bool IsOpen() const override;
  engine::Routine AlertRetry(std::string text) override;

  static HULoadingView& Instance();
};

}  // namespace ashen
