// The calendar feeds served by a real host on both databases: an independent reader expands
// them to exactly the engine's occurrences; a login sees what its schedule lets it see;
// tokens, periods and the validators of polling clients.
#include "api/calendar_feeds.h"

#include <gtest/gtest.h>

#include <Poco/Net/HTTPClientSession.h>
#include <Poco/Net/HTTPRequest.h>
#include <Poco/Net/HTTPResponse.h>
#include <Poco/StreamCopier.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "config/config.h"
#include "config/ini_file.h"
#include "data/api_tokens.h"
#include "db/statement.h"
#include "engine/occurrences.h"
#include "support/seed_data.h"
#include "support/session_home.h"
#include "support/test_database.h"
#include "web/host.h"

namespace {

using testing_support::BookingRow;
using util::Date;

// Runs a real web host with the feed routes on a local port for each test and reads the feeds back
// over HTTP as a calendar client would. The fixture seeds resources, logins and a contact, then
// starts the host; tests insert bookings straight into the database, get a token for a login and
// pass it in the address. Feed text is either searched directly or handed to a separate Python
// reader whose output is compared with the engine's own dates. Options and rows change while the
// host is running, so the tests also depend on later requests seeing those changes.
struct Fetched {
  int status = 0;
  std::string body;
  std::string etag;
  std::string lastModified;
};

// The zone whose changes of offset the feeds must carry.
constexpr const char* kZone = "Europe/Berlin";

// The host's route calls into `feeds_`, which was built from the environment of `home_`. The
// members are declared in that order so that destruction, which runs backwards, also ends the host
// first.
class CalendarFeedsTest : public testing_support::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // A skipped base set-up leaves nothing to build on, so the home, the feeds and the host stay
    // null.
    if (IsSkipped()) return;
    // Kept as an optional so that TearDown can tell a variable that was not set from one that was
    // set to an empty text.
    if (const char* tz = std::getenv("TZ")) savedZone_ = tz;
    // The zone is set before the host exists, so its threads start with it and none of them reads
    // the environment while it is being changed. tzset makes the C library take up the new value.
    setenv("TZ", kZone, 1);
    tzset();
    home_ = std::make_unique<session_testing::SessionHome>(database().location());
    // "Board" is the one resource with a Security value. The viewing test uses it to show what a
    // login of level "U" loses once resource viewing is restricted.
    for (const auto& [resource, security] :
         {std::pair{"Room 1", ""}, std::pair{"Room 2", ""}, std::pair{"Board", "A"}}) {
      auto insert =
          connection().prepare("INSERT INTO Resources (Resource,Security,Category,Active) VALUES (?,?,'Rooms',?)");
      insert->bind(1, db::Value(std::string(resource)));
      insert->bind(2, db::Value(std::string(security)));
      insert->bind(3, db::Value(true));
      insert->execute();
    }
    // "boss" has level "A" and still sees everything under the restrictions; "alice" and "bob" are
    // ordinary logins.
    for (const auto& [login, level] : {std::pair{"alice", "U"}, std::pair{"bob", "U"}, std::pair{"boss", "A"}}) {
      auto insert = connection().prepare("INSERT INTO Security (LoginID,Password,Level) VALUES (?,'x',?)");
      insert->bind(1, db::Value(std::string(login)));
      insert->bind(2, db::Value(std::string(level)));
      insert->execute();
    }
    // Ties the contact to the login, so a booking that bob makes for "Alice Contact" also belongs
    // in alice's own feed.
    connection().exec("INSERT INTO Contacts (Name,LoginID) VALUES ('Alice Contact','alice')");
    // The second argument returns as the part after '@' in each UID; the tests build their
    // expected UIDs with the same text.
    feeds_ = std::make_unique<api::CalendarFeeds>(home_->environment(), "feeds.test");
    web::HostOptions options;
    options.home = home_->path();
    options.showFirstPage = [](web::Session&) {};
    options.logRequests = false;
    // The lambda captures the fixture and uses `feeds_` on every request, so `feeds_` has to be
    // set before the host starts and must outlive it.
    options.programRoutes = [this](const web::ProgramRequest& request) { return feeds_->answer(request); };
    host_ = std::make_unique<web::Host>(std::move(options));
    // Port 0 lets the system choose a free port, so parallel runs do not collide; the number
    // returned is the one fetch() connects to.
    port_ = host_->start(0);
  }

  // Stops the host before anything it uses goes away, and before the zone changes back, so no
  // request can run halfway through the clean-up.
  void TearDown() override {
    host_.reset();
    if (savedZone_) {
      setenv("TZ", savedZone_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
    DatabaseTest::TearDown();
  }

  // Returns the token's text, which is what a client puts in the address. The token name is the
  // same each time, and no test asks twice for the same login.
  std::string tokenFor(const char* login) {
    return data::createApiToken(connection(), login, "calendar", home_->clock()).text;
  }

  // Opens a new connection for each request, so no state carries over between fetches. The body is
  // copied out while the session lives because the stream belongs to it. A header missing from the
  // response becomes "".
  Fetched fetch(const std::string& target, const std::map<std::string, std::string>& headers = {}) {
    Poco::Net::HTTPClientSession client("127.0.0.1", static_cast<Poco::UInt16>(port_));
    Poco::Net::HTTPRequest request(Poco::Net::HTTPRequest::HTTP_GET, target, Poco::Net::HTTPMessage::HTTP_1_1);
    for (const auto& [name, value] : headers) request.set(name, value);
    client.sendRequest(request);
    Poco::Net::HTTPResponse response;
    std::istream& in = client.receiveResponse(response);
    Fetched fetched;
    fetched.status = response.getStatus();
    Poco::StreamCopier::copyToString(in, fetched.body);
    fetched.etag = response.get("ETag", "");
    fetched.lastModified = response.get("Last-Modified", "");
    return fetched;
  }

  // Changes the settings file on disk without telling the host, so a test that calls this expects
  // the next request to follow the new value.
  void setOption(const char* key, bool on) {
    config::TConfig settings(home_->path(), home_->clock());
    config::IniFile ini(settings.MainIniFile);
    ini.writeBool("Options", key, on);
    ini.updateFile();
  }

  // The reader's lines for a feed: occurrences, then texts (see expand_feed.py).
  std::vector<std::string> expand(const std::string& feed, const char* from, const char* to) {
    const std::filesystem::path file = database().folder().path() / "feed.ics";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // reader opens it. Binary mode keeps the CR LF line ends as they were served.
    std::ofstream(file, std::ios::binary) << feed;
    // Standard error is merged into the output so that a failing reader's message appears in the
    // expectation on its exit status.
    const std::string command =
        std::string("/usr/bin/python3 ") + QUORVAL_EXPAND_FEED + " " + file.string() + " " + from + " " + to + " 2>&1";
    std::vector<std::string> lines;
    FILE* pipe = popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    if (pipe == nullptr) return lines;
    std::string output;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    // Reached only after the output was read to its end; closing earlier could cut the reader off
    // while it is still writing.
    EXPECT_EQ(pclose(pipe), 0) << output;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  std::unique_ptr<session_testing::SessionHome> home_;
  std::unique_ptr<api::CalendarFeeds> feeds_;
  std::unique_ptr<web::Host> host_;
  int port_ = 0;
  std::optional<std::string> savedZone_;
};

// A booking together with the dates, as ISO text, on which its series does not take place.
struct Seeded {
  BookingRow row;
  std::vector<const char*> cancelled;
};

// Local time without an offset. A series at 09:00 must still read 09:00 after the clocks change,
// so an error in the feed's zone data shows up as a different text.
std::string wall(Date date, const std::string& hhmm) { return date.iso() + " " + hhmm; }

// Builds the expected lines from engine::seriesDates and the actual ones from the feed as the
// Python reader expands it. Both lists are sorted, so the order of events in the feed does not
// matter.
TEST_P(CalendarFeedsTest, ReaderExpandsEveryCodeToTheEnginesOccurrences) {
  if (IsSkipped()) return;
  // Contains the characters that iCalendar text must escape (comma, semicolon, backslash, line
  // break) along with multi-byte UTF-8. The loop adds six bytes at a time up to at least 200, so
  // the text must be folded over several lines, with characters near the folds.
  std::string hostile = "Plan; review, \"go\" \\ now\nsecond line \xf0\x9f\x98\x80 ";
  while (hostile.size() < 200) hostile += "\xe6\x97\xa5,;\\";
  // 1 March 2027 is a Monday; Berlin moves its clocks on 28 March 2027 and 31 October 2027.
  const std::vector<Seeded> seeded = {
      {{.resource = "Room 1", .freq = "s", .start = "2027-03-10 09:00", .end = "2027-03-10 10:00"}, {}},
      {{.resource = "Room 1", .freq = "s", .start = "2027-03-12 22:00", .end = "2027-03-13 01:30"}, {}},
      {{.resource = "Room 1",
        .freq = "d",
        .start = "2027-03-01 08:00",
        .end = "2027-03-01 08:30",
        .endDate = "2027-06-30"},
       {"2027-03-05", "2027-03-28"}},
      {{.resource = "Room 2",
        .freq = "d1",
        .start = "2027-03-01 12:00",
        .end = "2027-03-01 13:00",
        .endDate = "2027-12-31",
        .status = "Q"},
       {"2027-03-03"}},
      {{.resource = "Room 2",
        .freq = "d1",
        .start = "2027-03-06 07:00",
        .end = "2027-03-06 07:45",
        .endDate = "2027-04-30"},
       {}},
      {{.resource = "Room 1",
        .freq = "w2",
        .start = "2027-03-02 14:00",
        .end = "2027-03-02 15:00",
        .endDate = "2028-03-01"},
       {}},
      {{.resource = "Room 2",
        .freq = "w1-42",
        .start = "2027-03-03 16:00",
        .end = "2027-03-03 17:30",
        .endDate = "2027-09-30"},
       {"2027-03-08"}},
      {{.resource = "Room 1",
        .freq = "w3-65",
        .start = "2027-03-03 10:00",
        .end = "2027-03-03 11:00",
        .endDate = "2028-12-31"},
       {}},
      {{.resource = "Room 2",
        .freq = "md1",
        .start = "2027-01-15 09:30",
        .end = "2027-01-15 10:00",
        .endDate = "2028-12-31"},
       {}},
      {{.resource = "Room 1",
        .freq = "md1",
        .start = "2027-01-31 11:00",
        .end = "2027-01-31 12:00",
        .endDate = "2028-12-31"},
       {"2027-04-28"}},
      {{.resource = "Room 2",
        .freq = "md2",
        .start = "2027-03-29 18:00",
        .end = "2027-03-29 19:00",
        .endDate = "2028-12-31"},
       {}},
      {{.resource = "Room 1",
        .freq = "m4-6-1",
        .start = "2027-03-26 23:00",
        .end = "2027-03-27 00:30",
        .endDate = "2028-12-31"},
       {"2027-04-30"}},
      {{.resource = "Room 2",
        .freq = "m1-3-2",
        .start = "2027-03-09 08:15",
        .end = "2027-03-09 09:00",
        .endDate = "2028-12-31"},
       {}},
      {{.resource = "Room 1",
        .freq = "m0-2-1",
        .start = "2027-03-10 13:00",
        .end = "2027-03-10 14:00",
        .endDate = "2028-06-30"},
       {}},
      {{.resource = "Room 2",
        .freq = "w1",
        .start = "2026-06-01 07:00",
        .end = "2026-06-01 08:00",
        .endDate = "2028-06-01"},
       {"2027-01-04"}},
      {{.resource = "Room 2",
        .freq = "s",
        .start = "2027-05-05 10:00",
        .end = "2027-05-05 11:00",
        .topic = hostile,
        .notes = hostile + "\nend"},
       {}},
  };
  const char* from = "2027-01-01";
  const char* to = "2028-12-31";
  std::vector<std::string> expected;
  std::int64_t hostileId = 0;
  // Taken by value because the topic and login are filled in below while the table is const.
  for (Seeded s : seeded) {
    if (!s.row.topic) s.row.topic = "Topic of " + s.row.freq;
    s.row.login = "boss";
    const std::int64_t id = testing_support::insertBooking(connection(), s.row);
    // Only the last row of the table has notes, so this finds the id of the booking with the
    // difficult text.
    if (s.row.notes) hostileId = id;
    std::vector<Date> cancelled;
    for (const char* date : s.cancelled) {
      auto insert = connection().prepare("INSERT INTO Recur (ID,RecurDate) VALUES (?,?)");
      insert->bind(1, db::Value(id));
      insert->bind(2, db::Value(*Date::parseIso(date)));
      insert->execute();
      cancelled.push_back(*Date::parseIso(date));
    }
    // Position 11 follows the date and the space: "2027-03-12 22:00" gives "22:00".
    const std::string startTime = std::string(s.row.start).substr(11);
    const std::string endTime = std::string(s.row.end).substr(11);
    // Zero-padded times compare correctly as text. For 22:00 to 01:30, "01:30" sorts before
    // "22:00", so the end falls on the next day.
    const int extraDays = endTime < startTime ? 1 : 0;
    const Date startDate = *Date::parseIso(std::string(s.row.start).substr(0, 10));
    // A single booking has no end date; its series then begins and ends on the same day.
    const Date seriesEnd = s.row.endDate ? *Date::parseIso(s.row.endDate) : startDate;
    for (Date date : engine::seriesDates(s.row.freq, startDate, seriesEnd, cancelled)) {
      // The engine returns the whole series, while the feed is asked for a period: the weekly
      // series that starts on 2026-06-01 has dates before 2027 that must not be expected.
      if (date < *Date::parseIso(from) || date > *Date::parseIso(to)) continue;
      expected.push_back(std::to_string(id) + "@feeds.test\t" + wall(date, startTime) + "\t" +
                         wall(date.addDays(extraDays), endTime) + "\t" +
                         (s.row.status == "Q" ? "TENTATIVE" : "CONFIRMED"));
    }
  }
  std::sort(expected.begin(), expected.end());

  const Fetched feed = fetch("/calendar/all.ics?token=" + tokenFor("boss") + "&from=" + from + "&to=" + to);
  ASSERT_EQ(feed.status, 200) << feed.body;
  std::vector<std::string> lines = expand(feed.body, from, to);
  std::vector<std::string> occurrences;
  nlohmann::json hostileText;
  for (const std::string& line : lines) {
    if (!line.starts_with("TEXT\t")) {
      occurrences.push_back(line);
    } else if (line.starts_with("TEXT\t" + std::to_string(hostileId) + "@")) {
      // "TEXT" and its tab take five characters, so the search from position 5 finds the tab after
      // the UID, and the rest of the line is JSON.
      hostileText = nlohmann::json::parse(line.substr(line.find('\t', 5) + 1));
    }
  }
  std::sort(occurrences.begin(), occurrences.end());
  EXPECT_EQ(occurrences, expected);
  // Two short or empty lists could be equal without proving much; this makes sure that the series
  // really were expanded.
  EXPECT_GT(expected.size(), 500u);
  ASSERT_TRUE(hostileText.is_object());
  EXPECT_EQ(hostileText["SUMMARY"], hostile);
  EXPECT_EQ(hostileText["DESCRIPTION"], hostile + "\nend");
  EXPECT_EQ(hostileText["LOCATION"], "Room 2");
  // Every line ends with CR LF and holds at most 75 octets.
  for (std::size_t at = 0, end; at < feed.body.size(); at = end + 2) {
    end = feed.body.find("\r\n", at);
    // Has to stop the test: adding 2 to npos wraps round to 1, and the loop would start again near
    // the beginning.
    ASSERT_NE(end, std::string::npos);
    EXPECT_LE(end - at, 75u);
    // The search for CR LF passes over a lone LF, so a raw line break left in a text would be
    // found only here.
    EXPECT_EQ(feed.body.substr(at, end - at).find('\n'), std::string::npos);
  }
}

// Five bookings on five different days each stand for one reason to be visible or hidden. The same
// feeds are then read with open viewing, with restricted viewing and after a change of level.
TEST_P(CalendarFeedsTest, LoginSeesWhatItsScheduleShows) {
  if (IsSkipped()) return;
  // The row holds pointers into `start` and `end`, so it is inserted before these strings go out
  // of scope. The result is the UID under which the booking appears in a feed.
  const auto book = [&](const char* resource, const char* login, const char* contact, const char* day) {
    std::string start = std::string(day) + " 09:00";
    std::string end = std::string(day) + " 10:00";
    BookingRow row{.resource = resource, .start = start.c_str(), .end = end.c_str()};
    row.login = login;
    row.contact = contact;
    row.topic = std::string("Topic by ") + login + " in " + resource;
    return std::to_string(testing_support::insertBooking(connection(), row)) + "@feeds.test";
  };
  const std::string own = book("Room 1", "alice", "Someone", "2027-03-01");
  const std::string forHer = book("Room 2", "bob", "Alice Contact", "2027-03-02");
  const std::string others = book("Room 1", "bob", "Someone", "2027-03-03");
  const std::string board = book("Board", "boss", "Someone", "2027-03-04");
  // A booking of a block shows in the schedule of each of its resources.
  std::ofstream(home_->path() / "Data" / "ResourceBlocks.Dt", std::ios::binary)
      << "Both\r\n\x07Room 1\r\n\x07Room 2\r\n";
  setOption("EnableBlocks", true);
  const std::string block = book("Both", "bob", "Someone", "2027-03-05");
  const std::string alice = tokenFor("alice");
  const std::string period = "&from=2027-01-01&to=2027-12-31";
  // Returns the expected UIDs present in the feed, in the order they were booked, so results can
  // be compared as lists. The "UID:" in front and the line end behind stop id 1 from matching
  // inside id 11.
  const auto uids = [&](const std::string& path, const std::string& token) {
    const Fetched feed = fetch(path + "?token=" + token + period);
    EXPECT_EQ(feed.status, 200) << path;
    std::vector<std::string> found;
    for (const std::string& uid : {own, forHer, others, board, block}) {
      if (feed.body.find("UID:" + uid + "\r\n") != std::string::npos) found.push_back(uid);
    }
    return found;
  };
  using Uids = std::vector<std::string>;
  // By default everyone views every booking, as on the schedule.
  EXPECT_EQ(uids("/calendar/all.ics", alice), (Uids{own, forHer, others, board, block}));
  // One booking is hers by login, the other because its contact is tied to her login.
  EXPECT_EQ(uids("/calendar/mine.ics", alice), (Uids{own, forHer}));
  // The block contains Room 1, so its booking appears here as well as in the feed of the block
  // itself.
  EXPECT_EQ(uids("/calendar/resource/Room%201.ics", alice), (Uids{own, others, block}));
  EXPECT_EQ(uids("/calendar/resource/Both.ics", alice), (Uids{block}));

  setOption("RestrictViewing", true);
  setOption("RestrictResourceViewing", true);
  EXPECT_EQ(uids("/calendar/all.ics", alice), (Uids{own}));
  // Restricted viewing also applies to her own feed: the booking bob made for her contact is no
  // longer in it.
  EXPECT_EQ(uids("/calendar/mine.ics", alice), (Uids{own}));
  // A resource closed to her level is answered as not found, not as an empty calendar.
  EXPECT_EQ(fetch("/calendar/resource/Board.ics?token=" + alice + period).status, 404);
  EXPECT_EQ(uids("/calendar/all.ics", tokenFor("boss")), (Uids{own, forHer, others, board, block}));
  // The level is read at every request: promoted, the same token sees everything at once.
  connection().exec("UPDATE Security SET Level='A' WHERE LoginID='alice'");
  EXPECT_EQ(uids("/calendar/all.ics", alice), (Uids{own, forHer, others, board, block}));
}

// Sends five unusable queries to four paths, one of them a resource that does not exist. All
// twenty get 401, so a caller without a token cannot learn which resources there are.
TEST_P(CalendarFeedsTest, BadOrRevokedTokensShowNothing) {
  if (IsSkipped()) return;
  // Gives the feeds something to leak; without a booking the checks on the body would prove
  // little.
  BookingRow row{.resource = "Room 1", .start = "2027-03-01 09:00", .end = "2027-03-01 10:00"};
  row.topic = "Secret meeting";
  testing_support::insertBooking(connection(), row);
  const std::string revoked = tokenFor("alice");
  // The token was real and is then withdrawn, unlike `unknown`, which has the same prefix but was
  // not issued here.
  ASSERT_TRUE(data::revokeApiTokenByText(connection(), revoked));
  const std::string unknown = "qvt_" + std::string(64, '0');
  for (const std::string& query :
       std::vector<std::string>{"?", "?token=", "?token=abc", "?token=" + unknown, "?token=" + revoked}) {
    for (const char* path : {"/calendar/all.ics", "/calendar/mine.ics", "/calendar/resource/Room%201.ics",
                             "/calendar/resource/Nowhere.ics"}) {
      const Fetched feed = fetch(path + query + "&from=2027-01-01");
      EXPECT_EQ(feed.status, 401) << path << query;
      EXPECT_EQ(feed.body.find("Secret"), std::string::npos);
      EXPECT_EQ(feed.body.find("BEGIN:"), std::string::npos);
    }
  }
}

// First the periods the server must refuse, then the two validators a polling client can send, and
// last that a changed booking defeats the old validator.
TEST_P(CalendarFeedsTest, PeriodsAreCheckedAndUnchangedFeedsAnswer304) {
  if (IsSkipped()) return;
  const std::string token = "?token=" + tokenFor("boss");
  // A month 13, a word instead of a date, an end before its start, and a span of six years. The
  // expansion test above is served almost two years.
  for (const char* bad :
       {"&from=2027-13-01", "&to=yesterday", "&from=2027-03-01&to=2027-02-28", "&from=2027-01-01&to=2033-01-01"}) {
    const Fetched refused = fetch("/calendar/all.ics" + token + bad);
    EXPECT_EQ(refused.status, 400) << bad;
    EXPECT_FALSE(refused.body.empty());
  }
  BookingRow row{.resource = "Room 1", .start = "2027-03-01 09:00", .end = "2027-03-01 10:00"};
  const std::int64_t id = testing_support::insertBooking(connection(), row);
  // The period is written out so that repeated fetches ask for exactly the same feed and their
  // validators can be compared.
  const std::string target = "/calendar/all.ics" + token + "&from=2027-01-01&to=2027-12-31";
  const Fetched first = fetch(target);
  ASSERT_EQ(first.status, 200);
  ASSERT_FALSE(first.etag.empty());
  // A tag that varied between identical feeds would make each poll a full download.
  EXPECT_EQ(fetch(target).etag, first.etag);
  const Fetched byTag = fetch(target, {{"If-None-Match", first.etag}});
  EXPECT_EQ(byTag.status, 304);
  EXPECT_TRUE(byTag.body.empty());
  EXPECT_EQ(fetch(target, {{"If-Modified-Since", first.lastModified}}).status, 304);
  // A date older than the feed's last change must bring the full answer; this shows that the 304
  // above came from comparing dates and not from the header merely being present.
  EXPECT_EQ(fetch(target, {{"If-Modified-Since", "Thu, 01 Jan 1998 00:00:00 GMT"}}).status, 200);

  // Changes the row by SQL, past the program's own booking code, so the feed has to show the
  // change although no booking command was run.
  connection().exec("UPDATE Bookings SET Description='Moved' WHERE ID=" + std::to_string(id));
  const Fetched changed = fetch(target, {{"If-None-Match", first.etag}});
  EXPECT_EQ(changed.status, 200);
  EXPECT_NE(changed.etag, first.etag);
  // Calendar clients take a higher SEQUENCE for the same UID as a newer revision and replace the
  // copy they hold.
  EXPECT_NE(changed.body.find("SEQUENCE:1\r\n"), std::string::npos);
}

// TEST_P bodies run only when instantiated; this supplies the backends they run on.
QUORVAL_ON_ALL_BACKENDS(CalendarFeedsTest);

}  // namespace
