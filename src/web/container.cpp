// Containers: child ownership and page-wide name registration.
#include "web/container.h"

#include <stdexcept>

#include "web/html.h"
#include "web/page.h"

namespace web {
namespace {

// Checks a new child's name, registers the child with the page, and appends it to the parent's
// list, which owns it and fixes render order. The name is checked before the child is built, so a
// refused name leaves page and list untouched.
bool validName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  const char first = name.front();
  if (!((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z') || first == '_')) return false;
  for (const char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

void Container::claimName(const std::string& name) {
  if (!validName(name)) throw std::invalid_argument("invalid control name '" + name + "'");
  // "alert" is the id of the page's dialog.
  if (name == "alert" || page().find(name) != nullptr) {
    throw std::invalid_argument("control name '" + name + "' is already used on this page");
  }
}

void Container::adopt(std::unique_ptr<Control> control) {
  // The name and raw pointer are read while the unique_ptr still holds the child; after the move
  // below it is null.
  page().registerControl(control->name(), control.get());
  children_.push_back(std::move(control));
  changed();
}

void Container::renderChildren(Html& html) const {
  for (const auto& child : children_) child->render(html);
}

}  // namespace web
