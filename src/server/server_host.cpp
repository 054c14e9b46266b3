// ServerHost: start-up order, port change and browser launch over the web server.
#include "server/server_host.h"

#include <stdexcept>

#include "server/browser.h"
#include "server/port_settings.h"

namespace server {

// Wires the log, the controller and the web host together, then passes the operator's actions on
// to the web host. The constructor settles the port and copies the options, start() binds, and the
// bound port is written back to the controller so that readers see the real number. Log lines from
// requests and from the host itself end in the same sink.
ServerHost::ServerHost(ServerHostOptions options) : options_(std::move(options)), log_(options_.log) {
  if (!log_) throw std::invalid_argument("the server host needs a log");
  if (!options_.showFirstPage) throw std::invalid_argument("the server host needs a first page for new sessions");
  // port.ini is parsed even when the command line names a port, so a malformed file stops
  // construction either way. With 8080 in the file and 9000 on the command line, the port is 9000.
  if (const std::optional<int> filePort = readPortFile(options_.home)) controller_.Port = *filePort;
  if (options_.port) controller_.Port = *options_.port;
  controller_.DatabaseFolder = options_.home / "Data";

  web::HostOptions web;
  web.home = options_.home;
  web.newSessionState = options_.newSessionState;
  web.showFirstPage = options_.showFirstPage;
  // The lambda holds its own share of the sink, so the web host can log for as long as it keeps
  // the function.
  web.log = [sink = log_](const std::string& line) { sink->append(line); };
  web.logRequests = options_.logRequests;
  web.clock = options_.clock;
  web.idleLimit = controller_.SessionTimeout;
  web.maxConcurrentRequests = controller_.ThreadPoolSize;
  // Copied only when set, so that the web host's own default stays in force otherwise; the session
  // limits below work alike.
  if (options_.maxConnectionsPerAddress) web.maxConnectionsPerAddress = *options_.maxConnectionsPerAddress;
  web.allowedHosts = options_.allowedHosts;
  web.tls = options_.tls;
  web.trustedProxies = options_.trustedProxies;
  web.programRoutes = options_.programRoutes;
  if (options_.sessionLifetime) web.sessionLifetime = *options_.sessionLifetime;
  if (options_.maxSessions) web.maxSessions = *options_.maxSessions;
  if (options_.maxAnonymousSessions) web.maxAnonymousSessions = *options_.maxAnonymousSessions;
  web_ = std::make_unique<web::Host>(std::move(web));
}

ServerHost::~ServerHost() { stop(); }

int ServerHost::start() {
  // Binding comes first: if it throws, nothing is logged as started.
  controller_.Port = web_->start(controller_.Port);
  log_->append("Server started");
  log_->append("Listening on port: " + std::to_string(controller_.Port));
  log_->append("");
  for (const std::string& notice : options_.startNotices) log_->append(notice);
  return controller_.Port;
}

void ServerHost::changePort(std::string_view text) {
  // Converted before anything changes, so a mistyped port leaves the running server alone.
  const int port = portFromText(text);
  // If the move below throws, the controller keeps this requested number; on success the bound
  // port replaces it.
  controller_.Port = port;
  controller_.Port = web_->changePort(port);
  log_->append("Port changed to: " + std::string(text));
}

std::optional<std::string> ServerHost::browserUrl() const {
  const std::optional<int> bound = web_->port();
  if (!bound) return std::nullopt;
  return startUrl(*bound, options_.tls.has_value());
}

void ServerHost::launchBrowser() {
  const std::optional<std::string> url = browserUrl();
  if (!url) throw BrowserLaunchError("Could not launch the browser: the server is not listening on any port");
  // A late failure is reported only while someone still holds the log.
  std::weak_ptr<LogSink> sink = log_;
  auto onFailure = [sink](const std::string& message) {
    if (auto live = sink.lock()) live->append(message);
  };
  if (options_.openUrl) {
    options_.openUrl(*url, onFailure);
  } else {
    openInBrowser(*url, onFailure);
  }
}

void ServerHost::stop() {
  if (web_) web_->stop();
}

}  // namespace server
