// A plain rectangle (fillers, masks) that can also host a scene object, such as an effect
// instance, drawn in the UI at the graph's place. The graph does not own the hosted object.
#pragma once

#include <memory>

#include "platform/engine/game_object.h"
#include "platform/ui/g_object.h"

namespace ashen::ui {

class GGraph : public GObject {
 public:
  engine::GameObject* nativeObject() const { return nativeObject_.lock().get(); }
  void SetNativeObject(engine::GameObject* object);

 private:
  std::weak_ptr<engine::GameObject> nativeObject_;
};

}  // namespace ashen::ui
