// Menu bar: entries, accelerators, and the click of an entry.
#include "web/controls/menu.h"

#include <stdexcept>

#include "util/ascii.h"
#include "web/html.h"

namespace web {

// Builds a tree of menu entries, writes it as nested lists and runs the handler of a clicked
// entry. Each entry owns its submenu, while the bar also keeps a flat list of plain pointers to
// find entries by name. Rendering puts that name in data-item, and dispatch looks up the posted
// name and checks the entry before its click runs. Entries report changes to the bar through
// itemChanged(). Captions are read by two functions, one for the underline and one for the key,
// which must agree on what "&" means.
void writeAcceleratedCaption(Html& html, const std::string& caption) {
  std::string plain;
  bool underlined = false;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    // A "&" at the very end has nothing to mark and is kept as text.
    if (caption[i] != '&' || i + 1 >= caption.size()) {
      plain += caption[i];
      continue;
    }
    if (caption[i + 1] == '&') {
      plain += '&';
      ++i;
      continue;
    }
    // Drops just the marker; the next round adds the character after it, so "&A&B" shows an
    // underlined A and a plain B.
    if (underlined) continue;  // only the first marker counts
    html.text(plain);
    plain.clear();
    // The accelerator is one character, which may take several bytes.
    std::size_t length = 1;
    // In UTF-8, bytes of the form 10xxxxxx continue a character. For "&É" the bytes after the
    // marker are C3 89, so length becomes 2 and the character is not split between elements.
    while (i + 1 + length < caption.size() && (static_cast<unsigned char>(caption[i + 1 + length]) & 0xC0) == 0x80) {
      ++length;
    }
    html.open("u").text(caption.substr(i + 1, length)).close();
    underlined = true;
    // Moves to the character's last byte; the loop's own step then passes it.
    i += length;
  }
  html.text(plain);
}

char acceleratorOf(const std::string& caption) {
  // Written as i + 1 < size() because size() - 1 would wrap around for an empty caption. "A&&B&Cd"
  // skips the "&&" pair and gives 'c'.
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    return util::toLowerAscii(caption[i + 1]);
  }
  return 0;
}

MenuItem::MenuItem(MenuBar& menu, MenuItem* parent, std::string name, std::string caption, std::string shortcut)
    : menu_(menu), parent_(parent), name_(std::move(name)), caption_(std::move(caption)), shortcut_(std::move(shortcut)) {}

MenuItem& MenuItem::setCaption(std::string caption) {
  caption_ = std::move(caption);
  menu_.itemChanged();
  return *this;
}

MenuItem& MenuItem::setChecked(bool checked) {
  if (checked != checked_) {
    checked_ = checked;
    menu_.itemChanged();
  }
  return *this;
}

MenuItem& MenuItem::setVisible(bool visible) {
  if (visible != visible_) {
    visible_ = visible;
    menu_.itemChanged();
  }
  return *this;
}

MenuItem& MenuItem::setEnabled(bool enabled) {
  if (enabled != enabled_) {
    enabled_ = enabled;
    menu_.itemChanged();
  }
  return *this;
}

MenuItem& MenuItem::onClick(std::function<void()> handler) {
  onClick_ = std::move(handler);
  return *this;
}

MenuItem& MenuItem::add(std::string name, std::string caption, std::string shortcut) {
  auto item = std::make_unique<MenuItem>(menu_, this, std::move(name), std::move(caption), std::move(shortcut));
  // Registering comes before storing: it throws on an empty or repeated name, and the new entry is
  // then destroyed with the submenu unchanged.
  menu_.registerItem(*item);
  items_.push_back(std::move(item));
  menu_.itemChanged();
  // The reference stays valid as more entries are added, since the vector moves its pointers and
  // not the entries.
  return *items_.back();
}

void MenuItem::addSeparator() {
  // The empty name is what makes an entry a separator. It is not registered, as registerItem
  // refuses empty names.
  items_.push_back(std::make_unique<MenuItem>(menu_, this, "", "", ""));
  menu_.itemChanged();
}

// Walks up through the parents, so hiding or disabling a menu blocks everything below it without
// touching the flags of its entries. A top-level menu has a null parent, which ends the walk.
bool MenuItem::usable() const {
  for (const MenuItem* item = this; item != nullptr; item = item->parent_) {
    if (!item->visible_ || !item->enabled_) return false;
  }
  return true;
}

MenuItem& MenuItem::setUnavailable(std::string reason) {
  unavailableReason_ = std::move(reason);
  menu_.itemChanged();
  return *this;
}

