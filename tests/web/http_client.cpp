// Test HTTP client over POCO.
#include "http_client.h"

#include <Poco/Net/HTTPClientSession.h>
#include <Poco/Net/HTTPRequest.h>
#include <Poco/Net/HTTPResponse.h>
#include <Poco/Net/NameValueCollection.h>
#include <Poco/StreamCopier.h>

#include <regex>
#include <sstream>

namespace web_test {

// Sends each request over a POCO session of its own and copies the reply into plain strings, from
// which sessionCookie and browserOf take what the next request must send back. A missing header
// reads as "", the same as an empty one, and names must match in case.
std::string HttpReply::header(const std::string& name) const {
  const auto it = headers.find(name);
  return it == headers.end() ? "" : it->second;
}

HttpReply request(int port, const std::string& method, const std::string& path, const std::string& cookie,
                  const std::string& body, const std::map<std::string, std::string>& headers) {
  Poco::Net::HTTPClientSession session("127.0.0.1", static_cast<Poco::UInt16>(port));
  // Longer than the 5 seconds a btnMeet handler may wait, so that its reply still arrives.
  session.setTimeout(Poco::Timespan(10, 0));
  Poco::Net::HTTPRequest req(method, path, Poco::Net::HTTPMessage::HTTP_1_1);
  if (!cookie.empty()) {
    Poco::Net::NameValueCollection cookies;
    cookies.add("QSID", cookie);
    req.setCookies(cookies);
  }
  for (const auto& [name, value] : headers) req.set(name, value);
  // A POST without a body still states its length, as 0.
  if (!body.empty() || method == "POST") {
    req.setContentLength(static_cast<std::streamsize>(body.size()));
    if (!req.has("Content-Type")) req.setContentType("application/json");
  }
  std::ostream& out = session.sendRequest(req);
  out << body;
  Poco::Net::HTTPResponse res;
  std::istream& in = session.receiveResponse(res);
  HttpReply reply;
  reply.status = res.getStatus();
  std::ostringstream text;
  Poco::StreamCopier::copyStream(in, text);
  reply.body = text.str();
  for (const auto& [name, value] : res) {
    // A repeated header overwrites the earlier one.
    reply.headers[name] = value;
    if (name == "Set-Cookie") reply.setCookie = value;
  }
  return reply;
}

std::string sessionCookie(const HttpReply& reply) {
  const auto at = reply.setCookie.find("QSID=");
  if (at == std::string::npos) return "";
  const auto start = at + 5;
  // For "QSID=ab12; path=/" start is 5 and the semicolon is at 9, giving 4 characters. With no
  // semicolon the count is huge and substr stops at the end.
  return reply.setCookie.substr(start, reply.setCookie.find(';', start) - start);
}

Browser browserOf(const HttpReply& page, const std::string& cookie) {
  Browser b;
  b.cookie = sessionCookie(page).empty() ? cookie : sessionCookie(page);
  std::smatch m;
  // A page without a token or serial leaves "" and 0.
  if (std::regex_search(page.body, m, std::regex("name=\"csrf-token\" content=\"([0-9a-f]+)\""))) b.csrf = m[1];
  if (std::regex_search(page.body, m, std::regex("data-serial=\"([0-9]+)\""))) b.serial = std::stoll(m[1]);
  return b;
}

}  // namespace web_test
