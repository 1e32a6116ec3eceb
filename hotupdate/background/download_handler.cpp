#include "hotupdate/background/download_handler.h"

#include <atomic>
#include <utility>

#include "base/log.h"
#include "platform/codec/digest.h"
#include "platform/codec/hex.h"
#include "platform/fs/safe_content_path.h"
#include "platform/web/download_handler_stream.h"
#include "platform/web/web_request.h"

namespace ashen::GameEngine::Download {

struct ReceivedBody {
  std::unique_ptr<files::UpdateFile> file;
  codec::Digest digest{codec::DigestKind::Md5};
  // Published after each piece is written and hashed; read by the main thread while in flight.
  std::atomic<std::int64_t> written{0};
  std::atomic<std::int64_t> declaredLength{-1};
  // Set by the I/O thread before the request is done, read by the main thread after.
  std::string digestHex;
  std::string error;
};

namespace {

constexpr long kFirstUnacceptedStatus = 300;

// Writes and hashes each filled buffer on the I/O thread. A body accepted in full is flushed to
// the device and closed before the request is done, so the move that names it cannot precede
// its data on the device.
class BodyReceiver final : public web::DownloadHandler {
 public:
  BodyReceiver(std::shared_ptr<ReceivedBody> body, std::span<std::byte> buffer)
      : body_(std::move(body)), stream_(buffer, [this](std::span<const std::byte> piece) { return write(piece); }) {}

  void BeginBody(std::int64_t declaredLength) override {
    body_->declaredLength.store(declaredLength, std::memory_order_release);
  }
  bool ReceiveData(std::span<const std::byte> piece) override { return stream_.ReceiveData(piece); }
  bool Complete(bool accepted) override {
    if (!accepted) {
      Discard();
      return true;
    }
    return stream_.Complete(accepted) && close();
  }
  void Discard() override {
    stream_.Discard();
    body_->file.reset();
  }

 private:
  bool write(std::span<const std::byte> piece) {
    if (!body_->file) return false;
    if (const std::error_code error = body_->file->Write(piece)) return fail("write", error);
    body_->digest.Update({reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size()});
    body_->written.fetch_add(static_cast<std::int64_t>(piece.size()), std::memory_order_release);
    return true;
  }
  bool close() {
    if (!body_->file) return false;
    if (const std::error_code error = body_->file->Sync()) return fail("sync", error);
    body_->file.reset();
    body_->digestHex = codec::ToHex(body_->digest.Finish());
    return true;
  }
  bool fail(const char* action, std::error_code error) {
    body_->error = std::string(action) + ": " + error.message();
    body_->file.reset();
    return false;
  }

  std::shared_ptr<ReceivedBody> body_;
  web::DownloadHandlerStream stream_;
};

bool SameDigest(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

DownloadHandler::DownloadHandler(std::string key, std::filesystem::path root, const std::string& tempName,
                                 std::int32_t totalSize, std::string md5, std::span<std::byte> buffer,
                                 files::UpdateFiles& files)
    : DownTotalSize(totalSize),
      _key(std::move(key)),
      root_(std::move(root)),
      md5_(std::move(md5)),
      files_(files),
      body_(std::make_shared<ReceivedBody>()),
      pieceBytes_(static_cast<std::int64_t>(buffer.size())) {
  const auto temp = files::SafeContentPath::WritableTarget(root_, tempName);
  const auto save = files::SafeContentPath::WritableTarget(root_, _key);
  if (!temp || !save) return;
  _tempPath = *temp;
  _savePath = *save;
  files_.Remove(_tempPath);
  if (files_.CreateFolders(_tempPath.parent_path())) return;
  std::error_code error;
  body_->file = files_.OpenForWrite(_tempPath, error);
  if (body_->file) receiver_ = std::make_unique<BodyReceiver>(body_, buffer);
}

DownloadHandler::~DownloadHandler() = default;

bool DownloadHandler::opened() const { return receiver_ != nullptr; }

std::unique_ptr<web::DownloadHandler> DownloadHandler::TakeReceiver() { return std::move(receiver_); }

void DownloadHandler::Deliver(const web::WebRequest& request) {
  if (!_runFlag || finished_) return;
  // Read before the state: a request seen done has published all of its pieces.
  const bool done = request.isDone();
  if (DownTotalSize < 0) {
    const std::int64_t declared = body_->declaredLength.load(std::memory_order_acquire);
    if (declared > 0) DownTotalSize = static_cast<std::int32_t>(declared);
  }
  deliverPieces(body_->written.load(std::memory_order_acquire));
  if (!done || !_runFlag) return;
  finished_ = true;
  const bool success = complete(request);
  if (EventDownFinish) EventDownFinish(_key, success);
}

void DownloadHandler::deliverPieces(std::int64_t written) {
  while (_runFlag && DownloadedSize < written) {
    const auto bytes = static_cast<std::int32_t>(std::min(pieceBytes_, written - DownloadedSize));
    DownloadedSize += bytes;
    DownPercent = DownTotalSize > 0 ? static_cast<double>(DownloadedSize) / DownTotalSize : 0.0;
    if (EventDownPercent) EventDownPercent(_key, DownPercent, bytes);
  }
}

void DownloadHandler::SkipUndelivered() {
  DownloadedSize = static_cast<std::int32_t>(body_->written.load(std::memory_order_acquire));
}

bool DownloadHandler::complete(const web::WebRequest& request) {
  if (request.result() != web::WebRequestResult::Success || request.responseCode() >= kFirstUnacceptedStatus) {
    return fail(body_->error.empty() ? request.error() : body_->error);
  }
  if (DownloadedSize != DownTotalSize) return fail("the body is not of the expected size");
  if (!md5_.empty() && !SameDigest(body_->digestHex, md5_)) return fail("md5 not match");
  // A link planted under the save name while the body arrived is refused, not followed.
  if (!files::SafeContentPath::WritableTarget(root_, _key)) return fail("unsafe path");
  if (const std::error_code error = files_.Move(_tempPath, _savePath)) return fail("the move failed");
  return true;
}

bool DownloadHandler::fail(std::string_view reason) const {
  Log::Warning("download {0}: {1}", _key, reason);
  return false;
}

void DownloadHandler::Abort() { _runFlag = false; }

void DownloadHandler::Dispose() {
  _runFlag = false;
  EventDownPercent = nullptr;
  EventDownFinish = nullptr;
}

}  // namespace ashen::GameEngine::Download
