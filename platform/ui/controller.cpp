#include "platform/ui/controller.h"

#include <algorithm>
#include <utility>

#include "platform/ui/ui_root.h"

namespace ashen::ui {

Controller::Controller(std::string name, std::vector<std::string> pages, int selectedIndex)
    : name_(std::move(name)), pages_(std::move(pages)), selectedIndex_(pages_.empty() ? -1 : 0) {
  if (selectedIndex >= 0 && selectedIndex < pageCount()) selectedIndex_ = selectedIndex;
}

void Controller::SetSelectedIndex(int index) {
  if (index < 0 || index >= pageCount() || index == selectedIndex_) return;
  selectedIndex_ = index;
  UIRoot::Instance().MarkChanged();
  onChanged_.Call();
}

std::string_view Controller::selectedPage() const {
  return selectedIndex_ < 0 ? std::string_view{} : std::string_view{pages_[static_cast<std::size_t>(selectedIndex_)]};
}

void Controller::SetSelectedPage(std::string_view page) {
  const auto found = std::ranges::find(pages_, page);
  if (found != pages_.end()) SetSelectedIndex(static_cast<int>(found - pages_.begin()));
}

}  // namespace ashen::ui
