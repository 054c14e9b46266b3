// The Host: POCO's HTTP server on a listening socket, the session registry and its sweeper.
#include "web/host.h"

#include <Poco/Net/HTTPServerParams.h>
#include <Poco/Net/NetException.h>
#include <Poco/Net/SecureServerSocket.h>
#include <Poco/Net/ServerSocket.h>
#include <Poco/Net/SocketAddress.h>
#include <Poco/ThreadPool.h>

#include <condition_variable>
#include <mutex>
#include <semaphore>
#include <thread>

#include "util/clock.h"
#include "web/guarded_http_server.h"
#include "web/request_handler.h"
#include "web/session_registry.h"

namespace web {

// Ties the listening server, the session registry and a background sweeper thread together. The
// registry and the thread pool live as long as the host, while server_ exists only while listening
// and is built anew by each listen(). Starting, stopping and changing the port hold serverMutex_,
// which guards server_ and port_. Request handlers reach the registry and the work semaphore
// through pointers in context_, so the pool's threads must be finished before those members go.
class Host::Impl {
 public:
  explicit Impl(HostOptions options)
      : options_(std::move(options)),
        clock_(options_.clock != nullptr ? *options_.clock : util::SystemClock::instance()),
        work_(options_.maxConcurrentRequests),
        pool_("web", 2, options_.maxConnections),
        registry_(clock_,
                  {options_.idleLimit, options_.sessionLifetime, options_.maxSessions, options_.maxAnonymousSessions},
                  options_.newSessionState, options_.showFirstPage, [this](const std::string& line) { log(line); }) {
    if (!options_.showFirstPage) throw std::invalid_argument("the host needs a first page for new sessions");
    context_.filesRoot = options_.home / "Files";
    context_.maxBodyBytes = options_.maxBodyBytes;
    context_.logRequests = options_.logRequests;
    context_.registry = &registry_;
    context_.work = &work_;
    context_.log = [this](const std::string& line) { log(line); };
    context_.trustedProxies = options_.trustedProxies;
    context_.programRoutes = options_.programRoutes;
    if (options_.tls) tlsContext_ = serverTlsContext(*options_.tls);
    // Started last, when the members that sweepLoop uses are ready and nothing later in the
    // constructor can throw.
    sweeper_ = std::jthread([this](std::stop_token stop) { sweepLoop(stop); });
  }

  ~Impl() {
    sweeper_.request_stop();
    wake_.notify_all();
    // Joined before stop(), so no background sweep runs while the sessions are being ended.
    sweeper_.join();
    stop();
    // pool_ is declared before registry_ and so destroyed after it. Waiting here keeps a request
    // still being handled from using a registry that is gone.
    pool_.joinAll();
  }

  int start(int port) {
    std::lock_guard lock(serverMutex_);
    if (server_) throw std::logic_error("the web server is already listening");
    return listen(port);
  }

  // The old listener is closed and the sessions are ended before the new port is tried. If
  // listen() throws, the host is left not listening, and start() can be called again.
  int changePort(int port) {
    std::lock_guard lock(serverMutex_);
    closeListener();
    registry_.endAll("port change");
    return listen(port);
  }

  void stop() {
    std::lock_guard lock(serverMutex_);
    closeListener();
    registry_.endAll("shutdown");
  }

  bool listening() const {
    std::lock_guard lock(serverMutex_);
    return server_ != nullptr;
  }

  std::optional<int> port() const {
    std::lock_guard lock(serverMutex_);
    if (!server_) return std::nullopt;
    // port_ keeps its last value after a stop, so server_ decides whether there is a port to
    // report.
    return port_;
  }

  std::size_t sessionCount() const { return registry_.size(); }
  std::size_t sweep() { return registry_.sweep(); }

