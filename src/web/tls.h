// HTTPS for the Host: the server's TLS context from a certificate and key file, and the
// self-signed pair made for an operator who asks for HTTPS without having a certificate.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include <Poco/Net/Context.h>

namespace web {

// A certificate or key that cannot be made, read or used; the message names the files.
class TlsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TlsFiles {
  // PEM: the server's certificate, followed by any intermediate certificates.
  std::filesystem::path certificate;
  // PEM: its private key, unencrypted (the server starts unattended). May be the same file.
  std::filesystem::path key;
};

// A server context for these files: TLS 1.2 or later with forward-secret ciphers only, no
// client certificates asked for. Initialises the TLS library once per process. Throws TlsError
// when a file cannot be read or the key does not belong to the certificate.
Poco::Net::Context::Ptr serverTlsContext(const TlsFiles& files);

// Makes a new P-256 key and a self-signed certificate for `hostName` (also valid for localhost,
// 127.0.0.1 and ::1, for 825 days) and writes both files: the key first and owner-only (mode
// 0600), so a certificate is never found without its key. Throws TlsError.
void makeSelfSignedCertificate(const TlsFiles& files, const std::string& hostName);

}  // namespace web
