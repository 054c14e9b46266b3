// ServerHost: start-up log and port, port changes and their failures, idle sessions, browser.
#include "server/server_host.h"

#include <gtest/gtest.h>

#include <Poco/Net/ServerSocket.h>
#include <Poco/Net/SocketAddress.h>

#include <future>

#include "server/browser.h"
#include "server/port_settings.h"
#include "server/server_test_support.h"
#include "support/temp_dir.h"
#include "util/clock.h"

namespace server {
namespace {

using server_testing::BlankPage;
using server_testing::getStatus;
using server_testing::MemoryLogSink;

// Starts real ServerHost objects on local ports and checks them from outside, by GET requests, and
// from inside, by their settings, log and session count. options() gives each test the same
// set-up, tied to the fixture's temporary home, memory log and hand-moved clock. A GET to a
// listening host opens a session, so the order of requests and session counts matters throughout.
// The plain tests at the side cover the helpers for the port file, the port text and the browser,
// which need no host.
class ServerHostTest : public ::testing::Test {
 protected:
  // A port given here stands for the command line's, and nullopt leaves the choice to port.ini or
  // the default. The default of 0 lets the system pick a free port, so tests do not collide.
  ServerHostOptions options(std::optional<int> port = 0) {
    ServerHostOptions result;
    result.home = home_.path();
    result.port = port;
    result.showFirstPage = [](web::Session& session) { session.show<BlankPage>(); };
    result.log = log_;
    // The host gets a pointer to the fixture's clock. That holds because each host is a local of
    // its test and is gone before the fixture.
    result.clock = &clock_;
    result.logRequests = false;
    return result;
  }

  testing_support::TempDir home_;
  std::shared_ptr<MemoryLogSink> log_ = std::make_shared<MemoryLogSink>();
  // Time stands at 09:00 until a test moves it, so no session grows idle by itself.
  util::FixedClock clock_{util::DateTime(util::Date::fromYmd(2024, 3, 4), util::Time::fromHms(9, 0))};
};

TEST_F(ServerHostTest, StartLogsTheThreeLinesWithTheBoundPort) {
  ServerHost host(options(0));
  // The request was for port 0, so the real number is known only from what start() returns, and
  // the settings must then show that number too.
  const int port = host.start();
  EXPECT_GT(port, 0);
  EXPECT_EQ(host.controller().Port, port);
  const std::vector<std::string> expected{"Server started", "Listening on port: " + std::to_string(port), ""};
  const std::vector<std::string> lines = log_->lines();
  ASSERT_GE(lines.size(), 3u);
  // Only the last three lines are compared, so lines logged earlier do not matter. The empty third
  // line is part of what is expected.
  EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()), expected);
  EXPECT_EQ(getStatus(port), 200);
}

TEST_F(ServerHostTest, ControllerSettings) {
  // With no port given and no port.ini in the new home, the default of 8888 applies. The host is
  // never started, so that port need not be free.
  ServerHost host(options(std::nullopt));
  EXPECT_EQ(host.controller().Port, 8888);
  EXPECT_EQ(host.controller().SessionTimeout, std::chrono::minutes(10));
  EXPECT_EQ(host.controller().ThreadPoolSize, 32);
  EXPECT_EQ(host.controller().AppName, "QuorvalSite");
  EXPECT_EQ(host.controller().DatabaseFolder, home_.path() / "Data");
}

TEST_F(ServerHostTest, PortFileGivesThePortAndTheCommandLineWins) {
  home_.write("port.ini", "[PORTS]\r\nPort=9123\r\n");
  // These temporary hosts are not started either: the port is already settled by the constructor.
  // With 9123 in the file and 7001 given, 7001 wins.
  EXPECT_EQ(ServerHost(options(std::nullopt)).controller().Port, 9123);
  EXPECT_EQ(ServerHost(options(7001)).controller().Port, 7001);
}

TEST_F(ServerHostTest, PortFileWithoutPortKeyListensOnAFreePort) {
  home_.write("port.ini", "[PORTS]\r\nOther=1\r\n");
  ServerHost host(options(std::nullopt));
  // A port.ini without the key gives 0, a free port, whereas a home without the file gives 8888.
  EXPECT_EQ(host.controller().Port, 0);
  const int port = host.start();
  EXPECT_GT(port, 0);
  EXPECT_TRUE(log_->contains("Listening on port: " + std::to_string(port)));
}

