// Script callbacks handed to the loading machinery. A script error inside one is logged as the
// script's, and the machinery that called it goes on with its other callbacks and its frame.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "base/log.h"

namespace ashen {

template <typename T>
using ScriptCallback = std::function<void(const std::shared_ptr<T>&)>;

template <typename T>
ScriptCallback<T> reportingErrors(ScriptCallback<T> callback) {
  if (!callback) return callback;
  return [callback = std::move(callback)](const std::shared_ptr<T>& result) {
    try {
      callback(result);
    } catch (const std::exception& error) {
      Log::Error("{0}", error.what());
    }
  };
}

}  // namespace ashen
