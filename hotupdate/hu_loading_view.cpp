#include "hotupdate/hu_loading_view.h"

#include "hotupdate/hu_loading.h"
#include "sdk/analyze_report.h"

namespace ashen {

void HULoadingView::SetLoadingTip(std::string_view tipId) { HULoading::SetLoadingTip(tipId); }
void HULoadingView::SetFileCheckPercent(std::int32_t examined, std::int32_t total) {
  HULoading::SetFileCheckPercent(examined, total);
}
void HULoadingView::SetTransferPercent(std::int32_t moved, std::int32_t total) {
  HULoading::SetTransferPercent(moved, total);
}
void HULoadingView::Report(UserEventKey key) { AnalyzeReport::TrackLoss(static_cast<std::int32_t>(key)); }
bool HULoadingView::IsOpen() const { return HULoading::state().ins != nullptr; }
engine::Routine HULoadingView::AlertRetry(std::string text) {
  return HULoading::AlertRetryEnumerator(std::move(text), nullptr);
}

HULoadingView& HULoadingView::Instance() {
  static HULoadingView view;
  return view;
}

}  // namespace ashen
