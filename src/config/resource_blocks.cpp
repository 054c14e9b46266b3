// Parsing and writing of the resource-blocks file.
#include "config/resource_blocks.h"

#include "config/templates.h"
#include "util/ascii.h"
#include "util/files.h"

namespace config {

std::vector<ResourceBlock> ParseResourceBlocks(std::string_view text) {
  std::vector<ResourceBlock> blocks;
  for (const std::string& line : splitLines(text)) {
    const std::string_view name = util::trimBlanks(line);
    if (name.empty()) continue;
    if (name.size() == line.size()) {
      blocks.push_back({std::string(name), {}});
    } else if (!blocks.empty()) {
      blocks.back().members.emplace_back(name);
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
