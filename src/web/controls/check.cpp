// Check box and radio rendering and input taking.
#include "web/controls/check.h"

#include "web/html.h"
#include "web/page.h"

namespace web {

// Renders ticks and single choices and takes the browser's values for them. Setters and takeInput
// write the same fields, but only the setters mark the control changed, so input alone does not
// cause the element to be sent back. Check boxes and radio buttons take a boolean, a radio group
// takes an index; a value of another JSON type leaves the state as it was. Radio buttons are
// separate controls joined only by their group text, so checking one from code searches the page's
// control list.
CheckBox::CheckBox(const ControlInit& init, std::string caption, bool checked)
    : BasicControl(init), caption_(std::move(caption)), checked_(checked) {}

CheckBox& CheckBox::setCaption(std::string caption) {
  caption_ = std::move(caption);
  changed();
  return *this;
}

CheckBox& CheckBox::setChecked(bool checked) {
  checked_ = checked;
  changed();
  return *this;
}

void CheckBox::takeInput(const nlohmann::json& value) {
  if (value.is_boolean()) checked_ = value.get<bool>();
}

void CheckBox::renderVisible(Html& html) const {
  // The input sits inside the label, so clicking the caption ticks the box too. The id and event
  // list go on the label, not on the input.
  html.open("label");
  writeCommonAttributes(html, "q-check");
  html.attr("data-input", "check");
  html.open("input").attr("type", "checkbox").flag("checked", checked_).flag("disabled", !enabled()).close();
  html.open("span").text(caption_).close();
  html.close();
}

RadioGroup::RadioGroup(const ControlInit& init, std::vector<std::string> items)
    : BasicControl(init), items_(std::move(items)) {}

RadioGroup& RadioGroup::setItems(std::vector<std::string> items) {
  items_ = std::move(items);
  // The old index would point at an unrelated entry of the new list, so a choice has to be set
  // after the items.
  itemIndex_ = -1;
  changed();
  return *this;
}

RadioGroup& RadioGroup::setItemIndex(int index) {
  // With three items, 2 is kept and 3 becomes -1. This range rule is what lets text() index items_
  // with no check beyond the sign.
  itemIndex_ = index >= 0 && index < static_cast<int>(items_.size()) ? index : -1;
  changed();
  return *this;
}

std::string RadioGroup::text() const { return itemIndex_ >= 0 ? items_[static_cast<std::size_t>(itemIndex_)] : ""; }

RadioGroup& RadioGroup::setCaption(std::string caption) {
  caption_ = std::move(caption);
  changed();
  return *this;
}

RadioGroup& RadioGroup::setColumns(int columns) {
  columns_ = columns < 1 ? 1 : columns;
  changed();
  return *this;
}

void RadioGroup::takeInput(const nlohmann::json& value) {
  if (!value.is_number_integer()) return;
  // The range is tested on the wide value before narrowing; 4294967296 cast straight to a 32-bit
  // int would pass as entry 0.
  const auto index = value.get<long long>();
  itemIndex_ = index >= 0 && index < static_cast<long long>(items_.size()) ? static_cast<int>(index) : -1;
}

void RadioGroup::renderVisible(Html& html) const {
  html.open("fieldset");
  writeCommonAttributes(html, "q-radiogroup");
  html.attr("data-input", "radio").attr("style", "--q-columns: " + std::to_string(columns_));
  html.flag("disabled", !enabled());
  if (!caption_.empty()) html.element("legend", caption_);
  for (std::size_t i = 0; i < items_.size(); ++i) {
    html.open("label").attr("class", "q-radio");
    // The shared name makes the browser keep one choice at a time. It is the control's own name,
    // unique on the page, so two groups do not interfere.
    html.open("input").attr("type", "radio").attr("name", name()).attr("value", static_cast<long long>(i));
    html.flag("checked", static_cast<int>(i) == itemIndex_).close();
    html.open("span").text(items_[i]).close();
    html.close();
  }
  html.close();
}

RadioButton::RadioButton(const ControlInit& init, std::string group, std::string caption)
    : BasicControl(init), group_(std::move(group)), caption_(std::move(caption)) {}

RadioButton& RadioButton::setCaption(std::string caption) {
  caption_ = std::move(caption);
  changed();
  return *this;
}

RadioButton& RadioButton::setChecked(bool checked) {
  if (checked) {
    for (Control* control : page().controls()) {
      auto* other = dynamic_cast<RadioButton*>(control);
      // Only buttons that were checked are cleared and marked, so the rest of the group is not
      // sent again. Unchecking skips this loop and can leave the group with no choice.
      if (other != nullptr && other != this && other->group_ == group_ && other->checked_) {
        other->checked_ = false;
        other->changed();
      }
    }
  }
  checked_ = checked;
  changed();
  return *this;
}

void RadioButton::takeInput(const nlohmann::json& value) {
  if (value.is_boolean()) checked_ = value.get<bool>();
}

void RadioButton::renderVisible(Html& html) const {
  html.open("label");
  writeCommonAttributes(html, "q-radio");
  html.attr("data-input", "check");
  // Control names accepted by Container::add contain no hyphen, so this prefix keeps the group's
  // name apart from that of any RadioGroup, which uses its control name.
  html.open("input").attr("type", "radio").attr("name", "group-" + group_);
  writeLabelledBy(html);
  html.flag("checked", checked_).flag("disabled", !enabled()).close();
  html.open("span").text(caption_).close();
  html.close();
}

}  // namespace web
