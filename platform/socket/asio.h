// Standalone asio for the socket layer and its local servers and tests. GCC's optimiser reports
// a null thread-info pointer in asio's scheduler (compensating_work_started) that the call stack
// rules out; the warning comes from asio's own code, so it is silenced for its headers only.
#pragma once

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnull-dereference"
#include <asio.hpp>
#pragma GCC diagnostic pop
