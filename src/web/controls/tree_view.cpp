// Tree entries, removal with their sub-entries, and the clicked entry.
#include "web/controls/tree_view.h"

#include <algorithm>
#include <stdexcept>

#include "web/html.h"

namespace web {

// Keeps the tree as a map from id to entry, where an entry holds its parent's id and its
// children's ids in display order, and top_ holds the ids without a parent. Adding and removing
// must keep the map and these lists in step, since rendering looks up each listed id with entry(),
// which throws on an unknown one. A browser click passes through dispatch, which records the entry
// before the page's handler runs.
TreeView::TreeView(const ControlInit& init) : BasicControl(init) {
  // Clicking makes an entry the clicked one even without a page handler.
  Control::on("click", Handler([](const EventArgs&) {}));
}

const TreeView::Entry& TreeView::entry(int id) const {
  const auto it = entries_.find(id);
  if (it == entries_.end()) throw std::out_of_range("no tree entry " + std::to_string(id) + " in " + name());
  return it->second;
}

int TreeView::addItem(int parent, std::string caption, std::string hint) {
  // Called only for its throw: an unknown parent is refused before an id is used up or an entry
  // stored.
  if (parent != kNone) entry(parent);
  const int id = nextId_++;
  entries_[id] = Entry{std::move(caption), std::move(hint), parent, {}};
  (parent == kNone ? top_ : entries_[parent].children).push_back(id);
  changed();
  return id;
}

void TreeView::removeItem(int id) {
  // A copy, because each recursive call erases its own id from this entry's children list, which
  // would invalidate a loop over the original.
  const Entry gone = entry(id);
  for (const int child : gone.children) removeItem(child);
  auto& siblings = gone.parent == kNone ? top_ : entries_[gone.parent].children;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), id), siblings.end());
  entries_.erase(id);
  if (selected_ == id) selected_ = kNone;
  changed();
}

// nextId_ is not reset, so ids are not reused: after entries 1 to 3 and a clear, the next one is
// 4.
void TreeView::clear() {
  entries_.clear();
  top_.clear();
  selected_ = kNone;
  changed();
}

const std::string& TreeView::caption(int id) const { return entry(id).caption; }
const std::string& TreeView::hint(int id) const { return entry(id).hint; }
int TreeView::parentOf(int id) const { return entry(id).parent; }
const std::vector<int>& TreeView::childrenOf(int parent) const {
  return parent == kNone ? top_ : entry(parent).children;
}

TreeView& TreeView::setSelected(int id) {
  selected_ = contains(id) ? id : kNone;
  changed();
  return *this;
}

void TreeView::dispatch(const std::string& event, const EventArgs& args) {
  if (event == "click") {
    const auto id = args.integer("item");
    if (!id || !contains(static_cast<int>(*id))) return;
    setSelected(static_cast<int>(*id));
  }
  // Events other than a click come straight here and leave the selection as it was.
  runHandler(event, args);
}

void TreeView::renderLevel(Html& html, const std::vector<int>& ids) const {
  for (const int id : ids) {
    const Entry& e = entry(id);
    html.open("li").attr("role", "treeitem").attr("aria-selected", id == selected_ ? "true" : "false");
    if (!e.children.empty()) html.attr("aria-expanded", "true");
    html.open("button").attr("type", "button").attr("class", "q-tree-entry").attr("data-node", id);
    if (!e.hint.empty()) html.attr("title", e.hint);
    html.flag("disabled", !enabled()).text(e.caption).close();
    // Written before the li is closed, so sub-entries nest inside their parent's item; the
    // recursion ends at entries without children.
    if (!e.children.empty()) {
      html.open("ul").attr("role", "group");
      renderLevel(html, e.children);
      html.close();
    }
    html.close();
  }
}

void TreeView::renderVisible(Html& html) const {
  html.open("ul");
  writeCommonAttributes(html, "q-tree");
  html.attr("role", "tree");
  renderLevel(html, top_);
  html.close();
}

}  // namespace web
