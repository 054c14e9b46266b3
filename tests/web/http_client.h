// A minimal HTTP client for the host tests (POCO, one connection per request).
#pragma once

#include <map>
#include <string>

namespace web_test {

struct HttpReply {
  int status = 0;
  std::string body;
  std::map<std::string, std::string> headers;  // the last value of each header
  std::string setCookie;                       // the Set-Cookie header, if any
  std::string header(const std::string& name) const;
};

// Sends a request to 127.0.0.1:port. `cookie` is the QSID value ("" for none).
HttpReply request(int port, const std::string& method, const std::string& path, const std::string& cookie = "",
                  const std::string& body = "", const std::map<std::string, std::string>& headers = {});

// The QSID value in a Set-Cookie header; "" when there is none.
std::string sessionCookie(const HttpReply& reply);

// A browser: its cookie, its page token and the serial of the page it shows.
struct Browser {
  std::string cookie, csrf;
  long long serial = 0;
};
// The browser that got `page` from GET /: the session cookie it set (else `cookie`, the one sent),
// and the page token and serial the page carries.
Browser browserOf(const HttpReply& page, const std::string& cookie);

}  // namespace web_test
