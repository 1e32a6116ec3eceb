// Certificate authorities trusted in addition to the system trust store (a private gate or
// update server signs with its own CA). Loaded once from a PEM file; added to every TLS context
// that the transfers create, after the system store has been loaded into it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

typedef struct x509_st X509;

namespace ashen::web {

class ExtraCertificates {
 public:
  ExtraCertificates() = default;
  ExtraCertificates(const ExtraCertificates&) = delete;
  ExtraCertificates& operator=(const ExtraCertificates&) = delete;
  ~ExtraCertificates();

  // Adds every certificate of a PEM file. On failure nothing is added and `error` says why.
  bool LoadPemFile(const std::filesystem::path& path, std::string& error);
  bool empty() const { return certificates_.empty(); }

  // Adds the certificates to an OpenSSL SSL_CTX's store; the signature of a TLS context hook.
  bool AddToContext(void* sslContext) const;

 private:
  std::vector<X509*> certificates_;
};

}  // namespace ashen::web
