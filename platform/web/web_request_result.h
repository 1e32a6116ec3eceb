// The outcome kinds of a web request, numbered as callers report them.
#pragma once

namespace ashen::web {

enum class WebRequestResult {
  InProgress = 0,
  Success = 1,
  ConnectionError = 2,      // no complete response: unreachable, TLS, time-out, cap, stall, abort
  ProtocolError = 3,        // a complete response with an error status (400 and above)
  DataProcessingError = 4,  // the download handler refused or could not store the body
};

}  // namespace ashen::web
