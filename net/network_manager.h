// NetworkManager: the client's single network component, created once with the first scene and
// kept for the life of the application. Its HTTP operations each answer through their callback
// exactly once on the main thread, unless stopped by StopConnectHttp or Dispose.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/component.h"

namespace ashen {

class NetworkManager : public engine::Component {
 public:
  using GetCallback = std::function<void(const std::string& error, const std::string& text)>;
  using PostCallback = std::function<void(const std::string& error, const std::string& text, std::int32_t code)>;
  using StateCodeCallback =
      std::function<void(const std::string& error, const std::string& text, std::int64_t code)>;

  static NetworkManager* Instance();
  // Creates the manager on an object that survives scene loads, unless one exists.
  static NetworkManager* EnsureCreated();

  void Get(const std::string& url, GetCallback callback, std::int32_t customTimeout);
  // A form POST of "a=1&b=2"-style data; the task is remembered for StopConnectHttp.
  void Post(const std::string& url, const std::string& data, PostCallback callback);
  void PostJson(const std::string& url, const std::string& jsonParam, PostCallback callback,
                std::int32_t customTimeout);
  // As PostJson, with the fuller error report the update check reads.
  void PostJsonWithStateCode(const std::string& url, const std::string& jsonParam, StateCodeCallback callback,
                             std::int32_t customTimeout);
  void StopConnectHttp();

  // Stops every HTTP task; their callbacks never run.
  void Dispose();

  // Read and set by Lua; the manager does not use it itself.
  std::int32_t PostTimeout = 4;
  // The time-out of Post, in seconds.
  std::int32_t timeout = 5;

 protected:
  void Awake() override;

 private:
  engine::RoutineHandle lastPost_;
};

}  // namespace ashen
