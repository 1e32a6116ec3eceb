// The desktop window: presents a frame source's frames and turns the window's events into the
// engine's input (the mouse as touches), its size into the screen size and its close button into
// a request the player answers with its normal quit. Drawn through the window system's 2D
// renderer and one streaming texture, which needs no GPU (it works under a virtual X server).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/frame_source.h"
#include "platform/window/mouse_touch_mapper.h"

namespace ashen::window {

class DesktopWindow {
 public:
  // A window of `width` x `height` pixels that also sets the engine's screen size; none, with
  // the reason in `error`, when there is no display to open it on.
  static std::unique_ptr<DesktopWindow> Open(int width, int height, std::string& error);
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;
  ~DesktopWindow();

  // Handles the events that came since the last call, between frames, at unscaled engine time
  // `now`: the mouse is fed to the current engine's input, a new size becomes the screen size.
  void PumpEvents(double now);
  bool closeRequested() const { return closeRequested_; }

  // Presents `source`'s frame, or the last one again when it has none. With `presented`, what
  // the window drew is read back into it (RGBA, rows from the top).
  void Present(FrameSource& source, std::vector<std::uint8_t>* presented = nullptr);

  int width() const { return width_; }
  int height() const { return height_; }

 private:
  struct Handles;
  DesktopWindow(std::unique_ptr<Handles> handles, int width, int height);
  void resize(int width, int height);
  void feed(const std::vector<engine::InputEvent>& events);

  std::unique_ptr<Handles> handles_;
  int width_;
  int height_;
  MouseTouchMapper mapper_;
  // Where the pointer last was, in window pixels: wheel events carry no position.
  glm::vec2 pointer_{0, 0};
  std::vector<std::uint8_t> frame_;
  bool closeRequested_ = false;
};

}  // namespace ashen::window
