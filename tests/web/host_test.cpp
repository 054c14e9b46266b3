// The host over real HTTP on a free port: sessions and cookies, CSRF, idle end, one request per
// session at a time, served files, size limits and moving to another port.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <Poco/Net/ServerSocket.h>
#include <Poco/Net/SocketAddress.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <thread>
#include <vector>

#include "http_client.h"
#include "support/temp_dir.h"
#include "util/clock.h"
#include "web/controls.h"
#include "web/host.h"
#include "web/runtime_assets.h"

namespace {

using ::testing::HasSubstr;
using web_test::Browser;
using web_test::browserOf;
using web_test::HttpReply;
using web_test::request;
using web_test::sessionCookie;

// Runs a real web::Host on a free port and checks both its HTTP replies and what happened on the
// server side. The server side reports through this one struct: HostState counts itself in and
// out, the HostPage buttons record who is inside a handler, and the first-page callback stores how
// each session arrived. Handlers run on the host's threads, so its fields are atomic or kept under
// the mutex. A test normally opens the page first, because a click needs the cookie, token and
// serial found there. Idle time passes only when a test advances the fixed clock.
struct Shared {
  std::atomic<int> statesAlive{0};
  std::atomic<int> statesMade{0};
  std::atomic<int> inside{0};
  std::atomic<int> maxInside{0};
  std::mutex mutex;
  std::condition_variable arrivedChanged;
  int arrived = 0;
  std::vector<web::Session::Arrival> arrivals;  // of each new session, in order (under mutex)
};

// Counts itself on creation and destruction, so statesAlive falls back when a session is freed
// while statesMade only grows. A test that compares the two can tell a reused session from a
// replaced one.
class HostState final : public web::SessionState {
 public:
  HostState(web::Session& session, Shared& shared) : SessionState(session), shared_(shared) {
    ++shared_.statesAlive;
    ++shared_.statesMade;
  }
  ~HostState() override { --shared_.statesAlive; }
  Shared& shared_;
  // Kept in the session's state and not in the page, so the number a click shows tells which
  // session answered it.
  int count = 0;
};

// A page of probes: each button sets off one host behaviour that a test then looks for in the
// reply or in Shared. The controls are made by the member initialisers, in the order they are
// declared.
class HostPage final : public web::Page {
 public:
  explicit HostPage(HostState& state) : Page(state), state_(state) { setTitle("Host test"); }

