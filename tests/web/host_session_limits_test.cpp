// The host's session limits over real HTTP on a free port: the low limit for sessions nobody
// has signed in to, the total limit and its busy page, the absolute lifetime, ending the
// other sessions of one owner, and a failed session start that shows no internals.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "http_client.h"
#include "support/temp_dir.h"
#include "util/clock.h"
#include "web/controls.h"
#include "web/host.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using web_test::Browser;
using web_test::browserOf;
using web_test::HttpReply;
using web_test::request;
using web_test::sessionCookie;

// Lets a test hold one request inside its handler until it says go.
struct Gate {
  std::mutex mutex;
  std::condition_variable changed;
  bool inside = false;
  bool open = false;
};

class LimitsPage final : public web::Page {
 public:
  LimitsPage(web::Session& session, Gate& gate) : Page(session), gate_(gate) { setTitle("Limits test"); }

 private:
  Gate& gate_;
  web::Label& lblCount_ = add<web::Label>("lblCount", "0");
  web::Button& btnCount_ =
      add<web::Button>("btnCount", "Count").onClick([this] { lblCount_.setCaption(std::to_string(++count_)); });
  web::Button& btnAnn_ = add<web::Button>("btnAnn", "Ann").onClick([this] { session().markSignedIn("ann"); });
  web::Button& btnBob_ = add<web::Button>("btnBob", "Bob").onClick([this] { session().markSignedIn("bob"); });
  web::Button& btnOut_ = add<web::Button>("btnOut", "Out").onClick([this] { session().markSignedOut(); });
  web::Button& btnEndAnns_ = add<web::Button>("btnEndAnns", "End").onClick([this] {
    lblCount_.setCaption(std::to_string(session().endOtherSessionsOf("ann")));
  });
  web::Button& btnHold_ = add<web::Button>("btnHold", "Hold").onClick([this] {
    std::unique_lock lock(gate_.mutex);
    gate_.inside = true;
    gate_.changed.notify_all();
    gate_.changed.wait_for(lock, std::chrono::seconds(10), [this] { return gate_.open; });
  });
  int count_ = 0;
};

class HostSessionLimits : public ::testing::Test {
 protected:
  // Starts the host with these limits (idle 10 minutes, lifetime as given).
  void start(std::size_t total, std::size_t anonymous, std::chrono::milliseconds lifetime = std::chrono::hours(12),
             web::Session::StateFactory newState = {}) {
    web::HostOptions options;
    options.home = home_.path();
    options.clock = &clock_;
    options.sweepEvery = std::chrono::hours(1);  // tests sweep by hand
    options.maxSessions = total;
    options.maxAnonymousSessions = anonymous;
    options.sessionLifetime = lifetime;
    options.newSessionState = std::move(newState);
    options.showFirstPage = [this](web::Session& s) { s.show<LimitsPage>(gate_); };
    options.log = [this](const std::string& line) {
      std::lock_guard lock(logMutex_);
      log_ += line + "\n";
    };
    host_ = std::make_unique<web::Host>(options);
    port_ = host_->start(0);
  }

  // A new browser at the first page; a second apart from the one before, so that "idle the
  // longest" has one answer.
  Browser open(const std::string& cookie = "") {
    clock_.advanceMillis(1000);
    const HttpReply page = request(port_, "GET", "/", cookie);
    EXPECT_EQ(page.status, 200) << page.body;
    return browserOf(page, cookie);
  }
  nlohmann::json click(const Browser& b, const std::string& control) {
    const nlohmann::json event = {{"serial", b.serial}, {"control", control}, {"event", "click"}};
    const HttpReply reply = request(port_, "POST", "/event", b.cookie, event.dump(), {{"X-CSRF-Token", b.csrf}});
    EXPECT_EQ(reply.status, 200) << reply.body;
    return nlohmann::json::parse(reply.body);
  }
  // Whether the browser's session is still there (an event is answered, not met with a reload).
  bool alive(const Browser& b) { return !click(b, "btnCount").contains("reload"); }
  std::string log() {
    std::lock_guard lock(logMutex_);
    return log_;
  }

  testing_support::TempDir home_;
  util::FixedClock clock_{util::DateTime(util::Date::fromYmd(2024, 3, 4), util::Time::fromHms(9, 0))};
  Gate gate_;
  std::mutex logMutex_;
  std::string log_;
  std::unique_ptr<web::Host> host_;
  int port_ = 0;
};

TEST_F(HostSessionLimits, AtTheAnonymousLimitTheOldestIdleAnonymousSessionGivesWay) {
  start(10, 3);
  const Browser signedIn = open();
  click(signedIn, "btnAnn");
  const Browser first = open();
  const Browser second = open();
  const Browser third = open();
  clock_.advanceMillis(1000);
  EXPECT_TRUE(alive(first));  // now `second` has been idle the longest
  const Browser fourth = open();
  EXPECT_EQ(host_->sessionCount(), 4u);
  EXPECT_FALSE(alive(second));
  for (const Browser* b : {&signedIn, &first, &third, &fourth}) EXPECT_TRUE(alive(*b));
}

