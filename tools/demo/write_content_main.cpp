// ashen-demo-content: writes the demo's older content as a plain in-app folder (its bundles packed,
// the Lua scripts among them), a content the player enters a game on. The build writes it to
// build/<preset>/demo-content; the servers' addresses in its config.json are left empty.
//
//   ashen-demo-content OUT_DIR
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "tools/demo/demo_content.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  if (argc != 2) {
    std::fputs("usage: ashen-demo-content OUT_DIR\n", stderr);
    return 2;
  }
  const fs::path folder = argv[1];
  const fs::path scratch = folder.string() + ".scratch";
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  fs::remove_all(scratch, ignored);
  const ashen::demo::DemoContent content(ashen::demo::ContentSources::Demo());
  const bool written = content.WriteInAppFolder({}, folder, scratch);
  fs::remove_all(scratch, ignored);
  if (!written) {
    std::fprintf(stderr, "ashen-demo-content: the demo content could not be written to %s\n", folder.c_str());
    return 1;
  }
  std::printf("ashen-demo-content: %s\n", folder.c_str());
  return 0;
}
