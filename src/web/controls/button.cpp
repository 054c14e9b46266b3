// Button, image, and link rendering.
#include "web/controls/button.h"

#include "util/ascii.h"
#include "web/html.h"

namespace web {

// Renders buttons, links and pictures, and decides which addresses may reach an href or src.
// Setters store what they are given and mark the control changed without comparing. Addresses are
// therefore tested at render time: a refused picture address becomes an empty src, and a refused
// link address falls back to the click form of the link. In the test, a colon ends a scheme only
// when no slash, question mark or hash comes before it.
bool isSafeUrl(std::string_view url) {
  const auto colon = url.find(':');
  const auto firstSeparator = url.find_first_of("/?#");
  // No scheme: a relative address ("./Files/x.gif", "/Files/help.html", "page?x=1").
  if (colon == std::string_view::npos || (firstSeparator != std::string_view::npos && firstSeparator < colon)) {
    // In "page?x=a:b" the question mark at 4 precedes the colon at 8, so the address is relative
    // and ends up here. A leading "//" would name another host, and browsers read a backslash as a
    // slash, so both forms are refused.
    return url.substr(0, 2) != "//" && url.find('\\') == std::string_view::npos;
  }
  // Schemes ignore case, so "HTTPS:" has to compare equal to "https".
  const std::string scheme = util::toLowerAscii(url.substr(0, colon));
  return scheme == "http" || scheme == "https" || scheme == "mailto";
}

Button::Button(const ControlInit& init, std::string caption) : BasicControl(init), caption_(std::move(caption)) {}

Button& Button::setCaption(std::string caption) {
  caption_ = std::move(caption);
  changed();
  return *this;
}

Button& Button::setDefault(bool isDefault) {
  default_ = isDefault;
  changed();
  return *this;
}

Button& Button::setCancel(bool isCancel) {
  cancel_ = isCancel;
  changed();
  return *this;
}

Button& Button::setConfirmation(std::string question) {
  confirmation_ = std::move(question);
  changed();
  return *this;
}

Button& Button::setCopySource(const Control& field) {
  // Keeps the field's id rather than a reference, so rendering does not touch the field object.
  copySource_ = field.name();
  changed();
  return *this;
}

void Button::renderVisible(Html& html) const {
  // The HTML default type is submit; setting it explicitly keeps a click from submitting an
  // enclosing form.
  html.open("button").attr("type", "button");
  writeCommonAttributes(html, default_ ? "q-button q-primary" : "q-button");
  if (default_) html.attr("data-default", "true");
  if (cancel_) html.attr("data-cancel", "true");
  if (!confirmation_.empty()) html.attr("data-confirm", confirmation_);
  if (!copySource_.empty()) html.attr("data-copy", copySource_);
  html.flag("disabled", !enabled());
  html.text(caption_).close();
}

ImageButton::ImageButton(const ControlInit& init, std::string imageUrl, std::string hint)
    : BasicControl(init), imageUrl_(std::move(imageUrl)) {
  Control::setHint(std::move(hint));
}

ImageButton& ImageButton::setImageUrl(std::string url) {
  imageUrl_ = std::move(url);
  changed();
  return *this;
}

ImageButton& ImageButton::setCaption(std::string caption) {
  caption_ = std::move(caption);
  changed();
  return *this;
}

void ImageButton::renderVisible(Html& html) const {
  html.open("button").attr("type", "button");
  writeCommonAttributes(html, "q-imagebutton");
  // The picture's alt is empty, so the button's accessible name comes from here: the hint, or the
  // caption when there is no hint.
  html.attr("aria-label", hint().empty() ? caption_ : hint());
  html.flag("disabled", !enabled());
  html.open("img").attr("src", isSafeUrl(imageUrl_) ? imageUrl_ : "").attr("alt", "").close();
  if (!caption_.empty()) html.element("span", caption_);
  html.close();
}

Link::Link(const ControlInit& init, std::string caption, std::string url)
    : BasicControl(init), caption_(std::move(caption)), url_(std::move(url)) {}

Link& Link::setCaption(std::string caption) {
  caption_ = std::move(caption);
  changed();
  return *this;
}

Link& Link::setUrl(std::string url) {
  url_ = std::move(url);
  changed();
  return *this;
}

void Link::renderVisible(Html& html) const {
  html.open("a");
  writeCommonAttributes(html, "q-link");
  if (!url_.empty() && isSafeUrl(url_)) {
    // With noopener the page opened in the new window gets no window.opener handle to this one.
    html.attr("href", url_).attr("target", "_blank").attr("rel", "noopener");
  } else {
    // An anchor without href cannot be reached by keyboard, so "#" stays in place, and the role
    // announces it as a button.
    html.attr("href", "#").attr("role", "button");
  }
  if (!enabled()) html.attr("aria-disabled", "true");
  html.text(caption_).close();
}

Image::Image(const ControlInit& init, std::string url, std::string hint) : BasicControl(init), url_(std::move(url)) {
  Control::setHint(std::move(hint));
}

Image& Image::setUrl(std::string url) {
  url_ = std::move(url);
  changed();
  return *this;
}

void Image::renderVisible(Html& html) const {
  html.open("img");
  // Binding a handler marks the control changed, so a click bound later still brings in the
  // clickable class.
  writeCommonAttributes(html, handles("click") ? "q-image q-clickable" : "q-image");
  html.attr("src", isSafeUrl(url_) ? url_ : "").attr("alt", hint());
  html.close();
}

}  // namespace web
