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

// The schedule's reader (data::BlockFile) and the configuration page both read through
// ParseResourceBlockLines, so an empty line means the same to both: it ends the block
// above it, and members below it belong to no block.
TEST(ResourceBlocks, EmptyLineEndsTheBlockForEveryReader) {
  const std::string text = "Hall\r\n\x07RoomA\r\n\r\n\x07RoomB\r\n \t \r\nWing\r\n\x07RoomC\r\n";
  using Line = config::ResourceBlockLine;
  EXPECT_EQ(config::ParseResourceBlockLines(text),
            (std::vector<Line>{{true, "Hall"}, {false, "RoomA"}, {true, ""}, {false, "RoomB"}, {true, "Wing"},
                               {false, "RoomC"}}));
  EXPECT_EQ(config::ParseResourceBlocks(text),
            (std::vector<ResourceBlock>{{"Hall", {"RoomA"}}, {"Wing", {"RoomC"}}}));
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