 private:
  // The caller must hold serverMutex_ and have made sure that server_ is empty.
  int listen(int port) {
    if (port < 0 || port > 65535) throw HostError("cannot listen on port " + std::to_string(port) + ": out of range");
    Poco::Net::ServerSocket socket;
    // POCO sockets are handles to a shared implementation, so the assignment keeps the TLS
    // behaviour although the variable is a plain ServerSocket.
    if (tlsContext_) socket = Poco::Net::SecureServerSocket(tlsContext_);
    try {
      // Reuse the address (a restart finds old connections in TIME_WAIT) but not the port:
      // another program listening there must make this fail.
      socket.bind(Poco::Net::SocketAddress("0.0.0.0", static_cast<Poco::UInt16>(port)), true, false);
      socket.listen(128);
    } catch (const Poco::Exception& e) {
      throw HostError("cannot listen on port " + std::to_string(port) + ": " + e.displayText());
    }
    auto params = Poco::makeAuto<Poco::Net::HTTPServerParams>();
    params->setMaxThreads(options_.maxConnections);
    params->setKeepAlive(true);
    params->setKeepAliveTimeout(Poco::Timespan(static_cast<long>(options_.keepAlive.count()), 0));
    params->setMaxKeepAliveRequests(1000);
    params->setTimeout(Poco::Timespan(30, 0));
    params->setServerName("Quorval");
    ConnectionGuards guards;
    // Served and waiting connections together: with 100 threads and a queue of 20, up to 120 may
    // be open, and the next one is refused at accept.
    guards.maxOpen = options_.maxConnections + options_.maxQueuedConnections;
    guards.maxPerAddress = options_.maxConnectionsPerAddress;
    guards.requestTimeout = options_.requestTimeout;
    guards.keepAlive = options_.keepAlive;
    guards.sendTimeout = options_.sendTimeout;
    guards.hosts = AllowedHosts::ofThisMachine(options_.allowedHosts);
    guards.log = [this](const std::string& line) { log(line); };
    server_ = std::make_unique<GuardedHttpServer>(new RequestHandlerFactory(context_), pool_, socket, params,
                                                  std::move(guards));
    server_->start();
    // Read back from the socket because port 0 lets the system choose a free port; the caller gets
    // the real number.
    port_ = socket.address().port();
    log("listening on port " + std::to_string(port_) + (tlsContext_ ? " (HTTPS)" : ""));
    return port_;
  }

  // Does nothing when not listening, so stop() may be called repeatedly. The caller must hold
  // serverMutex_.
  void closeListener() {
    if (!server_) return;
    // Abort open keep-alive connections too, so no request reaches a session about to end.
    server_->stopAll();
    server_.reset();
    log("stopped listening on port " + std::to_string(port_));
  }

  void sweepLoop(std::stop_token stop) {
    std::mutex mutex;
    std::unique_lock lock(mutex);
    while (!stop.stop_requested()) {
      // The predicate is never true, so the wait ends only when sweepEvery has passed or a stop is
      // requested; a spurious wake-up goes back to waiting. The local mutex protects no data and
      // is there because the wait needs a lock.
      wake_.wait_for(lock, stop, options_.sweepEvery, [] { return false; });
      if (stop.stop_requested()) break;
      // An exception leaving the thread function would end the whole process; caught here, it
      // costs one pass and the next is tried after the usual wait.
      try {
        registry_.sweep();
      } catch (const std::exception& e) {
        log(std::string("could not end idle sessions: ") + e.what());
      }
    }
  }

  void log(const std::string& line) {
    if (!options_.log) return;
    // Lines come from request threads, the sweeper and callers of the host, so the lock lets the
    // callback handle one at a time.
    std::lock_guard lock(logMutex_);
    options_.log(line);
  }

  HostOptions options_;
  const util::Clock& clock_;
  std::counting_semaphore<> work_;
  Poco::ThreadPool pool_;
  std::mutex logMutex_;
  // Declared after options_, clock_ and logMutex_, which it or its log callback uses: they are
  // built before it and destroyed after it.
  SessionRegistry registry_;
  HostContext context_;
  Poco::Net::Context::Ptr tlsContext_;  // null: plain HTTP
  mutable std::mutex serverMutex_;
  std::unique_ptr<GuardedHttpServer> server_;
  int port_ = 0;
  std::condition_variable_any wake_;
  std::jthread sweeper_;
};

Host::Host(HostOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}
Host::~Host() = default;
int Host::start(int port) { return impl_->start(port); }
int Host::changePort(int port) { return impl_->changePort(port); }
void Host::stop() { impl_->stop(); }
bool Host::listening() const { return impl_->listening(); }
std::optional<int> Host::port() const { return impl_->port(); }
std::size_t Host::sessionCount() const { return impl_->sessionCount(); }
std::size_t Host::sweepIdleSessions() { return impl_->sweep(); }

}  // namespace web
