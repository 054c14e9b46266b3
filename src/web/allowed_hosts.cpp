// The Host header check: the name of a Host value, and the lists it is checked against.
#include "web/allowed_hosts.h"

#include <Poco/Net/DNS.h>
#include <Poco/Net/NetworkInterface.h>

#include <algorithm>
#include <optional>

#include "util/ascii.h"

namespace web {
namespace {

// Lower case, without brackets and without a trailing dot ("Example.org." is "example.org").
std::string normalName(std::string_view name) {
  if (name.size() >= 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
  if (!name.empty() && name.back() == '.') name.remove_suffix(1);
  return util::toLowerAscii(name);
}

bool isPort(std::string_view text) {
  return !text.empty() && text.size() <= 5 && std::all_of(text.begin(), text.end(), util::isDigitChar);
}

// The name part of a Host value; nullopt when the value is malformed (an unbracketed IPv6
// address, a port that is not a number, an empty name).
std::optional<std::string> nameOf(std::string_view host) {
  std::string_view name = host;
  if (!host.empty() && host.front() == '[') {
    const auto close = host.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view rest = host.substr(close + 1);
    if (!rest.empty() && (rest.front() != ':' || !isPort(rest.substr(1)))) return std::nullopt;
    name = host.substr(1, close - 1);
  } else if (const auto colon = host.find(':'); colon != std::string_view::npos) {
    if (!isPort(host.substr(colon + 1))) return std::nullopt;
    name = host.substr(0, colon);
  }
  std::string normal = normalName(name);
  if (normal.empty()) return std::nullopt;
  return normal;
}

}  // namespace

AllowedHosts::AllowedHosts(std::vector<std::string> names, std::vector<Poco::Net::IPAddress> addresses)
    : addresses_(std::move(addresses)) {
  for (const std::string& name : names) {
    if (name == "*") any_ = true;
    std::string normal = normalName(name);
    if (!normal.empty()) names_.push_back(std::move(normal));
  }
}

AllowedHosts AllowedHosts::ofThisMachine(const std::vector<std::string>& extra) {
  std::vector<std::string> names = {"localhost", "127.0.0.1", "::1"};
  names.insert(names.end(), extra.begin(), extra.end());
  try {
    names.push_back(Poco::Net::DNS::hostName());
  } catch (const Poco::Exception&) {
  }
  std::vector<Poco::Net::IPAddress> addresses;
  try {
    for (const auto& interface : Poco::Net::NetworkInterface::list(true, false)) {
      addresses.push_back(interface.address());
    }
  } catch (const Poco::Exception&) {
  }
  return AllowedHosts(std::move(names), std::move(addresses));
}

bool AllowedHosts::allows(std::string_view host, const Poco::Net::IPAddress& local) const {
  if (any_) return true;
  const std::optional<std::string> name = nameOf(host);
  if (!name) return false;
  if (std::find(names_.begin(), names_.end(), *name) != names_.end()) return true;
  Poco::Net::IPAddress literal;
  if (!Poco::Net::IPAddress::tryParse(*name, literal)) return false;
  return literal == local || std::find(addresses_.begin(), addresses_.end(), literal) != addresses_.end();
}

}  // namespace web
