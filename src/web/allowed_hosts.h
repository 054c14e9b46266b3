// AllowedHosts: the host names a request may carry in its Host header. A page of another site
// whose name has been pointed at this machine (DNS rebinding) sends that site's name, and is
// refused, so a browser can never talk to the server on behalf of a foreign origin.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <Poco/Net/IPAddress.h>

namespace web {

class AllowedHosts {
 public:
  // Allows exactly `names` (compared without regard to case; IPv6 literals without brackets),
  // plus any IP literal in `addresses`. A name "*" allows every Host header.
  AllowedHosts(std::vector<std::string> names, std::vector<Poco::Net::IPAddress> addresses);

  // This machine's own names: localhost, 127.0.0.1, ::1, the host name and the addresses of
  // its network interfaces as they are now, plus `extra` (from the settings). Never throws:
  // a name or an interface list that cannot be read is left out.
  static AllowedHosts ofThisMachine(const std::vector<std::string>& extra);

  // Whether `host`, the value of a Host header ("name", "name:port", "1.2.3.4:80",
  // "[::1]:8080"), names this server. The port is not compared: behind a reverse proxy or a
  // port forward the client sees another one. An IP literal is also allowed when it is
  // `local`, the address the client's connection reached, so an address the machine gained
  // after start works. A malformed value is not allowed.
  bool allows(std::string_view host, const Poco::Net::IPAddress& local) const;

 private:
  std::vector<std::string> names_;  // lower case, no brackets, no trailing dot
  std::vector<Poco::Net::IPAddress> addresses_;
  bool any_ = false;
};

}  // namespace web
