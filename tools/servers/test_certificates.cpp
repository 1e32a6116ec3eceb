#include "tools/servers/test_certificates.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <fstream>
#include <stdexcept>
#include <utility>

namespace ashen::tools {
namespace {

constexpr long kDay = 24L * 60 * 60;
constexpr const char* kGoodHosts = "IP:127.0.0.1,DNS:localhost";
constexpr const char* kWrongHosts = "DNS:wrong-host.invalid";

void Check(bool ok, const char* what) {
  if (!ok) {
    throw std::runtime_error(std::string("test certificate: ") + what);
  }
}

EVP_PKEY* MakeKey() {
  // EC keys are made in microseconds even under sanitizers, unlike RSA.
  EVP_PKEY* key = EVP_EC_gen("P-256");
  Check(key != nullptr, "key generation failed");
  return key;
}

void AddExtension(X509* certificate, X509* issuer, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  Check(extension != nullptr, "bad extension");
  X509_add_ext(certificate, extension, -1);
  X509_EXTENSION_free(extension);
}

struct Validity {
  long fromSeconds;
  long toSeconds;
};

// Signs `key`'s certificate with `issuerKey`; a null issuer makes it self-signed.
ServerIdentity MakeCertificate(const char* commonName, const ServerIdentity* issuer,
                               const char* hosts, Validity validity, bool isAuthority) {
  EVP_PKEY* key = MakeKey();
  X509* certificate = X509_new();
  X509_set_version(certificate, 2);
  std::uint64_t serial = 0;
  RAND_bytes(reinterpret_cast<unsigned char*>(&serial), sizeof serial);
  ASN1_INTEGER_set_uint64(X509_get_serialNumber(certificate), serial >> 1);
  X509_gmtime_adj(X509_getm_notBefore(certificate), validity.fromSeconds);
  X509_gmtime_adj(X509_getm_notAfter(certificate), validity.toSeconds);
  X509_set_pubkey(certificate, key);
  X509_NAME* name = X509_get_subject_name(certificate);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
  X509* issuerCertificate = issuer != nullptr ? issuer->certificate() : certificate;
  X509_set_issuer_name(certificate, X509_get_subject_name(issuerCertificate));
  AddExtension(certificate, issuerCertificate, NID_basic_constraints,
               isAuthority ? "critical,CA:TRUE" : "critical,CA:FALSE");
  AddExtension(certificate, issuerCertificate, NID_subject_key_identifier, "hash");
  if (isAuthority) {
    AddExtension(certificate, issuerCertificate, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    AddExtension(certificate, issuerCertificate, NID_subject_alt_name, hosts);
    AddExtension(certificate, issuerCertificate, NID_ext_key_usage, "serverAuth");
  }
  EVP_PKEY* signingKey = issuer != nullptr ? issuer->key() : key;
  Check(X509_sign(certificate, signingKey, EVP_sha256()) > 0, "signing failed");
  return ServerIdentity(certificate, key);
}

constexpr Validity kValidNow{-kDay, 30 * kDay};

ServerIdentity MakeAuthority(const char* name) {
  return MakeCertificate(name, nullptr, nullptr, kValidNow, true);
}

template <typename Write>
std::string ToPem(Write write) {
  BIO* bio = BIO_new(BIO_s_mem());
  write(bio);
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio, &data);
  std::string pem(data, static_cast<std::size_t>(size));
  BIO_free(bio);
  return pem;
}

}  // namespace

ServerIdentity::ServerIdentity(X509* certificate, EVP_PKEY* key)
    : certificate_(certificate), key_(key) {}

ServerIdentity::ServerIdentity(ServerIdentity&& other) noexcept
    : certificate_(std::exchange(other.certificate_, nullptr)),
      key_(std::exchange(other.key_, nullptr)) {}

ServerIdentity::~ServerIdentity() {
  X509_free(certificate_);
  EVP_PKEY_free(key_);
}

std::string ServerIdentity::certificatePem() const {
  return ToPem([this](BIO* bio) { PEM_write_bio_X509(bio, certificate_); });
}

std::string ServerIdentity::keyPem() const {
  return ToPem([this](BIO* bio) {
    PEM_write_bio_PrivateKey(bio, key_, nullptr, nullptr, 0, nullptr, nullptr);
  });
}

TestCertificateAuthority::TestCertificateAuthority() : root_(MakeAuthority("Ashen Test CA")) {}

bool TestCertificateAuthority::WriteCertificate(const std::filesystem::path& path) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << certificatePem();
  return static_cast<bool>(out.flush());
}

ServerIdentity TestCertificateAuthority::Issue(CertificateKind kind) const {
  switch (kind) {
    case CertificateKind::Good:
      return MakeCertificate("127.0.0.1", &root_, kGoodHosts, kValidNow, false);
    case CertificateKind::Expired:
      return MakeCertificate("127.0.0.1", &root_, kGoodHosts, {-2 * kDay, -kDay}, false);
    case CertificateKind::SelfSigned:
      return MakeCertificate("127.0.0.1", nullptr, kGoodHosts, kValidNow, false);
    case CertificateKind::WrongHost:
      return MakeCertificate("wrong-host.invalid", &root_, kWrongHosts, kValidNow, false);
    case CertificateKind::UnknownCa: {
      const ServerIdentity stranger = MakeAuthority("Unknown Test CA");
      return MakeCertificate("127.0.0.1", &stranger, kGoodHosts, kValidNow, false);
    }
  }
  throw std::invalid_argument("unknown certificate kind");
}

}  // namespace ashen::tools
