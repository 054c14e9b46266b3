// web::Control: one named element of a page (its name is its HTML id) with the properties
// every control shares, its event handlers, and its change mark for partial updates.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "web/event_args.h"

namespace web {

class Container;
class Html;
class Page;

// What a control is made with; Container::add fills it in.
struct ControlInit {
  Page& page;
  std::string name;
  Container* parent;
};

using Handler = std::function<void(const EventArgs&)>;

class Control {
 public:
  explicit Control(const ControlInit& init);
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  // The component name; also the element's id in the page.
  const std::string& name() const { return name_; }
  Page& page() const { return page_; }
  Container* parent() const { return parent_; }

  const std::string& hint() const { return hint_; }
  Control& setHint(std::string hint);
  bool visible() const { return visible_; }
  Control& setVisible(bool visible);
  bool enabled() const { return enabled_; }
  Control& setEnabled(bool enabled);
  const std::string& cssClass() const { return cssClass_; }
  Control& setCssClass(std::string cssClass);
  // Ids of the controls whose visible text names this one (aria-labelledby), for a field
  // whose caption stands beside it rather than in a <label for> (a label naming another
  // field, a phrase split around the field) or whose focusable element is not its own
  // element (a date field's text box). Space-separated, in reading order.
  const std::string& labelledBy() const { return labelledBy_; }
  Control& setLabelledBy(const Control& label);
  // Position in keyboard order; 0 keeps the document order.
  int tabOrder() const { return tabOrder_; }
  Control& setTabOrder(int tabOrder);

  // Visible (or enabled) itself and through every container above it.
  bool shownOnPage() const;
  bool enabledOnPage() const;
  // Whether a browser event for this control may run: shown and enabled.
  virtual bool acceptsEvents() const { return shownOnPage() && enabledOnPage(); }

  // Binds (replacing) the handler of a browser event: "click", "change", "exit", "keyup", ...
  Control& on(std::string event, Handler handler);
  Control& on(std::string event, std::function<void()> handler);
  bool handles(const std::string& event) const { return handlers_.count(event) != 0; }

  // Writes the control's element; a hidden control writes an empty placeholder with its id,
  // so that it can be shown later by replacing that element.
  void render(Html& html) const;

  // Marks the control to be sent to the browser again after the current event.
  void changed();
  bool isChanged() const { return changed_; }
  void clearChanged() { changed_ = false; }

  // Input controls take the value the browser sends with each event (a string, number,
  // bool or array by kind); others ignore it. The value is taken only while the control
  // is shown, enabled and not read-only.
  virtual bool takesInput() const { return false; }
  virtual void takeInput(const nlohmann::json& value);

  // Runs an event from the browser. Controls with built-in behaviour (paging, selection)
  // override this and fall back to runHandler.
  virtual void dispatch(const std::string& event, const EventArgs& args);

  // A control with many parts (the planner's items) may send changed parts of itself, each an
  // element with its own id inside the control, instead of being written again whole. Called
  // after an event for controls that are not changed as a whole; appends (id, html) pairs,
  // where empty html removes the element. The default sends nothing.
  virtual void takePartUpdates(std::vector<std::pair<std::string, std::string>>& updates);

 protected:
  virtual void renderVisible(Html& html) const = 0;
  // Writes id, class ("q-<kind>" plus the css class), title, tabindex and the list of events
  // the browser must post. Called right after html.open(...).
  void writeCommonAttributes(Html& html, std::string_view kindClass) const;
  // aria-labelledby on the element a person types into or ticks, when labels were given.
  void writeLabelledBy(Html& html) const;
  // The events the browser posts for this control, space-separated.
  std::string boundEvents() const;
  // Runs the bound handler of `event`, if any.
  void runHandler(const std::string& event, const EventArgs& args);

 private:
  Page& page_;
  std::string name_;
  Container* parent_;
  std::string hint_;
  std::string cssClass_;
  std::string labelledBy_;
  int tabOrder_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  bool changed_ = false;
  std::map<std::string, Handler, std::less<>> handlers_;
};

// Gives a concrete control chainable setters that return the concrete type:
//   add<Button>("btnOK", "OK").setHint("Save").onClick([this] { ... });
template <class Self>
class BasicControl : public Control {
 public:
  using Control::Control;
  Self& setHint(std::string hint) { Control::setHint(std::move(hint)); return self(); }
  Self& setVisible(bool visible) { Control::setVisible(visible); return self(); }
  Self& setEnabled(bool enabled) { Control::setEnabled(enabled); return self(); }
  Self& setCssClass(std::string css) { Control::setCssClass(std::move(css)); return self(); }
  Self& setTabOrder(int order) { Control::setTabOrder(order); return self(); }
  Self& setLabelledBy(const Control& label) { Control::setLabelledBy(label); return self(); }
  Self& on(std::string event, Handler handler) { Control::on(std::move(event), std::move(handler)); return self(); }
  Self& on(std::string event, std::function<void()> handler) {
    Control::on(std::move(event), std::move(handler));
    return self();
  }

 protected:
  Self& self() { return static_cast<Self&>(*this); }
};

}  // namespace web
