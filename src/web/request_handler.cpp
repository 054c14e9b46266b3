// Routing of one request: the page, events, served files, the runtime and session files.
#include "web/request_handler.h"

#include <Poco/DateTimeFormat.h>
#include <Poco/DateTimeParser.h>
#include <Poco/File.h>
#include <Poco/Net/HTTPCookie.h>
#include <Poco/Exception.h>
#include <Poco/Net/HTTPServerRequest.h>
#include <Poco/Net/HTTPServerResponse.h>
#include <Poco/Net/NameValueCollection.h>
#include <Poco/String.h>
#include <Poco/URI.h>

#include <istream>
#include <mutex>

#include "web/document_head.h"
#include "web/guarded_http_server.h"
#include "web/html.h"
#include "web/json_body.h"
#include "web/json_text.h"
#include "web/random_token.h"
#include "web/runtime_assets.h"
#include "web/static_files.h"

namespace web {
namespace {

using Poco::Net::HTTPRequest;
using Poco::Net::HTTPResponse;
using Poco::Net::HTTPServerRequest;
using Poco::Net::HTTPServerResponse;

// Routes one HTTP request by path and method to a serve method, which sends the answer and returns
// its status for the request log. Pages and events find the session by its cookie, lock its mutex,
// take a work slot around the session's own code, and set cookies before the body goes out, since
// headers cannot follow it. Program routes run under a slot but without a session; served files,
// runtime assets and session files take neither the session's lock nor a slot. A handler serves
// one request, and the host context it refers to must outlive it.
constexpr const char* kCookieName = "QSID";
// The user a browser last signed in as, so that its next session starts with that user chosen.
constexpr const char* kUserCookieName = "QUSER";
// 365 * 86,400 = 31,536,000 seconds, which fits a 32-bit int. With a maximum age the cookie
// outlasts a browser restart; the session cookie sets none.
constexpr int kUserCookieSeconds = 365 * 24 * 60 * 60;
constexpr const char* kCsrfHeader = "X-CSRF-Token";
// A year: browsers that once reached the server over HTTPS keep to it.
constexpr const char* kTransportPolicy = "max-age=31536000";
// Inline scripts are blocked, so a page hands its start data to the runtime in attributes, and a
// script it adds must be a file from this origin. Inline styles are allowed.
constexpr const char* kPagePolicy =
    "default-src 'self'; img-src 'self' data:; style-src 'self' 'unsafe-inline'; script-src 'self'; "
    "frame-ancestors 'none'; base-uri 'none'; form-action 'self'";

// Holds one of the host's work slots while a request is handled.
class WorkSlot {
 public:
  // Blocks until a slot is free. The destructor returns the slot even when the guarded code
  // throws, so a failing page does not lower the number of requests that can run at once.
  explicit WorkSlot(std::counting_semaphore<>& work) : work_(work) { work_.acquire(); }
  ~WorkSlot() { work_.release(); }
  // A copy would release a slot it had not acquired and let one request too many run.
  WorkSlot(const WorkSlot&) = delete;
  WorkSlot& operator=(const WorkSlot&) = delete;

 private:
  std::counting_semaphore<>& work_;
};

// substr stops at the end of the text, so a text shorter than the prefix compares unequal: "/Fil"
// against "/Files/" gives false.
bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

class RequestHandler final : public Poco::Net::HTTPRequestHandler {
 public:
  explicit RequestHandler(const HostContext& context) : context_(context) {}

