// Serves one HTTP request of the Host: routing, session cookie, CSRF and size checks.
#pragma once

#include <filesystem>
#include <functional>
#include <semaphore>
#include <string>

#include <Poco/Net/HTTPRequestHandler.h>
#include <Poco/Net/HTTPRequestHandlerFactory.h>

#include "web/client_address.h"
#include "web/program_routes.h"
#include "web/session_registry.h"

namespace web {

// What every request handler shares; owned by the Host and outliving every request.
struct HostContext {
  std::filesystem::path filesRoot;
  std::size_t maxBodyBytes;
  bool logRequests;
  SessionRegistry* registry;
  std::counting_semaphore<>* work;
  std::function<void(const std::string&)> log;  // serialised, may be empty
  TrustedProxies trustedProxies;
  ProgramRoutes programRoutes;  // may be empty
};

class RequestHandlerFactory final : public Poco::Net::HTTPRequestHandlerFactory {
 public:
  explicit RequestHandlerFactory(const HostContext& context) : context_(context) {}
  Poco::Net::HTTPRequestHandler* createRequestHandler(const Poco::Net::HTTPServerRequest& request) override;

 private:
  const HostContext& context_;
};

}  // namespace web
