// A component that records its lifecycle calls, for the engine tests.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/component.h"

namespace ashen::engine::testing {

class RecordingComponent : public Component {
 public:
  explicit RecordingComponent(std::vector<std::string>* log, std::string name = "c") : log_(log), name_(std::move(name)) {}

 protected:
  void Awake() override { record("Awake"); }
  void OnEnable() override { record("OnEnable"); }
  void Start() override { record("Start"); }
  void Update() override { record("Update"); }
  void LateUpdate() override { record("LateUpdate"); }
  void FixedUpdate() override { record("FixedUpdate"); }
  void OnDisable() override { record("OnDisable"); }
  void OnDestroy() override { record("OnDestroy"); }
  void OnApplicationFocus(bool focused) override { record(focused ? "Focus" : "Blur"); }
  void OnApplicationPause(bool paused) override { record(paused ? "Pause" : "Resume"); }

 private:
  void record(const char* call) { log_->push_back(name_ + "." + call); }
  std::vector<std::string>* log_;
  std::string name_;
};

}  // namespace ashen::engine::testing
