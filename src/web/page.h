// web::Page: one screen of a session. It owns a tree of named controls, runs their handlers,
// and answers the user through alerts, confirmations, new windows and page changes.
// A page never writes HTML or SQL.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "web/container.h"
#include "web/html.h"

namespace web {

class Session;
class SessionState;

// The page's top container; renders its children without an element of its own.
class PageBody final : public Container {
 public:
  using Container::Container;

 private:
  void renderVisible(Html& html) const override { renderChildren(html); }
};

class Page {
 public:
  explicit Page(Session& session);
  // For application pages made with the application's per-session object.
  explicit Page(SessionState& state);
  virtual ~Page();
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;

  Session& session() const { return session_; }

  const std::string& title() const { return title_; }
  void setTitle(std::string title);
  // The main heading shown at the top of the page, for pages that have no heading among
  // their controls; none when empty.
  const std::string& heading() const { return heading_; }
  void setHeading(std::string heading);
  // Text shown when the pointer rests on the page itself; none when empty.
  const std::string& hint() const { return hint_; }
  void setHint(std::string hint);
  // The page's name in the browser's history: Back and Forward lead to a page by this name
  // through SessionState::returnTo. Empty (the default) for a page no history entry of its
  // own leads back to, such as the login page.
  const std::string& place() const { return place_; }
  void setPlace(std::string place) { place_ = std::move(place); }

  // Adds a control at the end of the page (see Container::add).
  template <class T, class... Args>
  T& add(std::string name, Args&&... args) {
    return body_->add<T>(std::move(name), std::forward<Args>(args)...);
  }
  // The control with that name anywhere on the page; nullptr when there is none.
  Control* find(std::string_view name) const;
  // The control with that name as type T; throws std::out_of_range / std::bad_cast otherwise.
  template <class T>
  T& get(std::string_view name) const {
    Control* control = find(name);
    if (control == nullptr) throw std::out_of_range("no control named " + std::string(name));
    return dynamic_cast<T&>(*control);
  }
  PageBody& body() { return *body_; }
  // Every control of the page, in the order they were added.
  const std::vector<Control*>& controls() const { return all_; }

  // Answers, delivered with the response to the current event (or with the page's first load).
  void alert(std::string text);
  // Asks OK/Cancel in the browser; runs onYes or onNo when the answer comes back.
  void confirm(std::string text, std::function<void()> onYes, std::function<void()> onNo = {});
  // Opens a new browser window (name and features as window.open takes them).
  void openWindow(std::string url, std::string name = "", std::string features = "");
  // Ends the session after this event; the browser shows the closing text.
  void endSession(std::string closingText);
  // Sends the browser to another address.
  void redirect(std::string url);
  // Puts the keyboard focus into the control after this event.
  void setFocus(const Control& control);
  // Sends the whole page again after this event instead of changed controls only.
  void rebuild();
  bool needsRebuild() const { return rebuild_; }

  // Called by the session once the page is made and about to be shown: the place for
  // set-up that needs the finished page (the page's create event). Exceptions propagate.
  virtual void onCreate() {}
  // Called by the session when the browser loads the page afresh (a reload, or a return to
  // the server's address), before the page is rendered: a page that shows a secret once
  // forgets it here, so that it never reaches the browser a second time.
  virtual void onReload() {}

  // Framework use: the controls' markup, a browser event, value taking and change lists.
  TrustedHtml renderBody() const;
  void takeValues(const nlohmann::json& values);
  // Runs one event; returns false when it was refused (unknown, hidden or disabled control).
  bool dispatch(const std::string& control, const std::string& event, const EventArgs& args);
  // The topmost changed controls, each rendered, then clears every change mark.
  std::vector<std::pair<std::string, std::string>> takeUpdates();
  void clearChanges();

 private:
  friend class Container;
  void registerControl(const std::string& name, Control* control);
  bool answerConfirmation(const EventArgs& args);

  Session& session_;
  std::string title_;
  std::string heading_;
  std::string hint_;
  std::string place_;
  std::unique_ptr<PageBody> body_;
  std::map<std::string, Control*, std::less<>> byName_;
  std::vector<Control*> all_;
  struct Pending {
    std::function<void()> onYes, onNo;
  };
  std::map<long long, Pending> confirmations_;
  long long nextConfirmation_ = 1;
  bool rebuild_ = false;
};

}  // namespace web
