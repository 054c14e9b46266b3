// Resource blocks as the schedule, the resource lists and the conflict tests see them:
// the lines of the blocks file walked from the top, each member line belonging to the
// nearest heading above it.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace config {
class TConfig;
}
namespace db {
class Connection;
}
namespace util {
class SqlLiteralDialect;
}

namespace data {

class BlockFile {
 public:
  // No file: no blocks at all.
  BlockFile() = default;
  // The file's lines as config::ParseResourceBlockLines reads them: each member belongs to
  // the nearest heading above it (the nameless heading of an empty line included); member
  // lines above the first heading belong to no block. `enabled` is whether blocks are in
  // use (the EnableBlocks setting).
  BlockFile(std::string_view text, bool enabled);

  // The blocks file of the database folder, read now (another session may have just
  // rewritten it). No file: no blocks. Throws util::FileError when it exists but cannot be read.
  static BlockFile load(const config::TConfig& config);
  static std::filesystem::path pathFor(const config::TConfig& config);

  // True when the file exists.
  bool exists() const { return exists_; }
  // True when blocks are in use: the setting is on and the file exists.
  bool inUse() const { return exists_ && enabled_; }

  // The heading above the first member line equal to `resource`; empty when none or
  // when blocks are not in use.
  std::string BlockOf(std::string_view resource) const;
  // Every member line under a heading equal to `block`, in file order, then `block`
  // itself; just `block` when blocks are not in use.
  std::vector<std::string> BlockMembers(std::string_view block) const;
  // True when a heading equals `name` (whether or not blocks are in use).
  bool IsBlock(std::string_view name) const;
  // Every non-empty heading, in file order (a name heading twice is listed twice).
  std::vector<std::string> blockNames() const;

  // The names a booking's Resource must equal to show in, or (with members) to conflict
  // with, the schedule of `resource`: the resource itself, every block listing it, and
  // with members every member of it when it is a block, recursively (a block that
  // lists itself, directly or through others, is walked once). In the order the file
  // gives them; a name may repeat. Just the resource when blocks are not in use.
  std::vector<std::string> resourceTerms(std::string_view resource, bool withMembers) const;
  // resourceTerms as an SQL condition: "Resource='RoomA' OR Resource='Hall'".
  std::string ResourceCondition(std::string_view resource, bool withMembers,
                                const util::SqlLiteralDialect& literals) const;

 private:
  struct Line {
    bool heading;
    std::string name;     // the heading, or the member without its blanks
    std::string block;    // for a member: the heading above it
    bool inBlock = false; // for a member: there is a heading above it
  };
  void addTerms(std::string_view resource, bool withMembers, std::vector<std::string>& terms,
                std::vector<std::string>& expanded) const;

  std::vector<Line> lines_;
  bool exists_ = false;
  bool enabled_ = false;
};

// True when every entry of BlockMembers(block) that is not itself a block belongs to
// `category` by ResourceInCategory ("All" matches everything, an empty category
// nothing, a name missing from Resources fails).
bool BlockInCategory(db::Connection& db, const BlockFile& blocks, std::string_view block, std::string_view category);
// The same with the per-resource test given: `inCategory(name)` answers ResourceInCategory
// for the category in question (for callers that looked the categories up in one go).
bool BlockInCategory(const BlockFile& blocks, std::string_view block,
                     const std::function<bool(std::string_view)>& inCategory);

}  // namespace data
