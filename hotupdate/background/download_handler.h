// DownloadHandler: the receiver of one attempt of a background download. The body is written on
// the web I/O thread into the temporary file through the attempt's pooled buffer, one piece per
// filled buffer, and hashed as it is written; the main thread hears of the pieces and of the end
// of the attempt when the manager delivers them, once per frame, so the events and the Lua calls
// they lead to run on the main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/fs/update_files.h"

namespace ashen::web {
class DownloadHandler;
class WebRequest;
}  // namespace ashen::web

namespace ashen::GameEngine::Download {

// What the I/O thread and the main thread share of one attempt.
struct ReceivedBody;

class DownloadHandler {
 public:
  using PercentEvent = std::function<void(const std::string& key, double fraction, std::int32_t bytes)>;
  using FinishEvent = std::function<void(const std::string& key, bool success)>;

  // `key` is the save name and `tempName` the temporary file's name, both under `root`. Deletes
  // any old temporary file and creates it anew with its folders; `opened()` says whether that
  // worked. An empty `md5` is not checked.
  DownloadHandler(std::string key, std::filesystem::path root, const std::string& tempName, std::int32_t totalSize,
                  std::string md5, std::span<std::byte> buffer, files::UpdateFiles& files);
  DownloadHandler(const DownloadHandler&) = delete;
  DownloadHandler& operator=(const DownloadHandler&) = delete;
  ~DownloadHandler();

  bool opened() const;
  // The receiver the request streams into; handed out once.
  std::unique_ptr<web::DownloadHandler> TakeReceiver();

  // Raises EventDownPercent for every piece written since the last delivery and, once the
  // request is done, completes the attempt: a body of the expected size whose digest matches
  // is moved from the temporary file to the save path, and EventDownFinish tells whether.
  // Nothing after Abort or Dispose.
  void Deliver(const web::WebRequest& request);
  // Forgets the pieces written so far without raising them: they arrived while nobody listened.
  void SkipUndelivered();
  void Abort();
  void Dispose();

  std::int32_t DownloadedSize = 0;
  std::int32_t DownTotalSize;
  double DownPercent = 0;
  PercentEvent EventDownPercent;
  FinishEvent EventDownFinish;

 private:
  void deliverPieces(std::int64_t written);
  bool complete(const web::WebRequest& request);
  bool fail(std::string_view reason) const;

  std::string _key;
  std::filesystem::path root_;
  std::filesystem::path _tempPath;
  std::filesystem::path _savePath;
  std::string md5_;
  files::UpdateFiles& files_;
  std::shared_ptr<ReceivedBody> body_;
  std::unique_ptr<web::DownloadHandler> receiver_;
  std::int64_t pieceBytes_;
  bool _runFlag = true;
  bool finished_ = false;
};

}  // namespace ashen::GameEngine::Download
