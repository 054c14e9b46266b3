// The resource-blocks file.
#include "config/resource_blocks.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace {

using config::ResourceBlock;

TEST(ResourceBlocks, ParseNamesAndMembers) {
  const std::string text =
      "\x07" "Stray member\r\n"   // before the first block: belongs to none
      "First Floor\r\n"
      "\x07" "Room 101\r\n"
      "  Room 102\t\r\n"
      "\r\n"
      "   \r\n"
      "Equipment\n"
      "\tProjector\n"
      "Empty Block\n";
  const std::vector<ResourceBlock> expected = {
      {"First Floor", {"Room 101", "Room 102"}},
      {"Equipment", {"Projector"}},
      {"Empty Block", {}},
  };
  EXPECT_EQ(config::ParseResourceBlocks(text), expected);
}

TEST(ResourceBlocks, WrittenFileReadsBackTheSame) {
  testing_support::TempDir dir;
  const std::vector<ResourceBlock> blocks = {{"Block", {"Room A", "R\xC3\xA9union"}}, {"Block1", {}}};
  config::WriteResourceBlocks(blocks, dir / "ResourceBlocks.Dt");
  EXPECT_EQ(dir.read("ResourceBlocks.Dt"), "Block\r\n\x07Room A\r\n\x07R\xC3\xA9union\r\nBlock1\r\n");
  EXPECT_EQ(config::ReadResourceBlocks(dir / "ResourceBlocks.Dt"), blocks);
  EXPECT_TRUE(config::ReadResourceBlocks(dir / "missing.Dt").empty());
}

}  // namespace
