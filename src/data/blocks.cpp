// Walking the resource blocks file.
#include "data/blocks.h"

#include <algorithm>

#include "config/config.h"
#include "config/resource_blocks.h"
#include "data/lookups.h"
#include "util/files.h"
#include "util/sql_literal.h"

namespace data {
namespace {

// Keeps the blocks file as a flat list of headings and members in file order, and answers each
// question by scanning it. BlockOf, BlockMembers and resourceTerms ask inUse() first and otherwise
// know no memberships, while IsBlock and blockNames look at the headings regardless. resourceTerms
// gathers the names related to a resource, and ResourceCondition turns them into SQL.
// BlockInCategory builds on the members and takes its category test from the caller.
bool contains(const std::vector<std::string>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

BlockFile::BlockFile(std::string_view text, bool enabled) : exists_(true), enabled_(enabled) {
  std::string block;
  bool inBlock = false;
  for (config::ResourceBlockLine& line : config::ParseResourceBlockLines(text)) {
    if (line.heading) {
      // The name is copied here because the next push moves it away; the lines that follow still
      // need it as their block.
      block = line.name;
      inBlock = true;
      lines_.push_back({true, std::move(line.name), {}, false});
    } else {
      // Names above the first heading are kept with inBlock false, so the lookups do not take them
      // for members of a block with an empty name.
      lines_.push_back({false, std::move(line.name), block, inBlock});
    }
  }
}

std::filesystem::path BlockFile::pathFor(const config::TConfig& config) {
  return config.DatabaseFolder / config::kResourceBlocksFile;
}

BlockFile BlockFile::load(const config::TConfig& config) {
  const std::filesystem::path path = pathFor(config);
  if (!std::filesystem::exists(path)) {
    BlockFile none;
    // Without a file the object has no lines but still carries the configured switch.
    none.enabled_ = config.EnableBlocks;
    return none;
  }
  return BlockFile(util::ReadTextFile(path), config.EnableBlocks);
}

std::string BlockFile::BlockOf(std::string_view resource) const {
  if (!inUse()) return {};
  for (const Line& line : lines_) {
    // A resource listed under several blocks answers with the first in the file.
    if (!line.heading && line.inBlock && line.name == resource) return line.block;
  }
  return {};
}

std::vector<std::string> BlockFile::BlockMembers(std::string_view block) const {
  std::vector<std::string> members;
  if (inUse()) {
    for (const Line& line : lines_) {
      if (!line.heading && line.inBlock && line.block == block) members.push_back(line.name);
    }
  }
  // The block itself always comes last, even when it is unknown or has no members, so the result
  // is never empty.
  members.emplace_back(block);
  return members;
}

bool BlockFile::IsBlock(std::string_view name) const {
  return std::any_of(lines_.begin(), lines_.end(), [&](const Line& line) { return line.heading && line.name == name; });
}

std::vector<std::string> BlockFile::blockNames() const {
  std::vector<std::string> names;
  for (const Line& line : lines_) {
    if (line.heading && !line.name.empty()) names.push_back(line.name);
  }
  return names;
}

// Adds the resource, the blocks it stands in and, with withMembers, its members by recursion. For
// block A with R1 and R2, starting at A gives A, R1, A, R2, A; the repeats do not change an OR
// condition.
void BlockFile::addTerms(std::string_view resource, bool withMembers, std::vector<std::string>& terms,
                         std::vector<std::string>& expanded) const {
  terms.emplace_back(resource);
  expanded.emplace_back(resource);
  for (const Line& line : lines_) {
    if (line.heading || !line.inBlock) continue;
    if (line.name == resource) terms.push_back(line.block);
    // Names already expanded are skipped, so blocks that contain each other do not recurse without
    // end.
    if (withMembers && line.block == resource && !contains(expanded, line.name)) {
      addTerms(line.name, withMembers, terms, expanded);
    }
  }
}

std::vector<std::string> BlockFile::resourceTerms(std::string_view resource, bool withMembers) const {
  std::vector<std::string> terms;
  if (!inUse()) {
    terms.emplace_back(resource);
    return terms;
  }
  std::vector<std::string> expanded;
  addTerms(resource, withMembers, terms, expanded);
  return terms;
}

std::string BlockFile::ResourceCondition(std::string_view resource, bool withMembers,
                                         const util::SqlLiteralDialect& literals) const {
  std::string condition;
  for (const std::string& term : resourceTerms(resource, withMembers)) {
    if (!condition.empty()) condition += " OR ";
    // Each name goes through the dialect's text literal. The OR chain has no parentheses, so a
    // caller joining it with AND must add them.
    condition += "Resource=" + literals.text(term);
  }
  return condition;
}

bool BlockInCategory(const BlockFile& blocks, std::string_view block,
                     const std::function<bool(std::string_view)>& inCategory) {
  for (const std::string& entry : blocks.BlockMembers(block)) {
    // Entries that are blocks are passed over, not expanded; this includes the block's own name,
    // which BlockMembers appends. The first plain resource outside the category decides the
    // answer.
    if (!blocks.IsBlock(entry) && !inCategory(entry)) return false;
  }
  return true;
}

bool BlockInCategory(db::Connection& db, const BlockFile& blocks, std::string_view block, std::string_view category) {
  return BlockInCategory(blocks, block, [&](std::string_view entry) { return ResourceInCategory(db, entry, category); });
}

}  // namespace data
