/*
 * Runs a queue of downloads keyed by save name. A pump coroutine alternates two steps: one starts
 * waiting tasks, highest order first, and the other delivers what running attempts received, which
 * comes back through onPercent and onFinish. The task map owns the tasks, while the front map and
 * the running list hold plain pointers into it, so a task must leave both before it is destroyed.
 * Nothing starts until SetTaskCore has set a positive buffer size and a task has been given an
 * order above 0.
 */
#include "hotupdate/background/download_manager.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "base/log.h"
#include "hotupdate/main_routines.h"
#include "platform/device/system_info.h"
#include "platform/engine/engine.h"
#include "platform/fs/safe_content_path.h"
#include "resource/resource_module.h"

namespace ashen::GameEngine::Download {
namespace {

// A download that has received this much of its body is closer to done than a new start would
// be: a front task waits for it instead of interrupting it.
constexpr double kInterruptibleFraction = 0.8;
constexpr double kSpeedReportSeconds = 1.0;

// Two overloads let startTask walk both the owning map and the front map of plain pointers.
DownloadTask& TaskOf(const std::unique_ptr<DownloadTask>& task) { return *task; }
DownloadTask& TaskOf(DownloadTask* task) { return *task; }

}  // namespace

DownloadManager::DownloadManager(DownloadSettings settings) : settings_(std::move(settings)) {
  // DownloadTask::Begin dereferences this pointer, so it must not stay null.
  if (settings_.files == nullptr) settings_.files = &ResourceModule::DocumentFiles();
}

DownloadManager::~DownloadManager() { Dispose(); }

void DownloadManager::SetTaskCore(std::int32_t core, std::int32_t kbs) {
  _maxDownCore = std::min(core, kMostDownCore);
  // Four cores at 256 give 256 * 4 * 1024 = 1048576 bytes for each buffer. Four at 524288 give
  // 2^31, one past the 32-bit limit, so the size becomes 0 and startTask starts nothing.
  const std::int64_t bytes = std::int64_t{kbs} * core * CONST_BYTES;
  Max_Buff_Size = bytes > 0 && bytes <= std::numeric_limits<std::int32_t>::max() ? static_cast<std::int32_t>(bytes) : 0;
  // The buffers of downloads in flight stay theirs until their attempts end.
  std::erase_if(_buffMap, [](const PoolBuffer& buffer) { return !buffer.inUse; });
}

void DownloadManager::Enqueue(DownloadTaskInfo taskInfo) {
  if (_taskMap.contains(taskInfo.saveName)) return;
  // The name comes from downloaded scripts and becomes a path under the document folder.
  if (!files::SafeContentPath::IsListedNameSafe(taskInfo.saveName)) {
    Log::Error("download refused, unsafe save name: {0}", taskInfo.saveName);
    // The temporary task is never queued; it only lends its CallBack, which logs a script
    // exception instead of letting it out.
    if (taskInfo.callback) DownloadTask(std::move(taskInfo)).CallBack(false);
    return;
  }
  // Copied first, because the emplace below moves taskInfo away while it also needs the key.
  std::string key = taskInfo.saveName;
  _taskMap.emplace(std::move(key), std::make_unique<DownloadTask>(std::move(taskInfo)));
}

void DownloadManager::TaskUpDateOrder(const std::string& saveName, float timestamp, bool manualFirst) {
  const auto found = _taskMap.find(saveName);
  if (found == _taskMap.end()) return;
  DownloadTask& task = *found->second;
  task.DownOrder = timestamp;
  if (!manualFirst || task.IsDowning) return;
  Log::Debug("download to the front: {0}", saveName);
  _manualFirstTasks.emplace(saveName, &task);
  // A free slot is used at once instead of waiting for the pump. The start picks the highest order
  // among all front tasks, which need not be this one.
  if (_downingTask.size() < static_cast<std::size_t>(std::max(_maxDownCore, 0))) {
    startTask(_manualFirstTasks);
  } else if (!_downingTask.empty()) {
    interruptLeastAdvanced();
  }
}

void DownloadManager::interruptLeastAdvanced() {
  // The least received comes first, and a tie goes to the lower order: of (0.5, order 3), (0.1,
  // order 9) and (0.1, order 2), the last is interrupted.
  std::stable_sort(_downingTask.begin(), _downingTask.end(), [](const DownloadTask* a, const DownloadTask* b) {
    if (a->fraction() != b->fraction()) return a->fraction() < b->fraction();
    return a->DownOrder < b->DownOrder;
  });
  DownloadTask& least = *_downingTask.front();
  // If even the least advanced has come this far, so have the others; the front task stays in its
  // map for a later launch step.
  if (least.fraction() >= kInterruptibleFraction) return;
  Log::Debug("download interrupted for a front task: {0}", least.SaveName);
  // Frees the slot and the buffer before the front task asks for them. No result is reported, so
  // the interrupted task loses none of its allowed attempts, but it starts again from byte 0.
  endAttempt(least);
  startTask(_manualFirstTasks);
}

void DownloadManager::ReStartDown() {
  if (pumping()) return;
  _runFlag = true;
  _downWatchTime = now();
  // What arrived while stopped was not listened to.
  for (DownloadTask* task : _downingTask) task->SkipUndelivered();
  _updateCoroutine = StartOnMain(pump(), "DownloadManager.ReStartDown");
}

// Attempts in flight are not aborted: they keep their slots and buffers, and ReStartDown picks
// them up again.
void DownloadManager::StopDown() {
  if (!pumping()) return;
  _runFlag = false;
  _downWatchTime.reset();
  _downSpeed = 0;
  engine::Engine::Current().routines().Stop(_updateCoroutine);
}

void DownloadManager::Dispose() {
  _runFlag = false;
  // Releasing aborts each attempt, so the I/O thread has let go of the buffers before the pool is
  // freed below.
  for (auto& [name, task] : _taskMap) task->Release();
  // The manager may outlive the engine, in which case there are no routines left to ask.
  if (pumping() && engine::Engine::HasCurrent()) engine::Engine::Current().routines().Stop(_updateCoroutine);
  _manualFirstTasks.clear();
  _downingTask.clear();
  _taskMap.clear();
  _buffMap.clear();
  _loadResJionLuaDynamicLoad = nullptr;
  _getResFullPathFunc = nullptr;
}

void DownloadManager::LoadResByLua(const std::string& resPath, std::function<void(const std::string&)> cb) const {
  if (!_loadResJionLuaDynamicLoad) return;
  const std::function<void(const std::string&)> pass = [cb](const std::string& text) {
    if (cb) cb(text);
  };
  _loadResJionLuaDynamicLoad(resPath, cb, pass);
}

std::optional<std::string> DownloadManager::GetAssetFullPath(const std::string& path) const {
  if (!_getResFullPathFunc) return std::nullopt;
  return _getResFullPathFunc(path);
}

std::vector<std::string> DownloadManager::downingNames() const {
  std::vector<std::string> names;
  for (const DownloadTask* task : _downingTask) names.push_back(task->SaveName);
  return names;
}

std::size_t DownloadManager::buffersInUse() const {
  return static_cast<std::size_t>(std::count_if(_buffMap.begin(), _buffMap.end(), [](const PoolBuffer& b) { return b.inUse; }));
}

// A Lua callback may stop, dispose or even drop the manager: each step holds it while it runs
// (when it is shared) and ends once the manager has stopped.
engine::Routine DownloadManager::pump() {
  while (_runFlag) {
    {
      // Empty when the manager is not shared. The scope closes before the wait, so a suspended
      // pump does not keep the manager alive.
      const auto keep = weak_from_this().lock();
      launchStep();
    }
    co_await engine::WaitForEndOfFrame();
    {
      const auto keep = weak_from_this().lock();
      checkStep();
    }
    co_await engine::WaitForEndOfFrame();
  }
}

void DownloadManager::launchStep() {
  if (!_runFlag || _taskMap.empty() || !networkReachable()) return;
  const auto slots = static_cast<std::size_t>(std::max(_maxDownCore, 0));
  // Lowering the core count can leave more downloads running than slots: 2 slots with 4 running
  // must give 0, not wrap around.
  const std::size_t free = slots > _downingTask.size() ? slots - _downingTask.size() : 0;
  // As long as the front map holds a task, even a running one, ordinary tasks are not started.
  if (_manualFirstTasks.empty()) {
    startTasks(_taskMap, std::min(free, _taskMap.size()));
  } else {
    startTasks(_manualFirstTasks, std::min(free, frontTasksWaiting()));
  }
}

// Delivers what each download received; a finished attempt leaves the list on delivery.
void DownloadManager::checkStep() {
  // Runs backwards because a delivery may erase its own entry, which leaves lower indexes in
  // place. A callback can remove further entries, hence the second check of the size.
  for (std::size_t i = _downingTask.size(); i-- > 0 && _runFlag;) {
    if (i < _downingTask.size()) _downingTask[i]->Deliver();
  }
}

template <typename Map>
void DownloadManager::startTasks(const Map& from, std::size_t count) {
  for (std::size_t started = 0; started < count; ++started) {
    if (!startTask(from)) return;
  }
}

// False when nothing started, or when the start failed at once: a task retried without end
// must not be started again within the same step.
template <typename Map>
bool DownloadManager::startTask(const Map& from) {
  if (!_runFlag || Max_Buff_Size <= 0) return false;
  DownloadTask* best = nullptr;
  for (const auto& [name, entry] : from) {
    DownloadTask& task = TaskOf(entry);
    // The strict comparison lets the first name in map order win a tie; an order of 0, the initial
    // value, keeps a task waiting.
    if (!task.IsDowning && task.DownOrder > 0 && (best == nullptr || task.DownOrder > best->DownOrder)) best = &task;
  }
  if (best == nullptr) return false;
  // Listed before Begin so that a failed start can be undone by endAttempt like any other attempt.
  _downingTask.push_back(best);
  // Copied because onFinish may destroy the task.
  const std::string key = best->SaveName;
  const bool begun = best->Begin(
      takeBuffer(), attemptSettings(), engine::Engine::Current().web(),
      [this](const std::string& name, double fraction, std::int32_t bytes) { onPercent(name, fraction, bytes); },
      [this](const std::string& name, bool success) { onFinish(name, success); });
  if (!begun) onFinish(key, false);
  return begun;
}

void DownloadManager::onFinish(const std::string& key, bool success) {
  if (!_runFlag) return;
  const auto found = _taskMap.find(key);
  if (found == _taskMap.end()) return;
  if (!success) Log::Error("hot update error :{0}", key);
  DownloadTask& task = *found->second;
  // With 3 attempts allowed, failures see 3, 2 and then 1, and only the third finishes the task.
  // An unfinished one stays in its maps, and a later launch step can start it again.
  const bool finished = task.ReportResult(success);
  endAttempt(task);
  if (!finished) return;
  // Lua hears of the end once the task has left the manager, so its callback may queue the
  // same save name again.
  const std::unique_ptr<DownloadTask> ended = std::move(found->second);
  // The map entry holds a null pointer after the move, so it has to go before anything walks the
  // map again.
  removeTask(key);
  ended->CallBack(success);
}

void DownloadManager::onPercent(const std::string& key, double fraction, std::int32_t bytes) {
  if (!_runFlag) return;
  const auto found = _taskMap.find(key);
  if (found == _taskMap.end()) return;
  _downSpeed += bytes;
  reportSpeed();
  const DownloadTask& task = *found->second;
  if (fraction >= 1) {
    Log::Debug("download received: {0}", key);
    task.Process(fraction);
  } else if (_percentFrame >= _percentCall) {
    _percentFrame = 0;
    task.Process(fraction);
  }
  ++_percentFrame;
}

void DownloadManager::reportSpeed() {
  if (!_downWatchTime) return;
  const double elapsed = now() - *_downWatchTime;
  if (elapsed < kSpeedReportSeconds) return;
  // Divides by the real elapsed time, not by one second: 3145728 bytes in 2 seconds are 3072 KiB,
  // or 1536 K/s.
  const double speed = static_cast<double>(_downSpeed) / CONST_BYTES / elapsed;
  _downWatchTime = now();
  _downSpeed = 0;
  if (settings_.sendEvent) settings_.sendEvent(std::string(DOWN_SPEED_EVENT), Format("{0:F1}K/s", speed));
}

void DownloadManager::endAttempt(DownloadTask& task) {
  // Read before the abort, which clears the task's span. The buffer goes back only after the
  // abort, since until then the I/O thread may still write into it.
  const std::span<std::byte> buffer = task.buffer();
  task.AbortAttempt();
  if (!buffer.empty()) returnBuffer(buffer);
  std::erase(_downingTask, &task);
}

void DownloadManager::removeTask(const std::string& key) {
  _manualFirstTasks.erase(key);
  const auto found = _taskMap.find(key);
  if (found != _taskMap.end()) _taskMap.erase(found);
}

std::span<std::byte> DownloadManager::takeBuffer() {
  auto free = std::find_if(_buffMap.begin(), _buffMap.end(),
                           [this](const PoolBuffer& buffer) { return !buffer.inUse && buffer.size == Max_Buff_Size; });
  if (free == _buffMap.end()) {
    // Growing the vector moves the entries but not the byte arrays they own, so spans already
    // handed out stay valid.
    _buffMap.push_back({std::make_unique<std::byte[]>(static_cast<std::size_t>(Max_Buff_Size)), Max_Buff_Size, false});
    free = std::prev(_buffMap.end());
  }
  free->inUse = true;
  return {free->bytes.get(), static_cast<std::size_t>(free->size)};
}

// A buffer of an earlier pool size is freed rather than kept.
void DownloadManager::returnBuffer(std::span<std::byte> buffer) {
  const auto owner = std::find_if(_buffMap.begin(), _buffMap.end(),
                                  [&](const PoolBuffer& pooled) { return pooled.bytes.get() == buffer.data(); });
  if (owner == _buffMap.end()) return;
  // A buffer taken at 1 MiB no longer fits once the size has been set to 2 MiB, and takeBuffer
  // would never choose it.
  if (owner->size != Max_Buff_Size) {
    _buffMap.erase(owner);
  } else {
    owner->inUse = false;
  }
}

std::size_t DownloadManager::frontTasksWaiting() const {
  // Running front tasks already occupy slots, so only the idle ones count towards new starts.
  return static_cast<std::size_t>(std::count_if(_manualFirstTasks.begin(), _manualFirstTasks.end(),
                                                [](const auto& entry) { return !entry.second->IsDowning; }));
}

bool DownloadManager::networkReachable() const {
  if (settings_.networkReachable) return settings_.networkReachable();
  return device::SystemInfo::internetReachability() != device::NetworkReachability::NotReachable;
}

double DownloadManager::now() const { return engine::Engine::Current().time().realtimeSinceStartup(); }

AttemptSettings DownloadManager::attemptSettings() const {
  return {ResourceModule::DocumentPath(), std::string(DOWNLOAD_TMEP), settings_.stallLimit, settings_.files};
}

}  // namespace ashen::GameEngine::Download
