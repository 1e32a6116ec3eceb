// The Lua surface of DownloadTask: every field, the fetch (started on Main, holding the task and
// the progress callback until it ends) and the file checks.
#include "hotupdate/download_task.h"

#include <memory>
#include <stdexcept>
#include <utility>

#include "hotupdate/main_routines.h"
#include "platform/lua/class_binding.h"

namespace ashen::Orvane {
namespace {

std::shared_ptr<DownloadTask> NewDownloadTask(FileVersion remoteFile, std::string writeTo) {
  return std::make_shared<DownloadTask>(std::move(remoteFile), std::move(writeTo));
}

engine::Routine RunFromLua(std::shared_ptr<DownloadTask> task, std::function<void(std::int64_t)> progress) {
  co_await task->Start(std::move(progress));
}

void Start(const std::shared_ptr<DownloadTask>& task, std::function<void(std::int64_t)> progress) {
  if (!task) throw std::invalid_argument("DownloadTask expected, got nil");
  if (!progress) progress = [](std::int64_t) {};
  StartOnMain(RunFromLua(task, std::move(progress)), "DownloadTask.Start");
}

}  // namespace

const lua::ClassInfo& LuaClassOf(const DownloadTask*) {
  static constexpr lua::Member kMembers[] = {
      lua::Function<&NewDownloadTask>("New"),
      lua::Function<&DownloadTask::WriteFile>("WriteFile"),
      lua::Function<&DownloadTask::CheckFile>("CheckFile"),
      lua::Property<&DownloadTask::RemoteFile>("RemoteFile"),
      lua::Property<&DownloadTask::WriteTo>("WriteTo"),
      lua::Property<&DownloadTask::DownloadedSize>("DownloadedSize"),
      lua::Property<&DownloadTask::Success>("Success"),
      lua::Property<&DownloadTask::Error>("Error"),
      lua::Method<&Start>("Start"),
  };
  static constexpr lua::ClassInfo kClass{"DownloadTask", kMembers};
  return kClass;
}

}  // namespace ashen::Orvane