  void handleRequest(HTTPServerRequest& request, HTTPServerResponse& response) override {
    const std::string& uri = request.getURI();
    // Routing ignores the query: "/event?x=1" gives "/event". Without a '?', find returns npos and
    // substr takes the whole address.
    const std::string path = uri.substr(0, uri.find('?'));
    // Stays 500 if the handler throws after its headers went out, so the log still shows the
    // failure.
    int status = 500;
    // Settled before routing, because the cookies' Secure flag and the origin told to the session
    // depend on it.
    overHttps_ = reachedOverHttps(request, context_.trustedProxies);
    if (overHttps_) response.set("Strict-Transport-Security", kTransportPolicy);
    try {
      status = route(request, response, path);
    } catch (const std::exception& e) {
      log("error serving " + loggable(path) + ": " + e.what());
      // Headers can go out only once. If the failure came while a body was being sent, the browser
      // keeps what it got and only the log tells of the error.
      if (!response.sent()) status = sendText(response, 500, "The server could not answer this request.");
    }
    if (context_.logRequests) {
      log(clientAddressOf(request, context_.trustedProxies) + " " + request.getMethod() + " " + loggable(path) + " " +
          std::to_string(status));
    }
  }

 private:
  int route(HTTPServerRequest& request, HTTPServerResponse& response, const std::string& path) {
    const std::string& method = request.getMethod();
    const bool read = method == HTTPRequest::HTTP_GET || method == HTTPRequest::HTTP_HEAD;
    if (path == "/") return read ? servePage(request, response) : sendText(response, 405, "Method not allowed.");
    if (path == "/event") {
      return method == HTTPRequest::HTTP_POST ? serveEvent(request, response)
                                              : sendText(response, 405, "Method not allowed.");
    }
    // The prefix is tested before the method: a POST to "/Files/a" gets 405, while a POST to an
    // unlisted path goes to the program's routes, which receive the method and judge it
    // themselves.
    const bool known = startsWith(path, "/Files/") || startsWith(path, "/runtime/") ||
                       startsWith(path, kSessionFilesPrefix);
    if (!known) {
      return context_.programRoutes ? serveProgram(request, response) : sendText(response, 404, "Not found.");
    }
    if (!read) return sendText(response, 405, "Method not allowed.");
    // Files take no work slot: sending one is waiting on the client, and a client that stops
    // reading must not keep others from being served.
    if (startsWith(path, "/Files/")) return serveFile(request, response, path.substr(7));
    if (startsWith(path, "/runtime/")) return serveRuntime(response, path);
    return serveSessionFile(request, response, path.substr(kSessionFilesPrefix.size()));
  }

  // A program's request: no session, no cookie; the handler decides who may see what.
  int serveProgram(HTTPServerRequest& request, HTTPServerResponse& response) {
    ProgramRequest asked;
    asked.method = request.getMethod();
    try {
      // Poco decodes the path here, while route() compares the raw one: "/a%20b" reaches the
      // program as "/a b". An address Poco cannot parse throws and becomes a 400.
      const Poco::URI uri(request.getURI());
      asked.path = uri.getPath();
      // A repeated parameter keeps its last value: "?a=1&a=2" leaves a = 2.
      for (const auto& [name, value] : uri.getQueryParameters()) asked.query[name] = value;
    } catch (const Poco::SyntaxException&) {
      return sendText(response, 400, "The address cannot be read.");
    }
    // Header names are case-insensitive in HTTP, so they are stored in lower case and the program
    // must look them up that way. A repeated header keeps its last value.
    for (const auto& [name, value] : request) asked.headers[Poco::toLower(name)] = value;
    std::optional<ProgramAnswer> answer;
    {
      // The block ends the slot before anything is sent, so a slow client does not hold it.
      WorkSlot slot(*context_.work);
      answer = context_.programRoutes(asked);
    }
    if (!answer) return sendText(response, 404, "Not found.");
    response.setStatusAndReason(static_cast<HTTPResponse::HTTPStatus>(answer->status));
    for (const auto& [name, value] : answer->headers) response.set(name, value);
    // Set after the program's own headers, so it replaces a value the program gave for the same
    // name.
    response.set("X-Content-Type-Options", "nosniff");
    // A 304 carries no body, so only the headers are sent and the answer's content type and body
    // are left unused.
    if (answer->status == 304) {
      response.send();
      return 304;
    }
    response.setContentType(answer->contentType);
    return sendBody(request, response, answer->status, answer->body);
  }

