// web::Session: one browser's session. Holds the current page (exactly one), the application's
// per-session object, the files published to this browser, and runs the request cycle
// (full page render, browser events) independent of HTTP. Not thread-safe: callers hold mutex().
#pragma once

#include <atomic>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "web/page.h"
#include "web/session_files.h"

namespace web {

class Session;

// Base of the application's per-session object. Made by the factory given to the Host when a
// session starts; destroyed (its destructor is the session's end code) when the session ends.
class SessionState {
 public:
  explicit SessionState(Session& session) : session_(session) {}
  virtual ~SessionState() = default;
  SessionState(const SessionState&) = delete;
  SessionState& operator=(const SessionState&) = delete;
  Session& session() const { return session_; }

  // The alert shown for an error a page's handler did not catch. The application may keep
  // its details (statements, file paths) out of the browser and put them in its log instead.
  virtual std::string failureText(const std::exception& failure) { return failure.what(); }

  // The browser went Back or Forward to a history entry of page `place` (Page::place) while
  // `current` is shown: the application shows that page the way its menus would, refusals
  // included, or leaves `current` as it is. The default leaves it.
  virtual void returnTo(Page& current, const std::string& place) {
    (void)current;
    (void)place;
  }

  // After each request of the session, before the next: the application may give back
  // what it holds only while it serves one. Must not throw.
  virtual void requestDone() {}

 private:
  Session& session_;
};

class Session {
 public:
  using StateFactory = std::function<std::unique_ptr<SessionState>(Session&)>;

  // id: the cookie value (never log it); csrfToken: what every event must carry.
  Session(std::string id, std::string csrfToken);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Both may change when the session renews its identity, so they are read as copies.
  std::string id() const;
  std::string csrfToken() const;

  // Asks for a new session id and page token at the end of the current request: a page
  // calls it when the session gains rights (a login), so an id known before then, say one
  // planted in the browser by someone else, is worth nothing afterwards.
  void renewIdentity() { identityRenewal_ = true; }
  // Framework use: whether a renewal was asked for since the last call.
  bool takeIdentityRenewal() { return std::exchange(identityRenewal_, false); }
  // Framework use (the registry, which keeps sessions by id): sets the new id and token.
  void setIdentity(std::string id, std::string csrfToken);

  // Marks the session as signed in as `owner` (an application's name for the user; never a
  // secret): it then no longer counts as anonymous for the host's session limits, and
  // endOtherSessionsOf(owner) reaches it. A page calls it when a login succeeds.
  void markSignedIn(std::string owner);
  // Back to anonymous (a logout).
  void markSignedOut();
  // The owner while signed in; nullopt while anonymous. Thread-safe.
  std::optional<std::string> owner() const;
  // Ends every other session signed in as `owner` (a changed password or level): they are
  // forgotten at once, and their browsers get a fresh session with the ended-session
  // notice. This session stays. Returns how many were ended; 0 for a session no host keeps.
  std::size_t endOtherSessionsOf(const std::string& owner);
  // Framework use (the registry): what endOtherSessionsOf calls, with this session as the
  // one to spare.
  using OwnedSessionsEnder = std::function<std::size_t(const std::string& owner, const Session& except)>;
  void setOwnedSessionsEnder(OwnedSessionsEnder ender) { ownedSessionsEnder_ = std::move(ender); }
  // Framework use: ends the session from another thread, without waiting for a request it
  // serves; ended() is true from then on. The registry calls it after forgetting the session.
  void discard() { discarded_.store(true); }

  // What the browser brought when this session started: whether it still held the id of a
  // session that has ended since (idle, closed, or the server restarted), and the user it
  // last signed in as (empty when it names none). Set by the framework before the first page.
  struct Arrival {
    bool afterEndedSession = false;
    std::string lastUser;
  };
  const Arrival& arrival() const { return arrival_; }
  void setArrival(Arrival arrival) { arrival_ = std::move(arrival); }
  // Records `user` as the one who signed in last: arrival().lastUser from now on, and kept in
  // the browser (a lasting cookie; a user name, never a secret) for its next session.
  void rememberUser(std::string user);
  // Framework use: the user to keep in the browser, when one was remembered since the last call.
  std::optional<std::string> takeRememberedUser() { return std::exchange(userToRemember_, std::nullopt); }

  // The address of the client that sent the request being served, as the Host tells it;
  // empty when none is known. Set by the framework for each page and event request.
  const std::string& peerAddress() const { return peerAddress_; }
  void setPeerAddress(std::string address) { peerAddress_ = std::move(address); }
  // The scheme and host the browser reached this server by ("https://rooms.example.org",
  // "http://127.0.0.1:8080"), for addresses a page hands out; empty when none is known. Set
  // by the framework for each page and event request from the Host header (already checked
  // against the allowed hosts) and the scheme a trusted proxy forwards.
  const std::string& origin() const { return origin_; }
  void setOrigin(std::string origin) { origin_ = std::move(origin); }

  // Writes one line to the server's log. Never give it a password, a hash or a session id.
  void log(const std::string& line) const {
    if (log_) log_(line);
  }
  // Framework use: where log() writes (the Host's log, which serialises the calls).
  void setLog(std::function<void(const std::string&)> log) { log_ = std::move(log); }