void MenuItem::click() const {
  if (onClick_) {
    // Runs a copy, so that a handler may call onClick() on its own entry without destroying the
    // function being run.
    const auto handler = onClick_;
    handler();
  }
}

void MenuItem::render(Html& html, bool topLevel) const {
  // Returning here leaves out the whole submenu too.
  if (!visible_) return;
  if (isSeparator()) {
    html.open("li").attr("role", "separator").attr("class", "q-menu-separator").close();
    return;
  }
  html.open("li").attr("role", "none").attr("class", items_.empty() ? "q-menu-entry" : "q-menu-entry q-has-sub");
  html.open("button").attr("type", "button").attr("role", topLevel ? "menuitem" : (checked_ ? "menuitemcheckbox" : "menuitem"));
  const bool unavailable = !unavailableReason_.empty();
  if (unavailable) {
    html.attr("class", topLevel ? "q-menu-top q-unavailable" : "q-menu-item q-unavailable");
    // Refers to the hidden span written after the button; both build the id in the same way and
    // must change together.
    html.attr("title", unavailableReason_).attr("aria-describedby", name_ + "-why");
  } else {
    html.attr("class", topLevel ? "q-menu-top" : "q-menu-item");
  }
  html.attr("data-item", name_);
  if (!topLevel && checked_) html.attr("aria-checked", "true");
  if (const char accel = acceleratorOf(caption_); accel != 0) html.attr("data-accel", std::string(1, accel));
  if (!shortcut_.empty()) html.attr("data-shortcut", shortcut_);
  if (!items_.empty()) html.attr("aria-haspopup", "menu").attr("aria-expanded", "false");
  // Depends on enabled_ alone: an entry marked unavailable must still take clicks.
  html.flag("disabled", !enabled_);
  if (!topLevel) html.open("span").attr("class", "q-menu-check").attr("aria-hidden", "true").text(checked_ ? "\xE2\x9C\x93" : "").close();
  html.open("span").attr("class", "q-menu-caption");
  writeAcceleratedCaption(html, caption_);
  html.close();
  if (!topLevel && !shortcut_.empty()) html.open("kbd").text(shortcut_).close();
  if (!topLevel && !items_.empty()) html.open("span").attr("class", "q-menu-arrow").attr("aria-hidden", "true").text("\xE2\x80\xBA").close();
  html.close();  // button
  if (unavailable) html.open("span").attr("id", name_ + "-why").attr("hidden", "hidden").text(unavailableReason_).close();
  if (!items_.empty()) {
    html.open("ul").attr("role", "menu").attr("class", "q-menu-list");
    for (const auto& item : items_) item->render(html, false);
    html.close();
  }
  html.close();  // li
}

MenuBar::MenuBar(const ControlInit& init) : BasicControl(init) {
  // Entry clicks are posted as the bar's click; dispatch routes them to the entry.
  Control::on("click", Handler([](const EventArgs&) {}));
}

MenuItem& MenuBar::add(std::string name, std::string caption) {
  auto item = std::make_unique<MenuItem>(*this, nullptr, std::move(name), std::move(caption), "");
  registerItem(*item);
  menus_.push_back(std::move(item));
  changed();
  return *menus_.back();
}

// Names must be unique because a click carries nothing but the name: findItem returns the first
// match, so a second entry of that name could never be reached. The stored pointer does not own
// the entry; the tree does.
void MenuBar::registerItem(MenuItem& item) {
  if (item.name().empty()) throw std::invalid_argument("a menu entry needs a name");
  if (findItem(item.name()) != nullptr) throw std::invalid_argument("menu entry '" + item.name() + "' already exists");
  all_.push_back(&item);
}

MenuItem* MenuBar::findItem(const std::string& name) const {
  for (MenuItem* item : all_) {
    if (item->name() == name) return item;
  }
  return nullptr;
}

void MenuBar::dispatch(const std::string& event, const EventArgs& args) {
  if (event != "click") return runHandler(event, args);
  // A hidden or disabled entry (or one in a hidden menu) does nothing, even if posted.
  MenuItem* item = findItem(args.text("item"));
  // An unknown name is ignored like an unusable entry.
  if (item != nullptr && item->usable()) item->click();
}

void MenuBar::renderVisible(Html& html) const {
  html.open("nav");
  writeCommonAttributes(html, "q-menubar");
  html.attr("aria-label", "Menu");
  html.open("ul").attr("role", "menubar").attr("class", "q-menu-bar");
  for (const auto& menu : menus_) menu->render(html, true);
  html.close().close();
}

}  // namespace web