  int servePage(HTTPServerRequest& request, HTTPServerResponse& response) {
    std::shared_ptr<Session> session = findSession(request);
    bool fresh = false;
    std::string document;
    bool ended = false;
    for (;;) {
      if (!session) {
        try {
          // Reached when the cookie named no open session, or on a second pass after the one found
          // had ended.
          session = context_.registry->create(arrivalOf(request));
        } catch (const SessionLimitReached& e) {
          log(std::string("could not start a session: ") + e.what());
          return sendBusyPage(request, response, "The server is busy; please try again in a moment.");
        } catch (const std::exception& e) {
          // Most often the database is out of reach for a while: the browser may try again.
          // The detail may name files or hold SQL, so it goes to the log only.
          log(std::string("could not start a session: ") + e.what());
          return sendBusyPage(request, response,
                              "The server could not start a session just now; please try again in a moment.");
        }
        // Only a session made here needs its cookie set; a browser with an open session already
        // holds the id.
        fresh = true;
      }
      // Requests of one session queue here. It is a unique_lock because the ended case must unlock
      // before it drops the session.
      std::unique_lock lock(session->mutex());
      if (session->ended()) {
        // Ended between finding and locking it: start afresh, never reuse it.
        lock.unlock();
        // Unlocked first because this may drop the last reference, and with it the mutex the lock
        // refers to.
        session.reset();
        continue;
      }
      session->touch(context_.registry->now());
      session->setPeerAddress(clientAddressOf(request, context_.trustedProxies));
      session->setOrigin((overHttps_ ? "https://" : "http://") + request.getHost());
      {
        // Taken after the session's lock, so requests queuing for one busy session use up no
        // slots.
        WorkSlot slot(*context_.work);
        document = session->renderDocument();
        session->requestDone();
      }
      // Touched again so that a long render does not count as idle time.
      session->touch(context_.registry->now());
      ended = session->ended();
      if (auto user = session->takeRememberedUser()) setUserCookie(response, *user);
      break;
    }
    // The loop's lock is already released here, so the registry is called without the session's
    // mutex held.
    if (ended) context_.registry->end(session, "closed");
    if (fresh) setSessionCookie(response, session->id());
    // The page carries the session's token and a serial; a stored copy would send an outdated
    // serial and be told to reload.
    response.set("Cache-Control", "no-store");
    response.set("X-Content-Type-Options", "nosniff");
    response.set("Referrer-Policy", "same-origin");
    response.set("Content-Security-Policy", kPagePolicy);
    response.setContentType("text/html; charset=utf-8");
    return sendBody(request, response, 200, document);
  }

