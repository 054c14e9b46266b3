// The host against clients that hold connections without using them, and against requests for
// another host name: real sockets on a free port, the "other" client at 127.0.0.2.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/socket.h>

#include <Poco/Net/DNS.h>
#include <Poco/Net/NetException.h>
#include <Poco/Net/NetworkInterface.h>
#include <Poco/Net/SocketAddress.h>
#include <Poco/Net/StreamSocket.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <regex>
#include <thread>
#include <vector>

#include "support/temp_dir.h"
#include "web/controls.h"
#include "web/host.h"

namespace {

using namespace std::chrono_literals;
using Poco::Net::StreamSocket;

constexpr std::size_t kBigFileBytes = 8u << 20;

class ReportPage final : public web::Page {
 public:
  ReportPage(web::Session& session, std::filesystem::path report) : Page(session), report_(std::move(report)) {
    setTitle("Clients");
  }

 private:
  std::filesystem::path report_;
  web::Button& btnReport_ = add<web::Button>("btnReport", "Report").onClick([this] {
    openWindow(session().publishFile(report_, "application/pdf"));
  });
};

// A client socket whose own address is `from` (any 127.x.y.z address is this machine).
StreamSocket connectFrom(const std::string& from, int port, int receiveBuffer = 0) {
  StreamSocket socket(Poco::Net::SocketAddress::IPv4);
  if (receiveBuffer > 0) socket.setReceiveBufferSize(receiveBuffer);
  socket.impl()->bind(Poco::Net::SocketAddress(from, 0), false);
  socket.connect(Poco::Net::SocketAddress("127.0.0.1", static_cast<Poco::UInt16>(port)), Poco::Timespan(2, 0));
  socket.setReceiveTimeout(Poco::Timespan(5, 0));
  return socket;
}

void sendAll(StreamSocket& socket, const std::string& text) {
  std::size_t sent = 0;
  while (sent < text.size()) {
    sent += static_cast<std::size_t>(
        socket.sendBytes(text.data() + sent, static_cast<int>(text.size() - sent), MSG_NOSIGNAL));
  }
}

// Everything the server sends until it closes the connection (or 5 s pass without a byte).
std::string readToEnd(StreamSocket& socket) {
  std::string text;
  char buffer[65536];
  try {
    while (const int n = socket.receiveBytes(buffer, sizeof buffer)) text.append(buffer, static_cast<std::size_t>(n));
  } catch (const Poco::Exception&) {
    // A reset or a timeout ends what this client receives.
  }
  return text;
}

int statusOf(const std::string& response) {
  std::smatch m;
  return std::regex_search(response, m, std::regex("^HTTP/1\\.[01] ([0-9]{3})")) ? std::stoi(m[1]) : 0;
}

// True once the server has closed (or reset) the connection; false while it is open.
bool closedByServer(StreamSocket& socket) {
  try {
    if (!socket.poll(Poco::Timespan(0), Poco::Net::Socket::SELECT_READ)) return false;
    char byte;
    return socket.receiveBytes(&byte, 1) == 0;
  } catch (const Poco::Exception&) {
    return true;
  }
}

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds within) {
  const auto until = std::chrono::steady_clock::now() + within;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

class HostClients : public ::testing::Test {
 protected:
  HostClients() {
    home_.write("Files/cal-add.gif", "GIF89a-bytes");
    options_.home = home_.path();
    options_.logRequests = false;
    options_.showFirstPage = [this](web::Session& s) { s.show<ReportPage>(home_ / "report.pdf"); };
    options_.log = [this](const std::string& line) {
      std::lock_guard lock(logMutex_);
      log_.push_back(line);
    };
    // A small server, so that a few dozen sockets stand for hundreds.
    options_.maxConnections = 8;
    options_.maxQueuedConnections = 8;
    options_.maxConnectionsPerAddress = 4;
  }

  void start() {
    host_ = std::make_unique<web::Host>(options_);
    port_ = host_->start(0);
  }

  // One request from `from` over its own connection; the whole response.
  std::string fetch(const std::string& from, const std::string& head) {
    StreamSocket socket = connectFrom(from, port_);
    sendAll(socket, head);
    return readToEnd(socket);
  }

  std::string get(const std::string& path, const std::string& cookie = "") {
    return fetch("127.0.0.1", "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) +
                                  "\r\nConnection: close\r\n" +
                                  (cookie.empty() ? "" : "Cookie: QSID=" + cookie + "\r\n") + "\r\n");
  }

  bool logged(const std::string& part) {
    std::lock_guard lock(logMutex_);
    for (const std::string& line : log_) {
      if (line.find(part) != std::string::npos) return true;
    }
    return false;
  }

  testing_support::TempDir home_;
  web::HostOptions options_;
  std::mutex logMutex_;
  std::vector<std::string> log_;
  std::unique_ptr<web::Host> host_;
  int port_ = 0;
};

TEST_F(HostClients, SlowClientsFromOneAddressLeaveOthersServed) {
  start();
  // Twenty connections that never finish their request head: more than the server's threads
  // and queue together.
  std::vector<StreamSocket> slow;
  for (int i = 0; i < 20; ++i) {
    slow.push_back(connectFrom("127.0.0.2", port_));
    sendAll(slow.back(), "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n");
  }
  // Those beyond the address's share are closed as they arrive.
  waitFor([&] { return std::count_if(slow.begin(), slow.end(), closedByServer) >= 16; }, 2s);
  const std::string answer = get("/Files/cal-add.gif");
  EXPECT_EQ(statusOf(answer), 200) << answer;
  EXPECT_TRUE(logged("refusing connections from 127.0.0.2"));
}

TEST_F(HostClients, ARequestThatDoesNotArriveInTimeIsCutOff) {
  options_.requestTimeout = 1s;
  options_.keepAlive = 1s;
  start();
  struct Case {
    const char* what;
    std::string start;    // sent at once
    std::string trickle;  // then this every 100 ms: each byte keeps a socket's own timeout away
  };
  const Case cases[] = {
      {"nothing sent", "", ""},
      {"head sent a byte at a time", "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ", "a"},
      {"event body sent a byte at a time",
       "POST /event HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: 2000\r\n\r\n[",
       " "},
      {"second request after a first one",
       "GET /Files/cal-add.gif HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\nGET /Files/cal-add.gif HTTP/1.1\r\nX-Slow: ", "a"},
  };
  for (const Case& c : cases) {
    StreamSocket socket = connectFrom("127.0.0.2", port_);
    sendAll(socket, c.start);
    bool closed = false;
    const auto until = std::chrono::steady_clock::now() + 8s;
    while (!closed && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(100ms);
      try {
        sendAll(socket, c.trickle);
      } catch (const Poco::Exception&) {
        closed = true;
      }
      // The first request of the last case is answered: read past its answer.
      char buffer[4096];
      try {
        while (socket.poll(Poco::Timespan(0), Poco::Net::Socket::SELECT_READ)) {
          if (socket.receiveBytes(buffer, sizeof buffer) == 0) {
            closed = true;
            break;
          }
        }
      } catch (const Poco::Exception&) {
        closed = true;
      }
    }
    EXPECT_TRUE(closed) << c.what;
  }
  EXPECT_EQ(statusOf(get("/Files/cal-add.gif")), 200);
}

TEST_F(HostClients, AClientThatStopsReadingAReportHoldsNoWorkSlot) {
  options_.maxConcurrentRequests = 1;  // the stalled download would hold the only one
  options_.sendTimeout = 1s;
  options_.keepAlive = 1s;
  options_.logRequests = true;
  start();
  home_.write("report.pdf", "%PDF-1.4\n" + std::string(kBigFileBytes, 'x'));
  const std::string page = get("/");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(page, m, std::regex("QSID=([0-9a-f]+)")));
  const std::string cookie = m[1];
  ASSERT_TRUE(std::regex_search(page, m, std::regex("name=\"csrf-token\" content=\"([0-9a-f]+)\"")));
  const std::string csrf = m[1];
  ASSERT_TRUE(std::regex_search(page, m, std::regex("data-serial=\"([0-9]+)\"")));
  const std::string event = "{\"serial\":" + std::string(m[1]) + ",\"control\":\"btnReport\",\"event\":\"click\"}";
  const std::string opened =
      fetch("127.0.0.1", "POST /event HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nCookie: QSID=" + cookie +
                             "\r\nX-CSRF-Token: " + csrf + "\r\nContent-Type: application/json\r\nContent-Length: " +
                             std::to_string(event.size()) + "\r\n\r\n" + event);
  ASSERT_TRUE(std::regex_search(opened, m, std::regex("(/session-files/[^\"]+)"))) << opened;

  // The download starts, then its reader stops reading (a small receive buffer fills at once).
  StreamSocket stalled = connectFrom("127.0.0.2", port_, 4096);
  sendAll(stalled, "GET " + std::string(m[1]) + " HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: QSID=" + cookie + "\r\n\r\n");
  char first[16];
  ASSERT_GT(stalled.receiveBytes(first, sizeof first), 0);

  // The page needs the work slot: it is answered while the download is stuck.
  EXPECT_EQ(statusOf(get("/", cookie)), 200);
  // And the stuck download ends at the send time limit instead of holding its thread: its
  // request is done (and logged) while its reader still has read next to nothing.
  EXPECT_TRUE(waitFor([&] { return logged("GET /session-files/..."); }, 5s));
  EXPECT_LT(readToEnd(stalled).size(), kBigFileBytes);
}

