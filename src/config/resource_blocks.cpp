// Parsing and writing of the resource-blocks file.
#include "config/resource_blocks.h"

#include "config/templates.h"
#include "util/ascii.h"
#include "util/files.h"

namespace config {

// Reads text into named blocks and writes blocks back as text. Lines are first classed as headings
// or members, then members are gathered under the latest named heading. Writing puts the character
// of code 7 before a member's name, which reading trims as a blank, so the line comes back as a
// member.
std::vector<ResourceBlockLine> ParseResourceBlockLines(std::string_view text) {
  std::vector<ResourceBlockLine> lines;
  for (const std::string& line : splitLines(text)) {
    const std::string_view name = util::trimBlanks(line);
    // Trimming that removes nothing marks a heading: "Room" stays 4 long, " Room" goes from 5 to
    // 4, and an empty line is 0 both times.
    const bool heading = name.size() == line.size();
    if (!heading && name.empty()) continue;
    lines.push_back({heading, std::string(name)});
  }
  return lines;
}

std::vector<ResourceBlock> ParseResourceBlocks(std::string_view text) {
  std::vector<ResourceBlock> blocks;
  bool inNamedBlock = false;
  for (ResourceBlockLine& line : ParseResourceBlockLines(text)) {
    if (line.heading) {
      inNamedBlock = !line.name.empty();
      if (inNamedBlock) blocks.push_back({std::move(line.name), {}});
    } else if (inNamedBlock) {
      // The flag is set just before a block is added, so back() has a block to give here.
      blocks.back().members.push_back(std::move(line.name));
    }
  }
  return blocks;
}

std::vector<ResourceBlock> ReadResourceBlocks(const std::filesystem::path& file) {
  return ParseResourceBlocks(util::ReadTextFile(file));
}

std::string FormatResourceBlocks(const std::vector<ResourceBlock>& blocks) {
  std::string out;
  for (const auto& block : blocks) {
    out += util::trimBlanks(block.name);
    out += "\r\n";
    for (const auto& member : block.members) {
      out += '\x07';
      out += util::trimBlanks(member);
      out += "\r\n";
    }
  }
  return out;
}

void WriteResourceBlocks(const std::vector<ResourceBlock>& blocks, const std::filesystem::path& file) {
  util::writeFileAtomically(file, FormatResourceBlocks(blocks));
}

}  // namespace config
