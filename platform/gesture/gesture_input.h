// GestureInput: the scene's touch-gesture component. Each frame (in its Update) it reads the
// engine's touches, recognises that frame's gestures and raises them, in the order of
// GestureKind, on its events. Two switches stop it: its own `enable` (what the map camera turns,
// also reached through the static global switch) and the component's enabled state. Turning
// either off drops the gesture under way without end notifications; fingers down when it comes
// back on are ignored until lifted.
#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/input.h"
#include "platform/gesture/gesture.h"
#include "platform/gesture/gesture_event.h"
#include "platform/gesture/gesture_recognizer.h"
#include "platform/lua/class_info.h"

namespace ashen::gesture {

class GestureInput : public engine::Component {
 public:
  GestureInput();

  // The switch of this component's recognition. Off from a handler, it also stops the rest of
  // that frame's notifications.
  bool enable = true;
  GestureSettings settings;

  GestureEvent OnTouchStart;
  GestureEvent OnTouchDown;
  GestureEvent OnTouchUp;
  GestureEvent OnDragStart;
  GestureEvent OnDrag;
  GestureEvent OnDragEnd;
  GestureEvent OnPinch;
  GestureEvent OnPinchEnd;
  GestureEvent OnTwoFingerUp;
  GestureEvent OnTap;
  GestureEvent OnDoubleTap;
  GestureEvent OnLongTap;

  // The scene's gesture component: the first live one of the current engine, or null.
  static GestureInput* instance();
  // The global switch, for code that holds no component: the `enable` of instance(). Without
  // an instance, setting does nothing and reading gives false.
  static void SetGlobalEnabled(bool enabled);
  static bool globalEnabled();

  GestureEvent& eventOf(GestureKind kind);

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  void readTouches();
  void deliver();

  GestureRecognizer recognizer_;
  std::vector<engine::Touch> touches_;
  std::vector<Gesture> notifications_;
};

// The Lua surface of the gesture component (gesture_input_lua.cpp).
const lua::ClassInfo& LuaClassOf(const GestureInput*);

}  // namespace ashen::gesture
