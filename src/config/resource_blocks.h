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

// A line with no blank (code 32 or below) at either end names a block; each following
// line with a blank at either end is a member, named by the line without its blanks.
// Lines before the first block and lines of blanks only are skipped.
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
