// Signed version lists. The content's publisher signs each version list with Ed25519; the file
// server serves the signature beside the list as "<list file>.sig" (the Base64 text of the 64
// signature bytes, one line). What is signed binds the list to its file name, which carries its
// version, so that a list cannot be served again for another version:
//   "ashen-version-list 1\n" + file name ("version_list.<version>") + "\n" + the served (gzip) bytes
// The public keys ship in the in-app package as "version_list_keys": one Base64 key of 32 bytes a
// line, '#' comments and blank lines skipped; more than one while keys are rotated. A package
// without the file does not check signatures.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codec/base64.h"
#include "platform/codec/bytes.h"
#include "platform/codec/ed25519.h"

namespace ashen {

class VersionListKeys {
 public:
  static constexpr const char* kInAppFile = "version_list_keys";
  static constexpr const char* kSignatureSuffix = ".sig";

  // The keys of the in-app package; none when it has no key file (logged once a run), or an
  // empty set, with an error line, when the file cannot be read as keys.
  static std::optional<VersionListKeys> InApp();
  // None with `error` when a line is not a key.
  static std::optional<VersionListKeys> Parse(std::string_view text, std::string& error);

  // True when `signatureText` is a signature of `body`, served as `fileName`, by one of the keys.
  bool Verifies(std::string_view fileName, codec::ByteView body, std::string_view signatureText) const;

 private:
  std::vector<codec::Ed25519Key> keys_;
};

// What is signed for the list `body` served as `fileName`. Inline, with the signing below, so that
// the content tool signs by the same definition without the client's subsystems.
inline codec::Bytes SignedVersionListMessage(std::string_view fileName, codec::ByteView body) {
  const std::string head = "ashen-version-list 1\n" + std::string(fileName) + "\n";
  codec::Bytes message(head.begin(), head.end());
  message.insert(message.end(), body.begin(), body.end());
  return message;
}

// The ".sig" file's text for `body` served as `fileName`, signed with `privateKey`.
inline std::optional<std::string> SignVersionList(const codec::Ed25519Key& privateKey, std::string_view fileName,
                                                  codec::ByteView body) {
  const auto signature = codec::SignEd25519(privateKey, SignedVersionListMessage(fileName, body));
  if (!signature) return std::nullopt;
  return codec::Base64Encode(codec::ByteView(signature->data(), signature->size())) + "\n";
}

}  // namespace ashen