TEST(PortFile, Readings) {
  testing_support::TempDir home;
  // No file gives nullopt and a file without the key gives 0, so a caller can tell the two apart.
  EXPECT_EQ(readPortFile(home.path()), std::nullopt);
  home.write("port.ini", "; no section\r\n");
  EXPECT_EQ(readPortFile(home.path()), 0);
  // Section and key are found whatever their case, and blanks around the equals sign are dropped.
  home.write("port.ini", "[ports]\r\nport = 8081\r\n");
  EXPECT_EQ(readPortFile(home.path()), 8081);
  home.write("port.ini", "[PORTS]\r\nPort=eighty\r\n");
  EXPECT_THROW(readPortFile(home.path()), PortTextError);
}

TEST(PortText, Conversions) {
  struct Case {
    std::string text;
    std::optional<int> port;
  };
  // Conversion checks that the text is an integer, not that it is a usable port: -1 and 70000 pass
  // here and would fail at binding. A leading zero stays decimal, so "08080" is 8080. Blanks,
  // hexadecimal and 99999999999, which is too large for an int, are refused. An empty port in a
  // row means the text must throw.
  const std::vector<Case> cases{{"8080", 8080}, {"08080", 8080}, {"0", 0},        {"+81", 81},
                                {"-1", -1},     {"70000", 70000}, {"abc", {}},     {"", {}},
                                {" 80", {}},    {"80 ", {}},      {"8o", {}},      {"+-1", {}},
                                {"0x50", {}},   {"99999999999", {}}};
  for (const Case& c : cases) {
    if (c.port) {
      EXPECT_EQ(portFromText(c.text), *c.port) << c.text;
    } else {
      EXPECT_THROW(portFromText(c.text), PortTextError) << c.text;
    }
  }
  // The table above already proves that "abc" throws, so this part looks at the wording alone.
  try {
    portFromText("abc");
  } catch (const PortTextError& e) {
    EXPECT_STREQ(e.what(), "'abc' is not a valid integer value");
  }
}

TEST_F(ServerHostTest, PortChangeEndsSessionsAndLogsTheTextAsTyped) {
  ServerHost host(options(0));
  const int before = host.start();
  ASSERT_EQ(getStatus(before), 200);
  // The one GET before this opened the one session that the port change has to end.
  ASSERT_EQ(host.sessionCount(), 1u);
  const int next = server_testing::freePort();
  // The leading zero makes the text differ from the number: for port 9123 the typed text is
  // "09123", the host listens on 9123 and the log shows "09123".
  const std::string typed = "0" + std::to_string(next);
  host.changePort(typed);
  EXPECT_EQ(host.port(), next);
  EXPECT_EQ(host.controller().Port, next);
  EXPECT_EQ(host.sessionCount(), 0u);
  EXPECT_EQ(log_->lines().back(), "Port changed to: " + typed);
  // The requests come after the session count, because a GET on the new port opens a session
  // again. A status of 0 from the old port means nobody answers there.
  EXPECT_EQ(getStatus(next), 200);
  EXPECT_EQ(getStatus(before), 0);
}

TEST_F(ServerHostTest, PortTextThatIsNoIntegerChangesNothing) {
  ServerHost host(options(0));
  const int port = host.start();
  ASSERT_EQ(getStatus(port), 200);
  const std::size_t logged = log_->lines().size();
  for (const std::string text : {"abc", ""}) {
    // The text is converted before the listener is touched, so a conversion error leaves the port
    // and the session as they were. A refused change writes no log line of its own either, which
    // the count after the loop shows.
    EXPECT_THROW(host.changePort(text), PortTextError) << text;
    EXPECT_EQ(host.port(), port);
    EXPECT_EQ(host.sessionCount(), 1u);
  }
  EXPECT_EQ(log_->lines().size(), logged);
}

TEST_F(ServerHostTest, PortThatCannotBeBoundLeavesTheServerNotListening) {
  ServerHost host(options(0));
  const int port = host.start();
  ASSERT_EQ(getStatus(port), 200);
  // This socket is bound and stays open to the end of the test, so its port cannot be bound by the
  // host.
  Poco::Net::ServerSocket taken(Poco::Net::SocketAddress("0.0.0.0", 0));
  const std::string takenText = std::to_string(taken.address().port());
  // Both texts are integers, so they get past the conversion and fail at binding, one because the
  // port is in use and one because 70000 is above 65535. That is why HostError is expected and not
  // PortTextError. By then the old listener and its sessions are gone, and the second text is
  // tried on a host that no longer listens.
  for (const std::string& text : {takenText, std::string("70000")}) {
    EXPECT_THROW(host.changePort(text), web::HostError) << text;
    EXPECT_FALSE(host.listening());
    EXPECT_EQ(host.sessionCount(), 0u);
    EXPECT_FALSE(log_->contains("Port changed to: " + text));
  }
  EXPECT_EQ(getStatus(port), 0);
  // A failed change is not final: the same call with a usable port makes the host listen again.
  host.changePort("0");
  EXPECT_TRUE(host.listening());
  EXPECT_EQ(getStatus(*host.port()), 200);
}