 private:
  HostState& state_;
  web::Label& lblCount_ = add<web::Label>("lblCount", "0");
  web::Button& btnCount_ = add<web::Button>("btnCount", "Count").onClick([this] {
    lblCount_.setCaption(std::to_string(++state_.count));
  });
  web::Button& btnSlow_ = add<web::Button>("btnSlow", "Slow").onClick([this] {
    Shared& s = state_.shared_;
    // The increment and the read are one atomic step, so two handlers that overlap can't both get
    // 1.
    const int now = ++s.inside;
    int seen = s.maxInside.load();
    // Raises maxInside to now without losing a higher value from another thread. A failed exchange
    // reloads seen: with now 2 and seen 1, if another thread has just stored 3, seen becomes 3 and
    // the loop ends.
    while (now > seen && !s.maxInside.compare_exchange_weak(seen, now)) {
    }
    // Stays inside long enough for the other clicks to overlap with this one if the host let them
    // in.
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    --s.inside;
  });
  // Waits (a while at most) until two sessions are inside at once.
  web::Button& btnMeet_ = add<web::Button>("btnMeet", "Meet").onClick([this] {
    Shared& s = state_.shared_;
    std::unique_lock lock(s.mutex);
    ++s.arrived;
    s.arrivedChanged.notify_all();
    // Waiting releases the mutex, which lets the second handler get in and raise arrived. The
    // predicate also covers the later arrival, which finds 2 already there and doesn't wait.
    // arrived is never set back, so a fixture is good for one meeting.
    if (!s.arrivedChanged.wait_for(lock, std::chrono::seconds(5), [&s] { return s.arrived >= 2; })) {
      throw std::runtime_error("alone");
    }
  });
  // The address of the published file comes back to the test in the reply's "open" list.
  web::Button& btnPublish_ = add<web::Button>("btnPublish", "Publish").onClick([this] {
    openWindow(session().publishFile("%PDF-1.4 test", "application/pdf", "report.pdf"));
  });
  web::Button& btnBye_ = add<web::Button>("btnBye", "Bye").onClick([this] { endSession("Goodbye!"); });
  web::Button& btnRenew_ = add<web::Button>("btnRenew", "Renew").onClick([this] { session().renewIdentity(); });
  // The name holds spaces and a semicolon. A bare semicolon would end the cookie's value early, so
  // the name comes back whole only if it is encoded on the way out and decoded on the way in.
  web::Button& btnRemember_ = add<web::Button>("btnRemember", "Remember").onClick([this] {
    session().rememberUser("Ann Lee; admin");
  });
};

class WebHost : public ::testing::Test {
 protected:
  void SetUp() override {
    // One file inside Files and one beside it in the same home directory: the second exists, so a
    // path that climbs out of Files would have something to find.
    home_.write("Files/cal-add.gif", "GIF89a-bytes");
    home_.write("secret.txt", "do not serve");
    web::HostOptions options;
    options.home = home_.path();
    options.clock = &clock_;
    // Read here, once, so a derived fixture must set maxBodyBytes_ in its constructor, which
    // GoogleTest runs before SetUp.
    options.maxBodyBytes = maxBodyBytes_;
    options.sweepEvery = std::chrono::hours(1);  // tests sweep by hand
    options.newSessionState = [this](web::Session& s) { return std::make_unique<HostState>(s, shared_); };
    // Runs for the first page of a new session. The inner block gives up the mutex before the page
    // is built, so it guards nothing but the list of arrivals.
    options.showFirstPage = [this](web::Session& s) {
      {
        std::lock_guard lock(shared_.mutex);
        shared_.arrivals.push_back(s.arrival());
      }
      s.show<HostPage>();
    };
    options.log = [this](const std::string& line) {
      std::lock_guard lock(logMutex_);
      log_.push_back(line);
    };
    host_ = std::make_unique<web::Host>(options);
    // Port 0 lets the system pick a free port; start returns the number that the requests must
    // use.
    port_ = host_->start(0);
  }

  // Without a cookie this is a new browser; with one it is the same browser coming back, and the
  // result keeps that cookie unless the host sets another.
  Browser open(const std::string& cookie = "") {
    const HttpReply page = request(port_, "GET", "/", cookie);
    EXPECT_EQ(page.status, 200);
    return browserOf(page, cookie);
  }

  // Returns the raw reply without checking its status, so tests can also expect a refusal. Without
  // withToken the header is left out altogether, which is a different case from sending a wrong
  // token.
  HttpReply click(const Browser& b, const std::string& control, bool withToken = true) {
    const nlohmann::json event = {{"serial", b.serial}, {"control", control}, {"event", "click"}};
    std::map<std::string, std::string> headers;
    if (withToken) headers["X-CSRF-Token"] = b.csrf;
    return request(port_, "POST", "/event", b.cookie, event.dump(), headers);
  }

  static nlohmann::json json(const HttpReply& reply) { return nlohmann::json::parse(reply.body); }

