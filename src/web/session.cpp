// The request cycle of one session: full page renders and browser events.
#include "web/session.h"

#include "web/document_head.h"
#include "web/html.h"
#include "web/runtime_assets.h"

namespace web {

// Keeps the browser's page and the server's in step: renderDocument sends the whole page under a
// new serial, and handleEvent acts on an event only if it names that serial, then answers with a
// full page, changed parts or a closing text. Handlers' requests to the browser gather in the
// outbox, which takeOutbox empties into the answer. Replaced pages wait in retired_ until the
// answer is built. Callers hold the session's mutex for this cycle; id, token and owner have their
// own lock.
Session::Session(std::string id, std::string csrfToken) : id_(std::move(id)), csrfToken_(std::move(csrfToken)) {}

Session::~Session() { finish(); }

std::string Session::id() const {
  std::lock_guard lock(identityMutex_);
  return id_;
}

std::string Session::csrfToken() const {
  std::lock_guard lock(identityMutex_);
  return csrfToken_;
}

void Session::setIdentity(std::string id, std::string csrfToken) {
  std::lock_guard lock(identityMutex_);
  id_ = std::move(id);
  csrfToken_ = std::move(csrfToken);
}

void Session::markSignedIn(std::string owner) {
  std::lock_guard lock(identityMutex_);
  owner_ = std::move(owner);
}

void Session::markSignedOut() {
  std::lock_guard lock(identityMutex_);
  owner_.reset();
}

std::optional<std::string> Session::owner() const {
  std::lock_guard lock(identityMutex_);
  return owner_;
}

std::size_t Session::endOtherSessionsOf(const std::string& owner) {
  // Called without identityMutex_ held: the mutex is not recursive, so an ender that asks this
  // session for its owner or id would otherwise deadlock.
  return ownedSessionsEnder_ ? ownedSessionsEnder_(owner, *this) : 0;
}

void Session::rememberUser(std::string user) {
  // Copied here because the next line moves the string away.
  arrival_.lastUser = user;
  userToRemember_ = std::move(user);
}

void Session::createState(const StateFactory& factory) {
  // An empty factory leaves state_ null, so its users test it first.
  if (factory) state_ = factory(*this);
}

void Session::install(std::unique_ptr<Page> page) {
  // Detects a nested show: the outer page takes ticket 1, its onCreate shows another page, which
  // takes 2 and is installed. The outer call then sees 2 instead of 1 and retires its own page,
  // which must stay alive because show() still returns a reference to it.
  const auto ticket = ++showCount_;
  page->onCreate();
  if (showCount_ != ticket) {
    // onCreate showed another page, which wins.
    retired_.push_back(std::move(page));
    return;
  }
  // The page shown before may be running the handler that called show: keep it alive until
  // the request is over.
  if (page_) retired_.push_back(std::move(page_));
  page_ = std::move(page);
  // Makes handleEvent send the whole new page instead of single updates.
  pageReplaced_ = true;
}

void Session::releaseRetiredPages() { retired_.clear(); }

std::string Session::publishFile(std::string bytes, std::string contentType, std::string fileName) {
  return files_.publish(std::move(bytes), std::move(contentType), fileName);
}

std::string Session::publishFile(const std::filesystem::path& file, std::string contentType) {
  return files_.publish(file, std::move(contentType));
}

void Session::end(std::string closingText) {
  // Only marks the end. The page and state stay until finish(), as the current request still needs
  // them for its answer.
  ended_ = true;
  closingText_ = std::move(closingText);
}

void Session::finish() {
  ended_ = true;
  // Each step leaves its member empty, so a second call, such as the destructor's after an
  // explicit one, finds nothing to release.
  retired_.clear();
  page_.reset();
  // Pages may hold references into the state, so it goes after them.
  state_.reset();
  files_.clear();
}

nlohmann::json Session::takeOutbox() {
  nlohmann::json out = nlohmann::json::object();
  if (!outbox_.alerts.empty()) out["alerts"] = outbox_.alerts;
  if (!outbox_.windows.empty()) {
    auto& open = out["open"] = nlohmann::json::array();
    for (const auto& w : outbox_.windows) open.push_back({{"url", w.url}, {"name", w.name}, {"features", w.features}});
  }
  if (!outbox_.focus.empty()) out["focus"] = outbox_.focus;
  if (outbox_.confirm) out["confirm"] = {{"id", outbox_.confirm->first}, {"text", outbox_.confirm->second}};
  if (!outbox_.redirect.empty()) out["redirect"] = outbox_.redirect;
  // Emptied so that the next answer does not repeat these alerts, windows or questions.
  outbox_ = Outbox{};
  return out;
}

std::string Session::renderDocument() {
  if (page_ == nullptr) throw std::logic_error("the session has no page to show");
  // Makes events from earlier copies stale: if one tab shows serial 4 and a second tab loads
  // serial 5, an event from the first is told to reload.
  ++serial_;
  pageReplaced_ = false;
  // Runs before the body is rendered, so its changes are already in it and can be cleared below.
  page_->onReload();
  const TrustedHtml body = page_->renderBody();
  page_->clearChanges();
  // Taken after rendering, so alerts raised by onReload or renderBody reach this document.
  nlohmann::json boot = takeOutbox();
  if (ended_) boot["close"] = closingText_;

  Html html;
  openDocument(html, page_->title());
  html.open("meta").attr("name", "csrf-token").attr("content", csrfToken()).close();
  html.open("script").attr("type", "module").attr("src", runtimeScriptUrl()).close();
  html.close();  // head
  html.open("body");
  // The first stop of the keyboard; the runtime moves the focus past the menus and tool bars.
  html.open("a").attr("class", "q-skip").attr("href", "#q-page").text("Skip to main content").close();
  html.open("main").attr("id", "q-page").attr("tabindex", -1).attr("title", page_->hint()).attr("data-serial", serial_);
  // Invalid UTF-8 in the start data would make dump throw by default; with replace it becomes a
  // substitute character and the page still renders.
  html.attr("data-place", page_->place()).attr("data-boot", boot.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  html.raw(body);
  html.close();
  html.open("dialog").attr("id", "alert").attr("aria-describedby", "alert-text");
  html.open("form").attr("method", "dialog");
  html.open("p").attr("id", "alert-text").close();
  html.open("div").attr("class", "q-dialog-buttons");
  html.open("button").attr("id", "alert-cancel").attr("value", "cancel").attr("class", "q-button").text("Cancel").close();
  html.open("button").attr("id", "alert-ok").attr("value", "ok").attr("class", "q-button q-primary").text("OK").close();
  html.close().close().close();  // div, form, dialog
  html.close().close();          // body, html
  releaseRetiredPages();
  return html.take().str();
}

nlohmann::json Session::handleEvent(nlohmann::json event) {
  // Drops what an earlier request left behind if it failed before its outbox was taken.
  outbox_ = Outbox{};
  if (ended_ || page_ == nullptr) return {{"reload", true}};
  const auto serial = event.find("serial");
  // The type is tested before get, which would throw on a serial that is not a number. Find on a
  // non-object gives end(), so such an event is also told to reload.
  if (!event.is_object() || serial == event.end() || !serial->is_number_integer() ||
      serial->get<std::int64_t>() != serial_) {
    // The browser shows an older page: never act on the page that replaced it.
    return {{"reload", true}};
  }
  // A missing member and one that is not a string both read as empty.
  const auto textOf = [&](const char* key) {
    const auto it = event.find(key);
    return it != event.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  const std::string control = textOf("control");
  const std::string name = textOf("event");
  const auto args = event.find("args");
  const auto values = event.find("values");

  pageReplaced_ = false;
  bool accepted = true;
  {
    // Stays valid if the handler shows another page, because install() retires the old one instead
    // of destroying it.
    Page& page = *page_;
    // Taken before dispatch, so the handler sees what the user had entered.
    if (values != event.end()) page.takeValues(*values);
    try {
      if (control.empty() && name == "history") {
        const bool named = args != event.end() && args->is_object() && args->contains("place") &&
                           (*args)["place"].is_string();
        if (state_ && named) state_->returnTo(page, (*args)["place"].get<std::string>());
      } else {
        // The arguments are moved, never copied: a copy recurses over their depth.
        accepted = page.dispatch(control, name,
                                 EventArgs(args != event.end() ? std::move(*args) : nlohmann::json::object()));
      }
    } catch (const std::exception& e) {
      // Goes through page_ again, since the handler may have replaced the page before it threw.
      page_->alert(state_ ? state_->failureText(e) : std::string(e.what()));
    } catch (...) {
      page_->alert("unexpected error");
    }
  }

  nlohmann::json out = takeOutbox();
  if (!accepted) out["ignored"] = true;
  if (ended_) {
    // An ended session takes no further events, so nobody could receive the answer to a question.
    out.erase("confirm");
    out["close"] = closingText_;
  } else if (pageReplaced_ || page_->needsRebuild() || page_->body().isChanged()) {
    // The new body replaces the one the browser shows, so events still on their way from the old
    // one must no longer match.
    ++serial_;
    pageReplaced_ = false;
    out["page"] = page_->renderBody().str();
    out["title"] = page_->title();
    out["hint"] = page_->hint();
    out["place"] = page_->place();
    out["serial"] = serial_;
    // The full page already holds these changes; left marked, they would be sent again with the
    // next event.
    page_->clearChanges();
  } else {
    // Partial updates keep the serial, so the browser's next event still matches the page it
    // shows.
    auto updates = page_->takeUpdates();
    if (!updates.empty()) {
      auto& list = out["updates"] = nlohmann::json::array();
      for (auto& [id, html] : updates) list.push_back({{"id", std::move(id)}, {"html", std::move(html)}});
    }
  }
  releaseRetiredPages();
  return out;
}

}  // namespace web
