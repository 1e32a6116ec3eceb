#include "platform/window/desktop_window.h"

#include <SDL.h>

#include <optional>

#include "platform/engine/screen.h"

namespace ashen::window {
namespace {

// The window system's buttons in the engine's numbering (0 left, 1 right, 2 middle).
std::optional<int> engineButton(std::uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return std::nullopt;
  }
}

glm::vec2 at(int x, int y) { return {static_cast<float>(x), static_cast<float>(y)}; }

// The pointer event an SDL event carries, if any; `pointer` is where the pointer last was, for
// the wheel, whose events carry no position.
std::optional<PointerInput> pointerInput(const SDL_Event& event, glm::vec2 pointer) {
  switch (event.type) {
    case SDL_MOUSEMOTION:
      return PointerInput{PointerInput::Kind::Move, at(event.motion.x, event.motion.y)};
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const auto button = engineButton(event.button.button);
      if (!button) return std::nullopt;
      const auto kind = event.type == SDL_MOUSEBUTTONDOWN ? PointerInput::Kind::ButtonDown : PointerInput::Kind::ButtonUp;
      return PointerInput{kind, at(event.button.x, event.button.y), *button};
    }
    case SDL_MOUSEWHEEL: {
      const float notches = event.wheel.preciseY * (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f);
      return PointerInput{PointerInput::Kind::Wheel, pointer, 0, notches};
    }
    default:
      return std::nullopt;
  }
}

}  // namespace

struct DesktopWindow::Handles {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;

  ~Handles() {
    if (texture != nullptr) SDL_DestroyTexture(texture);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  bool MakeTexture(int width, int height) {
    if (texture != nullptr) SDL_DestroyTexture(texture);
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, width, height);
    return texture != nullptr;
  }
};

std::unique_ptr<DesktopWindow> DesktopWindow::Open(int width, int height, std::string& error) {
  // The player handles its own interrupt and quits through the client's quit path.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The window's surface is drawn without GL: a GL context here would only load a second
  // software rasteriser beside the render layer's.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // The first click on a window without focus is a touch like any other.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  auto handles = std::make_unique<Handles>();
  handles->window = SDL_CreateWindow("Ashen Crowns", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                     SDL_WINDOW_RESIZABLE);
  // The software renderer: frames arrive as CPU pixels anyway, it needs no GPU, and it makes no
  // GL context of its own beside the render layer's.
  if (handles->window != nullptr) handles->renderer = SDL_CreateRenderer(handles->window, -1, SDL_RENDERER_SOFTWARE);
  if (handles->renderer == nullptr || !handles->MakeTexture(width, height)) {
    error = SDL_GetError();
    return nullptr;
  }
  return std::unique_ptr<DesktopWindow>(new DesktopWindow(std::move(handles), width, height));
}

DesktopWindow::DesktopWindow(std::unique_ptr<Handles> handles, int width, int height)
    : handles_(std::move(handles)), width_(width), height_(height), mapper_(height) {
  frame_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  engine::Screen::SetSize(width, height);
}

DesktopWindow::~DesktopWindow() = default;

void DesktopWindow::PumpEvents(double now) {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    if (event.type == SDL_QUIT ||
        (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
      closeRequested_ = true;
    } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
      resize(event.window.data1, event.window.data2);
    } else if (const auto input = pointerInput(event, pointer_)) {
      if (input->kind != PointerInput::Kind::Wheel) pointer_ = input->position;
      feed(mapper_.Map(*input, now));
    }
  }
  feed(mapper_.Tick(now));
}

void DesktopWindow::feed(const std::vector<engine::InputEvent>& events) {
  for (const auto& event : events) engine::Input::Feed(event);
}

void DesktopWindow::resize(int width, int height) {
  if (width <= 0 || height <= 0 || (width == width_ && height == height_)) return;
  if (!handles_->MakeTexture(width, height)) return;
  width_ = width;
  height_ = height;
  frame_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
  mapper_.SetWindowHeight(height);
  engine::Screen::SetSize(width, height);
}

void DesktopWindow::Present(FrameSource& source, std::vector<std::uint8_t>* presented) {
  const int pitch = width_ * 4;
  if (source.ReadFrame(frame_, width_, height_)) SDL_UpdateTexture(handles_->texture, nullptr, frame_.data(), pitch);
  SDL_RenderClear(handles_->renderer);
  SDL_RenderCopy(handles_->renderer, handles_->texture, nullptr, nullptr);
  if (presented != nullptr) {
    presented->resize(frame_.size());
    SDL_RenderReadPixels(handles_->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, presented->data(), pitch);
  }
  SDL_RenderPresent(handles_->renderer);
}

}  // namespace ashen::window