TEST_F(HostClients, OnlyTheServersOwnHostNamesAreAnswered) {
  options_.allowedHosts = {"booking.example.org"};
  start();
  const std::string port = std::to_string(port_);
  struct Case {
    std::string host;  // the Host header's value; "-" for none
    int status;
    const char* version = "HTTP/1.1";
  };
  std::vector<Case> cases = {
      {"127.0.0.1:" + port, 200},
      {"127.0.0.1", 200},
      {"localhost", 200},
      {"LocalHost.:" + port, 200},
      {"[::1]:" + port, 200},
      {Poco::Net::DNS::hostName(), 200},
      {"booking.example.org", 200},
      {"Booking.Example.ORG:443", 200},
      {"evil.example", 421},
      {"evil.example:" + port, 421},
      {"localhost.evil.example", 421},
      {"127.0.0.1.evil.example", 421},
      {"booking.example.org.evil.example", 421},
      {"localhost:http", 421},
      {"[::1", 421},
      {"::1", 421},
      {"", 421},
      {"-", 400},
      {"-", 200, "HTTP/1.0"},
  };
  for (const auto& interface : Poco::Net::NetworkInterface::list(true, false)) {
    const Poco::Net::IPAddress& address = interface.address();
    if (address.family() != Poco::Net::IPAddress::IPv4 || address.isLoopback()) continue;
    cases.push_back({address.toString() + ":" + port, 200});
    break;
  }
  for (const Case& c : cases) {
    const std::string head = std::string("GET /Files/cal-add.gif ") + c.version + "\r\n" +
                             (c.host == "-" ? "" : "Host: " + c.host + "\r\n") + "Connection: close\r\n\r\n";
    const std::string answer = fetch("127.0.0.1", head);
    EXPECT_EQ(statusOf(answer), c.status) << c.host << " " << c.version;
    if (c.status == 421) {
      EXPECT_THAT(answer, ::testing::HasSubstr("This server does not answer to that host name."));
    }
  }
  // A refused request reaches no page: it makes no session.
  EXPECT_EQ(statusOf(fetch("127.0.0.1", "GET / HTTP/1.1\r\nHost: evil.example\r\nConnection: close\r\n\r\n")), 421);
  EXPECT_EQ(host_->sessionCount(), 0u);
}

TEST_F(HostClients, AnyHostNameWhenTheSettingsSaySo) {
  options_.allowedHosts = {"*"};
  start();
  EXPECT_EQ(statusOf(fetch("127.0.0.1",
                           "GET /Files/cal-add.gif HTTP/1.1\r\nHost: evil.example\r\nConnection: close\r\n\r\n")),
            200);
}

}  // namespace
