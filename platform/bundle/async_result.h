// The completion side shared by the facility's asynchronous requests: a result that arrives
// in a later BundleSystem::Update and the callbacks waiting for it.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace ashen::bundle {

template <typename T>
class AsyncResult {
 public:
  using Completion = std::function<void(const std::shared_ptr<T>&)>;

  AsyncResult() = default;
  AsyncResult(const AsyncResult&) = delete;
  AsyncResult& operator=(const AsyncResult&) = delete;

  bool isDone() const { return done_; }

  // Called with the result when the request completes, in the order added; at once when it
  // has already completed.
  void OnCompleted(Completion completion) {
    if (done_) {
      completion(result_);
      return;
    }
    completions_.push_back(std::move(completion));
  }

 protected:
  ~AsyncResult() = default;

  const std::shared_ptr<T>& result() const { return result_; }

  void Deliver(std::shared_ptr<T> result) {
    result_ = std::move(result);
    done_ = true;
    for (const auto& completion : std::exchange(completions_, {})) completion(result_);
  }

 private:
  bool done_ = false;
  std::shared_ptr<T> result_;
  std::vector<Completion> completions_;
};

}  // namespace ashen::bundle
