// AudioState: what the audio managers keep for one run of the client: the WwiseMgr with the
// audio engine it runs, and the statics scripts read and change (WwiseAPI's event names and
// default object, AudioMgr's instance). The client owns it (ClientState).
#pragma once

#include <memory>
#include <string>

#include "base/run_state.h"

namespace ashen {

namespace engine {
class GameObject;
}
class WwiseMgr;
class AudioMgr;

struct AudioState {
  AudioState();
  ~AudioState();
  AudioState(const AudioState&) = delete;
  AudioState& operator=(const AudioState&) = delete;

  // WwiseMgr: the one made by GetInst, and Instance while the engine is started.
  std::unique_ptr<WwiseMgr> wwiseMgr;
  WwiseMgr* Instance = nullptr;

  // WwiseAPI
  std::weak_ptr<engine::GameObject> apiGlobalObject;
  std::string SoundOn = "Sound_On";
  std::string SoundOff = "Sound_Off";
  std::string VoiceOn = "Voice_On";
  std::string VoiceOff = "Voice_Off";
  std::string MusicOn = "Music_On";
  std::string MusicOff = "Music_Off";
  std::string VoicePlayStart = "Voice_Play_Start";
  std::string VoicePlayEnd = "Voice_Play_End";
  std::string VoiceRecordStart = "Voice_Record_Start";
  std::string VoiceRecordEnd = "Voice_Record_End";

  // AudioMgr
  std::weak_ptr<AudioMgr> audioMgr;
};

inline AudioState& audioState() { return RunState<AudioState>::Current(); }

}  // namespace ashen