  testing_support::TempDir home_;
  util::FixedClock clock_{util::DateTime(util::Date::fromYmd(2024, 3, 4), util::Time::fromHms(9, 0))};
  Shared shared_;
  std::mutex logMutex_;
  std::vector<std::string> log_;
  // Declared after the clock, Shared and the log, so it is destroyed before them. Session states
  // that end along with the host still count themselves out in shared_, and the callbacks still
  // point into this fixture.
  std::unique_ptr<web::Host> host_;
  int port_ = 0;
  std::size_t maxBodyBytes_ = 4096;
};

// With the real body limit, so a hostile event of a few hundred kilobytes gets through to parsing.
class WebHostRealBodyLimit : public WebHost {
 protected:
  WebHostRealBodyLimit() { maxBodyBytes_ = web::HostOptions{}.maxBodyBytes; }
};

TEST_F(WebHost, NewBrowserGetsSessionCookieAndKeepsItsSession) {
  const HttpReply first = request(port_, "GET", "/");
  EXPECT_EQ(first.status, 200);
  EXPECT_THAT(first.header("Content-Type"), HasSubstr("text/html"));
  EXPECT_THAT(first.setCookie, HasSubstr("HttpOnly"));
  EXPECT_THAT(first.setCookie, HasSubstr("SameSite=Strict"));
  EXPECT_THAT(first.setCookie, HasSubstr("path=/"));
  const std::string id = sessionCookie(first);
  EXPECT_EQ(id.size(), 32u);
  EXPECT_THAT(first.body, HasSubstr("<title>Host test</title>"));

  // Sends the cookie back as the same browser would. The single state made, checked below, shows
  // that this second GET found the session and didn't start another.
  const Browser b = open(id);
  EXPECT_EQ(b.cookie, id);
  EXPECT_EQ(json(click(b, "btnCount"))["updates"][0]["html"], "<span id=\"lblCount\" class=\"q-label\">1</span>");
  EXPECT_EQ(host_->sessionCount(), 1u);
  EXPECT_EQ(shared_.statesMade, 1);

  // An id the server does not know gets a new session, never someone else's.
  const HttpReply forged = request(port_, "GET", "/", "0123456789abcdef0123456789abcdef");
  EXPECT_NE(sessionCookie(forged), "");
  EXPECT_NE(sessionCookie(forged), id);
  EXPECT_EQ(host_->sessionCount(), 2u);
  for (const auto& line : log_) EXPECT_THAT(line, ::testing::Not(HasSubstr(id)));
}

TEST_F(WebHost, EventsNeedThePageTokenAndAKnownSession) {
  Browser b = open();
  EXPECT_EQ(click(b, "btnCount", false).status, 403);
  Browser wrong = b;
  // Has the length and the alphabet of a real token, so it is refused for its value and not for
  // its shape.
  wrong.csrf = std::string(32, 'a');
  EXPECT_EQ(click(wrong, "btnCount").status, 403);
  const HttpReply ok = click(b, "btnCount");
  EXPECT_EQ(ok.status, 200);
  EXPECT_EQ(json(ok)["updates"][0]["id"], "lblCount");  // the refused posts counted nothing
  EXPECT_THAT(json(ok)["updates"][0]["html"].get<std::string>(), HasSubstr(">1<"));

  // Token and serial are genuine here and only the cookie is unknown. The host answers with a
  // reload instruction, where a bad token gets a 403.
  Browser stranger = b;
  stranger.cookie = "ffffffffffffffffffffffffffffffff";
  EXPECT_EQ(json(click(stranger, "btnCount"))["reload"], true);
}

// Renewal must change cookie and token together while the session itself lives on. The count of 1
// at the end shows both: the state survived, and neither click with an old id or token was
// counted.
TEST_F(WebHost, RenewedIdentityRetiresTheOldIdAndToken) {
  const Browser before = open();
  const HttpReply renewed = click(before, "btnRenew");
  ASSERT_EQ(renewed.status, 200);
  Browser after = before;
  after.cookie = sessionCookie(renewed);
  // An event reply carries a token only when it has changed; the ordinary click further down must
  // have none.
  after.csrf = json(renewed).value("csrf", "");
  EXPECT_EQ(after.cookie.size(), 32u);
  EXPECT_NE(after.cookie, before.cookie);
  EXPECT_EQ(after.csrf.size(), 32u);
  EXPECT_NE(after.csrf, before.csrf);
  EXPECT_THAT(renewed.setCookie, HasSubstr("HttpOnly"));

  EXPECT_EQ(json(click(before, "btnCount"))["reload"], true);  // the old id finds nothing
  // The new cookie with the old token: knowing the current id isn't enough once the token has been
  // replaced.
  Browser oldToken = after;
  oldToken.csrf = before.csrf;
  EXPECT_EQ(click(oldToken, "btnCount").status, 403);
  const HttpReply counted = click(after, "btnCount");
  ASSERT_EQ(counted.status, 200);
  EXPECT_THAT(json(counted)["updates"][0]["html"].get<std::string>(), HasSubstr(">1<"));  // same session
  EXPECT_EQ(host_->sessionCount(), 1u);
  EXPECT_FALSE(json(counted).contains("csrf"));
  EXPECT_EQ(request(port_, "GET", "/", after.cookie).body.find(before.csrf), std::string::npos);
  for (const auto& line : log_) {
    EXPECT_THAT(line, ::testing::Not(HasSubstr(before.cookie)));
    EXPECT_THAT(line, ::testing::Not(HasSubstr(after.cookie)));
  }
}

TEST_F(WebHost, RefusesMalformedAndOversizedEvents) {
  const Browser b = open();
  const std::map<std::string, std::string> token = {{"X-CSRF-Token", b.csrf}};
  EXPECT_EQ(request(port_, "POST", "/event", b.cookie, "{not json", token).status, 400);
  // Valid JSON, but an array where an event must be an object, so parsing alone doesn't catch it.
  EXPECT_EQ(request(port_, "POST", "/event", b.cookie, "[1,2]", token).status, 400);
  // Twice the fixture's limit of 4096 bytes, hence 413 for the size and not 400 for the content.
  EXPECT_EQ(request(port_, "POST", "/event", b.cookie, std::string(8192, ' '), token).status, 413);
  EXPECT_EQ(request(port_, "GET", "/event", b.cookie).status, 405);
  EXPECT_EQ(request(port_, "PUT", "/", b.cookie, "x").status, 405);
  EXPECT_EQ(request(port_, "GET", "/nothing-here").status, 404);
  EXPECT_EQ(click(b, "btnCount").status, 200);  // the session is unharmed
}

// Anyone can read a cookie, a page token and a serial off the login page, so an event nested
// 150,000 levels deep must be refused, not copied until the stack runs out.
TEST_F(WebHostRealBodyLimit, RefusesDeeplyNestedEventsAndLivesOn) {
  const Browser b = open();
  const std::map<std::string, std::string> token = {{"X-CSRF-Token", b.csrf}};
  // Puts the event together as text, so the nested part reaches the host exactly as written.
  const auto eventWith = [&](const std::string& args) {
    return "{\"serial\":" + std::to_string(b.serial) + ",\"control\":\"btnCount\",\"event\":\"click\",\"args\":" +
           args + "}";
  };
  const int deep = 150000;
  // Arrays and objects are both tried. The first text is 300,000 bytes; the second takes 5 bytes
  // to open each level and 1 to close it, 900,001 in all. Under the 4096 byte limit both would be
  // refused for their size and never reach the nesting check.
  const std::vector<std::string> hostile{
      std::string(deep, '[') + std::string(deep, ']'),
      [&] {
        std::string text;
        for (int i = 0; i < deep; ++i) text += "{\"a\":";
        return text + "1" + std::string(deep, '}');
      }(),
  };
  for (const std::string& args : hostile) {
    const HttpReply reply = request(port_, "POST", "/event", b.cookie, eventWith(args), token);
    EXPECT_EQ(reply.status, 400);
  }
  // Brackets inside texts are not nesting, and ordinary nesting is served.
  EXPECT_EQ(request(port_, "POST", "/event", b.cookie, eventWith("{\"note\":\"\\\"" + std::string(200, '[') + "\"}"), token)
                .status,
            200);
  EXPECT_EQ(request(port_, "POST", "/event", b.cookie, eventWith("{\"a\":[[{\"b\":[1]}]]}"), token).status, 200);
  const HttpReply after = click(b, "btnCount");
  EXPECT_EQ(after.status, 200);
  EXPECT_THAT(after.body, HasSubstr("lblCount"));
}

// The click at minute 9 starts the idle time again: the sweep at minute 18 sees 9 idle minutes and
// ends nothing, the one at minute 20 sees 11 and ends the session.
TEST_F(WebHost, IdleSessionEndsAfterTheLimit) {
  const Browser b = open();
  clock_.advanceMillis(9 * 60'000);
  EXPECT_EQ(host_->sweepIdleSessions(), 0u);
  EXPECT_EQ(click(b, "btnCount").status, 200);  // a request restarts the idle time
  clock_.advanceMillis(9 * 60'000);
  EXPECT_EQ(host_->sweepIdleSessions(), 0u);
  clock_.advanceMillis(2 * 60'000);
  EXPECT_EQ(host_->sweepIdleSessions(), 1u);
  EXPECT_EQ(shared_.statesAlive, 0);  // its end code ran
  EXPECT_EQ(json(click(b, "btnCount"))["reload"], true);
  const HttpReply again = request(port_, "GET", "/", b.cookie);
  EXPECT_NE(sessionCookie(again), "");
  // The ended id isn't taken up again: the browser gets a new one even though it still sends the
  // old.
  EXPECT_NE(sessionCookie(again), b.cookie);
}

TEST_F(WebHost, NewSessionKnowsTheBrowsersEndedSessionAndLastUser) {
  const Browser b = open();
  const HttpReply remembered = click(b, "btnRemember");
  EXPECT_THAT(remembered.setCookie, HasSubstr("QUSER=Ann%20Lee%3B%20admin"));
  EXPECT_THAT(remembered.setCookie, HasSubstr("HttpOnly"));
  EXPECT_THAT(remembered.setCookie, HasSubstr("expires="));
  clock_.advanceMillis(11 * 60'000);
  EXPECT_EQ(host_->sweepIdleSessions(), 1u);
  const std::string userCookie = "QUSER=Ann%20Lee%3B%20admin";
  // Writes the Cookie header by hand, since the helper's cookie argument can carry only QSID. The
  // three requests arrive with an ended session and a user, with a user only, and with nothing;
  // with the first open() that makes four arrivals.
  request(port_, "GET", "/", "", "", {{"Cookie", "QSID=" + b.cookie + "; " + userCookie}});
  request(port_, "GET", "/", "", "", {{"Cookie", userCookie}});
  request(port_, "GET", "/");
  std::lock_guard lock(shared_.mutex);
  ASSERT_EQ(shared_.arrivals.size(), 4u);
  EXPECT_FALSE(shared_.arrivals[0].afterEndedSession);
  EXPECT_TRUE(shared_.arrivals[1].afterEndedSession);
  EXPECT_EQ(shared_.arrivals[1].lastUser, "Ann Lee; admin");
  EXPECT_FALSE(shared_.arrivals[2].afterEndedSession);  // a browser that held no session
  EXPECT_EQ(shared_.arrivals[2].lastUser, "Ann Lee; admin");
  EXPECT_FALSE(shared_.arrivals[3].afterEndedSession);
  EXPECT_EQ(shared_.arrivals[3].lastUser, "");
}

// No sweep is called, so the GET itself must notice that 11 minutes have passed. Two states made
// and one alive means that the old session was freed and not just passed over.
TEST_F(WebHost, BrowserBackAfterTheLimitFindsItsSessionEndedBeforeAnySweep) {
  const Browser b = open();
  clock_.advanceMillis(11 * 60'000);
  const HttpReply again = request(port_, "GET", "/", b.cookie);
  EXPECT_NE(sessionCookie(again), b.cookie);
  EXPECT_EQ(shared_.statesMade, 2);
  EXPECT_EQ(shared_.statesAlive, 1);
}

TEST_F(WebHost, OneRequestPerSessionAtATimeButSessionsInParallel) {
  const Browser b = open();
  std::vector<std::thread> threads;
  // All four threads send the same cookie. Their handlers must run one after the other, so
  // maxInside stays at 1; it is read after the joins, when no click is left running.
  for (int i = 0; i < 4; ++i) threads.emplace_back([&] { EXPECT_EQ(click(b, "btnSlow").status, 200); });
  for (auto& t : threads) t.join();
  EXPECT_EQ(shared_.maxInside, 1);

  const Browser first = open();
  const Browser second = open();
  HttpReply a, c;
  // Each handler waits for the other, so both succeed only if the host runs the two sessions at
  // once. Were they run in turn, the first would wait its 5 seconds and throw.
  std::thread ta([&] { a = click(first, "btnMeet"); });
  std::thread tc([&] { c = click(second, "btnMeet"); });
  ta.join();
  tc.join();
  EXPECT_FALSE(json(a).contains("alerts")) << a.body;
  EXPECT_FALSE(json(c).contains("alerts")) << c.body;
}

TEST_F(WebHost, EndSessionClosesAndFreesTheSession) {
  const Browser b = open();
  EXPECT_EQ(json(click(b, "btnBye"))["close"], "Goodbye!");
  EXPECT_EQ(host_->sessionCount(), 0u);
  EXPECT_EQ(shared_.statesAlive, 0);
}

TEST_F(WebHost, ServesFilesWithTypesAndCachingButNothingOutsideFiles) {
  const HttpReply gif = request(port_, "GET", "/Files/cal-add.gif");
  EXPECT_EQ(gif.status, 200);
  EXPECT_EQ(gif.body, "GIF89a-bytes");
  EXPECT_EQ(gif.header("Content-Type"), "image/gif");
  EXPECT_THAT(gif.header("Cache-Control"), HasSubstr("max-age="));
  // Sends the file's own Last-Modified back, as a browser with a cached copy does, and expects 304
  // in place of a full reply.
  const HttpReply cached = request(port_, "GET", "/Files/cal-add.gif", "", "", {{"If-Modified-Since", gif.header("Last-Modified")}});
  EXPECT_EQ(cached.status, 304);
  // Climbing out with plain dots, with encoded dots and with an encoded slash, then an absolute
  // path after a double slash. They get the same 404 as a file that doesn't exist.
  for (const char* path : {"/Files/../secret.txt", "/Files/%2e%2e/secret.txt", "/Files/..%2fsecret.txt",
                           "/Files//etc/passwd", "/Files/missing.gif"}) {
    const HttpReply refused = request(port_, "GET", path);
    EXPECT_EQ(refused.status, 404) << path;
    EXPECT_THAT(refused.body, ::testing::Not(HasSubstr("do not serve"))) << path;
  }
  const std::string script(web::runtimeScriptUrl());
  const HttpReply runtime = request(port_, "GET", script);
  EXPECT_EQ(runtime.status, 200);
  EXPECT_EQ(runtime.header("Content-Type"), "text/javascript; charset=utf-8");
  EXPECT_EQ(host_->sessionCount(), 0u);  // files make no sessions
}

// The address alone must not be enough: another session's cookie or no cookie gets 404, and so
// does the owner once its session has ended.
TEST_F(WebHost, PublishedFilesReachOnlyTheirSessionAndGoWithIt) {
  const Browser owner = open();
  const Browser other = open();
  const std::string url = json(click(owner, "btnPublish"))["open"][0]["url"];
  EXPECT_THAT(url, HasSubstr("/report.pdf"));
  const HttpReply mine = request(port_, "GET", url, owner.cookie);
  EXPECT_EQ(mine.status, 200);
  EXPECT_EQ(mine.body, "%PDF-1.4 test");
  EXPECT_EQ(mine.header("Content-Type"), "application/pdf");
  EXPECT_EQ(request(port_, "GET", url, other.cookie).status, 404);
  EXPECT_EQ(request(port_, "GET", url).status, 404);
  click(owner, "btnBye");
  EXPECT_EQ(request(port_, "GET", url, owner.cookie).status, 404);
}

TEST_F(WebHost, ChangePortEndsSessionsAndListensOnTheNewPort) {
  const Browser b = open();
  // Binding to port 0 finds a free number, and closing the probe gives it up so that the host can
  // bind it.
  Poco::Net::ServerSocket probe(0);  // a free port to move to
  const int target = probe.address().port();
  probe.close();
  EXPECT_EQ(host_->changePort(target), target);
  EXPECT_EQ(host_->port(), target);
  EXPECT_EQ(shared_.statesAlive, 0);
  const int oldPort = port_;
  // open and click send to port_, so it has to follow the host before the next click. The old
  // number is kept to show that nothing answers there any more.
  port_ = target;
  EXPECT_EQ(json(click(b, "btnCount"))["reload"], true);
  EXPECT_THROW(request(oldPort, "GET", "/"), std::exception);
  // The same port again works (its own listener was closed first).
  EXPECT_EQ(host_->changePort(target), target);
  EXPECT_EQ(open().csrf.size(), 32u);
}

TEST_F(WebHost, ChangePortToAPortInUseLeavesTheHostNotListening) {
  // Stays open until the test ends, so the port is in use throughout.
  Poco::Net::ServerSocket taken(0);
  const int busy = taken.address().port();
  // Gives the host a session to lose; without it, finding no state alive below would prove
  // nothing.
  open();
  try {
    host_->changePort(busy);
    FAIL() << "bound a port that is in use";
  } catch (const web::HostError& e) {
    EXPECT_THAT(e.what(), HasSubstr(std::to_string(busy)));
  }
  EXPECT_FALSE(host_->listening());
  EXPECT_EQ(shared_.statesAlive, 0);
  // Above 65535, the highest TCP port number. The host must still be able to listen again
  // afterwards, which the move to port 0 shows.
  EXPECT_THROW(host_->changePort(70000), web::HostError);
  const int free = host_->changePort(0);
  EXPECT_GT(free, 0);
  EXPECT_TRUE(host_->listening());
}

}  // namespace
