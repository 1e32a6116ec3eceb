/*
 * Registers a scene object with the audio engine when its id is first needed, then sends its
 * position whenever the transform has changed. Registration is remembered as the manager plus the
 * number of its engine start, so after a restart registered() turns false without anyone telling
 * the object. The next id() then registers it again and replays the pose and the listener
 * settings. Calls that need the engine to know the object therefore go through id() or check
 * registered() first.
 */
#include "audio/audio_object.h"

#include <bit>
#include <cstdint>

#include "audio/wwise_mgr.h"

namespace ashen {
namespace {

constexpr glm::vec3 kForward{0.0f, 0.0f, 1.0f};
constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};

}  // namespace

AudioObject& AudioObject::Of(engine::GameObject& object) {
  if (auto* existing = object.GetComponent<AudioObject>()) return *existing;
  return *object.AddComponent<AudioObject>();
}

// The component's address: unique among live objects, and an object leaves the engine before
// its memory can be reused.
audio::GameObjectId AudioObject::ownId() const { return std::bit_cast<std::uintptr_t>(this); }

// Uses Existing() and allows for null, so the question can be asked when there is no manager, as
// OnDestroy may do.
bool AudioObject::registered() const {
  WwiseMgr* mgr = WwiseMgr::Existing();
  return mgr != nullptr && registeredWith_ == mgr && registeredStart_ == mgr->engineStarts() &&
         mgr->engine().initialised();
}

audio::GameObjectId AudioObject::id() {
  WwiseMgr& mgr = WwiseMgr::GetInst();
  if (!mgr.engine().initialised()) return audio::kNoObject;
  if (!registered()) {
    mgr.engine().RegisterGameObject(ownId(), gameObject().name());
    registeredWith_ = &mgr;
    registeredStart_ = mgr.engineStarts();
    sentTransformPose_.reset();
    send(transformPose());
    applyListener();
  }
  return ownId();
}

void AudioObject::MakeListener(audio::ListenerId listenerId, bool isDefault, bool hearsItself) {
  listener_ = Listener{listenerId, isDefault, hearsItself};
  // A listener is heard through from the start, whether or not anything plays on it.
  if (registered()) {
    // id() applies the listener only when it registers the object, so one already registered needs
    // the direct call. With no engine running the settings just wait in listener_ until LateUpdate
    // can register.
    applyListener();
  } else {
    id();
  }
}

// Both callers reach this with the object registered; the engine is then addressed by ownId()
// directly.
void AudioObject::applyListener() {
  if (!listener_) return;
  audio::AudioEngine& engine = WwiseMgr::GetInst().engine();
  engine.AddListener(ownId(), listener_->id, listener_->isDefault);
  if (listener_->hearsItself) engine.SetListeners(ownId(), {listener_->id});
}

// Leaves sentTransformPose_ alone, which is what makes the placement last. With the transform
// still at 0,0,0 and the object placed at 5,0,0, LateUpdate finds the transform's pose equal to
// the one last sent and sends nothing. If id() has to register first, it sends the transform's
// pose and this position then replaces it.
void AudioObject::Place(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up) {
  if (id() == audio::kNoObject) return;
  WwiseMgr::GetInst().engine().SetPosition(ownId(), position, forward, up);
}

AudioObject::Pose AudioObject::transformPose() const {
  const glm::quat rotation = transform().rotation();
  return {transform().position(), rotation * kForward, rotation * kUp};
}

void AudioObject::send(const Pose& pose) {
  WwiseMgr::GetInst().engine().SetPosition(ownId(), pose.position, pose.forward, pose.up);
  sentTransformPose_ = pose;
}

void AudioObject::LateUpdate() {
  if (!registered()) {
    // A listener that outlived an engine joins the next one.
    if (listener_) id();
    return;
  }
  const Pose pose = transformPose();
  // An empty optional differs from every pose, so a pose is also sent when none has been recorded.
  if (pose != sentTransformPose_) send(pose);
}

void AudioObject::OnDestroy() {
  // registered() is true only when Existing() is not null, so the result can be used unchecked.
  if (registered()) WwiseMgr::Existing()->engine().UnregisterGameObject(ownId());
  registeredWith_ = nullptr;
}

}  // namespace ashen
