// The guarded server: an admission filter at accept, a connection that counts itself and arms
// its request deadlines, and a handler factory that checks the Host header first.
#include "web/guarded_http_server.h"

#include <Poco/Net/HTTPRequestHandler.h>
#include <Poco/Net/HTTPServerConnection.h>
#include <Poco/Net/HTTPServerRequest.h>
#include <Poco/Net/HTTPServerResponse.h>
#include <Poco/Net/NetException.h>
#include <Poco/Net/TCPServerConnectionFactory.h>

#include "web/connection_admission.h"
#include "web/request_deadlines.h"

namespace web {

struct ConnectionGuardState {
  explicit ConnectionGuardState(ConnectionGuards options)
      : guards(std::move(options)), admission(guards.maxOpen, guards.maxPerAddress, guards.log) {}
  const ConnectionGuards guards;
  ConnectionAdmission admission;
  RequestDeadlines deadlines;
};

namespace {

using Poco::Net::HTTPRequestHandler;
using Poco::Net::HTTPRequestHandlerFactory;
using Poco::Net::HTTPServerParams;
using Poco::Net::HTTPServerRequest;
using Poco::Net::HTTPServerResponse;
using Poco::Net::StreamSocket;

std::intptr_t handleOf(const StreamSocket& socket) { return static_cast<std::intptr_t>(socket.impl()->sockfd()); }

Poco::Timespan timespanOf(std::chrono::milliseconds duration) {
  return Poco::Timespan(static_cast<Poco::Timespan::TimeDiff>(duration.count()) * 1000);
}

}  // namespace

// One connection served by a thread of the pool; counted from its acceptance until it ends.
class ServedConnection final : public Poco::Net::HTTPServerConnection {
 public:
  ServedConnection(const StreamSocket& socket, HTTPServerParams::Ptr params, HTTPRequestHandlerFactory::Ptr handlers,
                   std::shared_ptr<ConnectionGuardState> shared)
      : HTTPServerConnection(socket, params, handlers), shared_(std::move(shared)) {
    shared_->deadlines.watch(this->socket());
  }

  ~ServedConnection() override {
    shared_->deadlines.unwatch(socket());
    shared_->admission.release(handleOf(socket()));
  }

  void run() override {
    try {
      // Without it a write to a client that stopped reading blocks for ever.
      socket().setSendTimeout(timespanOf(shared_->guards.sendTimeout));
    } catch (const Poco::Exception&) {
      return;  // the client is gone already
    }
    struct Serving {
      explicit Serving(ServedConnection* connection) { current = connection; }
      ~Serving() { current = nullptr; }
    } serving(this);
    shared_->deadlines.arm(socket(), shared_->guards.requestTimeout);
    HTTPServerConnection::run();
  }

  // The connection the calling thread serves; nullptr on other threads.
  static ServedConnection* serving() { return current; }

  // The request's head has arrived: handling and answering take the time they need.
  void requestArrived() { shared_->deadlines.disarm(socket()); }
  // The answer is sent: the next request must come within the keep-alive time and then arrive in time.
  void answered() { shared_->deadlines.arm(socket(), shared_->guards.keepAlive + shared_->guards.requestTimeout); }
  void bodyReadStarts() { shared_->deadlines.arm(socket(), shared_->guards.requestTimeout); }
  void bodyReadEnds() { shared_->deadlines.disarm(socket()); }

  const ConnectionGuards& guards() const { return shared_->guards; }

 private:
  static thread_local ServedConnection* current;
  std::shared_ptr<ConnectionGuardState> shared_;
};

thread_local ServedConnection* ServedConnection::current = nullptr;

namespace {

// Counts each accepted connection against the limits before it waits for a thread.
class AdmissionFilter final : public Poco::Net::TCPServerConnectionFilter {
 public:
  explicit AdmissionFilter(std::shared_ptr<ConnectionGuardState> shared) : shared_(std::move(shared)) {}

  bool accept(const StreamSocket& socket) override {
    try {
      // The server sets this right after the filter and drops the socket if that fails: done
      // here first, so that a connection counted is one the server goes on to serve.
      StreamSocket(socket).setNoDelay(true);
      return shared_->admission.admit(handleOf(socket), socket.peerAddress().host().toString());
    } catch (const Poco::Exception&) {
      return false;  // reset by the client already
    }
  }

 private:
  std::shared_ptr<ConnectionGuardState> shared_;
};

class ConnectionFactory final : public Poco::Net::TCPServerConnectionFactory {
 public:
  ConnectionFactory(HTTPServerParams::Ptr params, HTTPRequestHandlerFactory::Ptr handlers,
                    std::shared_ptr<ConnectionGuardState> shared)
      : params_(std::move(params)), handlers_(std::move(handlers)), shared_(std::move(shared)) {}

