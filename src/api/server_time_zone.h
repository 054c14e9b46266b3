// The server's time zone for calendar clients: its name, and a VTIMEZONE generated from the
// system's rules (the C library's localtime) with every change of offset in a period.
#pragma once

#include <string>

#include "util/date.h"

namespace api {

struct ServerTimeZone {
  std::string id;         // "Europe/Berlin"; "UTC" when the system names none
  std::string vtimezone;  // BEGIN:VTIMEZONE ... END:VTIMEZONE, CR LF line ends
};

// The zone as TZ, /etc/timezone or /etc/localtime name it, with the offsets from a year
// before `from` to a year after `to`: one component for the offset at the start, one per
// change. Thread-safe.
ServerTimeZone serverTimeZone(util::Date from, util::Date to);

// The UTC time of a wall-clock time of the server's zone (a time skipped by a change of
// offset is read with the offset before it).
util::DateTime localToUtc(util::DateTime local);

// Now, in UTC, whole seconds.
util::DateTime utcNow();

}  // namespace api
