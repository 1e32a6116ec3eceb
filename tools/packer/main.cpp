// ashen-pack-bundles --source <folder holding Assets/BundleResources> --output <folder>
//                    [--platform <name>]
// Builds the bundles of the source tree into <output>/Bundles/<platform>/. Exit status 0 when
// everything was packed, 1 on a problem (each printed), 2 on bad arguments.
#include <iostream>
#include <span>
#include <string_view>

#include "tools/packer/bundle_packer.h"

namespace {

int usage() {
  std::cerr << "usage: ashen-pack-bundles --source DIR --output DIR [--platform NAME]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  ashen::packer::PackOptions options;
  const std::span<char*> args(argv, static_cast<std::size_t>(argc));
  for (std::size_t i = 1; i < args.size(); i += 2) {
    const std::string_view flag = args[i];
    if (i + 1 >= args.size()) return usage();
    const char* value = args[i + 1];
    if (flag == "--source") {
      options.sourceRoot = value;
    } else if (flag == "--output") {
      options.outputRoot = value;
    } else if (flag == "--platform") {
      options.platform = value;
    } else {
      return usage();
    }
  }
  if (options.sourceRoot.empty() || options.outputRoot.empty() || options.platform.empty()) return usage();

  const auto report = ashen::packer::Pack(options);
  for (const auto& file : report.skipped) std::cerr << "not an asset, skipped: " << file << "\n";
  for (const auto& error : report.errors) std::cerr << "error: " << error << "\n";
  if (!report.ok()) return 1;
  std::cout << "packed " << report.bundles.size() << " bundles into "
            << (options.outputRoot / "Bundles" / options.platform).string() << "\n";
  return 0;
}
