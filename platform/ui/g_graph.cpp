#include "platform/ui/g_graph.h"

namespace ashen::ui {

void GGraph::SetNativeObject(engine::GameObject* object) {
  nativeObject_ = object != nullptr ? object->weak_from_this() : std::weak_ptr<engine::GameObject>();
  MarkChanged();
}

}  // namespace ashen::ui