  Poco::Net::TCPServerConnection* createConnection(const StreamSocket& socket) override {
    return new ServedConnection(socket, params_, handlers_, shared_);
  }

 private:
  HTTPServerParams::Ptr params_;
  HTTPRequestHandlerFactory::Ptr handlers_;
  std::shared_ptr<ConnectionGuardState> shared_;
};

// A short plain-text refusal that closes the connection (an unread body may follow).
class RefusalHandler final : public HTTPRequestHandler {
 public:
  RefusalHandler(Poco::Net::HTTPResponse::HTTPStatus status, std::string text)
      : status_(status), text_(std::move(text)) {}
  void handleRequest(HTTPServerRequest&, HTTPServerResponse& response) override {
    response.setStatusAndReason(status_);
    response.setContentType("text/plain; charset=utf-8");
    response.set("Cache-Control", "no-store");
    response.setKeepAlive(false);
    response.sendBuffer(text_.data(), text_.size());
  }

 private:
  Poco::Net::HTTPResponse::HTTPStatus status_;
  std::string text_;
};

// Re-arms the connection's deadline for its next request once the answer is sent.
class AnsweringHandler final : public HTTPRequestHandler {
 public:
  AnsweringHandler(std::unique_ptr<HTTPRequestHandler> inner, ServedConnection* connection)
      : inner_(std::move(inner)), connection_(connection) {}
  ~AnsweringHandler() override {
    if (connection_ != nullptr) connection_->answered();
  }
  void handleRequest(HTTPServerRequest& request, HTTPServerResponse& response) override {
    inner_->handleRequest(request, response);
  }

 private:
  std::unique_ptr<HTTPRequestHandler> inner_;
  ServedConnection* connection_;
};

class GuardedHandlers final : public HTTPRequestHandlerFactory {
 public:
  explicit GuardedHandlers(HTTPRequestHandlerFactory::Ptr inner) : inner_(std::move(inner)) {}

  HTTPRequestHandler* createRequestHandler(const HTTPServerRequest& request) override {
    ServedConnection* connection = ServedConnection::serving();
    if (connection == nullptr) return inner_->createRequestHandler(request);
    connection->requestArrived();
    if (!request.has("Host")) {
      // Every HTTP/1.1 client sends one; an HTTP/1.0 client may not.
      if (request.getVersion() != Poco::Net::HTTPMessage::HTTP_1_0) {
        return new RefusalHandler(Poco::Net::HTTPResponse::HTTP_BAD_REQUEST, "The request has no Host header.");
      }
    } else if (!connection->guards().hosts.allows(request.getHost(), request.serverAddress().host())) {
      log(connection, "request refused: the Host header names another server");
      return new RefusalHandler(Poco::Net::HTTPResponse::HTTP_MISDIRECTED_REQUEST,
                                "This server does not answer to that host name.");
    }
    std::unique_ptr<HTTPRequestHandler> handler(inner_->createRequestHandler(request));
    if (!handler) return nullptr;
    return new AnsweringHandler(std::move(handler), connection);
  }

  // Shuts down every open connection: they listen to this event of their handler factory.
  void abortConnections() { serverStopped(this, true); }

 private:
  static void log(const ServedConnection* connection, const std::string& line) {
    if (connection->guards().log) connection->guards().log(line);
  }

  HTTPRequestHandlerFactory::Ptr inner_;
};

}  // namespace

GuardedHttpServer::GuardedHttpServer(HTTPRequestHandlerFactory::Ptr handlers, Poco::ThreadPool& pool,
                                     const Poco::Net::ServerSocket& socket, HTTPServerParams::Ptr params,
                                     ConnectionGuards guards)
    : shared_(std::make_shared<ConnectionGuardState>(std::move(guards))),
      handlers_(new GuardedHandlers(std::move(handlers))) {
  // Only the admission filter refuses: every connection it counts is one POCO queues.
  params->setMaxQueued(shared_->guards.maxOpen);
  server_ =
      std::make_unique<Poco::Net::TCPServer>(new ConnectionFactory(params, handlers_, shared_), pool, socket, params);
  server_->setConnectionFilter(new AdmissionFilter(shared_));
}

GuardedHttpServer::~GuardedHttpServer() { stopAll(); }

void GuardedHttpServer::start() { server_->start(); }

void GuardedHttpServer::stopAll() {
  if (stopped_) return;
  stopped_ = true;
  server_->stop();
  static_cast<GuardedHandlers*>(handlers_.get())->abortConnections();
}

RequestReadDeadline::RequestReadDeadline() : connection_(ServedConnection::serving()) {
  if (connection_ != nullptr) connection_->bodyReadStarts();
}

RequestReadDeadline::~RequestReadDeadline() {
  if (connection_ != nullptr) connection_->bodyReadEnds();
}

}  // namespace web
