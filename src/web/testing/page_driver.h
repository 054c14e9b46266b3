// Drives a session's pages in process, as a browser would but without HTTP: set values, fire
// events, read the answers. Events run through the same cycle the Host uses.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "web/session.h"

namespace web::testing {

// What one event produced, read from the answer the browser would get.
struct EventResult {
  nlohmann::json answer;
  std::vector<std::string> alerts;
  std::vector<std::string> updatedIds;
  std::vector<std::string> openedUrls;
  std::optional<std::string> confirmation;  // the question asked, if any
  std::optional<std::string> closingText;   // set when the session ended
  bool pageSent = false;                    // the whole page was sent (new or rebuilt page)
  bool reload = false;                      // the browser was told to reload
  bool ignored = false;                     // refused: unknown, hidden or disabled control

  // The HTML sent for the control with that id (an update or, on a page change, nothing).
  std::optional<std::string> updateFor(const std::string& id) const;
};

class PageDriver {
 public:
  // factory makes the application's per-session object (none when empty).
  explicit PageDriver(const Session::StateFactory& factory = {});
  // Drives a session made elsewhere (by a SessionRegistry, with its first page shown).
  explicit PageDriver(std::shared_ptr<Session> session);
  // Ends the session as the Host would, running the per-session object's end code.
  ~PageDriver();
  PageDriver(const PageDriver&) = delete;
  PageDriver& operator=(const PageDriver&) = delete;

  Session& session() { return *session_; }
  template <class T, class... Args>
  T& show(Args&&... args) {
    T& page = session_->show<T>(std::forward<Args>(args)...);
    load();
    return page;
  }
  // The current page; throws std::logic_error when none is shown.
  Page& page() const;
  template <class T>
  T& control(const std::string& name) const {
    return page().get<T>(name);
  }

  // Renders the page in full (as GET / does) and returns the document.
  std::string load();
  // What the browser will send for an input control with the next event (a string for text
  // fields, an index for pull-downs and radio groups, a bool for ticks, an array for lists).
  void set(const std::string& control, nlohmann::json value);
  // Posts an event with the values set since the last one, at the current serial.
  EventResult fire(const std::string& control, const std::string& event = "click",
                   nlohmann::json args = nlohmann::json::object());
  // Answers the confirmation asked by the last event.
  EventResult answer(bool yes);
  // Posts an event exactly as given (serial included).
  EventResult post(const nlohmann::json& event);

  // The lines the session wrote to the server's log, oldest first.
  const std::vector<std::string>& logged() const { return logged_; }

  // The serial the browser holds (updated from each answer).
  std::int64_t serial() const { return serial_; }
  bool ended() const { return session_->ended(); }

 private:
  std::vector<std::string> logged_;  // before the session, which may log until it is gone
  std::shared_ptr<Session> session_;
  nlohmann::json values_ = nlohmann::json::object();
  std::int64_t serial_ = 0;
  std::optional<long long> pendingConfirmation_;
};

}  // namespace web::testing
