// TreeView: captioned entries with entries under them; one entry at a time is the clicked one.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "web/control.h"

namespace web {

class TreeView final : public BasicControl<TreeView> {
 public:
  static constexpr int kNone = -1;
  explicit TreeView(const ControlInit& init);

  // Adds an entry as the last one under `parent` (kNone: at the top); returns its id, which
  // stays the same until it is removed. Throws std::out_of_range for an unknown parent.
  int addItem(int parent, std::string caption, std::string hint = "");
  // Removes the entry and every entry under it; the clicked entry becomes none when removed.
  void removeItem(int id);
  void clear();

  bool contains(int id) const { return entries_.count(id) != 0; }
  const std::string& caption(int id) const;
  const std::string& hint(int id) const;
  int parentOf(int id) const;
  // Entries directly under `parent` (kNone: the top entries), in order.
  const std::vector<int>& childrenOf(int parent) const;
  // Every entry, counted at all levels.
  int itemCount() const { return static_cast<int>(entries_.size()); }

  int selected() const { return selected_; }
  TreeView& setSelected(int id);
  // An entry was clicked; it is already the clicked entry when the handler runs.
  TreeView& onClick(std::function<void()> handler) { return on("click", std::move(handler)); }

  void dispatch(const std::string& event, const EventArgs& args) override;

 private:
  struct Entry {
    std::string caption, hint;
    int parent = kNone;
    std::vector<int> children;
  };
  const Entry& entry(int id) const;
  void renderLevel(Html& html, const std::vector<int>& ids) const;
  void renderVisible(Html& html) const override;
  std::map<int, Entry> entries_;
  std::vector<int> top_;
  int nextId_ = 1;
  int selected_ = kNone;
};

}  // namespace web
