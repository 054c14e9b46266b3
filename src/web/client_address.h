// Who sent a request: the peer's address and scheme, or, when the peer is a reverse proxy the
// operator trusts, the client address and scheme it forwards (X-Forwarded-For, X-Forwarded-Proto).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <Poco/Net/IPAddress.h>

namespace Poco::Net {
class HTTPServerRequest;
}

namespace web {

// The proxies whose X-Forwarded-* headers are believed: addresses ("10.0.0.5", "::1") and
// ranges ("10.0.0.0/8", "fd00::/8"). Empty by default, and then no such header is believed:
// any client could send one.
class TrustedProxies {
 public:
  TrustedProxies() = default;
  // Entries separated by commas or blanks. Throws std::invalid_argument naming the first entry
  // that is neither an address nor a range.
  static TrustedProxies parse(std::string_view list);

  bool empty() const { return ranges_.empty(); }
  bool contains(const Poco::Net::IPAddress& address) const;

 private:
  struct Range {
    Poco::Net::IPAddress network;
    unsigned prefixLength;
  };
  std::vector<Range> ranges_;
};

// The address of the client behind a request, as text ("203.0.113.9"). It is the peer's
// address unless the peer is a trusted proxy; then the X-Forwarded-For entries are read from
// the last (written by the nearest proxy) back, and the first that is not itself a trusted
// proxy is the client. Entries further left were written by the client and are never believed.
std::string clientAddressOf(const Poco::Net::HTTPServerRequest& request, const TrustedProxies& trustedProxies);

// True when the browser reached the server over HTTPS: natively, or through a trusted proxy
// whose X-Forwarded-Proto says "https".
bool reachedOverHttps(const Poco::Net::HTTPServerRequest& request, const TrustedProxies& trustedProxies);

}  // namespace web
