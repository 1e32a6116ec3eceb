// The timeline's own audio listener, made when the component is created.
#include "timeline/create_time_line_listener.h"

#include "audio/audio_object.h"

namespace ashen {

// Not a default listener: other objects' sounds keep going to the default ones. The object's
// audio registration is found or added; our engine has no environments to opt out of.
void CreateTimeLineListener::Awake() { AudioObject::Of(gameObject()).MakeListener(listenerId, false, true); }

}  // namespace ashen
