#include "platform/web/extra_certificates.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cstdio>
#include <memory>

namespace ashen::web {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

ExtraCertificates::~ExtraCertificates() {
  for (X509* certificate : certificates_) {
    X509_free(certificate);
  }
}

bool ExtraCertificates::LoadPemFile(const std::filesystem::path& path, std::string& error) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    error = "cannot open the CA file " + path.string();
    return false;
  }
  std::vector<X509*> loaded;
  while (X509* certificate = PEM_read_X509(file.get(), nullptr, nullptr, nullptr)) {
    loaded.push_back(certificate);
  }
  ERR_clear_error();  // the read that ends the loop always leaves "no start line"
  if (loaded.empty()) {
    error = "no PEM certificate in the CA file " + path.string();
    return false;
  }
  certificates_.insert(certificates_.end(), loaded.begin(), loaded.end());
  return true;
}

bool ExtraCertificates::AddToContext(void* sslContext) const {
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
  for (X509* certificate : certificates_) {
    // A store shared between connections may hold the certificate already; that is fine.
    X509_STORE_add_cert(store, certificate);
  }
  ERR_clear_error();
  return true;
}

}  // namespace ashen::web
