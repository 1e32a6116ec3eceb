#include "hotupdate/hot_update_view.h"

namespace ashen {
namespace {

class NoHotUpdateView final : public HotUpdateView {
 public:
  void SetLoadingTip(std::string_view) override {}
  void SetFileCheckPercent(std::int32_t, std::int32_t) override {}
  void SetTransferPercent(std::int32_t, std::int32_t) override {}
  void Report(UserEventKey) override {}
  bool IsOpen() const override { return false; }
  engine::Routine AlertRetry(std::string) override { co_return; }
};

}  // namespace

HotUpdateView& HotUpdateView::None() {
  static NoHotUpdateView none;
  return none;
}

}  // namespace ashen
