// The resource blocks file as the schedule and the conflict tests see it.
#include "data/blocks.h"

#include <gtest/gtest.h>

#include "util/sql_literal.h"

namespace data {
namespace {

using Names = std::vector<std::string>;

// Hall lists RoomA and RoomB; Wing lists Hall and RoomC; the empty line ends Wing, so
// RoomD belongs to the block with the empty name. The member lines start with the
// character the configuration page writes, or with blanks.
constexpr std::string_view kFile =
    "\x07Lonely\r\n"
    "Hall\r\n"
    "\x07RoomA\r\n"
    "  RoomB  \r\n"
    "Wing\r\n"
    "\tHall\r\n"
    "\x07RoomC\r\n"
    "\r\n"
    "\x07RoomD\r\n";

TEST(BlockFile, ReadsHeadingsAndMembers) {
  const BlockFile blocks(kFile, true);
  EXPECT_EQ(blocks.BlockMembers("Hall"), (Names{"RoomA", "RoomB", "Hall"}));
  EXPECT_EQ(blocks.BlockMembers("Wing"), (Names{"Hall", "RoomC", "Wing"}));
  EXPECT_EQ(blocks.BlockMembers("RoomA"), (Names{"RoomA"}));
  EXPECT_EQ(blocks.blockNames(), (Names{"Hall", "Wing"}));
  EXPECT_EQ(blocks.BlockOf("RoomA"), "Hall");
  EXPECT_EQ(blocks.BlockOf("Hall"), "Wing");
  EXPECT_EQ(blocks.BlockOf("RoomD"), "");   // under the empty heading
  EXPECT_EQ(blocks.BlockOf("Lonely"), "");  // above every heading
  EXPECT_EQ(blocks.BlockOf("roomA"), "");   // names compare exactly
  EXPECT_TRUE(blocks.IsBlock("Hall"));
  EXPECT_FALSE(blocks.IsBlock("RoomA"));
  EXPECT_FALSE(blocks.IsBlock("hall"));
  // A line of blanks only names no member and does not end the block.
  EXPECT_EQ(BlockFile("Hall\r\n \t \r\n\x07RoomA\r\n", true).BlockMembers("Hall"), (Names{"RoomA", "Hall"}));
}

TEST(BlockFile, ResourceConditionWithAndWithoutMembers) {
  const BlockFile blocks(kFile, true);
  const auto& literals = util::SqlLiteralDialect::standard();
  EXPECT_EQ(blocks.ResourceCondition("RoomA", false, literals), "Resource='RoomA' OR Resource='Hall'");
  EXPECT_EQ(blocks.ResourceCondition("Hall", false, literals), "Resource='Hall' OR Resource='Wing'");
  EXPECT_EQ(blocks.ResourceCondition("Hall", true, literals),
            "Resource='Hall' OR Resource='RoomA' OR Resource='Hall' OR Resource='RoomB' OR Resource='Hall'"
            " OR Resource='Wing'");
  EXPECT_EQ(blocks.resourceTerms("Wing", true),
            (Names{"Wing", "Hall", "RoomA", "Hall", "RoomB", "Hall", "Wing", "RoomC", "Wing"}));
  EXPECT_EQ(blocks.ResourceCondition("O'Brien", false, literals), "Resource='O''Brien'");
}

TEST(BlockFile, BlocksThatListEachOtherAreWalkedOnce) {
  const BlockFile blocks("A\r\n\x07" "B\r\nB\r\n\x07" "A\r\n\x07" "C\r\n", true);
  EXPECT_EQ(blocks.resourceTerms("A", true), (Names{"A", "B", "A", "C", "B", "B"}));
}

TEST(BlockFile, NotInUseWhenSwitchedOffOrMissing) {
  const BlockFile off(kFile, false);
  EXPECT_EQ(off.BlockOf("RoomA"), "");
  EXPECT_EQ(off.BlockMembers("Hall"), (Names{"Hall"}));
  EXPECT_EQ(off.resourceTerms("RoomA", true), (Names{"RoomA"}));
  EXPECT_TRUE(off.IsBlock("Hall"));  // the file still names it
  const BlockFile missing;
  EXPECT_FALSE(missing.exists());
  EXPECT_FALSE(missing.IsBlock("Hall"));
  EXPECT_EQ(missing.ResourceCondition("RoomA", false, util::SqlLiteralDialect::standard()), "Resource='RoomA'");
}

TEST(BlockInCategory, EveryResourceMemberMustBeInTheCategory) {
  const BlockFile blocks(kFile, true);
  const auto rooms = [](std::string_view name) { return name.starts_with("Room"); };
  EXPECT_TRUE(BlockInCategory(blocks, "Hall", rooms));
  EXPECT_TRUE(BlockInCategory(blocks, "Wing", rooms));  // Hall is a block, not judged itself
  const auto onlyA = [](std::string_view name) { return name == "RoomA"; };
  EXPECT_FALSE(BlockInCategory(blocks, "Hall", onlyA));
}

}  // namespace
}  // namespace data
