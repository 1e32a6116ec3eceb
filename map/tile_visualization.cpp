// The one line names the object the view sits on.
#include "map/tile_visualization.h"

#include "base/log.h"
#include "platform/engine/game_object.h"

namespace ashen {

void TileVisualization::Awake() { Log::Info(gameObject().name()); }

}  // namespace ashen
