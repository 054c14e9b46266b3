// HTTPS at start: the settings read, a self-signed certificate made when asked for and missing,
// and the result handed to the server host.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "web/client_address.h"
#include "web/tls.h"

namespace app {

struct HttpsSetup {
  std::optional<web::TlsFiles> tls;  // empty: plain HTTP
  web::TrustedProxies trustedProxies;
  std::string summary;  // one line for the start-up summary
};

// Reads the main settings file. Throws web::TlsError when a self-signed certificate cannot be
// made, and std::invalid_argument for a TrustedProxies entry that is not an address or range.
HttpsSetup prepareHttps(const std::filesystem::path& mainIniFile, const std::filesystem::path& dataFolder);

}  // namespace app
