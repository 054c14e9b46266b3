// Pull-down and list rendering and input taking.
#include "web/controls/choice.h"

#include "util/translate.h"
#include "web/html.h"

namespace web {

// Keeps the entries and choices of pull-downs and lists, renders them as select elements, and
// takes the choices the browser posts. A pull-down stores one index, with -1 for none. A list
// stores one flag per entry in selected_, which must stay the same length as items_; every change
// to the entries therefore updates both. The list's single index and text are derived from those
// flags. Taking input changes the choice without marking the control changed.
ComboBox::ComboBox(const ControlInit& init, std::vector<std::string> items)
    : BasicControl(init), items_(std::move(items)) {}

ComboBox& ComboBox::setItems(std::vector<std::string> items) {
  items_ = std::move(items);
  // An index belongs to the list it was set for, so new items start with nothing chosen.
  itemIndex_ = -1;
  changed();
  return *this;
}

ComboBox& ComboBox::addItem(std::string item) {
  items_.push_back(std::move(item));
  changed();
  return *this;
}

ComboBox& ComboBox::setItemIndex(int index) {
  const int chosen = index >= 0 && index < static_cast<int>(items_.size()) ? index : -1;
  // Re-sending an unchanged choice would undo one the browser made while the event was under way.
  if (chosen == itemIndex_) return *this;
  itemIndex_ = chosen;
  changed();
  return *this;
}

std::string ComboBox::text() const { return itemIndex_ >= 0 ? items_[static_cast<std::size_t>(itemIndex_)] : ""; }

// The match is exact and case-sensitive. Text that is not in the list clears the choice, and among
// duplicates the first entry is chosen.
ComboBox& ComboBox::setText(const std::string& text) { return setItemIndex(indexOf(text)); }

int ComboBox::indexOf(const std::string& text) const {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i] == text) return static_cast<int>(i);
  }
  return -1;
}

ComboBox& ComboBox::setItemCaptions(std::vector<std::string> captions) {
  captions_ = std::move(captions);
  changed();
  return *this;
}

void ComboBox::takeInput(const nlohmann::json& value) {
  if (!value.is_number_integer()) return;
  const auto index = value.get<long long>();
  // The comparison uses the wide type, so a huge number cannot wrap into a valid index when cast
  // to int. Anything out of range, including the -1 of the "nothing chosen" entry, clears the
  // choice.
  itemIndex_ = index >= 0 && index < static_cast<long long>(items_.size()) ? static_cast<int>(index) : -1;
}

void ComboBox::renderVisible(Html& html) const {
  html.open("select");
  writeCommonAttributes(html, "q-combo");
  html.attr("data-input", "select").flag("disabled", !enabled());
  // Nothing chosen reads as such in the closed box, rather than as a blank that looks like an
  // empty entry; the entry is not offered in the open list.
  if (itemIndex_ < 0) {
    html.open("option").attr("value", -1).flag("selected").flag("hidden").text(util::TranslateText(kNoSelectionText)).close();
  }
  // Captions pair with items by position and are used all or none: three items with two captions
  // show the items' own text. Adding an item therefore drops the captions until a full set is
  // given again.
  const bool captioned = captions_.size() == items_.size();
  for (std::size_t i = 0; i < items_.size(); ++i) {
    html.open("option");
    if (captioned) {
      // The entry's own text stays the option's value, so it can still be chosen by it; the
      // browser posts the index.
      html.attr("value", items_[i]).attr("data-i", static_cast<long long>(i));
    } else {
      html.attr("value", static_cast<long long>(i));
    }
    html.flag("selected", static_cast<int>(i) == itemIndex_);
    html.text(captioned ? captions_[i] : items_[i]).close();
  }
  html.close();
}

ListBox::ListBox(const ControlInit& init, std::vector<std::string> items)
    : BasicControl(init), items_(std::move(items)), selected_(items_.size(), false) {}

ListBox& ListBox::setItems(std::vector<std::string> items) {
  items_ = std::move(items);
  selected_.assign(items_.size(), false);
  changed();
  return *this;
}

ListBox& ListBox::addItem(std::string item) {
  items_.push_back(std::move(item));
  selected_.push_back(false);
  changed();
  return *this;
}

ListBox& ListBox::removeItem(int index) {
  if (index >= 0 && index < static_cast<int>(items_.size())) {
    items_.erase(items_.begin() + index);
    // Erasing the same position in both keeps the flags with their entries: removing entry 0 while
    // entry 1 is selected leaves that entry selected, now as entry 0.
    selected_.erase(selected_.begin() + index);
    changed();
  }
  return *this;
}

ListBox& ListBox::setMultiSelect(bool multiSelect) {
  multiSelect_ = multiSelect;
  // Leaving multi-select keeps only the first selected entry: with 1 and 3 selected, 1 remains.
  // With none selected, the index is -1 and nothing is selected.
  if (!multiSelect_) setItemIndex(itemIndex());
  changed();
  return *this;
}

ListBox& ListBox::setRows(int rows) {
  rows_ = rows;
  changed();
  return *this;
}

bool ListBox::selected(int index) const {
  return index >= 0 && index < static_cast<int>(selected_.size()) && selected_[static_cast<std::size_t>(index)];
}

ListBox& ListBox::setSelected(int index, bool selected) {
  if (index < 0 || index >= static_cast<int>(items_.size())) return *this;
  // In single mode, selecting an entry first clears the others; deselecting touches only the given
  // entry.
  if (selected && !multiSelect_) selected_.assign(items_.size(), false);
  selected_[static_cast<std::size_t>(index)] = selected;
  changed();
  return *this;
}

std::vector<int> ListBox::selectedIndices() const {
  std::vector<int> out;
  for (std::size_t i = 0; i < selected_.size(); ++i) {
    if (selected_[i]) out.push_back(static_cast<int>(i));
  }
  return out;
}

int ListBox::itemIndex() const {
  const auto all = selectedIndices();
  // First means first in list order, not the one picked first.
  return all.empty() ? -1 : all.front();
}

ListBox& ListBox::setItemIndex(int index) {
  // Clearing here is needed in multi-select mode, where setSelected would add to the existing
  // selection instead of replacing it.
  selected_.assign(items_.size(), false);
  return index >= 0 && index < static_cast<int>(items_.size()) ? setSelected(index, true) : *this;
}

std::string ListBox::text() const {
  const int index = itemIndex();
  return index >= 0 ? items_[static_cast<std::size_t>(index)] : "";
}

void ListBox::takeInput(const nlohmann::json& value) {
  if (!value.is_array()) return;
  // The posted array replaces the whole selection, so an empty array clears it.
  selected_.assign(items_.size(), false);
  for (const auto& entry : value) {
    if (!entry.is_number_integer()) continue;
    const auto index = entry.get<long long>();
    if (index < 0 || index >= static_cast<long long>(items_.size())) continue;
    selected_[static_cast<std::size_t>(index)] = true;
    // The break comes after a valid index, so bad entries do not use up the single choice. With
    // four items, [9, 2, 0] selects 2 in single mode, and 0 and 2 in multi-select mode.
    if (!multiSelect_) break;
  }
}

void ListBox::renderVisible(Html& html) const {
  html.open("select");
  writeCommonAttributes(html, "q-list");
  html.attr("data-input", "multi").attr("size", rows_).flag("multiple", multiSelect_);
  html.flag("disabled", !enabled());
  for (std::size_t i = 0; i < items_.size(); ++i) {
    html.open("option").attr("value", static_cast<long long>(i)).flag("selected", selected_[i]);
    html.text(items_[i]).close();
  }
  html.close();
}

}  // namespace web
