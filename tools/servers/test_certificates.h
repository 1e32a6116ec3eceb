// Certificates made at test time for the local HTTPS servers: a private CA, server certificates
// it signs for 127.0.0.1 and "localhost", and the faulty kinds a client must refuse.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

typedef struct x509_st X509;
typedef struct evp_pkey_st EVP_PKEY;

namespace ashen::tools {

enum class CertificateKind {
  Good,        // signed by the CA, valid now, for 127.0.0.1 and localhost
  Expired,     // signed by the CA, validity ended yesterday
  SelfSigned,  // signed by its own key
  WrongHost,   // signed by the CA, for another host name only
  UnknownCa,   // signed by a CA that nobody trusts
};

// A certificate with its private key, as a TLS server needs them.
class ServerIdentity {
 public:
  ServerIdentity(X509* certificate, EVP_PKEY* key);
  ServerIdentity(ServerIdentity&& other) noexcept;
  ServerIdentity& operator=(ServerIdentity&&) = delete;
  ServerIdentity(const ServerIdentity&) = delete;
  ~ServerIdentity();

  X509* certificate() const { return certificate_; }
  EVP_PKEY* key() const { return key_; }
  std::string certificatePem() const;
  std::string keyPem() const;

 private:
  X509* certificate_;
  EVP_PKEY* key_;
};

class TestCertificateAuthority {
 public:
  TestCertificateAuthority();

  std::string certificatePem() const { return root_.certificatePem(); }
  // Writes the CA certificate as PEM, for a client's extra trust setting.
  bool WriteCertificate(const std::filesystem::path& path) const;
  ServerIdentity Issue(CertificateKind kind) const;

 private:
  ServerIdentity root_;
};

}  // namespace ashen::tools
