// The Lua surface of Downloader. Scripts make downloaders (a daemon picks up the files they add
// later), follow them through callbacks and the counters, and start them on Main like every
// hot-update run. Lua's callbacks are Lua functions held from C++, which keep the Lua environment
// from being rebuilt, so a run Lua started holds them only while it lasts: it lets go of them
// when it ends and when it is stopped (the game service stopping for a restart). A downloader
// started again takes new callbacks.
#include "hotupdate/downloader.h"

#include <memory>
#include <stdexcept>
#include <utility>

#include "hotupdate/main_routines.h"
#include "platform/lua/class_binding.h"

namespace ashen::Orvane {
namespace {

using LuaProgress = std::function<void(Downloader*)>;

std::shared_ptr<Downloader> NewDownloader(std::int32_t maxDownload, std::string writePrefix) {
  return std::make_shared<Downloader>(maxDownload, std::move(writePrefix));
}

std::shared_ptr<Downloader> NewQueuedDownloader(std::int32_t maxDownload, const std::vector<FileVersion>& files,
                                                LuaProgress progress, std::string writePrefix) {
  Downloader::ProgressCallback onProgress;
  if (progress) onProgress = [progress = std::move(progress)](Downloader& downloader) { progress(&downloader); };
  return std::make_shared<Downloader>(maxDownload, files, std::move(onProgress), std::move(writePrefix));
}

// Drops the downloader's callbacks when the run's frame goes, at its end or when it is stopped.
class CallbacksOfRun {
 public:
  explicit CallbacksOfRun(Downloader& downloader) : downloader_(downloader) {}
  CallbacksOfRun(const CallbacksOfRun&) = delete;
  CallbacksOfRun& operator=(const CallbacksOfRun&) = delete;
  ~CallbacksOfRun() {
    downloader_.Progress = nullptr;
    downloader_.OnFileDowloaded({});
    downloader_.OnFileProgress({});
  }

 private:
  Downloader& downloader_;
};

// The run holds the downloader, which Lua may drop while it runs.
engine::Routine RunFromLua(std::shared_ptr<Downloader> downloader, bool isDaemon) {
  const CallbacksOfRun callbacks(*downloader);
  co_await downloader->Start(isDaemon);
}

void Start(const std::shared_ptr<Downloader>& downloader, bool isDaemon) {
  if (!downloader) throw std::invalid_argument("Downloader expected, got nil");
  StartOnMain(RunFromLua(downloader, isDaemon), "Downloader.Start");
}

}  // namespace

const lua::ClassInfo& LuaClassOf(const Downloader*) {
  static constexpr lua::Member kMembers[] = {
      lua::Function<&NewDownloader, &NewQueuedDownloader>("New"),
      lua::Property<&Downloader::MaxDownload>("MaxDownload"),
      lua::Property<&Downloader::Files, &Downloader::SetFiles>("Files"),
      lua::Property<&Downloader::WritePrefix>("WritePrefix"),
      lua::Property<&Downloader::TotalCount>("TotalCount"),
      lua::Property<&Downloader::FinishedCount>("FinishedCount"),
      lua::Property<&Downloader::TotalSize>("TotalSize"),
      lua::Property<&Downloader::FinishedSize>("FinishedSize"),
      lua::Method<&Downloader::OnFileDowloaded>("OnFileDowloaded"),
      lua::Method<&Downloader::OnFileProgress>("OnFileProgress"),
      lua::Method<&Downloader::AddTask>("AddTask"),
      lua::Method<&Downloader::SetMaxDownload>("SetMaxDownload"),
      lua::Method<&Start>("Start"),
  };
  static constexpr lua::ClassInfo kClass{"Downloader", kMembers};
  return kClass;
}

}  // namespace ashen::Orvane
