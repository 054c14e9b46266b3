// GuardedHttpServer: POCO's HTTP server (one thread per open connection) with the guards that
// keep a few clients from holding every thread: a limit on open connections per client address,
// a deadline for each request to arrive, a time limit on a blocked write, and the Host check.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include <Poco/Net/HTTPRequestHandlerFactory.h>
#include <Poco/Net/HTTPServerParams.h>
#include <Poco/Net/ServerSocket.h>
#include <Poco/Net/TCPServer.h>
#include <Poco/ThreadPool.h>

#include "web/allowed_hosts.h"

namespace web {

struct ConnectionGuardState;

struct ConnectionGuards {
  // Connections open at once (served or waiting for a thread); further ones are closed at once.
  int maxOpen = 448;
  // Open connections from one client address; 0: no limit of its own.
  int maxPerAddress = 64;
  // A request's head must arrive within this time of the connection being ready for it: of
  // its opening, or of the previous answer plus `keepAlive`. A body read under a
  // RequestReadDeadline has the same time.
  std::chrono::milliseconds requestTimeout = std::chrono::seconds(10);
  std::chrono::milliseconds keepAlive = std::chrono::seconds(5);
  // A write blocked this long (the client stopped reading) ends the connection.
  std::chrono::milliseconds sendTimeout = std::chrono::seconds(20);
  AllowedHosts hosts = AllowedHosts({"*"}, {});
  // Lines for the host log (refusals); calls may come from any thread. May be empty.
  std::function<void(const std::string&)> log;
};

class GuardedHttpServer {
 public:
  // Serves the requests of `handlers` on `socket` with threads from `pool` (which must outlive
  // the connections), under `params` (its queue length is set so that only the guards refuse
  // connections). Does not accept until start().
  GuardedHttpServer(Poco::Net::HTTPRequestHandlerFactory::Ptr handlers, Poco::ThreadPool& pool,
                    const Poco::Net::ServerSocket& socket, Poco::Net::HTTPServerParams::Ptr params,
                    ConnectionGuards guards);
  // Stops as stopAll() does.
  ~GuardedHttpServer();
  GuardedHttpServer(const GuardedHttpServer&) = delete;
  GuardedHttpServer& operator=(const GuardedHttpServer&) = delete;

  void start();
  // Stops accepting and shuts down every open connection. Safe to call twice.
  void stopAll();

 private:
  std::shared_ptr<ConnectionGuardState> shared_;
  Poco::Net::HTTPRequestHandlerFactory::Ptr handlers_;
  std::unique_ptr<Poco::Net::TCPServer> server_;
  bool stopped_ = false;
};

class ServedConnection;

// Held by a request handler while it reads a request body: the connection the handler serves is
// shut down unless the object is gone within the request time limit, so a body sent a byte at
// a time cannot hold the thread. No effect on a thread that serves no guarded connection.
class RequestReadDeadline {
 public:
  RequestReadDeadline();
  ~RequestReadDeadline();
  RequestReadDeadline(const RequestReadDeadline&) = delete;
  RequestReadDeadline& operator=(const RequestReadDeadline&) = delete;

 private:
  ServedConnection* connection_;
};

}  // namespace web
