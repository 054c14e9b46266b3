// Reading the HTTPS settings of the main settings file.
#include "config/https_settings.h"

#include "config/ini_file.h"

namespace config {

// Takes the certificate and key paths from the settings, a named certificate winning over the
// self-signed pair. With TLSCertificate=site.pem and no TLSKey, both paths are site.pem in the
// data folder; an absolute path replaces the folder. TLSKey alone, without self-signing, leaves
// HTTPS off.
HttpsSettings readHttpsSettings(const IniFile& ini, const std::filesystem::path& dataFolder) {
  HttpsSettings settings;
  settings.selfSigned = ini.readBool(kServerSection, "TLSSelfSigned", false);
  settings.trustedProxies = ini.readString(kServerSection, "TrustedProxies", "");
  const std::string certificate = ini.readString(kServerSection, "TLSCertificate", "");
  const std::string key = ini.readString(kServerSection, "TLSKey", "");
  if (!certificate.empty()) {
    settings.certificate = dataFolder / certificate;
    settings.key = key.empty() ? settings.certificate : dataFolder / key;
  } else if (settings.selfSigned) {
    settings.certificate = dataFolder / "https-certificate.pem";
    settings.key = key.empty() ? dataFolder / "https-key.pem" : dataFolder / key;
  }
  return settings;
}

}  // namespace config
