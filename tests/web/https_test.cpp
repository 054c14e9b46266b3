// HTTPS served by the host itself over a real TLS connection, and requests forwarded by reverse
// proxies: the cookies' Secure flag, Strict-Transport-Security, and the client address logged.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <Poco/Crypto/X509Certificate.h>
#include <Poco/Net/HTTPRequest.h>
#include <Poco/Net/HTTPResponse.h>
#include <Poco/Net/HTTPSClientSession.h>
#include <Poco/Net/NameValueCollection.h>
#include <Poco/StreamCopier.h>
#include <Poco/Timestamp.h>

#include <mutex>
#include <regex>
#include <sstream>

#include "http_client.h"
#include "support/temp_dir.h"
#include "web/controls.h"
#include "web/host.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using web_test::HttpReply;

class TlsPage final : public web::Page {
 public:
  explicit TlsPage(web::Session& session) : Page(session) { setTitle("Over TLS"); }

 private:
  web::Button& btnRemember_ =
      add<web::Button>("btnRemember", "Remember").onClick([this] { session().rememberUser("Ann Lee"); });
};

// Starts a host on a free port and keeps its log.
struct RunningHost {
  explicit RunningHost(const testing_support::TempDir& home, std::optional<web::TlsFiles> tls = std::nullopt,
                       const std::string& trustedProxies = "") {
    web::HostOptions options;
    options.home = home.path();
    options.sweepEvery = std::chrono::hours(1);
    options.showFirstPage = [](web::Session& s) { s.show<TlsPage>(); };
    options.log = [this](const std::string& line) {
      std::lock_guard lock(mutex);
      log.push_back(line);
    };
    options.tls = std::move(tls);
    options.trustedProxies = web::TrustedProxies::parse(trustedProxies);
    host = std::make_unique<web::Host>(std::move(options));
    port = host->start(0);
  }
  // The request log line of the last request ("ADDRESS METHOD PATH STATUS").
  std::string lastRequestLine() {
    std::lock_guard lock(mutex);
    for (auto line = log.rbegin(); line != log.rend(); ++line) {
      if (line->find(" /") != std::string::npos) return *line;
    }
    return "";
  }
  std::mutex mutex;
  std::vector<std::string> log;
  std::unique_ptr<web::Host> host;
  int port = 0;
};

// One request over TLS to 127.0.0.1:port, trusting only `certificate` (the chain is verified).
HttpReply httpsRequest(int port, const std::filesystem::path& certificate, const std::string& method,
                       const std::string& path, const std::map<std::string, std::string>& headers = {},
                       const std::string& body = "") {
  Poco::Net::Context::Params params;
  params.caLocation = certificate.string();
  params.verificationMode = Poco::Net::Context::VERIFY_RELAXED;
  params.loadDefaultCAs = false;
  Poco::Net::Context::Ptr context = new Poco::Net::Context(Poco::Net::Context::TLS_CLIENT_USE, params);
  Poco::Net::HTTPSClientSession session("127.0.0.1", static_cast<Poco::UInt16>(port), context);
  session.setTimeout(Poco::Timespan(10, 0));
  Poco::Net::HTTPRequest request(method, path, Poco::Net::HTTPMessage::HTTP_1_1);
  for (const auto& [name, value] : headers) request.set(name, value);
  if (method == "POST") {
    request.setContentLength(static_cast<std::streamsize>(body.size()));
    request.setContentType("application/json");
  }
  session.sendRequest(request) << body;
  Poco::Net::HTTPResponse response;
  std::istream& in = session.receiveResponse(response);
  HttpReply reply;
  reply.status = response.getStatus();
  std::ostringstream text;
  Poco::StreamCopier::copyStream(in, text);
  reply.body = text.str();
  for (const auto& [name, value] : response) {
    reply.headers[name] = value;
    if (name == "Set-Cookie") reply.setCookie = value;
  }
  return reply;
}

class TlsHost : public ::testing::Test {
 protected:
  static web::TlsFiles madePair(const testing_support::TempDir& dir, const std::string& name) {
    web::TlsFiles files{dir / ("Data/" + name + "-certificate.pem"), dir / ("Data/" + name + "-key.pem")};
    web::makeSelfSignedCertificate(files, "booking.example.test");
    return files;
  }

