// The subscribable calendar feeds: /calendar/resource/<name>.ics, /calendar/mine.ics and
// /calendar/all.ics, read-only, for the login of the API token in ?token=.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "session/session_environment.h"
#include "util/date.h"
#include "web/program_routes.h"

namespace api {

// The longest period a feed covers, in days (five years).
inline constexpr std::int32_t kLongestFeedDays = 5 * 366;

class CalendarFeeds {
 public:
  // `hostName` ends every UID ("<booking id>@<hostName>").
  CalendarFeeds(session::SessionEnvironment environment, std::string hostName);

  // The answer to a /calendar/ path; none for any other path. Thread-safe.
  //   401: missing, malformed, unknown or revoked token (nothing else is said);
  //   400: unreadable from/to, to before from, or a period longer than kLongestFeedDays;
  //   404: a resource the login cannot see, or none of that name;
  //   304: If-None-Match holds the ETag, or If-Modified-Since is not before Last-Modified.
  // Without from/to a feed covers three months back and two years ahead of today.
  std::optional<web::ProgramAnswer> answer(const web::ProgramRequest& request);

 private:
  // When each booking's text was first seen as it is, and how often it changed since the
  // process started: DTSTAMP, LAST-MODIFIED and SEQUENCE. Nothing in the bookings' rows
  // records a change time, so a restart starts them afresh.
  struct Seen {
    std::uint64_t hash = 0;
    util::DateTime at;
    int sequence = 0;
  };
  Seen seen(std::map<std::int64_t, Seen>& memory, std::int64_t id, std::uint64_t hash);

  session::SessionEnvironment environment_;
  std::string hostName_;
  std::mutex mutex_;
  std::map<std::int64_t, Seen> bookings_;
  std::map<std::string, Seen> feeds_;  // by login, path and period; hash of the body
};

// The server's host name, for UIDs.
std::string serverHostName();

}  // namespace api