  int serveEvent(HTTPServerRequest& request, HTTPServerResponse& response) {
    std::string body;
    // A declared length over the limit is refused without reading. readBody applies the same limit
    // while reading, which covers bodies that declare no length, such as chunked ones.
    const bool tooLarge =
        (request.hasContentLength() && request.getContentLength64() > static_cast<Poco::Int64>(context_.maxBodyBytes)) ||
        !readBody(request, body);
    if (tooLarge) {
      // Read (and drop) a moderately oversized body before answering: a client still
      // sending into a closed socket sees a reset instead of the refusal. Beyond that
      // allowance the connection is simply closed.
      discardBody(request, kDiscardAllowance);
      // Part of the body may still be unread, and on a kept connection it would be taken for the
      // start of the next request.
      response.setKeepAlive(false);
      return sendJson(response, 413, {{"error", "The request is too large."}});
    }

    // Looked up once the whole body is in, so a slow sender holds neither the session's lock nor a
    // work slot.
    std::shared_ptr<Session> session = findSession(request);
    // An unknown or ended session: the browser reloads and gets a fresh one at the first page.
    if (!session) return sendJson(response, 200, {{"reload", true}});
    // A page of another site cannot add a custom header without this server's consent, even where
    // the browser would send the cookie. The check comes before parsing and locking, so a refused
    // event changes nothing in the session.
    if (!sameSecret(request.get(kCsrfHeader, ""), session->csrfToken())) {
      log("event refused: missing or wrong CSRF token");
      return sendJson(response, 403, {{"error", "The request was refused: missing or wrong page token."}});
    }
    std::optional<nlohmann::json> event = parseJsonBody(body);
    // Valid JSON is not enough: "[1]" parses but gets a 400, because events are read by member
    // name.
    if (!event || !event->is_object()) {
      return sendJson(response, 400, {{"error", "The request is not a valid event."}});
    }

    nlohmann::json answer;
    bool ended = false;
    {
      std::unique_lock lock(session->mutex());
      // The session may have ended while this request waited for the lock, so the check is made
      // under it.
      if (session->ended()) return sendJson(response, 200, {{"reload", true}});
      session->touch(context_.registry->now());
      session->setPeerAddress(clientAddressOf(request, context_.trustedProxies));
      session->setOrigin((overHttps_ ? "https://" : "http://") + request.getHost());
      {
        WorkSlot slot(*context_.work);
        answer = session->handleEvent(std::move(*event));
        session->requestDone();
      }
      session->touch(context_.registry->now());
      ended = session->ended();
      if (auto user = session->takeRememberedUser()) setUserCookie(response, *user);
      // The flag is taken first, so it is cleared even when the session has ended and gets no new
      // identity.
      if (session->takeIdentityRenewal() && !ended) {
        // The cookie and token below are read back from the session, so they must come after this
        // call.
        context_.registry->renew(session);
        setSessionCookie(response, session->id());
        // The open page still holds the old token. Without the new one its next event would get a
        // 403.
        answer["csrf"] = session->csrfToken();
      }
    }
    if (ended) context_.registry->end(session, "closed");
    // Sent after the session's lock is released, so a slow client does not hold up the session's
    // next request.
    return sendJson(response, 200, answer);
  }

  // The rest of the raw address is passed on as it came, still percent-encoded.
  int serveFile(HTTPServerRequest& request, HTTPServerResponse& response, const std::string& encoded) {
    const auto file = resolveServedFile(context_.filesRoot, encoded);
    if (!file) return sendText(response, 404, "Not found.");
    // Throws if the file vanished since it was resolved; handleRequest then answers 500.
    const Poco::Timestamp modified = Poco::File(file->string()).getLastModified();
    if (request.has("If-Modified-Since")) {
      Poco::DateTime since;
      int zone = 0;
      // The browser sends back the Last-Modified date that Poco's sendFile gave it. Both sides are
      // compared in whole seconds, as HTTP dates have no fractions: a file changed at 12:00:00.7
      // matches 12:00:00. A date that cannot be parsed leads to the full file.
      if (Poco::DateTimeParser::tryParse(Poco::DateTimeFormat::HTTP_FORMAT, request.get("If-Modified-Since"), since,
                                         zone) &&
          modified.epochTime() <= since.timestamp().epochTime()) {
        response.setStatusAndReason(HTTPResponse::HTTP_NOT_MODIFIED);
        response.send();
        return 304;
      }
    }
    // Files may change while the server runs, so browsers keep them for two hours only.
    response.set("Cache-Control", "public, max-age=7200");
    response.set("X-Content-Type-Options", "nosniff");
    response.sendFile(file->string(), std::string(contentTypeFor(*file)));
    return 200;
  }

  int serveRuntime(HTTPServerResponse& response, const std::string& path) {
    // The version is in the query, which is already cut off, so it matters to the browser's cache
    // but not to this lookup.
    const RuntimeAsset* asset = findRuntimeAsset(path);
    if (asset == nullptr) return sendText(response, 404, "Not found.");
    // The page links the runtime with its content hash, so a changed runtime has a new address.
    response.set("Cache-Control", "public, max-age=31536000, immutable");
    response.set("X-Content-Type-Options", "nosniff");
    response.setContentType(std::string(asset->contentType));
    response.sendBuffer(asset->body.data(), asset->body.size());
    return 200;
  }

