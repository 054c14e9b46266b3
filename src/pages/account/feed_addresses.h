// The addresses of a login's calendar feeds, as a calendar app subscribes to them: over the
// scheme and host the browser reached this server by, and in the webcal:// form.
#pragma once

#include <string>
#include <string_view>

namespace pages {

// The name the Calendar feeds page gives the token behind the addresses it shows.
inline constexpr std::string_view kCalendarFeedTokenName = "Calendar feeds";

struct FeedAddress {
  std::string web;     // "https://host/calendar/mine.ics?token=..." (or http://)
  std::string webcal;  // the same address with the scheme "webcal://"
};

// The address of `path` ("/calendar/mine.ics") on `origin` ("https://host:port"), carrying
// `token`. An origin without an http(s) scheme gives the webcal form unchanged.
FeedAddress feedAddress(std::string_view origin, std::string_view path, std::string_view token);

// "/calendar/resource/<name>.ics" with the name's UTF-8 bytes percent-encoded, all but
// letters, digits and "-._~", so that spaces, slashes and non-ASCII letters survive.
std::string resourceFeedPath(std::string_view resource);

}  // namespace pages
