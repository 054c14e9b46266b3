// ServerHost: what the server window does, for both front-ends: start the web server on
// the configured port, keep the log, move to another port, open the browser, stop.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/log_sink.h"
#include "server/server_controller.h"
#include "web/host.h"

namespace util {
class Clock;
}

namespace server {

struct ServerHostOptions {
  // The program folder: port.ini, Data/ and Files/ live in it.
  std::filesystem::path home = ".";
  // A port given on the command line; it takes precedence over port.ini.
  std::optional<int> port;
  // Makes each browser's session object, and shows a new session's first page.
  web::Session::StateFactory newSessionState;
  std::function<void(web::Session&)> showFirstPage;
  // Where log lines go (required). Shared so that late reports (a browser opener that
  // failed after the host was gone) never reach a destroyed sink.
  std::shared_ptr<LogSink> log;
  // Lines appended after the start-up lines (warnings found while preparing the server).
  std::vector<std::string> startNotices;
  // "Now" for the sessions' idle limit; the system clock when null. Must outlive the host.
  const util::Clock* clock = nullptr;
  // Opens an address in the browser; openInBrowser when empty. Called with the address and
  // a function that reports a late failure. Throws BrowserLaunchError when it cannot start.
  std::function<void(const std::string& url, std::function<void(const std::string&)> onFailure)> openUrl;
  // Whether each request served is logged.
  bool logRequests = true;
  // Open connections from one client address (the web host's default when unset), and host
  // names allowed besides the machine's own; see web::HostOptions.
  std::optional<int> maxConnectionsPerAddress;
  std::vector<std::string> allowedHosts;
  // HTTPS instead of plain HTTP, and the reverse proxies believed (see web::HostOptions).
  std::optional<web::TlsFiles> tls;
  web::TrustedProxies trustedProxies;
  // Answers programs' paths (calendar feeds); see web::HostOptions.
  web::ProgramRoutes programRoutes;
  // Session limits besides the idle timeout; the web host's defaults when unset.
  std::optional<std::chrono::milliseconds> sessionLifetime;
  std::optional<std::size_t> maxSessions;
  std::optional<std::size_t> maxAnonymousSessions;
};

// Operations are called from the operator's thread (console or window); port(), listening()
// and sessionCount() may be called from any thread.
class ServerHost {
 public:
  // Sets up the controller: its settings, the port (port.ini, then the command line) and
  // the database folder. Listens on nothing yet. Throws PortTextError for an unreadable
  // port.ini and std::invalid_argument when `log` or `showFirstPage` is missing.
  explicit ServerHost(ServerHostOptions options);
  // Stops: ends every session (closing their databases) and closes the listener.
  ~ServerHost();
  ServerHost(const ServerHost&) = delete;
  ServerHost& operator=(const ServerHost&) = delete;

  // Opens the listener on 0.0.0.0 at the controller's port (0: a free one), makes the bound
  // port the controller's, and logs "Server started", "Listening on port: N" and an empty
  // line, then the start notices. Returns the bound port. Throws web::HostError when the
  // port cannot be bound.
  int start();

  // Moves the server to the port typed as `text`: converts it (PortTextError, and nothing
  // else happens, when it is not an integer), ends every session, closes the listener and
  // listens at the new port, then logs "Port changed to: " and the text as typed. When the
  // new port cannot be bound, throws web::HostError: by then the sessions have ended and
  // the server does not listen until a port that can be bound is applied.
  void changePort(std::string_view text);

  // Opens the start page in the browser. Throws BrowserLaunchError when the server is not
  // listening or the browser cannot be started; a failure reported later by the opener is
  // logged.
  void launchBrowser();
  // The start page address at the bound port; nullopt while not listening.
  std::optional<std::string> browserUrl() const;

  // Ends every session and closes the listener. Safe to call twice.
  void stop();

  const TIWServerController& controller() const { return controller_; }
  std::optional<int> port() const { return web_->port(); }
  bool listening() const { return web_->listening(); }
  std::size_t sessionCount() const { return web_->sessionCount(); }
  LogSink& log() const { return *log_; }
  // The web server itself, for tests that reach past the host (idle sweeps).
  web::Host& webHost() { return *web_; }

 private:
  ServerHostOptions options_;
  std::shared_ptr<LogSink> log_;
  TIWServerController controller_;
  std::unique_ptr<web::Host> web_;
};

}  // namespace server
