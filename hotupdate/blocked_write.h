// The write failures of an update that no retry overcomes until something on the device
// changes: the storage is full, the document folder may not be written, or a link or a file
// stands where the update writes. The update stops at them and tells the player the cause in
// the player's language, instead of fetching the same bodies again every second.
#pragma once

#include <optional>
#include <string>
#include <system_error>

namespace ashen {

enum class BlockedWrite { NoSpace, NoPermission, UnsafeTarget };

// The cause of `error`, or none for a failure that a later attempt may not meet again.
std::optional<BlockedWrite> BlockedWriteOf(std::error_code error);

// The retry alert's text for `cause`, from the loading-tip table.
std::string BlockedWriteAlert(BlockedWrite cause);

}  // namespace ashen
