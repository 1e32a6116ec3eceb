// StageCamera: the UI runtime's camera, as far as the blurred backdrops need it: a slot for the
// capture component of the main view, which a full-screen backdrop blurs.
#pragma once

#include "platform/lua/class_info.h"

namespace ashen {

class CaptureScreenBlur;

class StageCamera {
 public:
  // Null while none is set or after it was destroyed.
  static CaptureScreenBlur* screenBlur();
  static void SetScreenBlur(CaptureScreenBlur* capture);
};

const lua::ClassInfo& LuaClassOf(const StageCamera*);

}  // namespace ashen
