// TLS contexts through POCO's NetSSL, and self-signed certificates through OpenSSL.
#include "web/tls.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <Poco/Exception.h>
#include <Poco/Net/NetSSL.h>

#include <functional>
#include <memory>
#include <mutex>

#include "util/files.h"

namespace web {
namespace {

// Forward-secret AEAD suites for TLS 1.2 (TLS 1.3 suites are OpenSSL's defaults): what current
// browsers and proxies speak, nothing older.
constexpr const char* kCipherList =
    "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:ECDHE-ECDSA-AES256-GCM-SHA384:"
    "ECDHE-RSA-AES256-GCM-SHA384:ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305:"
    "DHE-RSA-AES128-GCM-SHA256:DHE-RSA-AES256-GCM-SHA384";
// At 24 * 3600 seconds a day this comes to 71,280,000 seconds, which fits even a 32-bit long.
constexpr long kSelfSignedDays = 825;

// Both public functions call this before any other TLS work. Concurrent first callers wait for the
// one that runs it, and if it throws the flag stays unset, so the next call tries again.
void initialiseTlsLibraryOnce() {
  static std::once_flag once;
  // Balanced by no uninitialise: contexts and sockets may live until the process ends.
  std::call_once(once, [] { Poco::Net::initializeSSL(); });
}

// Reports the oldest queued error, then empties the queue so that a later failure cannot pick up a
// stale entry. With nothing queued the text stays "unknown error".
std::string openSslError() {
  char text[256] = "unknown error";
  if (const unsigned long code = ERR_get_error(); code != 0) ERR_error_string_n(code, text, sizeof text);
  ERR_clear_error();
  return text;
}

// The free function is a template argument, so the deleter holds no state and each alias below
// names its own matching OpenSSL function.
template <auto Free>
struct Deleter {
  template <typename T>
  void operator()(T* p) const {
    Free(p);
  }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY_free>>;
using CertificatePtr = std::unique_ptr<X509, Deleter<X509_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO_free_all>>;
using BignumPtr = std::unique_ptr<BIGNUM, Deleter<BN_free>>;
using ExtensionPtr = std::unique_ptr<X509_EXTENSION, Deleter<X509_EXTENSION_free>>;

// Call it directly after the OpenSSL call it judges: the message is read from the thread's error
// queue. The throw unwinds through the owning pointers, which release what was built so far.
void check(bool ok, const char* what) {
  if (!ok) throw TlsError(std::string("could not make a self-signed certificate: ") + what + ": " + openSslError());
}

// A host name that may stand in the certificate (letters, digits, '-' and '.'), or "".
std::string certificateHostName(const std::string& hostName) {
  // 253 characters is the longest host name DNS allows in text form.
  if (hostName.empty() || hostName.size() > 253) return "";
  for (char c : hostName) {
    const bool allowed =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
    if (!allowed) return "";
  }
  return hostName;
}

// The certificate is passed as both issuer and subject because it signs itself. X509_add_ext
// stores a copy, so the local extension is still freed here; position -1 appends it.
void addExtension(X509* certificate, int nid, const std::string& value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
  ExtensionPtr extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str()));
  check(extension != nullptr, "certificate extension");
  check(X509_add_ext(certificate, extension.get(), -1) == 1, "certificate extension");
}

// Runs the writer against a memory BIO and copies the bytes out before returning, since `data`
// points into a buffer that is freed with the BIO.
std::string pemText(const std::function<int(BIO*)>& write, const char* what) {
  BioPtr bio(BIO_new(BIO_s_mem()));
  check(bio != nullptr && write(bio.get()) == 1, what);
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(size));
}

}  // namespace

Poco::Net::Context::Ptr serverTlsContext(const TlsFiles& files) {
  initialiseTlsLibraryOnce();
  const std::string named = files.certificate.string() + " and key " + files.key.string();
  Poco::Net::Context::Ptr context;
  try {
    Poco::Net::Context::Params params;
    params.certificateFile = files.certificate.string();
    params.privateKeyFile = files.key.string();
    params.verificationMode = Poco::Net::Context::VERIFY_NONE;
    // Nothing is verified against an authority, so the system's CA store is not needed.
    params.loadDefaultCAs = false;
    params.cipherList = kCipherList;
    // The two DHE suites in kCipherList need group parameters. No parameter file is given, so POCO
    // uses built-in ones, and this selects 2048 bits instead of 1024.
    params.dhUse2048Bits = true;
    context = new Poco::Net::Context(Poco::Net::Context::TLS_SERVER_USE, params);
    context->requireMinimumProtocol(Poco::Net::Context::PROTO_TLSV1_2);
    context->enableSessionCache(true, "quorval");
  } catch (const Poco::Exception& e) {
    throw TlsError("cannot use the HTTPS certificate " + named + ": " + e.displayText());
  }
  // Gives a mismatched pair its own message. The error queue is cleared because its text is not
  // used and would otherwise turn up in a later, unrelated failure.
  if (SSL_CTX_check_private_key(context->sslContext()) != 1) {
    ERR_clear_error();
    throw TlsError("cannot use the HTTPS certificate " + named + ": the key does not belong to the certificate");
  }
  return context;
}

