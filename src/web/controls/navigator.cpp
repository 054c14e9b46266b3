// Navigator buttons: names, states and the click of one button.
#include "web/controls/navigator.h"

#include "web/html.h"

namespace web {
namespace {

// Draws a toolbar of record buttons and passes a click on to one handler, together with the button
// clicked. A fixed table gives each button its posted name, symbol and hint, and a parallel array
// in the control holds its state. Both are indexed by the enum's value. Rendering writes the name
// into data-button, and dispatch turns the posted name back into the enum value before checking
// the state.
struct ButtonLook {
  std::string_view name, symbol, hint;
};

// The order must match NavigatorButton, since rows are found by position alone. A missing row
// would still compile and leave empty texts at the end.
constexpr ButtonLook kLooks[kNavigatorButtonCount] = {
    {"first", "\xE2\x87\xA4", "First record"},   {"prior", "\xE2\x97\x80", "Prior record"},
    {"next", "\xE2\x96\xB6", "Next record"},     {"last", "\xE2\x87\xA5", "Last record"},
    {"insert", "+", "Insert record"},            {"delete", "\xE2\x88\x92", "Delete record"},
    {"edit", "\xE2\x9C\x8E", "Edit record"},     {"post", "\xE2\x9C\x93", "Post edit"},
    {"cancel", "\xE2\x9C\x95", "Cancel edit"},   {"refresh", "\xE2\x9F\xB3", "Refresh data"},
};

// An enum class does not convert to an index by itself. Values start at 0, so kNext gives 2.
std::size_t indexOf(NavigatorButton button) { return static_cast<std::size_t>(button); }

}  // namespace

std::string_view navigatorButtonName(NavigatorButton button) { return kLooks[indexOf(button)].name; }

// The name must match exactly, including case. The position found is the enum value: "last" is at
// 3, which is kLast. Other names give nullopt.
std::optional<NavigatorButton> navigatorButtonFromName(std::string_view name) {
  for (int i = 0; i < kNavigatorButtonCount; ++i) {
    if (kLooks[i].name == name) return static_cast<NavigatorButton>(i);
  }
  return std::nullopt;
}

DbNavigator::DbNavigator(const ControlInit& init) : BasicControl(init) {
  // The handler registered here is empty because the real one, onClick_, takes the button and is
  // called by dispatch.
  Control::on("click", Handler([](const EventArgs&) {}));
}

bool DbNavigator::buttonVisible(NavigatorButton button) const { return buttons_[indexOf(button)].visible; }

DbNavigator& DbNavigator::setButtonVisible(NavigatorButton button, bool visible) {
  buttons_[indexOf(button)].visible = visible;
  changed();
  return *this;
}

bool DbNavigator::buttonEnabled(NavigatorButton button) const { return buttons_[indexOf(button)].enabled; }

DbNavigator& DbNavigator::setButtonEnabled(NavigatorButton button, bool enabled) {
  buttons_[indexOf(button)].enabled = enabled;
  changed();
  return *this;
}

// The question travels to the browser as data-confirm when the bar is rendered; an empty one
// leaves the attribute out.
DbNavigator& DbNavigator::setConfirmation(NavigatorButton button, std::string question) {
  buttons_[indexOf(button)].confirmation = std::move(question);
  changed();
  return *this;
}

DbNavigator& DbNavigator::onClick(std::function<void(NavigatorButton)> handler) {
  onClick_ = std::move(handler);
  return *this;
}

void DbNavigator::dispatch(const std::string& event, const EventArgs& args) {
  if (event != "click") return runHandler(event, args);
  const auto button = navigatorButtonFromName(args.text("button"));
  if (!button) return;
  const ButtonState& state = buttons_[indexOf(*button)];
  // Checks the state at the time of the click, which may have changed since the button was drawn.
  if (!state.visible || !state.enabled || !onClick_) return;
  // The copy lets the handler replace onClick_ while it runs.
  const auto handler = onClick_;
  handler(*button);
}

void DbNavigator::renderVisible(Html& html) const {
  html.open("div");
  writeCommonAttributes(html, "q-navigator");
  html.attr("role", "toolbar");
  for (int i = 0; i < kNavigatorButtonCount; ++i) {
    const ButtonState& state = buttons_[static_cast<std::size_t>(i)];
    if (!state.visible) continue;
    html.open("button").attr("type", "button").attr("class", "q-nav-button");
    html.attr("data-button", kLooks[i].name).attr("title", kLooks[i].hint).attr("aria-label", kLooks[i].hint);
    if (!state.confirmation.empty()) html.attr("data-confirm", state.confirmation);
    // Disabling the whole bar disables each button but keeps the buttons' own flags, so they apply
    // again once the bar is enabled.
    html.flag("disabled", !state.enabled || !enabled());
    // The symbol is decoration; the word beside it (the hint's first word, so the visible
    // text is part of the spoken name) says what the button does.
    const std::string_view hint = kLooks[i].hint;
    html.open("span").attr("class", "q-nav-symbol").attr("aria-hidden", "true").text(kLooks[i].symbol).close();
    // "Delete record" shows "Delete". For a hint without a space, find returns npos and substr
    // keeps the whole hint.
    html.open("span").attr("class", "q-nav-label").text(hint.substr(0, hint.find(' '))).close();
    html.close();
  }
  html.close();
}

}  // namespace web
