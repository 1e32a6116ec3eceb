// UpdateHost: the client's Main as the hot-update code reaches it. Its routines run on it, so
// that stopping Main's routines (a restart) stops them all, and the update flow hands the client
// back to it once a check or an update is done. app/'s Main is the one implementation and makes
// itself the current host when it becomes the instance.
#pragma once

#include "platform/engine/component.h"

namespace ashen {

class UpdateHost : public engine::Component {
 public:
  // The host in charge, or null when there is none (no Main, or it was destroyed).
  static UpdateHost* Current();
  static void SetCurrent(UpdateHost* host);

  // Enters the game two frames from now: the check found nothing to install.
  virtual void GotoGame() = 0;
  // Enters the game now.
  virtual void doEnterGame() = 0;
  // An update is installed: the resources are read again and the game is entered.
  virtual void FinishHotUpdate() = 0;
};

}  // namespace ashen
