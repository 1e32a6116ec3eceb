// The download benchmarks' baseline: curl's own parallel mode fetching the served files to disk,
// optionally followed by a flush of the file system, like for like with a client that flushes
// what it installs.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/support/served_content.h"

namespace ashen::bench {

enum class Flush { BeforeInstall, None };

// Each run starts with nothing left for the device to write from the one before.
inline void Settle() {
  if (std::system("sync") != 0) std::fputs("sync failed\n", stderr);
}

// Every served file, `inFlight` at once, into "curl-out" under the content's root.
inline void RunCurlParallel(benchmark::State& state, const ServedContent& content, int inFlight, Flush flush) {
  const std::filesystem::path out = content.root() / "curl-out";
  const std::filesystem::path config = content.root() / "curl.conf";
  {
    std::ofstream file(config);
    int i = 0;
    for (const std::string& url : content.fileUrls()) {
      file << "url = \"" << url << "\"\noutput = \"" << (out / std::to_string(i % 20) / std::to_string(i)).string()
           << "\"\n";
      ++i;
    }
  }
  const std::string command = "curl --silent --fail --create-dirs --parallel --parallel-max " +
                              std::to_string(inFlight) + " --config " + config.string() + " 2>/dev/null" +
                              (flush == Flush::BeforeInstall ? " && sync -f " + content.root().string() : "");
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(out);
    Settle();
    state.ResumeTiming();
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("curl failed");
      return;
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(content.totalBytes()));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(content.fileCount()));
}

}  // namespace ashen::bench
