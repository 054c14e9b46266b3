// Requests of programs (calendar clients, later the JSON interface): answered by a handler the
// application gives, outside the sessions and their pages.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace web {

struct ProgramRequest {
  std::string method;
  std::string path;                            // decoded as sent, without the query
  std::map<std::string, std::string> query;    // decoded; the last of repeated names
  std::map<std::string, std::string> headers;  // names in lower case
};

struct ProgramAnswer {
  int status = 200;
  std::string contentType = "text/plain; charset=utf-8";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
};

// Answers a request it serves; none for a path it does not know (the host then answers 404).
// Called on the host's threads, several at once. An exception becomes a plain 500.
using ProgramRoutes = std::function<std::optional<ProgramAnswer>(const ProgramRequest&)>;

}  // namespace web
