// DbNavigator: the bar of record buttons (first ... refresh) a data page drives its table with.
// Delete, post and cancel may ask a question in the browser before they are posted.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "web/control.h"

namespace web {

enum class NavigatorButton { kFirst, kPrior, kNext, kLast, kInsert, kDelete, kEdit, kPost, kCancel, kRefresh };
inline constexpr int kNavigatorButtonCount = 10;

// "first", "prior", ... as posted by the browser.
std::string_view navigatorButtonName(NavigatorButton button);
std::optional<NavigatorButton> navigatorButtonFromName(std::string_view name);

class DbNavigator final : public BasicControl<DbNavigator> {
 public:
  explicit DbNavigator(const ControlInit& init);

  bool buttonVisible(NavigatorButton button) const;
  DbNavigator& setButtonVisible(NavigatorButton button, bool visible);
  bool buttonEnabled(NavigatorButton button) const;
  DbNavigator& setButtonEnabled(NavigatorButton button, bool enabled);
  // The OK/Cancel question asked before the button is posted; empty asks nothing.
  DbNavigator& setConfirmation(NavigatorButton button, std::string question);
  DbNavigator& onClick(std::function<void(NavigatorButton)> handler);

  void dispatch(const std::string& event, const EventArgs& args) override;

 private:
  struct ButtonState {
    bool visible = true;
    bool enabled = true;
    std::string confirmation;
  };
  void renderVisible(Html& html) const override;
  std::array<ButtonState, kNavigatorButtonCount> buttons_;
  std::function<void(NavigatorButton)> onClick_;
};

}  // namespace web
