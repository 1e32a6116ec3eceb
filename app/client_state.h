// ClientState: the per-run state of every subsystem, owned by the running client. Main holds
// one, so a new Main (the restart to login) starts on fresh state; the in-place restart renews
// each part once its subsystem has let go of the old one. A test holds one to start fresh.
#pragma once

#include "audio/audio_state.h"
#include "base/run_state.h"
#include "camera/camera_scene_state.h"
#include "hotupdate/hot_update_state.h"
#include "map/map_state.h"
#include "platform/render/render_settings.h"
#include "resource/resource_state.h"
#include "sdk/sdk_state.h"
#include "ui/ui_state.h"

namespace ashen {

struct ClientState {
  RunStateOwner<HotUpdateState> hotUpdate;
  RunStateOwner<ResourceState> resource;
  RunStateOwner<SdkState> sdk;
  RunStateOwner<MapState> map;
  RunStateOwner<AudioState> audio;
  RunStateOwner<CameraSceneState> cameraScene;
  RunStateOwner<UiState> ui;
  // The engine layer's own: current while this state lives (platform/ cannot use RunState).
  render::RenderSettings renderSettings;
};

}  // namespace ashen
