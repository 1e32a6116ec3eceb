// The UI root: the size the UI lays out in and its content scale for a design resolution, the
// top-level objects in drawing order (popups such as alerts among them, on top), and the revision
// that every visible change of any UI object bumps, so that a view draws only after a change.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace ashen::ui {

class GObject;

enum class ScreenMatchMode { MatchWidthOrHeight, MatchWidth, MatchHeight };

class UIRoot {
 public:
  static UIRoot& Instance();

  // The root's size in screen pixels: the screen's.
  int width() const;
  int height() const;

  void SetContentScaleFactor(int designWidth, int designHeight, ScreenMatchMode mode);
  ScreenMatchMode matchMode() const { return matchMode_; }
  int designWidth() const { return designWidth_; }
  int designHeight() const { return designHeight_; }
  // Screen pixels per design pixel along the matched side.
  float contentScaleFactor() const;
  // The root's size in design pixels: what a full-screen object measures.
  float designViewWidth() const;
  float designViewHeight() const;

  // Adds `object` on top of the others, taking it from its former parent first.
  void AddChild(std::shared_ptr<GObject> object);
  // Takes `object` off the root; does nothing when it is not there.
  void RemoveChild(GObject& object);
  const std::vector<std::shared_ptr<GObject>>& children() const { return children_; }

  // A popup is a full-screen top-level object on top of everything shown so far.
  void ShowPopup(std::shared_ptr<GObject> popup);
  void HidePopup(GObject& popup);
  // The popups shown, oldest first.
  std::vector<GObject*> popups() const;

  // Bumped by every visible change; a view compares it with the value it last drew.
  std::uint64_t revision() const { return revision_; }
  void MarkChanged() { ++revision_; }

  // The stage is torn down and built again when the client restarts in place. While a restart
  // is under way the restart flag is set; disposing the stage disposes every top-level object.
  bool restarting() const { return restarting_; }
  void SetRestarting(bool restarting) { restarting_ = restarting; }
  void DisposeStage();
  void CreateStage() { stageCreated_ = true; }
  bool stageCreated() const { return stageCreated_; }

 private:
  int designWidth_ = 0;
  int designHeight_ = 0;
  ScreenMatchMode matchMode_ = ScreenMatchMode::MatchWidthOrHeight;
  std::vector<std::shared_ptr<GObject>> children_;
  std::vector<std::weak_ptr<GObject>> popups_;
  std::uint64_t revision_ = 0;
  bool restarting_ = false;
  bool stageCreated_ = true;
};

}  // namespace ashen::ui
