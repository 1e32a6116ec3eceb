// Standalone asio for the socket layer and its local servers and tests. GCC's optimiser reports
// a null thread-info pointer in asio's scheduler (compensating_work_started) that the call stack
// rules out, and under ThreadSanitizer it warns that asio's std::atomic_thread_fence cannot be
// modelled (the scheduler's mutex already orders every handler). Both come from asio's own
// code, so they are silenced for its headers only.
#pragma once

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnull-dereference"
#if defined(__GNUC__) && !defined(__clang__) && defined(__SANITIZE_THREAD__)
#pragma GCC diagnostic ignored "-Wtsan"
#endif
#include <asio.hpp>
#pragma GCC diagnostic pop
