// The resource-blocks file: named groups of resources, one entry per line.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace config {

inline constexpr std::string_view kResourceBlocksFile = "ResourceBlocks.Dt";

struct ResourceBlock {
  std::string name;
  std::vector<std::string> members;  // resource names
  bool operator==(const ResourceBlock&) const = default;
};

// One line of the file as every reader of it sees the line.
struct ResourceBlockLine {
  bool heading;      // names a block; otherwise names a member of the heading above
  std::string name;  // the line without its blanks
  bool operator==(const ResourceBlockLine&) const = default;
};

// The one reading of the file's lines, shared by the schedule, the conflict tests and the
// configuration page. A line with no blank (code 32 or below) at either end is a heading
// naming a block; the empty line is a heading with no name, which ends the block above it
// (members below it belong to no block). Any other line is a member, named by the line
// without its blanks; a line of blanks only names nothing and is left out.
std::vector<ResourceBlockLine> ParseResourceBlockLines(std::string_view text);

// The named blocks of ParseResourceBlockLines with their members, in file order. Members
// above the first heading or under the nameless one belong to no block and are left out.
std::vector<ResourceBlock> ParseResourceBlocks(std::string_view text);
// The file's blocks; none when the file is missing. Throws util::FileError when it
// exists but cannot be read.
std::vector<ResourceBlock> ReadResourceBlocks(const std::filesystem::path& file);
// The file text: each block's name line followed by its members, each written as the
// character of code 7 and the name; every line ended by CR LF.
std::string FormatResourceBlocks(const std::vector<ResourceBlock>& blocks);
// Writes FormatResourceBlocks safely. Throws util::FileError on failure.
void WriteResourceBlocks(const std::vector<ResourceBlock>& blocks, const std::filesystem::path& file);

}  // namespace config
