// A controller of a component: a named list of pages, one of them selected. Changing the
// selection calls the onChanged handlers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/event_listener.h"

namespace ashen::ui {

class Controller {
 public:
  Controller(std::string name, std::vector<std::string> pages, int selectedIndex = 0);

  const std::string& name() const { return name_; }
  const std::vector<std::string>& pages() const { return pages_; }
  int pageCount() const { return static_cast<int>(pages_.size()); }

  // -1 when the controller has no pages.
  int selectedIndex() const { return selectedIndex_; }
  // An index outside the pages is ignored.
  void SetSelectedIndex(int index);
  // The selected page's name; empty when there is none.
  std::string_view selectedPage() const;
  // Selects the page with this name; an unknown name is ignored.
  void SetSelectedPage(std::string_view page);

  EventListener& onChanged() { return onChanged_; }

 private:
  std::string name_;
  std::vector<std::string> pages_;
  int selectedIndex_;
  EventListener onChanged_;
};

}  // namespace ashen::ui
