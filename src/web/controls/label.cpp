// Label rendering.
#include "web/controls/label.h"

#include "web/html.h"

namespace web {

Label::Label(const ControlInit& init, std::string caption) : BasicControl(init), caption_(std::move(caption)) {}

Label& Label::setCaption(std::string caption) {
  if (caption != caption_) {
    caption_ = std::move(caption);
    changed();
  }
  return *this;
}

Label& Label::setFor(Control& control) {
  for_ = control.name();
  control.setLabelledBy(*this);
  changed();
  return *this;
}

void Label::renderVisible(Html& html) const {
  if (for_.empty()) {
    html.open("span");
  } else {
    html.open("label").attr("for", for_);
  }
  writeCommonAttributes(html, "q-label");
  html.text(caption_).close();
}

}  // namespace web
