// Ticks and single choices: CheckBox, RadioGroup (a captioned set of choices) and RadioButton
// (one choice of a named group, placed freely on the page).
#pragma once

#include <string>
#include <vector>

#include "web/control.h"

namespace web {

class CheckBox final : public BasicControl<CheckBox> {
 public:
  explicit CheckBox(const ControlInit& init, std::string caption = "", bool checked = false);

  const std::string& caption() const { return caption_; }
  CheckBox& setCaption(std::string caption);
  bool checked() const { return checked_; }
  CheckBox& setChecked(bool checked);
  // The box was ticked or cleared by the user.
  CheckBox& onClick(std::function<void()> handler) { return on("click", std::move(handler)); }

  bool takesInput() const override { return true; }
  void takeInput(const nlohmann::json& value) override;

 private:
  void renderVisible(Html& html) const override;
  std::string caption_;
  bool checked_;
};

class RadioGroup final : public BasicControl<RadioGroup> {
 public:
  explicit RadioGroup(const ControlInit& init, std::vector<std::string> items = {});

  const std::vector<std::string>& items() const { return items_; }
  RadioGroup& setItems(std::vector<std::string> items);
  // The chosen entry; -1 for none.
  int itemIndex() const { return itemIndex_; }
  RadioGroup& setItemIndex(int index);
  std::string text() const;
  // A caption above the choices; none when empty.
  RadioGroup& setCaption(std::string caption);
  // Choices per row; 1 stacks them.
  RadioGroup& setColumns(int columns);
  // A choice was clicked.
  RadioGroup& onClick(std::function<void()> handler) { return on("click", std::move(handler)); }

  bool takesInput() const override { return true; }
  void takeInput(const nlohmann::json& value) override;

 private:
  void renderVisible(Html& html) const override;
  std::vector<std::string> items_;
  std::string caption_;
  int itemIndex_ = -1;
  int columns_ = 1;
};

class RadioButton final : public BasicControl<RadioButton> {
 public:
  // Buttons with the same group name exclude each other.
  RadioButton(const ControlInit& init, std::string group, std::string caption = "");

  const std::string& group() const { return group_; }
  const std::string& caption() const { return caption_; }
  RadioButton& setCaption(std::string caption);
  bool checked() const { return checked_; }
  // Checking one button clears the others of its group.
  RadioButton& setChecked(bool checked);
  RadioButton& onClick(std::function<void()> handler) { return on("click", std::move(handler)); }

  bool takesInput() const override { return true; }
  void takeInput(const nlohmann::json& value) override;

 private:
  void renderVisible(Html& html) const override;
  std::string group_;
  std::string caption_;
  bool checked_ = false;
};

}  // namespace web