  testing_support::TempDir home_;
  web::TlsFiles files_ = madePair(home_, "https");
};

TEST_F(TlsHost, MadeCertificateNamesThisHostAndKeepsItsKeyPrivate) {
  struct stat key {};
  ASSERT_EQ(::stat(files_.key.c_str(), &key), 0);
  EXPECT_EQ(key.st_mode & 0777, 0600u);
  EXPECT_THAT(home_.read("Data/https-key.pem"), HasSubstr("-----BEGIN PRIVATE KEY-----"));

  const Poco::Crypto::X509Certificate certificate(files_.certificate.string());
  std::string commonName;
  std::set<std::string> names;
  certificate.extractNames(commonName, names);
  EXPECT_EQ(commonName, "booking.example.test");
  EXPECT_THAT(names, ::testing::IsSupersetOf({"booking.example.test", "localhost"}));
  const Poco::Timestamp now;
  EXPECT_LT(certificate.validFrom().timestamp(), now);
  EXPECT_GT(certificate.expiresOn().timestamp(), now + Poco::Timespan(365, 0, 0, 0, 0));
}

TEST_F(TlsHost, ServesThePageOverTlsWithSecureCookiesAndHsts) {
  RunningHost running(home_, files_);
  EXPECT_THAT(running.log, ::testing::Contains("listening on port " + std::to_string(running.port) + " (HTTPS)"));

  const HttpReply page = httpsRequest(running.port, files_.certificate, "GET", "/");
  EXPECT_EQ(page.status, 200);
  EXPECT_THAT(page.body, HasSubstr("<title>Over TLS</title>"));
  EXPECT_THAT(page.setCookie, HasSubstr("QSID="));
  EXPECT_THAT(page.setCookie, HasSubstr("; secure"));
  EXPECT_THAT(page.setCookie, HasSubstr("HttpOnly"));
  EXPECT_EQ(page.header("Strict-Transport-Security"), "max-age=31536000");
  EXPECT_EQ(running.lastRequestLine(), "127.0.0.1 GET / 200");

  // The other cookie, set by an event, is Secure too.
  std::smatch csrf, serial;
  ASSERT_TRUE(std::regex_search(page.body, csrf, std::regex("name=\"csrf-token\" content=\"([0-9a-f]+)\"")));
  ASSERT_TRUE(std::regex_search(page.body, serial, std::regex("data-serial=\"([0-9]+)\"")));
  const nlohmann::json event = {{"serial", std::stoll(serial[1])}, {"control", "btnRemember"}, {"event", "click"}};
  const HttpReply remembered =
      httpsRequest(running.port, files_.certificate, "POST", "/event",
                   {{"Cookie", "QSID=" + web_test::sessionCookie(page)}, {"X-CSRF-Token", csrf[1]}}, event.dump());
  EXPECT_EQ(remembered.status, 200);
  EXPECT_THAT(remembered.setCookie, HasSubstr("QUSER=Ann%20Lee"));
  EXPECT_THAT(remembered.setCookie, HasSubstr("; secure"));

  // Nothing is served in the clear on the HTTPS port.
  EXPECT_ANY_THROW(web_test::request(running.port, "GET", "/"));
}

TEST_F(TlsHost, RefusesAKeyOfAnotherCertificate) {
  const web::TlsFiles other = madePair(home_, "other");
  EXPECT_NO_THROW(web::serverTlsContext(other));
  EXPECT_THROW(web::serverTlsContext({files_.certificate, other.key}), web::TlsError);
  EXPECT_THROW(web::serverTlsContext({home_ / "Data/missing.pem", other.key}), web::TlsError);
}

