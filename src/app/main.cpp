// Entry point of the booking server: options, the program folder and its settings, the
// database schema, then the server host in the console or in its window.
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>

#include "api/calendar_feeds.h"
#include "app/https_setup.h"
#include "app/mail_delivery.h"
#include "app/options.h"
#include "app/startup_notices.h"
#include "app/summary.h"
#include "app/token_command.h"
#include "config/config.h"
#include "config/home.h"
#include "config/server_section.h"
#include "config/session_settings.h"
#include "pages/user_session_state.h"
#include "reports/report_files.h"
#include "server/console.h"
#include "server/window/server_window.h"
#include "session/database_location.h"
#include "session/login_throttle.h"
#include "session/shared_logins.h"
#include "util/build_info.h"
#include "util/clock.h"

namespace {

bool desktopPresent() {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

// The window when asked for, or when this build has one and a desktop is there; else the
// console. Throws app::OptionError when the window is asked for but cannot be shown.
bool useWindow(app::FrontEnd frontEnd, int& argc, char**& argv) {
  if (frontEnd == app::FrontEnd::kConsole) return false;
  if (frontEnd == app::FrontEnd::kAutomatic && (!server::windowBuilt() || !desktopPresent())) return false;
  if (!server::windowBuilt()) throw app::OptionError("--window: this build has no server window (no GTK 3)");
  if (server::openWindowDisplay(argc, argv)) return true;
  if (frontEnd == app::FrontEnd::kWindow) throw app::OptionError("--window: cannot open the display");
  return false;
}

// Each signed-in session keeps a database connection (two or three descriptors on SQLite)
// and each open browser connection a socket; the usual soft limit of 1,024 would end well
// below the session cap. The hard limit is the system's word on what this process may use.
void raiseOpenFileLimit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
  limit.rlim_cur = limit.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace

int main(int argc, char** argv) {
  // A browser or a log reader that goes away must not end the server.
  std::signal(SIGPIPE, SIG_IGN);
  // Nor a file size limit: a write past it then fails with its error and the save says so.
  std::signal(SIGXFSZ, SIG_IGN);
  if (argc > 1 && std::string_view(argv[1]) == "token") {
    return app::runTokenCommand(argc - 1, argv + 1, std::cout, std::cerr);
  }
  app::ProgramOptions options;
  bool window = false;
  try {
    options = app::parseOptions(argc, argv);
    if (options.help) {
      std::cout << app::usageText();
      return 0;
    }
    if (options.version) {
      std::cout << "quorval " << util::BuildNumber() << "\n";
      return 0;
    }
    // A service passes the database in its environment, where `ps` does not show it.
    if (const char* url = std::getenv("QUORVAL_DATABASE"); options.databaseUrl.empty() && url != nullptr) {
      options.databaseUrl = url;
    }
    window = useWindow(options.frontEnd, argc, argv);
  } catch (const app::OptionError& error) {
    std::cerr << "quorval: " << error.what() << "\n" << app::usageText();
    return 2;
  }
  try {
    raiseOpenFileLimit();
    std::optional<util::ShiftedClock> pinnedClock;
    if (options.today) pinnedClock.emplace(*options.today);
    const util::Clock& clock = pinnedClock ? static_cast<const util::Clock&>(*pinnedClock) : util::SystemClock::instance();
    const std::filesystem::path home = std::filesystem::absolute(options.home);
    auto seeded = config::prepareHome(home, config::defaultsFolder());
    for (auto& file : config::prepareFiles(home, config::filesFolder())) seeded.push_back(std::move(file));
    config::TConfig settings(home, clock);
    if (!options.databaseUrl.empty()) settings.overrideDatabaseUrl(options.databaseUrl);
    settings.LoadSettings();
    app::printConfigurationSummary(std::cout, settings, seeded);
    app::HttpsSetup https = app::prepareHttps(settings.MainIniFile, home / "Data");
    std::cout << "  web:             " << https.summary << "\n";
    reports::prepareReportFilesFolder(home);

    session::SessionEnvironment environment;
    environment.home = home;
    environment.databaseFolder = home / "Data";
    environment.databaseOverride = options.databaseUrl;
    environment.clock = &clock;
    environment.loginThrottle = std::make_shared<session::LoginThrottle>(clock);
    const std::string databaseLocation =
        session::databaseLocation(options.databaseUrl, settings, environment.databaseFolder);
    const data::MigrationReport migration = session::migrateDatabase(databaseLocation);
    environment.logins = std::make_shared<session::SharedLogins>(databaseLocation);
    std::cout << "  schema version:  " << migration.toVersion
              << (migration.fromVersion == migration.toVersion ? "" : " (upgraded)") << "\n"
              << std::endl;

    server::ServerHostOptions host;
    host.home = home;
    host.port = options.port;
    host.newSessionState = pages::userSessionFactory(environment);
    host.showFirstPage = pages::showFirstPage;
    auto feeds = std::make_shared<api::CalendarFeeds>(environment, api::serverHostName());
    host.programRoutes = [feeds](const web::ProgramRequest& request) { return feeds->answer(request); };
    host.startNotices = app::startupNotices(environment);
    host.clock = &clock;
    const config::ServerSection serverSection = config::readServerSection(settings.MainIniFile);
    host.maxConnectionsPerAddress = serverSection.maxConnectionsPerAddress;
    host.allowedHosts = serverSection.allowedHosts;
    host.tls = std::move(https.tls);
    host.trustedProxies = std::move(https.trustedProxies);
    const config::SessionSettings sessionSettings = config::readSessionSettings(settings);
    host.sessionLifetime = sessionSettings.lifetime;
    host.maxSessions = sessionSettings.maxSessions;
    host.maxAnonymousSessions = sessionSettings.maxAnonymous;
    const auto mailDelivery = app::startMailDelivery(home, databaseLocation, options.databaseUrl, clock);
    return window ? server::runWindowFrontEnd(std::move(host)) : server::runConsoleFrontEnd(std::move(host));
  } catch (const std::exception& error) {
    std::cerr << "quorval: " << error.what() << "\n";
    return 1;
  }
}