  int serveSessionFile(HTTPServerRequest& request, HTTPServerResponse& response, const std::string& rest) {
    // Only the part up to the first slash identifies the file: "abc/report.pdf" gives "abc", and
    // the name after it is ignored.
    const std::string token = rest.substr(0, rest.find('/'));
    std::shared_ptr<Session> session = findSession(request);
    if (!session) return sendText(response, 404, "Not found.");
    // Searched in the requesting browser's own session, so the address alone does not open the
    // file elsewhere. A missing session and an unknown token give the same 404.
    const auto file = session->files().find(token);
    if (!file) return sendText(response, 404, "Not found.");
    response.set("Cache-Control", "private, no-store");
    response.set("X-Content-Type-Options", "nosniff");
    // A published file is either on disk, with a path, or held in memory as bytes with an empty
    // path.
    if (!file->path.empty()) {
      response.sendFile(file->path.string(), file->contentType);
    } else {
      response.setContentType(file->contentType);
      response.sendBuffer(file->bytes.data(), file->bytes.size());
    }
    return 200;
  }

  void setSessionCookie(HTTPServerResponse& response, const std::string& id) const {
    Poco::Net::HTTPCookie cookie(kCookieName, id);
    // Over plain HTTP the flag must stay off, or browsers would generally drop the cookie and each
    // page load would start a new session.
    cookie.setSecure(overHttps_);
    cookie.setPath("/");
    cookie.setHttpOnly(true);
    cookie.setSameSite(Poco::Net::HTTPCookie::SAME_SITE_STRICT);
    response.addCookie(cookie);
  }

  void setUserCookie(HTTPServerResponse& response, const std::string& user) const {
    // A user name may hold characters a cookie value cannot, such as ';' or a space. arrivalOf()
    // reverses the escaping.
    Poco::Net::HTTPCookie cookie(kUserCookieName, Poco::Net::HTTPCookie::escape(user));
    cookie.setSecure(overHttps_);
    cookie.setPath("/");
    cookie.setHttpOnly(true);
    cookie.setSameSite(Poco::Net::HTTPCookie::SAME_SITE_STRICT);
    cookie.setMaxAge(kUserCookieSeconds);
    response.addCookie(cookie);
  }

  // Called only when the request found no open session: a session id it still carries
  // belonged to a session that has ended.
  static Session::Arrival arrivalOf(const HTTPServerRequest& request) {
    Poco::Net::NameValueCollection cookies;
    request.getCookies(cookies);
    Session::Arrival arrival;
    arrival.afterEndedSession = !cookies.get(kCookieName, "").empty();
    // Empty when there is no such cookie. The value comes from the browser, so it can suggest a
    // user but not prove one.
    arrival.lastUser = Poco::Net::HTTPCookie::unescape(cookies.get(kUserCookieName, ""));
    return arrival;
  }

  std::shared_ptr<Session> findSession(const HTTPServerRequest& request) const {
    Poco::Net::NameValueCollection cookies;
    request.getCookies(cookies);
    const std::string id = cookies.get(kCookieName, "");
    // Without a cookie the registry is not asked. A null result covers both a missing and an
    // unknown id.
    return id.empty() ? nullptr : context_.registry->find(id);
  }

  // 4 * 1,048,576 = 4,194,304 bytes, which is 256 full buffers of 16,384.
  static constexpr std::size_t kDiscardAllowance = 4u << 20;

