// The resource-blocks editor's tree: built from the blocks file, new block names, and the
// blocks it stands for when the page saves.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config/resource_blocks.h"

namespace web {
class TreeView;
}

namespace pages {

// Replaces the tree's entries with the file's blocks: each heading a top entry, each member
// an entry under the heading above it; a member with no named heading above it becomes a
// top entry of its own. Captions and hints are the names without their blanks.
void FillBlocksTree(web::TreeView& tree, std::string_view fileText);

// The caption of the next new block: `typed`, or "Block" when it is empty; when an entry
// already has that caption, followed by the smallest number 1, 2, ... that no entry has.
std::string NewBlockName(const web::TreeView& tree, std::string_view typed);

// The blocks the tree stands for, in tree order: every top entry a block whose members are
// all entries under it (at any depth), in tree order.
std::vector<config::ResourceBlock> TreeBlocks(const web::TreeView& tree);

}  // namespace pages
