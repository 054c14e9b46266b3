// Pages: control registry, event dispatch, answers and change collection.
#include "web/page.h"

#include "web/session.h"

namespace web {

// Browser input comes in through takeValues and dispatch, which look controls up by name and check
// them before acting. Handlers then change controls or leave answers in the session's outbox, and
// takeUpdates turns the changed controls into pairs of name and markup. Title, heading and hint
// belong to no control, so a change to one sets rebuild_ to ask for the whole page.
Page::Page(Session& session)
    : session_(session), body_(std::make_unique<PageBody>(ControlInit{*this, "", nullptr})) {}

Page::Page(SessionState& state) : Page(state.session()) {}

Page::~Page() = default;

void Page::setTitle(std::string title) {
  // Setting the same title again leaves rebuild_ alone, so a handler may do it on every event
  // without forcing a full page.
  if (title != title_) {
    title_ = std::move(title);
    rebuild_ = true;
  }
}

void Page::setHeading(std::string heading) {
  if (heading != heading_) {
    heading_ = std::move(heading);
    rebuild_ = true;
  }
}

void Page::setHint(std::string hint) {
  if (hint != hint_) {
    hint_ = std::move(hint);
    rebuild_ = true;
  }
}

Control* Page::find(std::string_view name) const {
  const auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

void Page::registerControl(const std::string& name, Control* control) {
  byName_.emplace(name, control);
  // The map sorts by name; this list keeps the order of registration, which takeUpdates follows.
  all_.push_back(control);
}

void Page::alert(std::string text) { session_.outbox().alerts.push_back(std::move(text)); }

void Page::confirm(std::string text, std::function<void()> onYes, std::function<void()> onNo) {
  // Numbers are not reused within a page, so a late answer cannot run the handlers of another
  // question.
  const long long id = nextConfirmation_++;
  confirmations_[id] = Pending{std::move(onYes), std::move(onNo)};
  session_.outbox().confirm = std::make_pair(id, std::move(text));
}

void Page::openWindow(std::string url, std::string name, std::string features) {
  session_.outbox().windows.push_back({std::move(url), std::move(name), std::move(features)});
}

void Page::endSession(std::string closingText) { session_.end(std::move(closingText)); }

void Page::redirect(std::string url) { session_.outbox().redirect = std::move(url); }

void Page::setFocus(const Control& control) { session_.outbox().focus = control.name(); }

void Page::rebuild() { rebuild_ = true; }

TrustedHtml Page::renderBody() const {
  Html html;
  if (!heading_.empty()) html.open("h1").attr("class", "q-page-heading").text(heading_).close();
  body_->render(html);
  return html.take();
}

void Page::takeValues(const nlohmann::json& values) {
  if (!values.is_object()) return;
  for (const auto& [name, value] : values.items()) {
    Control* control = find(name);
    // Values for unknown, hidden, disabled or non-input controls are skipped silently, and the
    // remaining ones are still taken.
    if (control != nullptr && control->takesInput() && control->shownOnPage() && control->enabledOnPage()) {
      control->takeInput(value);
    }
  }
}

bool Page::dispatch(const std::string& control, const std::string& event, const EventArgs& args) {
  // An empty control name addresses the page itself, which answers only "confirm".
  if (control.empty()) return event == "confirm" && answerConfirmation(args);
  Control* target = find(control);
  if (target == nullptr || !target->acceptsEvents()) return false;
  target->dispatch(event, args);
  return true;
}

bool Page::answerConfirmation(const EventArgs& args) {
  const auto id = args.integer("id");
  if (!id) return false;
  const auto it = confirmations_.find(*id);
  if (it == confirmations_.end()) return false;
  // Taking the handlers out and erasing the entry before running them makes an answer count once:
  // the same id sent again returns false. A handler may also ask a new question, since nothing
  // here still refers to the map.
  const Pending pending = std::move(it->second);
  confirmations_.erase(it);
  const auto& run = args.flag("yes") ? pending.onYes : pending.onNo;
  if (run) run();
  return true;
}

std::vector<std::pair<std::string, std::string>> Page::takeUpdates() {
  std::vector<std::pair<std::string, std::string>> updates;
  for (Control* control : all_) {
    bool covered = false;
    for (const Control* up = control->parent(); up != nullptr && up != body_.get(); up = up->parent()) {
      // A changed container sends its children along; inside a hidden one they are not on the page.
      if (up->isChanged() || !up->visible()) covered = true;
    }
    if (covered) continue;
    if (!control->isChanged()) {
      if (control->visible()) control->takePartUpdates(updates);
      continue;
    }
    Html html;
    control->render(html);
    updates.emplace_back(control->name(), html.take().str());
  }
  // Marks go only after the loop, because the covered test reads those of the ancestors; clearing
  // a container's mark early would send its changed children a second time. This also resets
  // rebuild_, so needsRebuild must be read before takeUpdates.
  clearChanges();
  return updates;
}

void Page::clearChanges() {
  body_->clearChanged();
  for (Control* control : all_) control->clearChanged();
  rebuild_ = false;
}

}  // namespace web
