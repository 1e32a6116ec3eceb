// Whether a drill may fork a child player that starts threads while the parent's local servers
// run their own.
#pragma once

namespace ashen::testing {

// Null when it may, else why not. The sanitizer runtimes of this toolchain are not fork-safe
// beside running threads: ThreadSanitizer cannot run a child that starts threads, and
// AddressSanitizer's allocator has no fork handler, so a lock that a server thread holds at the
// fork stays held in the child and stalls its transfers. The drills run in the other builds.
constexpr const char* ForkedChildUnsupported() {
#if defined(__SANITIZE_THREAD__)
  return "ThreadSanitizer cannot run a child that starts threads after a fork";
#elif defined(__SANITIZE_ADDRESS__)
  return "AddressSanitizer's allocator is not fork-safe beside the servers' threads";
#else
  return nullptr;
#endif
}

}  // namespace ashen::testing
