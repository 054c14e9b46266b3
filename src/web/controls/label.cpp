// Label rendering.
#include "web/controls/label.h"

#include <stdexcept>

#include "web/html.h"

namespace web {

// Writes a caption as a heading, as the label of another control or as a plain span. The setters
// only store state; renderVisible picks the element from it.
Label::Label(const ControlInit& init, std::string caption) : BasicControl(init), caption_(std::move(caption)) {}

Label& Label::setCaption(std::string caption) {
  if (caption != caption_) {
    caption_ = std::move(caption);
    changed();
  }
  return *this;
}

Label& Label::setFor(Control& control) {
  // Keeps the control's name rather than a pointer, so rendering does not depend on the control's
  // lifetime.
  for_ = control.name();
  control.setLabelledBy(*this);
  changed();
  return *this;
}

Label& Label::setHeading(int level) {
  if (level < 0 || level > 6) throw std::invalid_argument("a heading level is 1 to 6, or 0 for none");
  heading_ = level;
  changed();
  return *this;
}

void Label::renderVisible(Html& html) const {
  // Tag names are compile-time literals in the writer, hence one call per level.
  switch (heading_) {
    case 1: html.open("h1"); break;
    case 2: html.open("h2"); break;
    case 3: html.open("h3"); break;
    case 4: html.open("h4"); break;
    case 5: html.open("h5"); break;
    case 6: html.open("h6"); break;
    // Only level 0 gets here, so a heading wins over setFor: with both set, level 2 writes an h2
    // without a "for" attribute.
    default:
      if (for_.empty()) {
        html.open("span");
      } else {
        html.open("label").attr("for", for_);
      }
  }
  writeCommonAttributes(html, "q-label");
  html.text(caption_).close();
}

}  // namespace web
