// In-process page driving.
#include "web/testing/page_driver.h"

#include <stdexcept>

#include "web/random_token.h"

namespace web::testing {

std::optional<std::string> EventResult::updateFor(const std::string& id) const {
  const auto updates = answer.find("updates");
  if (updates == answer.end()) return std::nullopt;
  for (const auto& update : *updates) {
    // The first matching update wins; one that carries no "html" gives an empty string, which
    // differs from nullopt for no update at all.
    if (update.value("id", "") == id) return update.value("html", "");
  }
  return std::nullopt;
}

PageDriver::PageDriver(const Session::StateFactory& factory)
    : session_(std::make_shared<Session>(randomToken(), randomToken())) {
  // Set before the state is created, so that lines logged by the factory are captured as well.
  session_->setLog([this](const std::string& line) { logged_.push_back(line); });
  session_->createState(factory);
}

// The session keeps the log it came with, so logged() stays empty for it. The serial held here is
// 0 until load() or an answer supplies one.
PageDriver::PageDriver(std::shared_ptr<Session> session) : session_(std::move(session)) {
  if (!session_) throw std::invalid_argument("the page driver needs a session");
}

PageDriver::~PageDriver() {
  // The session's mutex is held around finish(), as the registry does when it ends a session.
  std::lock_guard lock(session_->mutex());
  session_->finish();
}

Page& PageDriver::page() const {
  Page* page = session_->page();
  if (page == nullptr) throw std::logic_error("no page is shown");
  return *page;
}

std::string PageDriver::load() {
  std::string document = session_->renderDocument();
  serial_ = session_->serial();
  return document;
}

void PageDriver::set(const std::string& control, nlohmann::json value) { values_[control] = std::move(value); }

EventResult PageDriver::fire(const std::string& control, const std::string& event, nlohmann::json args) {
  nlohmann::json message = {{"serial", serial_}, {"control", control}, {"event", event}, {"args", std::move(args)},
                            {"values", values_}};
  // The values were copied into the message above; clearing them means each is sent with one event
  // only.
  values_ = nlohmann::json::object();
  return post(message);
}

EventResult PageDriver::answer(bool yes) {
  if (!pendingConfirmation_) throw std::logic_error("no confirmation was asked");
  const long long id = *pendingConfirmation_;
  // Cleared before firing, because the answer to this event may ask a further question, whose id
  // post() stores in the same field.
  pendingConfirmation_.reset();
  return fire("", "confirm", {{"id", id}, {"yes", yes}});
}

EventResult PageDriver::post(const nlohmann::json& event) {
  EventResult result;
  result.answer = session_->handleEvent(event);
  const auto& a = result.answer;
  // Each key is checked before it is indexed: on a const JSON object, operator[] with a missing
  // key is undefined behaviour and does not insert a null.
  if (a.contains("alerts")) result.alerts = a["alerts"].get<std::vector<std::string>>();
  if (a.contains("updates")) {
    for (const auto& update : a["updates"]) result.updatedIds.push_back(update["id"].get<std::string>());
  }
  if (a.contains("open")) {
    for (const auto& window : a["open"]) result.openedUrls.push_back(window["url"].get<std::string>());
  }
  if (a.contains("confirm")) {
    result.confirmation = a["confirm"]["text"].get<std::string>();
    // A newer question replaces the stored id, so answer() replies to the latest one.
    pendingConfirmation_ = a["confirm"]["id"].get<long long>();
  }
  if (a.contains("close")) result.closingText = a["close"].get<std::string>();
  // An answer without a serial leaves the held one in place for the next fire().
  if (a.contains("serial")) serial_ = a["serial"].get<std::int64_t>();
  result.pageSent = a.contains("page");
  result.reload = a.value("reload", false);
  result.ignored = a.value("ignored", false);
  return result;
}

}  // namespace web::testing
