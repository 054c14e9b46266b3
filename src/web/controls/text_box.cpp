// Text field rendering and input taking.
#include "web/controls/text_box.h"

#include "util/encoding.h"
#include "web/html.h"

namespace web {

template <class Self>
void TextBox<Self>::takeInput(const nlohmann::json& value) {
  if (!value.is_string()) return;
  const auto& text = value.get_ref<const std::string&>();
  text_ = maxLength_ > 0 ? util::cutToCodePoints(text, static_cast<std::size_t>(maxLength_)) : text;
}

template <class Self>
void TextBox<Self>::writeFieldAttributes(Html& html) const {
  if (maxLength_ > 0) html.attr("maxlength", maxLength_);
  if (!placeholder_.empty()) html.attr("placeholder", placeholder_);
  html.flag("readonly", readOnly_);
  html.flag("disabled", !this->enabled());
}

template class TextBox<Edit>;
template class TextBox<Memo>;
template class TextBox<DateField>;

Edit::Edit(const ControlInit& init, Kind kind) : TextBox(init), masked_(kind == kMasked) {}

Edit& Edit::setMasked(bool masked) {
  masked_ = masked;
  changed();
  return *this;
}

void Edit::renderVisible(Html& html) const {
  html.open("input").attr("type", masked_ ? "password" : "text");
  writeCommonAttributes(html, "q-edit");
  html.attr("data-input", "text");
  // A secret goes from the browser to the server only, never back into the page.
  html.attr("value", masked_ ? std::string() : text());
  if (masked_) html.attr("autocomplete", "off");
  writeLabelledBy(html);
  writeFieldAttributes(html);
  html.close();
}

Memo::Memo(const ControlInit& init, int rows) : TextBox(init), rows_(rows) {}

Memo& Memo::setRows(int rows) {
  rows_ = rows;
  changed();
  return *this;
}

void Memo::renderVisible(Html& html) const {
  html.open("textarea");
  writeCommonAttributes(html, "q-memo");
  html.attr("data-input", "text").attr("rows", rows_);
  writeFieldAttributes(html);
  // A leading newline right after <textarea> is dropped by HTML parsers; write one so that a
  // text starting with a line break keeps it.
  html.text("\n").text(text()).close();
}

DateField::DateField(const ControlInit& init, std::string dateFormat)
    : TextBox(init), dateFormat_(std::move(dateFormat)) {}

DateField& DateField::setDateFormat(std::string dateFormat) {
  dateFormat_ = std::move(dateFormat);
  changed();
  return *this;
}

void DateField::renderVisible(Html& html) const {
  html.open("span");
  writeCommonAttributes(html, "q-datefield");
  html.attr("data-input", "text").attr("data-format", dateFormat_);
  html.open("input").attr("type", "text").attr("class", "q-edit").attr("value", text());
  // The id is on the wrapper, so a <label for> reaches no text box: the label names it here.
  if (!labelledBy().empty()) {
    writeLabelledBy(html);
  } else if (!hint().empty()) {
    html.attr("aria-label", hint());
  }
  writeFieldAttributes(html);
  html.close();
  if (!readOnly() && enabled()) {
    html.open("button").attr("type", "button").attr("class", "q-date-button").attr("tabindex", -1);
    html.attr("aria-label", "Choose a date").attr("title", "Choose a date").close();
    html.open("input").attr("type", "date").attr("class", "q-date-picker").attr("tabindex", -1);
    html.attr("aria-hidden", "true").close();
  }
  html.close();
}

}  // namespace web
