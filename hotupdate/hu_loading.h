// HULoading: the hot-update loading screen, from the first frame of the launch until the Lua
// entry script has run. The update flow writes its progress into it and asks the player through
// its alerts. While the screen is closed every operation does nothing, so a background update
// step never shows anything. Main thread only; Lua reaches every member.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "hotupdate/ui_alert.h"
#include "hotupdate/ui_hot_update.h"
#include "platform/engine/routine.h"
#include "platform/lua/class_info.h"

namespace ashen {

class HULoading {
 public:
  static constexpr std::string_view PackageName = "HotUpdate";
  static constexpr std::string_view DefaultName = "anonymous";
  static constexpr std::string_view RepairQuestion =
      "Are you sure you want to verify the integrity of local game files and repair them? This will take some time.";

  // The screen's static fields, one set per run of the client, kept in HotUpdateState.
  struct State {
    // The open screen; none while closed.
    std::shared_ptr<UI_HotUpdate> ins;
    bool packageAdded = false;
    // The progress marks passed in this showing.
    std::set<std::int32_t> reported;
    // The repair alert, held so that closing the screen removes it.
    std::shared_ptr<UI_Alert> alert;
    engine::RoutineHandle loadCoroutine;
    // Selects the Japanese-style art in every build.
    bool useJpLoading = true;
  };
  static State& state();

  // Does nothing when the screen is open already.
  static void Open();
  static void Close();
  static void ClosePlay() {}
  // The routine that dresses the screen with its pictures, figure and effects.
  static engine::Routine PlayLoadEffect();

  // The tip line, shown as written.
  static void SetLoadingTipUp(std::string_view text);
  // The status line, looked up by tip id.
  static void SetLoadingTip(std::string_view id);
  // A fraction from 0 to 1; 0 or less hides the bar.
  static void setProgress(float percent);
  // Download progress: sizes on a white-listed device, the percentage otherwise.
  static void SetLoadingPercent(float percent, std::int64_t finishedSize, std::int64_t totalSize);
  static void SetTransferPercent(std::int32_t transferred, std::int32_t total);
  static void SetFileCheckPercent(std::int32_t transferred, std::int32_t total);

  // "Retry" removes the alert, then calls `callback`.
  static void AlertRetry(std::string_view tips, std::function<void()> callback);
  // Shows AlertRetry and waits for the button, then runs `routine` and waits for it. Ends at once
  // (without running `routine`) while the screen is closed.
  static engine::Routine AlertRetryEnumerator(std::string tips, std::function<engine::Routine()> routine);
  static void AlertRepair(std::string_view tips);
  // Stays until the application is replaced.
  static void AlertUpdateApp();
  static void AlertLoginFailed(std::string_view errCode);

  // After a hot update: the background and figure shown are loaded again through the freshly
  // started resource manager.
  static void RetainRes();

  // "1000.00B/2000.00B", "2.00K/4.00K", "3.00M/10.00M": both in the unit of the finished size.
  static std::string SizeText(std::int64_t finishedSize, std::int64_t totalSize);
  // floor(percent x 100) + "%".
  static std::string PercentText(float percent);
};

const lua::ClassInfo& LuaClassOf(const HULoading*);

}  // namespace ashen