  // Makes the application's per-session object (once, when the session starts).
  void createState(const StateFactory& factory);
  // The per-session object as T; throws std::logic_error when there is none or it is no T.
  template <class T>
  T& state() const {
    auto* typed = dynamic_cast<T*>(state_.get());
    if (typed == nullptr) throw std::logic_error("the session holds no state of the requested type");
    return *typed;
  }

  // Makes page T for this session, runs its onCreate and makes it the current page; the page
  // shown before is released at the end of the request. T's constructor takes the session or
  // the application's per-session object (any SessionState subclass), then `args`.
  // When onCreate throws, the current page stays and the exception propagates.
  template <class T, class... Args>
  T& show(Args&&... args) {
    static_assert(std::is_base_of_v<Page, T>, "show<T>: T must be a web::Page");
    auto page = std::make_unique<T>(SessionRef(*this), std::forward<Args>(args)...);
    T& result = *page;
    install(std::move(page));
    return result;
  }
  // The current page; nullptr before the first show.
  Page* page() const { return page_.get(); }
  // Whether a show() since the current event began (or since the page was last sent)
  // replaced the page: a handler that may hand over to another page asks this.
  bool pageReplaced() const { return pageReplaced_; }
  // Increases whenever a full page is sent; events name the serial of the page they came from.
  std::int64_t serial() const { return serial_; }

  // Publishes bytes to this session only, at an unguessable address (returned as a URL path);
  // the file goes away when the session ends. fileName is the last part of the address.
  std::string publishFile(std::string bytes, std::string contentType, std::string fileName = "file");
  // The same for a file on disk, which the session then owns and deletes when it ends.
  std::string publishFile(const std::filesystem::path& file, std::string contentType);
  SessionFiles& files() { return files_; }

  // Ends the session after the current request; the browser shows closingText.
  void end(std::string closingText);
  bool ended() const { return ended_ || discarded_.load(); }
  // Releases the pages, the per-session object (running its end code) and the published files.
  // Framework use; idempotent.
  void finish();

  // One request of a session at a time: the Host holds this while it serves one.
  std::mutex& mutex() { return mutex_; }
  // Milliseconds (on the Host's clock) of the last request; the Host's idle timeout reads it.
  std::int64_t lastActive() const { return lastActive_.load(); }
  void touch(std::int64_t millis) { lastActive_.store(millis); }
  // Milliseconds (on the Host's clock) of the session's start; its lifetime counts from here.
  std::int64_t startedAt() const { return startedAt_.load(); }
  void setStartedAt(std::int64_t millis) { startedAt_.store(millis); }

  // The whole current page as an HTML document (GET /). Takes a new serial.
  std::string renderDocument();
  // Runs one browser event: {serial, control, event, args, values}. Answers
  // {alerts, page, title, place, serial, updates, open, focus, confirm, redirect, close, reload,
  // ignored} with only the members that apply. The event "history" of no control, with
  // args {place}, is a Back or Forward to that place (SessionState::returnTo).
  nlohmann::json handleEvent(nlohmann::json event);
  // The request that rendered or handled is answered: tells the state (SessionState::requestDone).
  void requestDone() {
    if (state_) state_->requestDone();
  }

  // Framework use by Page: the answers collected for the current response.
  struct WindowToOpen {
    std::string url, name, features;
  };
  struct Outbox {
    std::vector<std::string> alerts;
    std::vector<WindowToOpen> windows;
    std::string focus;
    std::optional<std::pair<long long, std::string>> confirm;
    std::string redirect;
  };
  Outbox& outbox() { return outbox_; }

 private:
  // Converts to Session& or to the per-session object's own type for page constructors.
  class SessionRef {
   public:
    explicit SessionRef(Session& session) : session_(session) {}
    template <class S>
      requires std::same_as<S, Session> || std::derived_from<S, SessionState>
    operator S&() const {  // NOLINT: implicit by design
      if constexpr (std::same_as<S, Session>) {
        return session_;
      } else {
        return session_.state<S>();
      }
    }

   private:
    Session& session_;
  };

  void install(std::unique_ptr<Page> page);
  nlohmann::json takeOutbox();
  void releaseRetiredPages();

  mutable std::mutex identityMutex_;
  std::string id_;
  std::string csrfToken_;
  bool identityRenewal_ = false;
  Arrival arrival_;
  std::optional<std::string> userToRemember_;
  std::string peerAddress_;
  std::string origin_;
  std::function<void(const std::string&)> log_;
  std::unique_ptr<SessionState> state_;
  std::unique_ptr<Page> page_;
  std::vector<std::unique_ptr<Page>> retired_;
  std::int64_t serial_ = 0;
  std::uint64_t showCount_ = 0;
  bool pageReplaced_ = false;
  bool ended_ = false;
  std::string closingText_;
  Outbox outbox_;
  SessionFiles files_;
  std::mutex mutex_;
  std::atomic<std::int64_t> lastActive_{0};
  std::atomic<std::int64_t> startedAt_{0};
  std::optional<std::string> owner_;  // under identityMutex_
  OwnedSessionsEnder ownedSessionsEnder_;
  std::atomic<bool> discarded_{false};
};

}  // namespace web
