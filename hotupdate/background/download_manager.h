// DownloadManager: fetches the single resources that the Lua scripts ask for while the game runs
// (dynamic resources, effects), a few at once, by an order value Lua keeps up to date; a task
// pushed to the front can interrupt a barely started download. Each body streams into
// "DownloadTemp/" + its save name under the document folder and is moved into place once it has
// the expected size and, when Lua gives one, the expected MD5. Progress reaches Lua every so many
// notifications, the overall speed once a second. ResMgr makes the one manager and forwards the
// Lua calls to it. Main thread: the pump runs on Main, and the receivers' events are delivered by it.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hotupdate/background/download_settings.h"
#include "hotupdate/background/download_task.h"
#include "platform/engine/routine.h"
#include "platform/lua/class_info.h"

namespace ashen::GameEngine::Download {

class DownloadManager : public std::enable_shared_from_this<DownloadManager> {
 public:
  static constexpr std::string_view DOWN_SPEED_EVENT = "DownSpeedEvent";
  static constexpr std::string_view DOWNLOAD_TMEP = "DownloadTemp/";
  static constexpr std::int32_t CONST_BYTES = 1024;
  static constexpr std::int32_t kMostDownCore = 8;

  using ResCallback = std::function<void(const std::string&)>;
  // Called with the path, the caller's callback and a callable that passes its one text on to
  // that callback.
  using LoadResFunction = std::function<void(const std::string& resPath, const ResCallback& cb, const ResCallback& pass)>;
  using FullPathFunction = std::function<std::optional<std::string>(const std::string& path)>;

  explicit DownloadManager(DownloadSettings settings = {});
  DownloadManager(const DownloadManager&) = delete;
  DownloadManager& operator=(const DownloadManager&) = delete;
  ~DownloadManager();

  void SetTaskCore(std::int32_t core, std::int32_t kbs);
  // A save name already queued keeps its first description. A save name that could leave the
  // document folder is refused: the task's callback hears false at once.
  void Enqueue(DownloadTaskInfo taskInfo);
  void TaskUpDateOrder(const std::string& saveName, float timestamp, bool manualFirst);
  void ReStartDown();
  void StopDown();
  void Dispose();
  void LoadResByLua(const std::string& resPath, std::function<void(const std::string&)> cb) const;
  std::optional<std::string> GetAssetFullPath(const std::string& path) const;

  std::int32_t Max_Buff_Size = 0;
  LoadResFunction _loadResJionLuaDynamicLoad;
  FullPathFunction _getResFullPathFunc;

  // For tests and diagnostics.
  bool pumping() const { return !_updateCoroutine.isDone(); }
  std::size_t queuedCount() const { return _taskMap.size(); }
  std::vector<std::string> downingNames() const;
  std::size_t pooledBuffers() const { return _buffMap.size(); }
  std::size_t buffersInUse() const;
  std::int32_t maxDownCore() const { return _maxDownCore; }

 private:
  using TaskMap = std::map<std::string, std::unique_ptr<DownloadTask>, std::less<>>;
  using TaskRefs = std::map<std::string, DownloadTask*, std::less<>>;
  struct PoolBuffer {
    std::unique_ptr<std::byte[]> bytes;
    std::int32_t size;
    bool inUse;
  };

  engine::Routine pump();
  void launchStep();
  void checkStep();
  template <typename Map>
  void startTasks(const Map& from, std::size_t count);
  template <typename Map>
  bool startTask(const Map& from);
  void beginAttempt(DownloadTask& task);
  void interruptLeastAdvanced();
  void onFinish(const std::string& key, bool success);
  void onPercent(const std::string& key, double fraction, std::int32_t bytes);
  void reportSpeed();
  // Ends the attempt in flight and returns its buffer; the task stays queued.
  void endAttempt(DownloadTask& task);
  void removeTask(const std::string& key);
  std::span<std::byte> takeBuffer();
  void returnBuffer(std::span<std::byte> buffer);
  std::size_t frontTasksWaiting() const;
  bool networkReachable() const;
  double now() const;
  AttemptSettings attemptSettings() const;

  DownloadSettings settings_;
  std::int32_t _percentCall = 15;
  std::int32_t _percentFrame = 0;
  std::int32_t _maxDownCore = 4;
  // 64 bits: a fast local link passes 2 GiB within a second.
  std::int64_t _downSpeed = 0;
  // The stopwatch: the real time it was started at, none while stopped.
  std::optional<double> _downWatchTime;
  bool _runFlag = true;
  engine::RoutineHandle _updateCoroutine;
  TaskMap _taskMap;
  TaskRefs _manualFirstTasks;
  std::vector<DownloadTask*> _downingTask;
  std::vector<PoolBuffer> _buffMap;
};

const lua::ClassInfo& LuaClassOf(const DownloadManager*);

}  // namespace ashen::GameEngine::Download
