// HTTPS at start: settings, the self-signed certificate, and what the host is given.
#include "app/https_setup.h"

#include <unistd.h>

#include <stdexcept>

#include "config/https_settings.h"
#include "config/ini_file.h"

namespace app {
namespace {

// Turns the main settings file into what the server host needs for its connections: the proxies to
// believe, the TLS files if HTTPS is on, and a line for the start-up output. The host name found
// here goes into a certificate made on the spot, and is empty when the system gives none.
std::string thisHostName() {
  char name[256] = {};
  // One byte less than the buffer is offered, so the zero at its end survives even if a long name
  // is cut off without one.
  if (::gethostname(name, sizeof name - 1) != 0) return "";
  return name;
}

}  // namespace

HttpsSetup prepareHttps(const std::filesystem::path& mainIniFile, const std::filesystem::path& dataFolder) {
  const config::HttpsSettings settings = config::readHttpsSettings(config::IniFile(mainIniFile), dataFolder);
  HttpsSetup setup;
  try {
    setup.trustedProxies = web::TrustedProxies::parse(settings.trustedProxies);
  } catch (const std::invalid_argument& e) {
    // Rethrown with the file and the setting, since the parser sees only the text and could not
    // say where it came from.
    throw std::invalid_argument(mainIniFile.string() + ", [Server] TrustedProxies: " + e.what());
  }
  if (!settings.enabled()) {
    setup.summary = "plain HTTP";
  } else {
    const web::TlsFiles files{settings.certificate, settings.key};
    bool made = false;
    // A certificate already there is kept, so restarts go on presenting the same one to browsers.
    if (settings.selfSigned && !std::filesystem::exists(files.certificate)) {
      web::makeSelfSignedCertificate(files, thisHostName());
      made = true;
    }
    setup.tls = files;
    setup.summary = "HTTPS, certificate " + files.certificate.string() + (made ? " (self-signed, made now)" : "");
  }
  if (!settings.trustedProxies.empty()) setup.summary += ", trusted proxies " + settings.trustedProxies;
  return setup;
}

}  // namespace app
