// Filling, naming and reading the blocks tree.
#include "pages/config/blocks_tree.h"

#include <functional>
#include <set>

#include "web/controls/tree_view.h"

namespace pages {
namespace {

// Turns the text of the blocks file into tree entries and the tree back into blocks, and finds
// free names for new blocks. Two recursive walks do the reading: one gathers captions into a set
// for lookup, the other lists them in tree order.
void collectCaptions(const web::TreeView& tree, int parent, std::set<std::string, std::less<>>& captions) {
  for (const int id : tree.childrenOf(parent)) {
    captions.insert(tree.caption(id));
    collectCaptions(tree, id, captions);
  }
}

// Each entry comes before the entries under it: A with B below it, followed by C, gives A, B, C.
void collectMembers(const web::TreeView& tree, int parent, std::vector<std::string>& members) {
  for (const int id : tree.childrenOf(parent)) {
    members.push_back(tree.caption(id));
    collectMembers(tree, id, members);
  }
}

}  // namespace

void FillBlocksTree(web::TreeView& tree, std::string_view fileText) {
  tree.clear();
  // The parent for the member lines that follow; it changes only at a heading.
  int block = web::TreeView::kNone;
  for (const config::ResourceBlockLine& line : config::ParseResourceBlockLines(fileText)) {
    if (line.heading) {
      // The nameless heading of an empty line ends the block above it.
      block = line.name.empty() ? web::TreeView::kNone : tree.addItem(web::TreeView::kNone, line.name, line.name);
    } else {
      tree.addItem(block, line.name, line.name);
    }
  }
}

std::string NewBlockName(const web::TreeView& tree, std::string_view typed) {
  const std::string base = typed.empty() ? std::string("Block") : std::string(typed);
  std::set<std::string, std::less<>> captions;
  collectCaptions(tree, web::TreeView::kNone, captions);
  if (!captions.contains(base)) return base;
  // With "Block" and "Block1" taken, n = 1 fails and n = 2 returns "Block2". The comparison is
  // exact, so "block" does not occupy "Block".
  for (int n = 1;; ++n) {
    std::string candidate = base + std::to_string(n);
    if (!captions.contains(candidate)) return candidate;
  }
}

std::vector<config::ResourceBlock> TreeBlocks(const web::TreeView& tree) {
  std::vector<config::ResourceBlock> blocks;
  // A top entry with nothing under it still gives a block, with an empty member list.
  for (const int id : tree.childrenOf(web::TreeView::kNone)) {
    config::ResourceBlock block{tree.caption(id), {}};
    collectMembers(tree, id, block.members);
    blocks.push_back(std::move(block));
  }
  return blocks;
}

}  // namespace pages
