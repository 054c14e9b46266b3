// Shared control behaviour: properties, change marks, handlers and the common attributes.
#include "web/control.h"

#include "web/container.h"
#include "web/html.h"

namespace web {

// Holds the state that controls share and records when an element has to be written again.
// Property setters compare first and mark only a real difference, while binding a handler marks
// every time. Output goes through render, which settles visibility before handing over to the
// subclass's renderVisible; browser events enter through dispatch and by default end in the
// handler map. Parent pointers let a container's hidden or disabled state reach everything below
// it.
Control::Control(const ControlInit& init) : page_(init.page), name_(init.name), parent_(init.parent) {}

Control::~Control() = default;

Control& Control::setHint(std::string hint) {
  if (hint != hint_) {
    hint_ = std::move(hint);
    changed();
  }
  return *this;
}

Control& Control::setLabelledBy(const Control& label) {
  // Spaces on both sides make the search match whole ids: with "lblA1" stored, adding "lblA" looks
  // for " lblA " in " lblA1 ", finds nothing and appends it.
  const std::string padded = " " + labelledBy_ + " ";
  if (padded.find(" " + label.name() + " ") == std::string::npos) {
    labelledBy_ += (labelledBy_.empty() ? "" : " ") + label.name();
    changed();
  }
  return *this;
}

Control& Control::setVisible(bool visible) {
  if (visible != visible_) {
    visible_ = visible;
    changed();
  }
  return *this;
}

Control& Control::setEnabled(bool enabled) {
  if (enabled != enabled_) {
    enabled_ = enabled;
    changed();
  }
  return *this;
}

Control& Control::setCssClass(std::string cssClass) {
  if (cssClass != cssClass_) {
    cssClass_ = std::move(cssClass);
    changed();
  }
  return *this;
}

Control& Control::setTabOrder(int tabOrder) {
  if (tabOrder != tabOrder_) {
    tabOrder_ = tabOrder;
    changed();
  }
  return *this;
}

bool Control::shownOnPage() const {
  // The walk starts at the control itself and ends at the root, whose parent is null. Children
  // keep their own flags, so showing a container again restores each child's earlier state.
  for (const Control* c = this; c != nullptr; c = c->parent_) {
    if (!c->visible_) return false;
  }
  return true;
}

bool Control::enabledOnPage() const {
  for (const Control* c = this; c != nullptr; c = c->parent_) {
    if (!c->enabled_) return false;
  }
  return true;
}

Control& Control::on(std::string event, Handler handler) {
  // Binding changes which events the browser posts, so the element is written again.
  handlers_[std::move(event)] = std::move(handler);
  changed();
  return *this;
}

Control& Control::on(std::string event, std::function<void()> handler) {
  return on(std::move(event), Handler([h = std::move(handler)](const EventArgs&) { h(); }));
}

void Control::render(Html& html) const {
  if (!visible_) {
    // Only the control's own flag is tested here. A hidden container never reaches renderVisible,
    // so its placeholder has no children inside.
    html.open("span").attr("id", name_).flag("hidden").close();
    return;
  }
  renderVisible(html);
}

void Control::changed() { changed_ = true; }

void Control::takeInput(const nlohmann::json&) {}

void Control::dispatch(const std::string& event, const EventArgs& args) { runHandler(event, args); }

void Control::takePartUpdates(std::vector<std::pair<std::string, std::string>>&) {}

void Control::runHandler(const std::string& event, const EventArgs& args) {
  const auto it = handlers_.find(event);
  // The second test matters because calling an empty std::function throws std::bad_function_call.
  if (it != handlers_.end() && it->second) {
    // Copy first: the handler may rebind itself.
    const Handler handler = it->second;
    handler(args);
  }
}

std::string Control::boundEvents() const {
  std::string out;
  // The map is sorted by key, so the list reads "change click" whichever was bound first.
  for (const auto& [event, handler] : handlers_) {
    if (!out.empty()) out += ' ';
    out += event;
  }
  return out;
}

void Control::writeCommonAttributes(Html& html, std::string_view kindClass) const {
  html.attr("id", name_);
  std::string css(kindClass);
  if (!cssClass_.empty()) css += " " + cssClass_;
  html.attr("class", css);
  if (!hint_.empty()) html.attr("title", hint_);
  if (tabOrder_ > 0) html.attr("tabindex", tabOrder_);
  const std::string events = boundEvents();
  if (!events.empty()) html.attr("data-on", events);
}

void Control::writeLabelledBy(Html& html) const {
  if (!labelledBy_.empty()) html.attr("aria-labelledby", labelledBy_);
}

}  // namespace web
