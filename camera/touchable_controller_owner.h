// What owns the one touch controller: the game's engine module, which lies above this folder,
// so touchables reach it through this interface and the state's weak slot.
#pragma once

namespace ashen {

class TouchableController;

class TouchableControllerOwner {
 public:
  // The owner's controller, made on first use.
  virtual TouchableController* touchableController() = 0;

 protected:
  ~TouchableControllerOwner() = default;
};

}  // namespace ashen
