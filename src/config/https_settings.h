// The HTTPS settings of section [Server] of the main settings file: the certificate and key to
// serve HTTPS with (or a self-signed pair made on first start), and the reverse proxies whose
// forwarded headers are believed. Plain HTTP when none is set.
#pragma once

#include <filesystem>
#include <string>

namespace config {

class IniFile;

inline constexpr std::string_view kServerSection = "Server";

struct HttpsSettings {
  // PEM files; a relative path is taken from the Data folder. Empty when HTTPS is off.
  std::filesystem::path certificate;
  std::filesystem::path key;
  // The certificate is made (self-signed) when it does not exist yet.
  bool selfSigned = false;
  // Addresses and ranges ("127.0.0.1, 10.0.0.0/8"), as written; empty: none.
  std::string trustedProxies;

  bool enabled() const { return !certificate.empty(); }
};

// Reads TLSCertificate, TLSKey (the certificate's file when missing, for a PEM holding both),
// TLSSelfSigned and TrustedProxies. With TLSSelfSigned=1 and no TLSCertificate, the pair is
// Data/https-certificate.pem and Data/https-key.pem.
HttpsSettings readHttpsSettings(const IniFile& ini, const std::filesystem::path& dataFolder);

}  // namespace config
