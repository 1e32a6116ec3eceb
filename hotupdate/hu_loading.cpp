#include "hotupdate/hu_loading.h"

#include <cmath>

#include "base/composite_format.h"
#include "base/log.h"
#include "base/run_outcome.h"
#include "base/run_state.h"
#include "hotupdate/builtin_resources.h"
#include "hotupdate/game_version.h"
#include "hotupdate/gate_config.h"
#include "hotupdate/hot_update_binder.h"
#include "hotupdate/hot_update_state.h"
#include "hotupdate/loading_tip.h"
#include "hotupdate/package_identifier.h"
#include "hotupdate/update_host.h"
#include "hotupdate/version.h"
#include "platform/log/engine_log.h"
#include "platform/ui/ui_package.h"
#include "platform/ui/ui_root.h"
#include "resource/res_mgr.h"
#include "ui/fui_utils.h"

namespace ashen {
namespace {

constexpr std::int64_t kKilobyte = 1024;
constexpr std::int64_t kMegabyte = 1048576;
// The figure of the Japanese-style art sits off the loader's own place.
constexpr float kJpFigureOffsetX = 38;
constexpr float kJpFigureOffsetY = 121;
constexpr float kJpFigureScale = 0.86f;
// The bar glow is centred on the design width, just above the bar.
constexpr float kBarEffectX = 375;
constexpr float kBarEffectRise = 27;

bool isPartnerEdition() { return kPackageIdentifier.find("kq") != std::string_view::npos; }
bool isJapanesePackage() { return kPackageIdentifier.find("jp") != std::string_view::npos; }
bool usesJapaneseArt() { return isJapanesePackage() || HULoading::state().useJpLoading; }

// The open screen; null while closed. Read anew after every wait: a restart may have closed it.
UI_HotUpdate* openScreen() { return HULoading::state().ins.get(); }

void setText(ui::GTextField* field, std::string text) {
  if (field == nullptr) return;
  field->SetText(std::move(text));
  field->SetVisible(true);
}

bool addPackage() {
  const auto description = BuiltinResources::Load(HULoading::PackageName);
  if (!description || ui::UIPackage::AddPackageFromBytes(*description) == nullptr) {
    Log::Error("HULoading: the built-in UI package {0} cannot be added", HULoading::PackageName);
    return false;
  }
  HotUpdateBinder::BindAll();
  HULoading::state().packageAdded = true;
  return true;
}

float fractionOf(std::int32_t part, std::int32_t total) {
  return total > 0 ? static_cast<float>(part) / static_cast<float>(total) : 0.0f;
}

// Shows a new alert on top of the screen; null when the package has none (logged).
std::shared_ptr<UI_Alert> showAlert(std::string_view logLine, std::string_view content) {
  if (openScreen() == nullptr) return nullptr;
  Log::Info(logLine);
  auto made = std::dynamic_pointer_cast<UI_Alert>(ui::UIPackage::CreateObject(HULoading::PackageName, "Alert"));
  if (!made) {
    Log::Error("HULoading: the package {0} has no alert", HULoading::PackageName);
    return nullptr;
  }
  if (made->m_content != nullptr) made->m_content->SetText(std::string(content));
  ui::UIRoot::Instance().ShowPopup(made);
  return made;
}

// The buttons hold their alert weakly: the alert owns its buttons and their handlers.
void setButton(ui::GButton* button, std::string_view title, std::function<void()> action) {
  if (button == nullptr) return;
  button->SetTitle(std::string(title));
  if (action) button->onClick().Add(std::move(action));
}

void removeAlert(const std::weak_ptr<UI_Alert>& alert) {
  if (auto shown = alert.lock()) shown->RemoveFromParent();
}

// The player-support button of an alert; the partner edition has no player support.
void setSupportButton(ui::GButton* button) {
  setButton(button, "Contact GM", nullptr);
  if (button != nullptr && isPartnerEdition()) button->SetVisible(false);
}

}  // namespace

HULoading::State& HULoading::state() { return RunState<HotUpdateState>::Current().loading; }

void HULoading::Open() {
  if (openScreen() != nullptr) return;
  if (!state().packageAdded && !addPackage()) return;
  auto screen = std::dynamic_pointer_cast<UI_HotUpdate>(ui::UIPackage::CreateObject(PackageName, "UIHotUpdate"));
  if (!screen) {
    Log::Error("HULoading: the package {0} has no loading screen", PackageName);
    return;
  }
  State& fields = state();
  fields.ins = screen;
  ui::UIRoot::Instance().AddChild(screen);
  screen->MakeFullScreen();
  fields.reported.clear();
  setText(screen->m_agreementTxt, LoadingTip::GetTip("UI_FLOW_TIP12"));
  if (screen->m_GM != nullptr && isPartnerEdition()) screen->m_GM->SetVisible(false);
  if (screen->m_repair != nullptr) screen->m_repair->onClick().Add([] { AlertRepair(RepairQuestion); });
  if (screen->m_i18nCtr != nullptr) screen->m_i18nCtr->SetSelectedIndex(isJapanesePackage() ? 1 : 0);
  if (screen->m_bar != nullptr) screen->m_bar->SetVisible(false);
  setText(screen->m_appVersion, "AppVersion: " + Version::GetInAppVersion().String);
  setText(screen->m_docVersion, "DocVersion: " + Version::GetLocalVersion().String);
  if (UpdateHost* main = UpdateHost::Current()) fields.loadCoroutine = main->StartCoroutine(PlayLoadEffect());
}

void HULoading::Close() {
  State& fields = state();
  if (!fields.ins) return;
  if (UpdateHost* main = UpdateHost::Current()) main->StopCoroutine(fields.loadCoroutine);
  fields.loadCoroutine = {};
  log::EngineLog::Write(log::LogKind::Message, "HUDLoading 被关闭了");
  fields.ins->RemoveFromParent();
  if (fields.alert) {
    fields.alert->Dispose();
    fields.alert.reset();
  }
  fields.packageAdded = false;
  fields.ins->Dispose();
  fields.ins.reset();
  fields.reported.clear();
}

// The pictures, the figure's animation, the shader collection and the effect templates are
// bundle assets; until the player reads typed assets from bundles each of them counts as
// missing and is skipped, as a missing effect always is. The layout around them is kept.
engine::Routine HULoading::PlayLoadEffect() {
  UI_HotUpdate* screen = openScreen();
  if (screen == nullptr) co_return;
  if (usesJapaneseArt() && screen->m_spine3 != nullptr) {
    ui::GLoader3D& figure = *screen->m_spine3;
    figure.SetPosition(figure.x() + kJpFigureOffsetX, figure.y() + kJpFigureOffsetY);
    figure.SetScale(kJpFigureScale, kJpFigureScale);
  }
  co_await engine::NextFrame();
  screen = openScreen();
  if (screen == nullptr) co_return;
  if (screen->m_barEffect != nullptr && screen->m_bar != nullptr) {
    screen->m_barEffect->SetPosition(kBarEffectX, screen->m_bar->y() - screen->m_bar->height() + kBarEffectRise);
  }
}

void HULoading::SetLoadingTipUp(std::string_view text) {
  if (UI_HotUpdate* screen = openScreen()) setText(screen->m_tip, std::string(text));
}

void HULoading::SetLoadingTip(std::string_view id) {
  if (UI_HotUpdate* screen = openScreen()) setText(screen->m_upText, LoadingTip::GetTip(id));
}

void HULoading::setProgress(float percent) {
  UI_HotUpdate* screen = openScreen();
  if (screen == nullptr || screen->m_bar == nullptr) return;
  ui::GProgressBar& bar = *screen->m_bar;
  bar.SetVisible(percent > 0);
  bar.SetValue(percent > 0 ? static_cast<double>(percent) * 100.0 : 0.0);
}

std::string HULoading::PercentText(float percent) {
  return Format("{0}%", static_cast<std::int64_t>(std::floor(static_cast<double>(percent) * 100.0)));
}

// The unit follows the finished size, so both numbers read in the unit of the progress so far:
// 1000 of 2000 bytes is "1000.00B/2000.00B", 2048 of 4096 is "2.00K/4.00K".
std::string HULoading::SizeText(std::int64_t finishedSize, std::int64_t totalSize) {
  std::int64_t divisor = 1;
  std::string_view unit = "B";
  if (finishedSize > kMegabyte) {
    divisor = kMegabyte;
    unit = "M";
  } else if (finishedSize > kKilobyte) {
    divisor = kKilobyte;
    unit = "K";
  }
  const auto scaled = [divisor](std::int64_t size) { return static_cast<double>(size) / static_cast<double>(divisor); };
  return Format("{0:0.00}{1}/{2:0.00}{3}", scaled(finishedSize), unit, scaled(totalSize), unit);
}

void HULoading::SetLoadingPercent(float percent, std::int64_t finishedSize, std::int64_t totalSize) {
  if (openScreen() == nullptr) return;
  const std::string progress = GameVersion::state().IsWhiteDevice ? SizeText(finishedSize, totalSize) : PercentText(percent);
  setProgress(percent);
  SetLoadingTipUp(Format(LoadingTip::GetTip("downloading_txt"), progress));
}

void HULoading::SetTransferPercent(std::int32_t transferred, std::int32_t total) {
  if (openScreen() == nullptr) return;
  setProgress(fractionOf(transferred, total));
  SetLoadingTipUp(Format(LoadingTip::GetTip("transfer_txt"), Format("{0}/{1}", transferred, total)));
}

void HULoading::SetFileCheckPercent(std::int32_t transferred, std::int32_t total) {
  if (openScreen() == nullptr) return;
  const float fraction = fractionOf(transferred, total);
  setProgress(fraction);
  SetLoadingTipUp(Format(LoadingTip::GetTip("checking_txt"), PercentText(fraction)));
}

// Every failure of the update check and the hot update asks for a retry here: quitting before
// the game is entered is then an update that failed.
void HULoading::AlertRetry(std::string_view tips, std::function<void()> callback) {
  RunOutcome::MarkUpdateFailed();
  auto made = showAlert("CheckUpdate: UpdateApp", tips);
  if (!made) return;
  std::weak_ptr<UI_Alert> weak = made;
  setButton(made->m_btnLeft, "Retry", [weak, callback = std::move(callback)] {
    removeAlert(weak);
    if (callback) callback();
  });
  setSupportButton(made->m_btnRight);
}

namespace {

// The flag is shared with the button: the alert may outlive the routine waiting for it when the
// routine's host stops it.
std::shared_ptr<const bool> alertRetryPressed(std::string_view tips) {
  auto pressed = std::make_shared<bool>(false);
  HULoading::AlertRetry(tips, [pressed] { *pressed = true; });
  return pressed;
}

}  // namespace

engine::Routine HULoading::AlertRetryEnumerator(std::string tips, std::function<engine::Routine()> routine) {
  if (openScreen() == nullptr) co_return;
  const std::shared_ptr<const bool> pressed = alertRetryPressed(tips);
  const bool* flag = pressed.get();
  co_await engine::WaitUntil([flag] { return *flag; });
  if (routine) co_await routine();
}

void HULoading::AlertRepair(std::string_view tips) {
  auto made = showAlert("AlertRepair: AlertRepair", tips);
  if (!made) return;
  std::weak_ptr<UI_Alert> weak = made;
  setButton(made->m_btnLeft, "Repair", [weak] {
    // Without the document version the next launch reports the in-app one, and the update
    // flow checks the digest of every file.
    ResMgr::DeleteDocFile(Version::VersionFileName);
    removeAlert(weak);
    FUIUtils::QuitGame();
  });
  setButton(made->m_btnRight, "Cancel", [weak] { removeAlert(weak); });
  std::shared_ptr<UI_Alert>& shown = state().alert;
  if (shown) shown->Dispose();
  shown = made;
}

void HULoading::AlertUpdateApp() {
  auto made = showAlert("CheckUpdate: UpdateApp", "Please go Store to update app!");
  if (!made) return;
  setButton(made->m_btnLeft, "Update", [] {
    if (!isPartnerEdition()) GateConfig::GotoStore();
  });
  setButton(made->m_btnRight, "Contact GM", nullptr);
}

void HULoading::AlertLoginFailed(std::string_view errCode) {
  auto made = showAlert("LoginFailed~~~!!!", LoadingTip::GetTip("login_failed") + "errCode:" + std::string(errCode));
  if (!made) return;
  std::weak_ptr<UI_Alert> weak = made;
  setButton(made->m_btnLeft, "ReLogin", [weak] {
    GameVersion::CheckUpdate();
    if (auto shown = weak.lock()) shown->Dispose();
  });
  setSupportButton(made->m_btnRight);
}

// The background and the figure are bundle assets, which the player does not read yet; there
// is nothing on screen to load again.
void HULoading::RetainRes() {}

}  // namespace ashen
