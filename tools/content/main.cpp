// ashen-content: builds the version lists, the in-app package and the file-server layout of one
// content version from a folder of bundle-folder files.
//
//   ashen-content --source DIR --version 1.2.1711008000 [--platform Android]
//                 [--package OUT.apk [--stage Product] [--config config.json] [--list-keys KEYS]]
//                 [--server OUT_DIR [--signing-key KEY]]
//   ashen-content --make-key KEY     writes a signing key to KEY (mode 0600) and its public line to KEY.pub
//
// A key file holds one Base64 line: the 32 bytes of an Ed25519 key. KEYS is the package's
// "version_list_keys": public key lines, '#' comments.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <map>
#include <sstream>
#include <string>

#include "platform/codec/base64.h"
#include "platform/codec/ed25519.h"
#include "tools/content/content_builder.h"

namespace {

// Exit status 2 marks a wrong command line, while Fail gives 1 for work that went wrong.
int Usage() {
  std::fputs(
      "usage: ashen-content --source DIR --version VERSION [--platform Android]\n"
      "                     [--package OUT.apk [--stage STAGE] [--config FILE] [--list-keys KEYS]]\n"
      "                     [--server OUT_DIR [--signing-key KEY]]\n"
      "       ashen-content --make-key KEY\n",
      stderr);
  return 2;
}

int Fail(const std::string& error) {
  std::fprintf(stderr, "ashen-content: %s\n", error.c_str());
  return 1;
}

std::optional<std::string> ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  // An empty file yields an empty string, not nullopt; only a failed open gives nullopt.
  return text.str();
}

// One Base64 line with its newline, the form ReadSigningKey cuts at.
std::string KeyLine(const ashen::codec::Ed25519Key& key) {
  return ashen::codec::Base64Encode(ashen::codec::ByteView(key.data(), key.size())) + "\n";
}

int MakeKey(const std::string& path) {
  const auto pair = ashen::codec::GenerateEd25519KeyPair();
  if (!pair) return Fail("cannot make a key");
  // O_EXCL makes the open fail if the path exists, so an existing key is never overwritten. Giving
  // the mode at creation means the file never has wider permissions, even briefly.
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  const std::string line = KeyLine(pair->privateKey);
  // The write is tried only on a valid descriptor, and a short write counts as failure.
  const bool written = descriptor >= 0 && ::write(descriptor, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  if (descriptor >= 0) ::close(descriptor);
  if (!written) return Fail("cannot create " + path + " (it must not exist yet)");
  // The public line is written only once the private key is stored.
  std::ofstream(path + ".pub", std::ios::binary) << KeyLine(pair->publicKey);
  std::printf("signing key %s, public key %s.pub\n", path.c_str(), path.c_str());
  return 0;
}

std::optional<ashen::codec::Ed25519Key> ReadSigningKey(const std::string& path, std::string& error) {
  const auto text = ReadText(path);
  // Takes the first line only. Without a newline find gives npos, and substr keeps the whole text.
  const auto bytes = text ? ashen::codec::Base64Decode(text->substr(0, text->find('\n'))) : std::nullopt;
  // The size must match exactly, because the copy below fills a fixed array and checks no bounds.
  if (!bytes || bytes->size() != ashen::codec::Ed25519Key().size()) {
    error = "cannot read a signing key from " + path;
    return std::nullopt;
  }
  ashen::codec::Ed25519Key key{};
  std::copy(bytes->begin(), bytes->end(), key.begin());
  return key;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--make-key") return MakeKey(argv[2]);
  // These defaults are ordinary entries that the command line overwrites, so both options can be
  // read below without a contains check.
  std::map<std::string, std::string> options{{"--platform", "Android"}, {"--stage", "Product"}};
  // Reads name and value pairs; a repeated option keeps its last value, and an unknown one is
  // stored but never used.
  for (int i = 1; i + 1 < argc; i += 2) options[argv[i]] = argv[i + 1];
  // The program name plus whole pairs makes argc odd: "--source D --version V" gives 5. An even
  // argc means some option lacks its value.
  if (argc % 2 == 0 || !options.contains("--source") || !options.contains("--version")) return Usage();

  std::string error;
  auto builder = ashen::tools::ContentBuilder::FromFolder(options["--source"], options["--version"],
                                                          options["--platform"], error);
  if (!builder) return Fail(error);
  // The key is loaded before any output is written, so an unreadable key stops the run with
  // nothing produced. Only the server layout uses it.
  if (options.contains("--signing-key")) {
    const auto key = ReadSigningKey(options["--signing-key"], error);
    if (!key) return Fail(error);
    builder->SignListWith(*key);
  }
  if (options.contains("--package")) {
    ashen::tools::InAppOptions inApp;
    inApp.stage = options["--stage"];
    // Pairs each option with the field its file fills; an option not given leaves the default,
    // "{}" for the config and empty for the keys.
    for (const auto& [option, field] :
         {std::pair{"--config", &inApp.configJson}, std::pair{"--list-keys", &inApp.versionListKeys}}) {
      if (!options.contains(option)) continue;
      const auto text = ReadText(options[option]);
      if (!text) return Fail("cannot read " + options[option]);
      *field = *text;
    }
    if (!builder->WriteInAppPackage(options["--package"], inApp, error)) return Fail(error);
  }
  // WriteFileServerLayout runs only when "--server" is given, and it sets error whenever it
  // returns false.
  if (options.contains("--server") && !builder->WriteFileServerLayout(options["--server"], error)) return Fail(error);
  std::printf("%zu files, version %s\n", builder->files().size(), builder->version().c_str());
  return 0;
}
