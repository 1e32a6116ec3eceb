// ashen-content: builds the version lists, the in-app package and the file-server layout of one
// content version from a folder of bundle-folder files.
//
//   ashen-content --source DIR --version 1.2.1711008000 [--platform Android]
//                 [--package OUT.apk [--stage Product] [--config config.json]] [--server OUT_DIR]
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tools/content/content_builder.h"

namespace {

int Usage() {
  std::fputs(
      "usage: ashen-content --source DIR --version VERSION [--platform Android]\n"
      "                     [--package OUT.apk [--stage STAGE] [--config FILE]] [--server OUT_DIR]\n",
      stderr);
  return 2;
}

int Fail(const std::string& error) {
  std::fprintf(stderr, "ashen-content: %s\n", error.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> options{{"--platform", "Android"}, {"--stage", "Product"}};
  for (int i = 1; i + 1 < argc; i += 2) options[argv[i]] = argv[i + 1];
  if (argc % 2 == 0 || !options.contains("--source") || !options.contains("--version")) return Usage();

  std::string error;
  const auto builder = ashen::tools::ContentBuilder::FromFolder(options["--source"], options["--version"],
                                                                options["--platform"], error);
  if (!builder) return Fail(error);
  if (options.contains("--package")) {
    ashen::tools::InAppOptions inApp{options["--stage"], "{}"};
    if (options.contains("--config")) {
      std::ifstream in(options["--config"], std::ios::binary);
      if (!in) return Fail("cannot read " + options["--config"]);
      std::ostringstream text;
      text << in.rdbuf();
      inApp.configJson = text.str();
    }
    if (!builder->WriteInAppPackage(options["--package"], inApp, error)) return Fail(error);
  }
  if (options.contains("--server") && !builder->WriteFileServerLayout(options["--server"], error)) return Fail(error);
  std::printf("%zu files, version %s\n", builder->files().size(), builder->version().c_str());
  return 0;
}
