// Files served from a scratch folder by a local file server.
#include "tests/support/served_files.h"

#include <unistd.h>

#include <fstream>

namespace ashen::testing {
namespace {

// The process id keeps test processes that run at the same time apart. Two servers with the same
// name in one process would share a folder, so names must differ there.
std::filesystem::path FolderFor(const std::string& name) {
  return std::filesystem::temp_directory_path() / ("ashen-" + name + "-" + std::to_string(::getpid()));
}

}  // namespace

// The base is initialised before folder_, so the folder name is worked out twice instead of being
// read from the member.
ServedFiles::ServedFiles(const std::string& name, const Files& files)
    : tools::FileServer(FolderFor(name)), folder_(FolderFor(name)) {
  // A folder left by an earlier process with the same id is emptied first, so that only the given
  // files are served.
  std::filesystem::remove_all(folder_);
  std::filesystem::create_directories(folder_);
  for (const auto& [file, bytes] : files) {
    // A name such as "a/b.txt" needs its folder "a" before the stream can open the file.
    std::filesystem::create_directories((folder_ / file).parent_path());
    std::ofstream(folder_ / file, std::ios::binary) << bytes;
  }
}

ServedFiles::~ServedFiles() {
  Stop();
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

}  // namespace ashen::testing