TEST_F(HostSessionLimits, ASessionServingARequestNeverGivesWayAndTheBusyPageHidesNothing) {
  start(10, 1);
  const Browser held = open();
  auto holding = std::async(std::launch::async, [&] { return click(held, "btnHold"); });
  {
    std::unique_lock lock(gate_.mutex);
    ASSERT_TRUE(gate_.changed.wait_for(lock, std::chrono::seconds(5), [this] { return gate_.inside; }));
  }
  const HttpReply refused = request(port_, "GET", "/");
  EXPECT_EQ(refused.status, 503);
  EXPECT_THAT(refused.body, HasSubstr("<p role=\"status\">The server is busy; please try again in a moment.</p>"));
  EXPECT_THAT(refused.body, HasSubstr("<a href=\"/\""));  // a way to try again
  EXPECT_EQ(refused.header("Retry-After"), "5");
  EXPECT_EQ(sessionCookie(refused), "");
  {
    std::lock_guard lock(gate_.mutex);
    gate_.open = true;
  }
  gate_.changed.notify_all();
  EXPECT_FALSE(holding.get().contains("reload"));
  open();  // idle now, so it gives way
  EXPECT_FALSE(alive(held));
}

TEST_F(HostSessionLimits, PastTheTotalLimitWithOnlySignedInSessionsNewBrowsersAreTurnedAway) {
  start(3, 2);
  const Browser ann = open();
  click(ann, "btnAnn");
  const Browser bob = open();
  click(bob, "btnBob");
  const Browser waiting = open();
  const Browser next = open();  // the total is reached: the anonymous one gives way
  EXPECT_FALSE(alive(waiting));
  click(next, "btnAnn");
  EXPECT_EQ(request(port_, "GET", "/").status, 503);
  // A logout makes a session anonymous again, so it may give way.
  click(bob, "btnOut");
  open();
  EXPECT_FALSE(alive(bob));
  EXPECT_TRUE(alive(ann));
  EXPECT_TRUE(alive(next));
}

TEST_F(HostSessionLimits, ASessionEndsAfterItsLifetimeHoweverBusy) {
  start(10, 10, std::chrono::hours(1));
  const Browser swept = open();
  const Browser found = open();
  for (int i = 0; i < 6; ++i) {
    clock_.advanceMillis(9 * 60'000);  // within the idle limit each time
    EXPECT_TRUE(alive(swept));
    EXPECT_TRUE(alive(found));
  }
  clock_.advanceMillis(7 * 60'000);  // 61 minutes after both started
  EXPECT_FALSE(alive(found));        // found past its lifetime before any sweep
  EXPECT_EQ(host_->sweepIdleSessions(), 1u);
  EXPECT_FALSE(alive(swept));
  EXPECT_THAT(log(), HasSubstr("session ended: lifetime"));
  EXPECT_EQ(host_->sessionCount(), 0u);
}

TEST_F(HostSessionLimits, EndingAnOwnersOtherSessionsSparesTheAskingOneAndOtherOwners) {
  start(10, 10);
  const Browser asking = open();
  const Browser annElsewhere = open();
  const Browser bob = open();
  const Browser anonymous = open();
  click(asking, "btnAnn");
  click(annElsewhere, "btnAnn");
  click(bob, "btnBob");
  const nlohmann::json answer = click(asking, "btnEndAnns");
  EXPECT_THAT(answer.dump(), HasSubstr(">1<"));  // one session ended
  EXPECT_FALSE(alive(annElsewhere));
  for (const Browser* b : {&asking, &bob, &anonymous}) EXPECT_TRUE(alive(*b));
  // Its browser starts afresh and is told its session ended: the cookie it holds names one.
  const HttpReply again = request(port_, "GET", "/", annElsewhere.cookie);
  EXPECT_EQ(again.status, 200);
  EXPECT_NE(sessionCookie(again), annElsewhere.cookie);
}

TEST_F(HostSessionLimits, AFailedSessionStartIsLoggedButItsDetailNeverShown) {
  start(10, 10, std::chrono::hours(12), [](web::Session&) -> std::unique_ptr<web::SessionState> {
    throw std::runtime_error("could not open /srv/home/Data/PL.sqlite: SELECT LoginID FROM Security failed");
  });
  const HttpReply reply = request(port_, "GET", "/");
  EXPECT_EQ(reply.status, 503);
  EXPECT_THAT(reply.body, Not(HasSubstr("/srv")));
  EXPECT_THAT(reply.body, Not(HasSubstr("SELECT")));
  EXPECT_THAT(reply.body, HasSubstr("please try again in a moment"));
  EXPECT_THAT(log(), HasSubstr("could not open /srv/home/Data/PL.sqlite"));
}

}  // namespace
