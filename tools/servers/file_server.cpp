#include "tools/servers/file_server.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <system_error>
#include <utility>

namespace ashen::tools {
namespace {

constexpr std::size_t kPieceBytes = 64 * 1024;
constexpr const char* kBinary = "application/octet-stream";

// Bytes a piece of the body may carry: the trickle size when trickling, up to what is left.
std::size_t PieceSize(const FileFault& fault, std::uint64_t left) {
  const std::size_t piece = fault.trickleBytes > 0 ? fault.trickleBytes : kPieceBytes;
  return static_cast<std::size_t>(std::min<std::uint64_t>(piece, left));
}

}  // namespace

FileServer::FileServer(std::filesystem::path root, const ServerIdentity* tlsIdentity)
    : LocalServer(tlsIdentity), root_(std::move(root)) {
  http().Get(R"(/.*)", [this](const httplib::Request& request, httplib::Response& response) {
    Serve(request, response);
  });
}

FileServer::~FileServer() { Stop(); }

void FileServer::SetFault(const std::string& path, FileFault fault) {
  std::lock_guard lock(mutex_);
  faults_[path] = std::move(fault);
}

void FileServer::ClearFaults() {
  std::lock_guard lock(mutex_);
  faults_.clear();
}

std::vector<FileRequestRecord> FileServer::requests() const {
  std::lock_guard lock(mutex_);
  return log_;
}

std::size_t FileServer::requestCount(const std::string& path) const {
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(std::count_if(
      log_.begin(), log_.end(), [&](const FileRequestRecord& record) { return record.path == path; }));
}

std::optional<FileFault> FileServer::TakeFault(const std::string& path) {
  std::lock_guard lock(mutex_);
  const auto found = faults_.find(path);
  if (found == faults_.end() || found->second.times == 0) {
    return std::nullopt;
  }
  if (found->second.times > 0) {
    --found->second.times;
  }
  return found->second;
}

// Only a path of plain names under the root is served: no "..", no absolute escape.
std::optional<std::filesystem::path> FileServer::Resolve(const std::string& requestPath) const {
  const std::filesystem::path relative = std::filesystem::path(requestPath).relative_path();
  for (const auto& part : relative) {
    if (part == ".." || part == ".") {
      return std::nullopt;
    }
  }
  std::error_code error;
  const std::filesystem::path file = root_ / relative;
  if (!std::filesystem::is_regular_file(file, error)) {
    return std::nullopt;
  }
  return file;
}

void FileServer::Log(const httplib::Request& request, int status, bool faulted) {
  std::lock_guard lock(mutex_);
  log_.push_back({request.method, request.path, status, faulted});
}

void FileServer::Serve(const httplib::Request& request, httplib::Response& response) {
  const std::optional<FileFault> fault = TakeFault(request.path);
  const FileFault behaviour = fault.value_or(FileFault{});
  if (behaviour.hold) {
    HoldUntilReleased();
  }
  if (behaviour.firstByteDelay.count() > 0 && !WaitUnlessStopping(behaviour.firstByteDelay)) {
    return;
  }
  if (behaviour.status != 0) {
    Log(request, behaviour.status, true);
    response.status = behaviour.status;
    response.set_content("fault " + std::to_string(behaviour.status), "text/plain");
    return;
  }
  if (behaviour.redirectTo) {
    Log(request, 302, true);
    response.set_redirect(*behaviour.redirectTo);
    return;
  }
  if (behaviour.endless) {
    Log(request, 200, true);
    SendEndless(behaviour, response);
    return;
  }
  const std::optional<std::filesystem::path> file = Resolve(request.path);
  if (!file) {
    Log(request, 404, fault.has_value());
    response.status = 404;
    response.set_content("not found", "text/plain");
    return;
  }
  Log(request, 200, fault.has_value());
  if (behaviour.body) {
    response.set_content(*behaviour.body, kBinary);
    return;
  }
  SendFile(*file, behaviour, response);
}

// Streams the file in pieces: a large file is never held in memory.
void FileServer::SendFile(const std::filesystem::path& file, const FileFault& fault,
                          httplib::Response& response) {
  std::error_code error;
  const std::uint64_t size = std::filesystem::file_size(file, error);
  auto stream = std::make_shared<std::ifstream>(file, std::ios::binary);
  auto piece = std::make_shared<std::string>();
  const std::uint64_t sendLimit = fault.dropAfterBytes.value_or(size);
  response.set_content_provider(
      static_cast<std::size_t>(size), kBinary,
      [this, fault, stream, piece, sendLimit](std::size_t offset, std::size_t /*length*/,
                                              httplib::DataSink& sink) {
        if (offset >= sendLimit || (offset > 0 && fault.trickleInterval.count() > 0 &&
                                    !WaitUnlessStopping(fault.trickleInterval))) {
          return false;  // drops the connection mid-body
        }
        piece->resize(PieceSize(fault, sendLimit - offset));
        stream->read(piece->data(), static_cast<std::streamsize>(piece->size()));
        return stream->gcount() > 0 &&
               sink.write(piece->data(), static_cast<std::size_t>(stream->gcount()));
      });
}

void FileServer::SendEndless(const FileFault& fault, httplib::Response& response) {
  if (fault.declaredLength) {
    response.set_header("Content-Length", std::to_string(*fault.declaredLength));
  }
  const auto piece = std::make_shared<std::string>(PieceSize(fault, kPieceBytes), 'x');
  response.set_chunked_content_provider(
      kBinary, [this, fault, piece](std::size_t offset, httplib::DataSink& sink) {
        if (offset > 0 && fault.trickleInterval.count() > 0 &&
            !WaitUnlessStopping(fault.trickleInterval)) {
          return false;
        }
        return !stopping() && sink.write(piece->data(), piece->size());
      });
}

}  // namespace ashen::tools
