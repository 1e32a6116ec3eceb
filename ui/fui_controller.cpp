#include "ui/fui_controller.h"

#include <utility>

#include "base/log.h"
#include "platform/ui/ui_package.h"
#include "ui/fui_package_mgr.h"

namespace ashen {

FUIController::FUIController(std::string pkgName, std::string_view uiName, bool isFull)
    : pkgName_(std::move(pkgName)), uiName_(ComponentName(uiName)), isFull_(isFull) {}

std::string FUIController::ModulePath(std::string_view pkgName, std::string_view uiName) {
  return "UI/" + std::string(pkgName) + "/" + std::string(uiName);
}

std::string FUIController::ComponentName(std::string_view uiName) {
  const auto slash = uiName.rfind('/');
  return std::string(slash == std::string_view::npos ? uiName : uiName.substr(slash + 1));
}

void FUIController::OnInit() {
  auto content = std::dynamic_pointer_cast<ui::GComponent>(ui::UIPackage::CreateObject(pkgName_, uiName_));
  if (content == nullptr) {
    Log::Error("FUIController: no component {0} in package {1}", uiName_, pkgName_);
  } else {
    const ui::UIPackage* package = ui::UIPackage::GetByName(pkgName_);
    if (package != nullptr && package->atlasLoadFailed()) {
      Log::Warning("FUIController: the atlas of package {0} failed to load, loading it again", pkgName_);
      FUIPackageMgr::RemovePackage(pkgName_);
      FUIPackageMgr::LoadPackage(pkgName_);
    }
    SetContentPane(content);
    for (const auto& child : content->children()) {
      if (script_ != nullptr && child != nullptr && child->name().starts_with(kChildPrefix)) {
        script_->BindChild(child->name(), child);
      }
    }
  }
  call(Moment::Init);
  if (isFull_) {
    MakeFullScreen();
    if (contentPane() != nullptr) contentPane()->MakeFullScreen();
  }
}

// The animations are notifications: the window goes on at once.
void FUIController::DoShowAnimation() {
  call(Moment::OpenAnim);
  OnShown();
}

void FUIController::OnShown() { call(Moment::Open); }

void FUIController::DoHideAnimation() {
  call(Moment::CloseAnim);
  HideImmediately();
}

void FUIController::OnHide() { call(Moment::Close); }

void FUIController::Dispose() {
  if (isDisposed()) return;
  const auto self = shared_from_this();
  // Taken first: a dispose function that disposes of the window again finds no script.
  if (auto script = std::move(script_)) script->Dispose();
  ui::Window::Dispose();
}

void FUIController::call(Moment moment) {
  if (script_ != nullptr) script_->Call(moment);
}

}  // namespace ashen
