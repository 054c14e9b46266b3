// Feed addresses: percent-encoding of a resource's name and the webcal:// form.
#include "pages/account/feed_addresses.h"

namespace pages {

// Builds the two forms of a feed address by joining the parts as they are given, so a path that
// holds a resource's name must have been through resourceFeedPath first.
FeedAddress feedAddress(std::string_view origin, std::string_view path, std::string_view token) {
  FeedAddress address;
  address.web = std::string(origin) + std::string(path) + "?token=" + std::string(token);
  const auto separator = address.web.find("://");
  const std::string_view scheme = std::string_view(address.web).substr(0, separator);
  address.webcal = (separator != std::string::npos && (scheme == "http" || scheme == "https"))
                       ? "webcal" + address.web.substr(separator)
                       : address.web;
  return address;
}

std::string resourceFeedPath(std::string_view resource) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string path = "/calendar/resource/";
  for (const char c : resource) {
    // A signed char 0xC3 would be negative and index before kHex.
    const auto byte = static_cast<unsigned char>(c);
    const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                            (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
    if (unreserved) {
      path += c;
    } else {
      path += '%';
      // High half first: "ä" (C3 A4) becomes "%C3%A4".
      path += kHex[byte >> 4];
      path += kHex[byte & 0x0F];
    }
  }
  return path + ".ics";
}

}  // namespace pages
