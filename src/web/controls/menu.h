// MenuBar: a row of menus whose entries have "&" accelerators (shown underlined), shortcuts
// such as "Ctrl+A", "F3" or "Alt+W" (bound in the browser), check marks, separators and submenus.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "web/control.h"

namespace web {

class MenuBar;

class MenuItem {
 public:
  MenuItem(MenuBar& menu, MenuItem* parent, std::string name, std::string caption, std::string shortcut);

  const std::string& name() const { return name_; }
  const std::string& caption() const { return caption_; }
  MenuItem& setCaption(std::string caption);
  const std::string& shortcut() const { return shortcut_; }
  bool checked() const { return checked_; }
  MenuItem& setChecked(bool checked);
  bool visible() const { return visible_; }
  MenuItem& setVisible(bool visible);
  bool enabled() const { return enabled_; }
  MenuItem& setEnabled(bool enabled);
  // Marks the entry as one the user's rights refuse, with `reason` (the refusal it answers)
  // as its tooltip and its description for screen readers; empty clears the mark. The entry
  // stays operable, so choosing it still shows the reason.
  const std::string& unavailableReason() const { return unavailableReason_; }
  MenuItem& setUnavailable(std::string reason);
  MenuItem& onClick(std::function<void()> handler);

  // An entry of this item's submenu. Names are unique within the menu bar.
  MenuItem& add(std::string name, std::string caption, std::string shortcut = "");
  void addSeparator();
  const std::vector<std::unique_ptr<MenuItem>>& items() const { return items_; }
  bool isSeparator() const { return name_.empty(); }

  // Visible and enabled here and in every menu above it.
  bool usable() const;
  void click() const;
  void render(Html& html, bool topLevel) const;

 private:
  MenuBar& menu_;
  MenuItem* parent_;
  std::string name_;
  std::string caption_;
  std::string shortcut_;
  bool checked_ = false;
  bool visible_ = true;
  bool enabled_ = true;
  std::string unavailableReason_;
  std::function<void()> onClick_;
  std::vector<std::unique_ptr<MenuItem>> items_;
};

class MenuBar final : public BasicControl<MenuBar> {
 public:
  explicit MenuBar(const ControlInit& init);

  // A menu of the bar ("&File"); its entries are added to it.
  MenuItem& add(std::string name, std::string caption);
  // The entry with that name anywhere in the bar; nullptr when there is none.
  MenuItem* findItem(const std::string& name) const;

  // Framework use: an entry changed, or an entry with that name was made.
  void itemChanged() { changed(); }
  void registerItem(MenuItem& item);
  void dispatch(const std::string& event, const EventArgs& args) override;

 private:
  void renderVisible(Html& html) const override;
  std::vector<std::unique_ptr<MenuItem>> menus_;
  std::vector<MenuItem*> all_;
};

// Writes a caption with "&X" as an underlined X ("&&" is a plain "&").
void writeAcceleratedCaption(Html& html, const std::string& caption);
// The accelerator letter of a caption, lower-cased; 0 when it has none.
char acceleratorOf(const std::string& caption);

}  // namespace web
