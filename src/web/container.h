// web::Container: a control that holds other controls in order and renders them inside itself.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "web/control.h"

namespace web {

class Container : public Control {
 public:
  using Control::Control;

  // Makes a control of type T as the last child and returns it; the page owns it for its
  // whole life. Throws std::invalid_argument when the name is not a valid id or is taken.
  template <class T, class... Args>
  T& add(std::string name, Args&&... args) {
    ControlInit init{page(), std::move(name), this};
    claimName(init.name);
    auto control = std::make_unique<T>(init, std::forward<Args>(args)...);
    T& result = *control;
    adopt(std::move(control));
    return result;
  }

  const std::vector<std::unique_ptr<Control>>& children() const { return children_; }

 protected:
  void renderChildren(Html& html) const;

 private:
  void claimName(const std::string& name);
  void adopt(std::unique_ptr<Control> control);
  std::vector<std::unique_ptr<Control>> children_;
};

}  // namespace web
