// The server's time zone as a VTIMEZONE.
#include "api/server_time_zone.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "engine/ical_writer.h"

namespace api {
namespace {

using util::Date;
using util::DateTime;

// Works out the server's time zone for calendar clients and converts between wall-clock time and
// UTC. All instants pass through the code as seconds since 1970; fromEpochSeconds and epochSeconds
// translate them to and from the program's own date type. serverTimeZone takes the name from
// zoneName, then finds the offset changes by asking offsetAt, day by day, what the C library says,
// and has component write one block for each. The name and the offsets are thus looked up
// separately.
constexpr std::time_t kDaySeconds = 86400;
const Date kUnixEpoch = Date::fromYmd(1970, 1, 1);

// Returns what follows "zoneinfo/", which is nine characters long:
// "/usr/share/zoneinfo/Europe/Berlin" gives "Europe/Berlin". A path without that folder gives an
// empty string, which tells zoneName to try its next source.
std::string nameAfterZoneinfo(const std::string& path) {
  const std::size_t at = path.find("zoneinfo/");
  return at == std::string::npos ? std::string() : path.substr(at + 9);
}

std::string zoneName() {
  if (const char* tz = std::getenv("TZ"); tz != nullptr && *tz != '\0') {
    // TZ may start with a colon, as in ":Europe/Berlin", which is no part of the name. An absolute
    // path is cut down to the zone; if nothing remains, the system's files are asked instead.
    std::string name = tz[0] == ':' ? tz + 1 : tz;
    if (!name.empty() && name[0] == '/') name = nameAfterZoneinfo(name);
    if (!name.empty()) return name;
  }
  std::ifstream file("/etc/timezone");
  std::string line;
  if (file && std::getline(file, line) && !line.empty()) return line;
  std::error_code error;
  // The error code overload keeps a missing or ordinary file from throwing; the name then falls
  // back to "UTC".
  const std::filesystem::path target = std::filesystem::read_symlink("/etc/localtime", error);
  if (!error) {
    if (std::string name = nameAfterZoneinfo(target.string()); !name.empty()) return name;
  }
  return "UTC";
}

DateTime fromEpochSeconds(std::time_t seconds) {
  // Rounds down for times before 1970 too, where plain division would round towards zero and leave
  // a negative time of day. For -1 this gives day -1 and a rest of 86399, the last second of 31
  // December 1969.
  const std::time_t days = seconds >= 0 ? seconds / kDaySeconds : -((-seconds + kDaySeconds - 1) / kDaySeconds);
  const std::time_t rest = seconds - days * kDaySeconds;
  return DateTime(kUnixEpoch.addDays(static_cast<std::int32_t>(days)),
                  util::Time(static_cast<std::int32_t>(rest * 1000)));
}

std::time_t epochSeconds(DateTime at) {
  return static_cast<std::time_t>(kUnixEpoch.daysUntil(at.date())) * kDaySeconds + at.time().millis() / 1000;
}

struct Offset {
  long seconds = 0;
  bool daylight = false;
  std::string name;
  // The name is left out on purpose of the comparison's result: a change of abbreviation alone,
  // with the same offset and daylight flag, starts no new component.
  bool operator==(const Offset& other) const { return seconds == other.seconds && daylight == other.daylight; }
};

Offset offsetAt(std::time_t at) {
  std::tm local{};
  localtime_r(&at, &local);
  return {local.tm_gmtoff, local.tm_isdst > 0, local.tm_zone != nullptr ? local.tm_zone : ""};
}

std::string offsetText(long seconds) {
  const char sign = seconds < 0 ? '-' : '+';
  // Offsets lie within a day.
  const int value = static_cast<int>((seconds < 0 ? -seconds : seconds) % 86400);
  char text[16];
  if (value % 60 != 0) {
    std::snprintf(text, sizeof text, "%c%02d%02d%02d", sign, value / 3600, value / 60 % 60, value % 60);
  } else {
    std::snprintf(text, sizeof text, "%c%02d%02d", sign, value / 3600, value / 60 % 60);
  }
  return text;
}

std::string wallText(DateTime at) {
  char text[24];
  const util::YearMonthDay ymd = at.date().ymd();
  std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02d", ymd.year, ymd.month, ymd.day, at.time().hour(),
                at.time().minute(), at.time().second());
  return text;
}

// One component: from `at` (UTC seconds) on, `to` holds; before it `from` did.
std::string component(std::time_t at, const Offset& from, const Offset& to) {
  const char* kind = to.daylight ? "DAYLIGHT" : "STANDARD";
  std::string out = engine::foldIcalLine(std::string("BEGIN:") + kind);
  // The start is wall time by the offset that held before the change. A change at 01:00 UTC on 31
  // March 2024 from +0100 to +0200 is therefore written as 20240331T020000, not 030000.
  out += engine::foldIcalLine("DTSTART:" + wallText(fromEpochSeconds(at + from.seconds)));
  out += engine::foldIcalLine("TZOFFSETFROM:" + offsetText(from.seconds));
  out += engine::foldIcalLine("TZOFFSETTO:" + offsetText(to.seconds));
  if (!to.name.empty()) out += engine::foldIcalLine("TZNAME:" + engine::escapeIcalText(to.name));
  out += engine::foldIcalLine(std::string("END:") + kind);
  return out;
}

}  // namespace

ServerTimeZone serverTimeZone(Date from, Date to) {
  ServerTimeZone zone;
  zone.id = zoneName();
  std::string body = engine::foldIcalLine("BEGIN:VTIMEZONE") + engine::foldIcalLine("TZID:" + zone.id);
  const std::time_t first = epochSeconds(DateTime(from.addDays(-366), util::Time()));
  const std::time_t last = epochSeconds(DateTime(to.addDays(367), util::Time()));
  Offset current = offsetAt(first);
  // With the same offset on both sides this describes no change; it gives clients an offset for
  // the times before the first real one.
  body += component(first, current, current);
  // Compares the offset at both ends of each day, and searches within the day only when they
  // differ.
  for (std::time_t day = first; day < last; day += kDaySeconds) {
    const Offset next = offsetAt(day + kDaySeconds);
    if (next == current) continue;
    // The first second of the new offset.
    std::time_t low = day;
    std::time_t high = day + kDaySeconds;
    // Halves the day while keeping `low` at the old offset and `high` past the change. From 86400
    // seconds it takes at most 17 rounds until the two are neighbours, and `high` is then the
    // exact second.
    while (high - low > 1) {
      const std::time_t middle = low + (high - low) / 2;
      (offsetAt(middle) == current ? low : high) = middle;
    }
    body += component(high, current, next);
    current = next;
  }
  zone.vtimezone = body + engine::foldIcalLine("END:VTIMEZONE");
  return zone;
}

DateTime localToUtc(DateTime local) {
  std::tm wall{};
  const util::YearMonthDay ymd = local.date().ymd();
  // The C library counts years from 1900 and months from 0, so March 2024 becomes 124 and 2.
  wall.tm_year = ymd.year - 1900;
  wall.tm_mon = ymd.month - 1;
  wall.tm_mday = ymd.day;
  wall.tm_hour = local.time().hour();
  wall.tm_min = local.time().minute();
  wall.tm_sec = local.time().second();
  // A negative value leaves it to mktime to decide whether daylight time holds at that wall time;
  // 0 or 1 would claim an answer the caller does not have.
  wall.tm_isdst = -1;
  return fromEpochSeconds(std::mktime(&wall));
}

DateTime utcNow() {
  const auto now = std::chrono::system_clock::now();
  return fromEpochSeconds(std::chrono::system_clock::to_time_t(now));
}

}  // namespace api
