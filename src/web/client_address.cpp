// Client address and scheme of a request, believing forwarded headers from trusted proxies only.
#include "web/client_address.h"

#include <Poco/Net/HTTPServerRequest.h>
#include <Poco/String.h>

#include <cstring>
#include <optional>
#include <stdexcept>

namespace web {
namespace {

// Turns a configured proxy list into address ranges and uses them to decide whether a request's
// forwarded headers count. Both request functions check the direct peer before they read such a
// header, and otherwise go by the connection itself. Header lines that share a name are joined
// into one list, whose end is nearest this server. The lists hold views into the header or
// settings text, which must outlive them.
bool isSeparator(char c) { return c == ',' || c == ' ' || c == '\t'; }

std::vector<std::string_view> splitList(std::string_view list) {
  std::vector<std::string_view> entries;
  std::size_t at = 0;
  while (at < list.size()) {
    while (at < list.size() && isSeparator(list[at])) ++at;
    std::size_t end = at;
    while (end < list.size() && !isSeparator(list[end])) ++end;
    // Runs of separators give no empty entry: "a, ,b" yields just "a" and "b".
    if (end > at) entries.push_back(list.substr(at, end - at));
    at = end;
  }
  return entries;
}

std::optional<Poco::Net::IPAddress> parseAddress(std::string_view text) {
  Poco::Net::IPAddress address;
  if (!Poco::Net::IPAddress::tryParse(std::string(text), address)) return std::nullopt;
  return address;
}

// An X-Forwarded-For entry: an address, or one with a port ("192.0.2.1:4711", "[2001:db8::1]:4711").
std::optional<Poco::Net::IPAddress> parseForwardedEntry(std::string_view entry) {
  if (!entry.empty() && entry.front() == '[') {
    const auto close = entry.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return parseAddress(entry.substr(1, close - 1));
  }
  // The whole text is tried first, because the colons in a bare IPv6 address such as "::1" do not
  // mark a port.
  if (auto address = parseAddress(entry)) return address;
  const auto colon = entry.find(':');
  if (colon != std::string_view::npos && entry.find(':', colon + 1) == std::string_view::npos) {
    return parseAddress(entry.substr(0, colon));
  }
  return std::nullopt;
}

// In bits: 32 for IPv4, 128 for IPv6.
unsigned fullLength(const Poco::Net::IPAddress& address) { return address.length() * 8; }

// Every value of a header that may be repeated, in the order received.
std::vector<std::string_view> headerEntries(const Poco::Net::HTTPServerRequest& request, const std::string& name) {
  std::vector<std::string_view> entries;
  for (const auto& [key, value] : request) {
    if (Poco::icompare(key, name) != 0) continue;
    for (std::string_view entry : splitList(value)) entries.push_back(entry);
  }
  return entries;
}

bool fromTrustedProxy(const Poco::Net::HTTPServerRequest& request, const TrustedProxies& trustedProxies) {
  return !trustedProxies.empty() && trustedProxies.contains(request.clientAddress().host());
}

}  // namespace

TrustedProxies TrustedProxies::parse(std::string_view list) {
  TrustedProxies proxies;
  for (std::string_view entry : splitList(list)) {
    const auto slash = entry.find('/');
    // Without a slash the count is npos, so substr takes the whole entry.
    const auto address = parseAddress(entry.substr(0, slash));
    std::optional<unsigned> prefix;
    if (address && slash == std::string_view::npos) {
      prefix = fullLength(*address);
    } else if (address) {
      const std::string_view digits = entry.substr(slash + 1);
      unsigned value = 0;
      // Three digits are enough for the longest prefix, 128. Once cleared, the flag stays false,
      // so what a stray character does to the value does not matter.
      bool valid = !digits.empty() && digits.size() <= 3;
      for (char c : digits) {
        valid = valid && c >= '0' && c <= '9';
        value = value * 10 + static_cast<unsigned>(c - '0');
      }
      if (valid && value <= fullLength(*address)) prefix = value;
    }
    // The prefix stays empty for a bad address as well as a bad length, so past this check both
    // can be dereferenced.
    if (!prefix) throw std::invalid_argument("not an address or address range: " + std::string(entry));
    proxies.ranges_.push_back({*address, *prefix});
  }
  return proxies;
}

bool TrustedProxies::contains(const Poco::Net::IPAddress& address) const {
  const auto* bytes = static_cast<const unsigned char*>(address.addr());
  for (const Range& range : ranges_) {
    // Comparing families first keeps the byte comparison within addresses of equal length.
    if (range.network.family() != address.family()) continue;
    const auto* network = static_cast<const unsigned char*>(range.network.addr());
    const unsigned whole = range.prefixLength / 8;
    const unsigned rest = range.prefixLength % 8;
    if (std::memcmp(bytes, network, whole) != 0) continue;
    const auto mask = static_cast<unsigned char>(0xFF << (8 - rest));
    // With no leftover bits this byte must not be read: for a full-length prefix it lies past the
    // end of the address.
    if (rest != 0 && (bytes[whole] & mask) != (network[whole] & mask)) continue;
    return true;
  }
  return false;
}

std::string clientAddressOf(const Poco::Net::HTTPServerRequest& request, const TrustedProxies& trustedProxies) {
  Poco::Net::IPAddress client = request.clientAddress().host();
  if (!fromTrustedProxy(request, trustedProxies)) return client.toString();
  const auto entries = headerEntries(request, "X-Forwarded-For");
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
    const auto hop = parseForwardedEntry(*entry);
    // Garbage written by a trusted hop: the last address known for sure is the client's.
    if (!hop) break;
    client = *hop;
    if (!trustedProxies.contains(client)) break;
  }
  return client.toString();
}

bool reachedOverHttps(const Poco::Net::HTTPServerRequest& request, const TrustedProxies& trustedProxies) {
  if (request.secure()) return true;
  if (!fromTrustedProxy(request, trustedProxies)) return false;
  // Several proxies in a row may each add theirs: the nearest one's word counts.
  const auto entries = headerEntries(request, "X-Forwarded-Proto");
  return !entries.empty() && Poco::icompare(std::string(entries.back()), "https") == 0;
}

}  // namespace web
