// A local file server over files written for it in a folder of its own under the temporary
// directory; the folder goes with the server. It is started as any local server is, on port 0.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "tools/servers/file_server.h"

namespace ashen::testing {

class ServedFiles final : public tools::FileServer {
 public:
  // Relative file name → bytes.
  using Files = std::map<std::string, std::string>;

  // Writes `files` to "<temp>/ashen-<name>-<pid>" and serves that folder.
  ServedFiles(const std::string& name, const Files& files);
  // Stops serving before the folder is removed.
  ~ServedFiles() override;

 private:
  std::filesystem::path folder_;
};

}  // namespace ashen::testing
