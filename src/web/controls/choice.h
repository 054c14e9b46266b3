// Choosing from lists: ComboBox (a pull-down, one entry) and ListBox (a list, one or several).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "web/control.h"

namespace web {

class ComboBox final : public BasicControl<ComboBox> {
 public:
  // What the box shows while no entry is chosen (also when it has no entries).
  static constexpr std::string_view kNoSelectionText = "-- No Selection --";

  explicit ComboBox(const ControlInit& init, std::vector<std::string> items = {});

  const std::vector<std::string>& items() const { return items_; }
  // Replaces the entries; the chosen entry becomes none.
  ComboBox& setItems(std::vector<std::string> items);
  ComboBox& addItem(std::string item);
  // The chosen entry's index; -1 when none is chosen.
  int itemIndex() const { return itemIndex_; }
  // An index outside the list chooses none.
  ComboBox& setItemIndex(int index);
  // The chosen entry's text; "" when none is chosen.
  std::string text() const;
  // Chooses the first entry equal to `text`; none when there is no such entry.
  ComboBox& setText(const std::string& text);
  // The index of the first entry equal to `text`, or -1.
  int indexOf(const std::string& text) const;
  // What the entries show in place of their texts, one per entry, where a stored code alone
  // says little ("S" shown as "S – Superuser"). text() and setText() still use the entries'
  // texts, which the browser keeps as the options' values. Empty: the texts are shown.
  ComboBox& setItemCaptions(std::vector<std::string> captions);

  // A different entry was chosen (posted at once, without a page load).
  ComboBox& onChange(std::function<void()> handler) { return on("change", std::move(handler)); }

  bool takesInput() const override { return true; }
  void takeInput(const nlohmann::json& value) override;

 private:
  void renderVisible(Html& html) const override;
  std::vector<std::string> items_;
  std::vector<std::string> captions_;
  int itemIndex_ = -1;
};

class ListBox final : public BasicControl<ListBox> {
 public:
  explicit ListBox(const ControlInit& init, std::vector<std::string> items = {});

  const std::vector<std::string>& items() const { return items_; }
  ListBox& setItems(std::vector<std::string> items);
  ListBox& addItem(std::string item);
  ListBox& removeItem(int index);
  bool multiSelect() const { return multiSelect_; }
  ListBox& setMultiSelect(bool multiSelect);
  // Rows shown at once.
  ListBox& setRows(int rows);

  bool selected(int index) const;
  ListBox& setSelected(int index, bool selected);
  // Indices of the selected entries, ascending.
  std::vector<int> selectedIndices() const;
  // The first selected index; -1 when none. Setting it selects that entry alone.
  int itemIndex() const;
  ListBox& setItemIndex(int index);
  // The first selected entry's text; "" when none.
  std::string text() const;

  ListBox& onChange(std::function<void()> handler) { return on("change", std::move(handler)); }

  bool takesInput() const override { return true; }
  void takeInput(const nlohmann::json& value) override;

 private:
  void renderVisible(Html& html) const override;
  std::vector<std::string> items_;
  std::vector<bool> selected_;
  bool multiSelect_ = false;
  int rows_ = 8;
};

}  // namespace web
