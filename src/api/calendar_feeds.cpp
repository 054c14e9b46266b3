// The calendar feeds: who asks (the token), what that login sees (the schedule's rules), the
// bookings of it (the engine), and the iCalendar text with its validators.
#include "api/calendar_feeds.h"

#include <unistd.h>

#include <Poco/DateTime.h>
#include <Poco/DateTimeFormat.h>
#include <Poco/DateTimeFormatter.h>
#include <Poco/DateTimeParser.h>
#include <Poco/Timestamp.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include "api/server_time_zone.h"
#include "engine/feed_bookings.h"
#include "engine/ical_writer.h"
#include "session/login_view.h"
#include "session/user_session.h"
#include "util/clock.h"

namespace api {
namespace {

using util::Date;

constexpr std::string_view kPrefix = "/calendar/";
constexpr std::string_view kResourcePrefix = "/calendar/resource/";
constexpr std::string_view kSuffix = ".ics";

// Upper bound on the entries in `feeds_`; `answer` empties the map when a new key arrives at this
// size.
constexpr std::size_t kRememberedFeeds = 10000;

enum class FeedKind { kResource, kMine, kAll };

// `resource` is filled for `kResource` only and stays empty for the other two kinds.
struct FeedPath {
  FeedKind kind;
  std::string resource;
};

std::optional<FeedPath> feedPath(const std::string& path) {
  if (path == "/calendar/mine.ics") return FeedPath{FeedKind::kMine, {}};
  if (path == "/calendar/all.ics") return FeedPath{FeedKind::kAll, {}};
  // The length test refuses an empty name: "/calendar/resource/.ics" has exactly the 23 characters
  // of prefix and suffix. For "/calendar/resource/Room 1.ics", 29 characters long, the 6 from
  // position 19 are taken, which gives "Room 1".
  if (path.starts_with(kResourcePrefix) && path.ends_with(kSuffix) &&
      path.size() > kResourcePrefix.size() + kSuffix.size()) {
    return FeedPath{FeedKind::kResource,
                    path.substr(kResourcePrefix.size(), path.size() - kResourcePrefix.size() - kSuffix.size())};
  }
  return std::nullopt;
}

web::ProgramAnswer plain(int status, std::string text) {
  web::ProgramAnswer answer;
  answer.status = status;
  answer.body = std::move(text);
  // Refusals must not be kept by a cache, or a client could go on seeing one after its cause is
  // gone.
  answer.headers.emplace_back("Cache-Control", "no-store");
  return answer;
}

// FNV-1a: validators need a stable hash, not a secret one.
std::uint64_t hashOf(std::string_view text, std::uint64_t hash = 1469598103934665603ULL) {
  // Reading bytes as unsigned matters: a negative `char` would be sign-extended and flip the upper
  // bits of the hash, making the result depend on the platform.
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ULL;
  }
  return hash;
}

std::string hexOf(std::uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

// A change in one of these fields is what gives a booking a new stamp and sequence number in
// `seen`. The separators keep neighboring texts apart, so "ab" followed by "c" differs from "a"
// followed by "bc".
std::uint64_t bookingHash(const engine::StoredBooking& b) {
  std::string key = b.code + '\x1f' + b.resource + '\x1f' + b.topic + '\x1f' + b.notes + '\x1f' + b.status + '\x1f' +
                    std::to_string(b.startDate.dayNumber()) + '\x1f' + std::to_string(b.seriesEnd.dayNumber()) +
                    '\x1f' + std::to_string(b.start.millis()) + '\x1f' + std::to_string(b.end.millis()) + '\x1f';
  for (Date date : b.cancelled) key += std::to_string(date.dayNumber()) + ',';
  return hashOf(key);
}

// Expects UTC and drops the milliseconds, since HTTP dates carry whole seconds.
Poco::Timestamp timestampOf(util::DateTime utc) {
  const Poco::DateTime at(utc.date().year(), utc.date().month(), utc.date().day(), utc.time().hour(),
                          utc.time().minute(), utc.time().second());
  return at.timestamp();
}

// Whether the client's copy is current: If-None-Match first, as HTTP orders them.
bool notModified(const web::ProgramRequest& request, const std::string& etag, util::DateTime lastModified) {
  if (const auto match = request.headers.find("if-none-match"); match != request.headers.end()) {
    // When this header is present it decides alone, even if the tag differs and the date would
    // match. Searching for the quoted tag also finds it in a list or behind a weak "W/" mark.
    return match->second.find(etag) != std::string::npos || match->second.find('*') != std::string::npos;
  }
  if (const auto since = request.headers.find("if-modified-since"); since != request.headers.end()) {
    Poco::DateTime parsed;
    int zone = 0;
    // An unreadable date counts as an outdated copy, so the client gets the full answer.
    if (!Poco::DateTimeParser::tryParse(Poco::DateTimeFormat::HTTP_FORMAT, since->second, parsed, zone)) return false;
    // `zone` is the offset in seconds, subtracted to reach UTC: 10:00 at +0100 becomes 09:00.
    return timestampOf(lastModified).epochTime() <= parsed.timestamp().epochTime() - zone;
  }
  return false;
}

struct Period {
  Date from;
  Date to;
};

// The period asked for, or the refusal to send.
std::variant<Period, web::ProgramAnswer> periodOf(const web::ProgramRequest& request, Date today) {
  // A bound not given keeps its default, even when the other is given. On March 1, 2025,
  // "from=2020-01-01" alone would run to March 1, 2027 and be refused as too long.
  Period period{*today.addMonths(-3), *today.addMonths(24)};
  for (auto [name, bound] : {std::pair{"from", &period.from}, std::pair{"to", &period.to}}) {
    const auto given = request.query.find(name);
    if (given == request.query.end()) continue;
    const std::optional<Date> date = Date::parseIso(given->second);
    if (!date) return plain(400, std::string("The date in \"") + name + "\" is not a date of the form YYYY-MM-DD.");
    *bound = *date;
  }
  // Equal dates pass and ask for a single day.
  if (period.to < period.from) return plain(400, "The date in \"to\" is before the date in \"from\".");
  if (period.from.daysUntil(period.to) > kLongestFeedDays) {
    return plain(400, "A feed covers at most five years; ask for a shorter period with \"from\" and \"to\".");
  }
  return period;
}

}  // namespace

std::string serverHostName() {
  // The zeroed array and the length reduced by one guarantee a terminator even if the name is cut
  // off.
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "localhost";
  return name;
}

CalendarFeeds::CalendarFeeds(session::SessionEnvironment environment, std::string hostName)
    : environment_(std::move(environment)), hostName_(std::move(hostName)) {}

// Hashes A, A, B for one ID give sequences 0, 0, 1, and the time moves only with the first and
// last. The caller must hold `mutex_`; the result is a copy, usable after the lock is released.
CalendarFeeds::Seen CalendarFeeds::seen(std::map<std::int64_t, Seen>& memory, std::int64_t id, std::uint64_t hash) {
  auto [entry, added] = memory.try_emplace(id, Seen{hash, utcNow(), 0});
  if (!added && entry->second.hash != hash) entry->second = Seen{hash, utcNow(), entry->second.sequence + 1};
  return entry->second;
}

// An empty result means the path names no feed and leaves the request to the caller. Otherwise the
// checks run in order: method, token, period, then resource, so nothing about resources is told
// before the token has been accepted.
std::optional<web::ProgramAnswer> CalendarFeeds::answer(const web::ProgramRequest& request) {
  if (!request.path.starts_with(kPrefix)) return std::nullopt;
  const std::optional<FeedPath> feed = feedPath(request.path);
  if (!feed) return std::nullopt;
  if (request.method != "GET" && request.method != "HEAD") {
    web::ProgramAnswer refused = plain(405, "Method not allowed.");
    refused.headers.emplace_back("Allow", "GET, HEAD");
    return refused;
  }
  const auto token = request.query.find("token");
  std::optional<session::LoginView> view;
  if (token != request.query.end()) view = session::openTokenView(environment_, token->second);
  // A missing token and one that opens no view get the same answer.
  if (!view) {
    web::ProgramAnswer refused = plain(401, "A valid token is needed.");
    refused.headers.emplace_back("WWW-Authenticate", "Bearer");
    return refused;
  }
  // `user` points into `view`, which therefore has to live until the answer is finished.
  session::TIWUserSession& user = *view->session;
  auto period = periodOf(request, user.clock().today());
  if (auto* refused = std::get_if<web::ProgramAnswer>(&period)) return std::move(*refused);
  const auto [from, to] = std::get<Period>(period);

  std::vector<std::string> resources = session::viewableResources(user);
  if (feed->kind == FeedKind::kResource) {
    // A resource this login may not view gets the same answer as one that does not exist.
    if (std::find(resources.begin(), resources.end(), feed->resource) == resources.end())
      return plain(404, "Not found.");
    resources = {feed->resource};
  }
  std::vector<engine::StoredBooking> bookings =
      engine::bookingsOfResources(*user.DB, session::scheduleTerms(user, resources), from, to);
  std::set<std::string> contacts;
  if (feed->kind == FeedKind::kMine) {
    for (std::string& name : engine::contactsOfLogin(*user.DB, user.Config.LoginID)) contacts.insert(std::move(name));
  }
  // The viewing rule applies to every feed. The "mine" feed then keeps bookings made by the login
  // or held for one of its contacts: one that bob made for ann's contact stays in ann's feed.
  std::erase_if(bookings, [&](const engine::StoredBooking& booking) {
    if (!session::mayViewBooking(user, booking.loginId)) return true;
    return feed->kind == FeedKind::kMine && booking.loginId != user.Config.LoginID &&
           !contacts.contains(booking.contact);
  });

  std::vector<engine::IcalBooking> events;
  events.reserve(bookings.size());
  {
    std::lock_guard lock(mutex_);
    for (engine::StoredBooking& booking : bookings) {
      // The hash is taken before the moves below empty the booking's texts. Using the remembered
      // time instead of the current one lets unchanged bookings give the same text, and so the
      // same ETag, on the next request.
      const Seen stamp = seen(bookings_, booking.id, bookingHash(booking));
      events.push_back({booking.id, std::move(booking.code), booking.startDate, booking.seriesEnd, booking.start,
                        booking.end, booking.extraDays, std::move(booking.cancelled), std::move(booking.topic),
                        std::move(booking.resource), std::move(booking.notes), booking.status == "Q", stamp.at,
                        stamp.sequence});
    }
  }
  const ServerTimeZone zone = serverTimeZone(from, to);
  const engine::IcalCalendarHead head{hostName_, zone.id, zone.vtimezone, localToUtc, from, to};
  web::ProgramAnswer answer;
  answer.body = engine::writeIcalCalendar(head, events);
  const std::uint64_t bodyHash = hashOf(answer.body);
  const std::string etag = "\"" + hexOf(bodyHash) + "\"";
  util::DateTime lastModified;
  {
    // The lock is taken anew, so that the calendar is written without holding up other requests.
    std::lock_guard lock(mutex_);
    // The login is part of the key because "mine" and "all" have the same path for everyone. The
    // default period moves with the day, which starts a new entry.
    const std::string key = user.Config.LoginID + '\x1f' + request.path + '\x1f' + from.iso() + '\x1f' + to.iso();
    // Every period a client asks for is remembered; a bound keeps odd clients from growing it
    // without end (forgetting only moves Last-Modified on, which costs one full answer).
    if (feeds_.size() >= kRememberedFeeds && !feeds_.contains(key)) feeds_.clear();
    auto [entry, added] = feeds_.try_emplace(key, Seen{bodyHash, utcNow(), 0});
    if (!added && entry->second.hash != bodyHash) entry->second = Seen{bodyHash, utcNow(), 0};
    lastModified = entry->second.at;
  }
  // Set before the check below, so a 304 carries the validators too. "no-cache" lets the client
  // store the feed but makes it ask again before each use; "private" keeps it out of shared
  // caches.
  answer.headers = {
      {"ETag", etag},
      {"Last-Modified", Poco::DateTimeFormatter::format(timestampOf(lastModified), Poco::DateTimeFormat::HTTP_FORMAT)},
      {"Cache-Control", "private, no-cache"}};
  // The calendar has been built in full by now, so a 304 saves the transfer but not the work.
  if (notModified(request, etag, lastModified)) {
    answer.status = 304;
    answer.body.clear();
    return answer;
  }
  answer.contentType = "text/calendar; charset=utf-8";
  return answer;
}

}  // namespace api