  static void discardBody(HTTPServerRequest& request, std::size_t allowance) {
    RequestReadDeadline deadline;
    std::istream& in = request.stream();
    char buffer[16384];
    std::size_t dropped = 0;
    // Stops at the allowance or at the end of the body, whichever comes first; what was read is
    // thrown away.
    while (dropped < allowance && (in.read(buffer, sizeof buffer) || in.gcount() > 0)) {
      dropped += static_cast<std::size_t>(in.gcount());
    }
  }

  bool readBody(HTTPServerRequest& request, std::string& body) const {
    RequestReadDeadline deadline;
    std::istream& in = request.stream();
    char buffer[16384];
    // The last read usually comes up short and fails, yet gcount still tells what arrived. A body
    // of 20,000 bytes gives 16,384, then 3,616 with the stream failed, then 0, which ends the
    // loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
      body.append(buffer, static_cast<std::size_t>(in.gcount()));
      // Checked after each block, so memory use passes the limit by at most one buffer. A body of
      // exactly the limit is accepted.
      if (body.size() > context_.maxBodyBytes) return false;
    }
    return true;
  }

  static int sendBody(HTTPServerRequest& request, HTTPServerResponse& response, int status, const std::string& body) {
    response.setStatusAndReason(static_cast<HTTPResponse::HTTPStatus>(status));
    // Set for HEAD too, which must announce the length a GET would have although no body follows.
    response.setContentLength64(static_cast<Poco::Int64>(body.size()));
    if (request.getMethod() == HTTPRequest::HTTP_HEAD) {
      response.send();
    } else {
      response.sendBuffer(body.data(), body.size());
    }
    return status;
  }

  // A short page in the application's style that says to try again, with a way to do so.
  static int sendBusyPage(HTTPServerRequest& request, HTTPServerResponse& response, const std::string& text) {
    // Built without a session, as none could be started, so it carries no page token; its link
    // simply loads "/" again.
    Html html;
    openDocument(html, "Quorval Web");
    html.close();  // head
    html.open("body");
    html.open("main").attr("id", "q-page");
    html.open("h1").text("Quorval Web").close();
    html.open("p").attr("role", "status").text(text).close();
    html.open("p").open("a").attr("href", "/").attr("class", "q-button").text("Try again").close().close();
    html.close().close().close();  // main, body, html
    // Seconds a client is asked to wait before it tries again.
    response.set("Retry-After", "5");
    response.set("Cache-Control", "no-store");
    response.set("Content-Security-Policy", kPagePolicy);
    response.setContentType("text/html; charset=utf-8");
    return sendBody(request, response, 503, html.take().str());
  }

  static int sendText(HTTPServerResponse& response, int status, const std::string& text) {
    response.setStatusAndReason(static_cast<HTTPResponse::HTTPStatus>(status));
    response.setContentType("text/plain; charset=utf-8");
    response.set("Cache-Control", "no-store");
    response.sendBuffer(text.data(), text.size());
    return status;
  }

  static int sendJson(HTTPServerResponse& response, int status, const nlohmann::json& json) {
    const std::string text = jsonText(json);
    response.setStatusAndReason(static_cast<HTTPResponse::HTTPStatus>(status));
    response.setContentType("application/json; charset=utf-8");
    response.set("Cache-Control", "no-store");
    response.sendBuffer(text.data(), text.size());
    return status;
  }

  // Addresses of session files hold a secret; the log shows only their kind.
  static std::string loggable(const std::string& path) {
    return startsWith(path, kSessionFilesPrefix) ? std::string(kSessionFilesPrefix) + "..." : path;
  }

  void log(const std::string& line) const {
    // The host may give no log function, and calling an empty std::function would throw.
    if (context_.log) context_.log(line);
  }

  const HostContext& context_;
  bool overHttps_ = false;  // this request came over HTTPS, natively or through a trusted proxy
};

}  // namespace

// Poco owns the returned handler and deletes it after the request, hence the plain new.
Poco::Net::HTTPRequestHandler* RequestHandlerFactory::createRequestHandler(const HTTPServerRequest&) {
  return new RequestHandler(context_);
}

}  // namespace web