void makeSelfSignedCertificate(const TlsFiles& files, const std::string& hostName) {
  initialiseTlsLibraryOnce();
  KeyPtr key(EVP_EC_gen("P-256"));
  check(key != nullptr, "key");

  CertificatePtr certificate(X509_new());
  check(certificate != nullptr, "certificate");
  // The field counts from zero, so 2 means X.509 version 3, the version that allows extensions.
  check(X509_set_version(certificate.get(), 2) == 1, "version");
  BignumPtr serial(BN_new());
  // At most 127 random bits leave the top bit of 16 bytes clear, so the serial number encodes as a
  // positive integer without an extra byte.
  check(serial != nullptr && BN_rand(serial.get(), 127, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) == 1, "serial number");
  check(BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(certificate.get())) != nullptr, "serial number");
  // An hour back, so that a client whose clock is a little behind accepts it at once.
  check(X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600) != nullptr, "validity");
  check(X509_gmtime_adj(X509_getm_notAfter(certificate.get()), kSelfSignedDays * 24 * 3600) != nullptr, "validity");
  check(X509_set_pubkey(certificate.get(), key.get()) == 1, "public key");

  const std::string host = certificateHostName(hostName);
  // An unusable name does not fail the call: "my_host" is rejected for its '_', and the subject
  // becomes "localhost".
  const std::string commonName = host.empty() ? "localhost" : host;
  // This points into the certificate, so the entries added below change its subject in place, and
  // it must not be freed separately.
  X509_NAME* name = X509_get_subject_name(certificate.get());
  const auto text = [](const std::string& s) { return reinterpret_cast<const unsigned char*>(s.c_str()); };
  check(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, text(commonName), -1, -1, 0) == 1, "subject");
  check(X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8, text("Quorval Web (self-signed)"), -1, -1, 0) == 1,
        "subject");
  // The issuer is a copy of the subject, so both entries must be in place first.
  check(X509_set_issuer_name(certificate.get(), name) == 1, "issuer");

  std::string names = "DNS:localhost,IP:127.0.0.1,IP:::1";
  if (!host.empty() && host != "localhost") names = "DNS:" + host + "," + names;
  addExtension(certificate.get(), NID_subject_alt_name, names);
  addExtension(certificate.get(), NID_basic_constraints, "critical,CA:FALSE");
  addExtension(certificate.get(), NID_key_usage, "critical,digitalSignature");
  addExtension(certificate.get(), NID_ext_key_usage, "serverAuth");
  // "hash" derives the identifier from the public key, which therefore has to be set already.
  addExtension(certificate.get(), NID_subject_key_identifier, "hash");
  // Signing comes last because the signature covers every field and extension above. Success
  // returns the signature's length, hence > 0 and not == 1.
  check(X509_sign(certificate.get(), key.get(), EVP_sha256()) > 0, "signature");

  // Both texts are finished before the first write, so a failure in OpenSSL leaves existing files
  // untouched. This one is not const so that it can be wiped.
  std::string keyPem =
      pemText([&](BIO* bio) { return PEM_write_bio_PrivateKey(bio, key.get(), nullptr, nullptr, 0, nullptr, nullptr); },
              "key file");
  const std::string certificatePem =
      pemText([&](BIO* bio) { return PEM_write_bio_X509(bio, certificate.get()); }, "certificate file");
  try {
    for (const auto& file : {files.key, files.certificate}) {
      // A bare file name has no parent, and creating an empty path would be an error.
      if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    }
    util::writeFileAtomically(files.key, keyPem, util::FileAccess::kOwnerOnly);
    OPENSSL_cleanse(keyPem.data(), keyPem.size());
    util::writeFileAtomically(files.certificate, certificatePem);
  } catch (const std::exception& e) {
    // Covers a failure before the wipe above was reached; wiping a second time does no harm.
    OPENSSL_cleanse(keyPem.data(), keyPem.size());
    throw TlsError(std::string("could not store the self-signed certificate: ") + e.what());
  }
}

}  // namespace web
