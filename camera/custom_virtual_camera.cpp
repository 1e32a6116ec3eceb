// What the client's virtual camera inherits on a transition.
#include "camera/custom_virtual_camera.h"

#include "platform/engine/game_object.h"

namespace ashen {

void CustomVirtualCamera::OnTransitionFrom(vcam::VirtualCamera* from, bool fromOrthographic) {
  if (from != nullptr) {
    const bool bothMain = gameObject().tag() == kMainTag && from->gameObject().tag() == kMainTag;
    // Between two main cameras this is false even with custom_M_InheritPosition set.
    inheritPosition = !bothMain && custom_M_InheritPosition;
    if (custom_M_InheritLens) {
      // Takes only the value the outgoing projection uses; the other keeps this camera's own
      // setting.
      if (fromOrthographic) {
        lens.orthographicSize = from->lens.orthographicSize;
      } else {
        lens.fieldOfView = from->lens.fieldOfView;
      }
    }
  }
  // Comes last, so the base class sees the flag and lens chosen above.
  vcam::VirtualCamera::OnTransitionFrom(from, fromOrthographic);
}

}  // namespace ashen