// Plain HTTP from 127.0.0.1: what forwarded headers make of the request, by which proxies are trusted.
TEST(ForwardedRequest, HeadersCountOnlyFromTrustedProxies) {
  struct Case {
    const char* trusted;
    std::map<std::string, std::string> headers;
    bool secure;
    const char* client;
  };
  const Case cases[] = {
      {"", {}, false, "127.0.0.1"},  // the default: plain HTTP, nothing forwarded
      {"", {{"X-Forwarded-Proto", "https"}, {"X-Forwarded-For", "198.51.100.7"}}, false, "127.0.0.1"},
      {"10.0.0.0/8", {{"X-Forwarded-Proto", "https"}, {"X-Forwarded-For", "198.51.100.7"}}, false, "127.0.0.1"},
      {"127.0.0.1", {{"X-Forwarded-Proto", "https"}, {"X-Forwarded-For", "198.51.100.7"}}, true, "198.51.100.7"},
      {"127.0.0.0/8", {{"X-Forwarded-Proto", "http"}, {"X-Forwarded-For", "198.51.100.7"}}, false, "198.51.100.7"},
      {"::1, 127.0.0.1", {{"X-Forwarded-Proto", "HTTPS"}}, true, "127.0.0.1"},
      // What a client wrote left of the address its proxy added is never believed...
      {"127.0.0.1", {{"X-Forwarded-For", "203.0.113.5, 198.51.100.7"}}, false, "198.51.100.7"},
      // ...unless that address is a trusted proxy too (two in a row).
      {"127.0.0.1 198.51.100.0/24", {{"X-Forwarded-For", "203.0.113.5, 198.51.100.7"}}, false, "203.0.113.5"},
      {"127.0.0.1", {{"X-Forwarded-For", "[2001:db8::7]:4711"}}, false, "2001:db8::7"},
      {"127.0.0.1", {{"X-Forwarded-For", "not-an-address"}}, false, "127.0.0.1"},
  };
  testing_support::TempDir home;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("trusted '") + c.trusted + "', client " + c.client);
    RunningHost running(home, std::nullopt, c.trusted);
    const HttpReply page = web_test::request(running.port, "GET", "/", "", "", c.headers);
    ASSERT_EQ(page.status, 200);
    ASSERT_THAT(page.setCookie, HasSubstr("QSID="));
    if (c.secure) {
      EXPECT_THAT(page.setCookie, HasSubstr("; secure"));
      EXPECT_EQ(page.header("Strict-Transport-Security"), "max-age=31536000");
    } else {
      EXPECT_THAT(page.setCookie, Not(HasSubstr("secure")));
      EXPECT_EQ(page.header("Strict-Transport-Security"), "");
    }
    EXPECT_EQ(running.lastRequestLine(), std::string(c.client) + " GET / 200");
  }
}

TEST(TrustedProxies, ReadsAddressesAndRangesAndRefusesTheRest) {
  const web::TrustedProxies proxies = web::TrustedProxies::parse(" 10.1.0.0/16,192.0.2.9  fd00::/8, ::1 ");
  const std::pair<const char*, bool> members[] = {
      {"10.1.255.3", true}, {"10.2.0.1", false}, {"192.0.2.9", true}, {"192.0.2.10", false},
      {"fd12::5", true},    {"fe80::1", false},  {"::1", true},       {"0.0.0.1", false},
  };
  for (const auto& [address, member] : members) {
    EXPECT_EQ(proxies.contains(Poco::Net::IPAddress(address)), member) << address;
  }
  EXPECT_TRUE(web::TrustedProxies::parse("").empty());
  EXPECT_TRUE(web::TrustedProxies::parse("0.0.0.0/0").contains(Poco::Net::IPAddress("203.0.113.1")));
  EXPECT_TRUE(web::TrustedProxies::parse("10.0.0.0/9").contains(Poco::Net::IPAddress("10.127.0.1")));
  EXPECT_FALSE(web::TrustedProxies::parse("10.0.0.0/9").contains(Poco::Net::IPAddress("10.128.0.1")));
  for (const char* bad : {"proxy.example.org", "10.0.0.0/33", "10.0.0.0/", "10.0.0.0/x", "::1/129", "10.0.0.256"}) {
    EXPECT_THROW(web::TrustedProxies::parse(std::string("127.0.0.1, ") + bad), std::invalid_argument) << bad;
  }
}

}  // namespace
