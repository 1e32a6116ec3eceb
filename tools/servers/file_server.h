// The local hot-update file server: a folder served as static files, with faults set per path
// (an error status, an answer held back or delayed, a slow trickle, a dropped connection, a
// body that differs from the file, an endless or falsely declared body) and a log of requests.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tools/servers/local_server.h"

namespace ashen::tools {

struct FileFault {
  // Answer with this status (and a short text body) instead of the file.
  int status = 0;
  // Send nothing until `ReleaseHeld` or `Stop`, then answer as usual.
  bool hold = false;
  std::chrono::milliseconds firstByteDelay{0};
  // Send the body `trickleBytes` at a time with `trickleInterval` between the pieces.
  std::size_t trickleBytes = 0;
  std::chrono::milliseconds trickleInterval{0};
  // Close the connection after this many body bytes, the full length having been declared.
  std::optional<std::uint64_t> dropAfterBytes{};
  // Send this instead of the file's bytes.
  std::optional<std::string> body{};
  // Redirect (302) to this address instead of answering.
  std::optional<std::string> redirectTo{};
  // Send bytes without end (chunked) instead of the file.
  bool endless = false;
  // Declare this Content-Length while sending the body chunked: a server that lies about it.
  std::optional<std::uint64_t> declaredLength{};
  // The fault applies to this many requests of the path, then the file is served plainly;
  // negative for always.
  int times = -1;
};

struct FileRequestRecord {
  std::string method;
  std::string path;
  int status = 0;
  bool faulted = false;
};

class FileServer : public LocalServer {
 public:
  explicit FileServer(std::filesystem::path root, const ServerIdentity* tlsIdentity = nullptr);
  // Stops serving before the members the handlers use are gone.
  ~FileServer() override;

  // `path` is the request path, e.g. "/Bundles/Android/ui.ab".
  void SetFault(const std::string& path, FileFault fault);
  void ClearFaults();
  std::vector<FileRequestRecord> requests() const;
  std::size_t requestCount(const std::string& path) const;

 private:
  void Serve(const httplib::Request& request, httplib::Response& response);
  std::optional<FileFault> TakeFault(const std::string& path);
  std::optional<std::filesystem::path> Resolve(const std::string& requestPath) const;
  void Log(const httplib::Request& request, int status, bool faulted);
  void SendFile(const std::filesystem::path& file, const FileFault& fault,
                httplib::Response& response);
  void SendEndless(const FileFault& fault, httplib::Response& response);

  std::filesystem::path root_;
  mutable std::mutex mutex_;
  std::map<std::string, FileFault> faults_;
  std::vector<FileRequestRecord> log_;
};

}  // namespace ashen::tools
