/*
 * Defines the constructor and destructor where WwiseMgr is complete, as its unique_ptr needs.
 */
#include "audio/audio_state.h"

#include "audio/audio_mgr.h"
#include "audio/wwise_mgr.h"

namespace ashen {

AudioState::AudioState() = default;
AudioState::~AudioState() = default;

}  // namespace ashen