TEST_F(ServerHostTest, PortChangeToTheSamePortEndsSessionsAndListensAgain) {
  ServerHost host(options(0));
  const int port = host.start();
  ASSERT_EQ(getStatus(port), 200);
  // The old listener has to be closed before the new one is bound, or the port would be found in
  // use. The same number is therefore a full restart of the listener and not a change that is
  // skipped.
  host.changePort(std::to_string(port));
  EXPECT_EQ(host.port(), port);
  EXPECT_EQ(host.sessionCount(), 0u);
  EXPECT_EQ(getStatus(port), 200);
}

TEST_F(ServerHostTest, SessionEndsAfterTenIdleMinutes) {
  ServerHost host(options(0));
  const int port = host.start();
  ASSERT_EQ(getStatus(port), 200);
  // The session was last used at 09:00. At 09:09 it has been idle for 9 minutes and stays; at
  // 09:11 it has been idle for 11, past the limit of 10, and goes. The sweep is called by hand and
  // returns how many sessions it ended.
  clock_.advanceMillis(9 * 60 * 1000);
  EXPECT_EQ(host.webHost().sweepIdleSessions(), 0u);
  EXPECT_EQ(host.sessionCount(), 1u);
  clock_.advanceMillis(2 * 60 * 1000);
  EXPECT_EQ(host.webHost().sweepIdleSessions(), 1u);
  EXPECT_EQ(host.sessionCount(), 0u);
}

TEST_F(ServerHostTest, StopEndsSessionsAndClosesTheListener) {
  ServerHost host(options(0));
  const int port = host.start();
  ASSERT_EQ(getStatus(port), 200);
  host.stop();
  EXPECT_FALSE(host.listening());
  EXPECT_EQ(host.sessionCount(), 0u);
  EXPECT_EQ(getStatus(port), 0);
  // Stopping a host that is already stopped must do no harm.
  host.stop();
}

TEST_F(ServerHostTest, LaunchBrowserOpensTheStartPageOfTheBoundPort) {
  ServerHostOptions opts = options(0);
  // Declared before the host because the opener below keeps a reference to it.
  std::vector<std::string> opened;
  opts.openUrl = [&](const std::string& url, std::function<void(const std::string&)>) { opened.push_back(url); };
  ServerHost host(std::move(opts));
  EXPECT_THROW(host.launchBrowser(), BrowserLaunchError);  // not listening yet
  const int port = host.start();
  host.launchBrowser();
  EXPECT_EQ(opened, std::vector<std::string>{"http://127.0.0.1:" + std::to_string(port) + "/"});
}

TEST(Browser, StartUrlHasNoPortPartForPort80) {
  // The port is left out only when it is the default of the scheme in use: 80 for http and 443 for
  // https. Port 80 under https therefore stays in the address.
  EXPECT_EQ(startUrl(80), "http://127.0.0.1/");
  EXPECT_EQ(startUrl(8888), "http://127.0.0.1:8888/");
  EXPECT_EQ(startUrl(443, true), "https://127.0.0.1/");
  EXPECT_EQ(startUrl(80, true), "https://127.0.0.1:80/");
  EXPECT_EQ(startUrl(8443, true), "https://127.0.0.1:8443/");
}

TEST(Browser, OpenerThatCannotStartIsReported) {
  try {
    // A program that cannot be started is reported at once by an exception, so an empty callback
    // is enough here. The message carries the system's text and number for a file that does not
    // exist.
    launchProgram("quorval-no-such-opener", "http://127.0.0.1/", {});
    FAIL() << "expected BrowserLaunchError";
  } catch (const BrowserLaunchError& e) {
    EXPECT_NE(std::string(e.what()).find("No such file or directory (error 2)"), std::string::npos) << e.what();
  }
}

TEST(Browser, OpenerThatFailsIsReportedLater) {
  std::promise<std::string> reported;
  // The program "false" starts well and then ends with code 1, so there is nothing to throw at the
  // call. The failure arrives later through the callback, with the address and the exit code in
  // its text.
  launchProgram("false", "http://127.0.0.1:81/", [&](const std::string& message) { reported.set_value(message); });
  auto future = reported.get_future();
  // The wait has a limit, so a callback that never comes fails the test and does not hang it.
  ASSERT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(future.get(), "Could not launch the browser at http://127.0.0.1:81/: false ended with code 1");
}

}  // namespace
}  // namespace server
