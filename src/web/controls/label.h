// Label: a line of text, optionally the caption of an input control.
#pragma once

#include <string>

#include "web/control.h"

namespace web {

class Label final : public BasicControl<Label> {
 public:
  explicit Label(const ControlInit& init, std::string caption = "");

  const std::string& caption() const { return caption_; }
  Label& setCaption(std::string caption);
  // Makes the label the caption of `control` (clicking it focuses the control) and its
  // accessible name, also where the control's focusable element is not its own element.
  Label& setFor(Control& control);
  // Shows the text as a heading of `level` (1 to 6) of the page instead of a line of text;
  // 0 (the default) for a line of text.
  Label& setHeading(int level);
  Label& onClick(std::function<void()> handler) { return on("click", std::move(handler)); }

 private:
  void renderVisible(Html& html) const override;
  std::string caption_;
  std::string for_;
  int heading_ = 0;
};

}  // namespace web
