// The resource blocks editor of the configuration page: the tree from the file, new
// blocks, members, deleting, the same-type check, and the file written on OK.
#include <gtest/gtest.h>

#include "config_page_fixture.h"

namespace pages::testing {
namespace {

// Drives the blocks editor through the browser-side driver and compares the tree, the alerts and
// the written file. openBlocks comes first in each test: it writes the file, opens the page that
// reads it, then ticks the box that enables the tree. Clicking an entry selects it for the add and
// delete buttons that follow. Results are read back as one text line per block, or from the file
// after OK.
constexpr ConfigTab kBlocks = ConfigTab::kResourceBlocks;

class BlocksEditorTest : public ConfigPageTest {
 protected:
  void SetUp() override {
    // Room A is inserted first, but the list box sorts by name, so addMembers counts Beamer as 0,
    // Room A as 1 and Room B as 2.
    for (const auto& [name, category] : {std::pair{"Room A", "Rooms"}, {"Room B", "Rooms"}, {"Beamer", "Equipment"}}) {
      db().execute("INSERT INTO Resources (Resource,Category,Active) VALUES (?,?,?)", {name, category, true});
    }
  }
  web::TreeView& tree() { return control<web::TreeView>("TreeView1"); }
  // The tree as "Block: member, member" lines.
  Texts treeLines() {
    // The walk covers two levels, blocks and their members. A block without members gives just its
    // caption and a colon, such as "Kit:".
    Texts lines;
    for (const int id : tree().childrenOf(web::TreeView::kNone)) {
      std::string line = tree().caption(id) + ":";
      for (const int member : tree().childrenOf(id)) line += " " + tree().caption(member);
      lines.push_back(line);
    }
    return lines;
  }
  // Returns the first match in tree order, a block before its own members, or kNone when no
  // caption matches.
  int entry(const std::string& caption) {
    for (const int id : tree().childrenOf(web::TreeView::kNone)) {
      if (tree().caption(id) == caption) return id;
      for (const int member : tree().childrenOf(id)) {
        if (tree().caption(member) == caption) return member;
      }
    }
    return web::TreeView::kNone;
  }
  void clickEntry(const std::string& caption) { driver_.fire("TreeView1", "click", {{"item", entry(caption)}}); }
  void newBlock(const std::string& name) {
    driver_.set("edtBlockName", name);
    click("btnNewBlock");
  }
  // Adds resources (by their list positions) to the clicked block.
  void addMembers(const std::vector<int>& positions) {
    driver_.set("lbResources", positions);
    click("bbtnLeft");
  }
  void openBlocks(const std::string& file) {
    home_.home().write("Data/ResourceBlocks.Dt", file);
    openConfig();
    tick(kBlocks, "chkBlocks", true);
  }
};

TEST_F(BlocksEditorTest, TheTreeShowsTheFileAndTheListEveryResource) {
  // A marked line with no block above it (Stray), or straight after the blank line (Orphan),
  // becomes a block itself. The indented Room B counts as a member. The literal is split before
  // "Beamer" because B, e and a are hex digits and would be read into the escape.
  openBlocks("\x07Stray\r\nHall\r\n\x07Room A\r\n  Room B\r\n\r\n\x07Orphan\r\nKit\r\n\x07" "Beamer\r\n");
  EXPECT_EQ(treeLines(), (Texts{"Stray:", "Hall: Room A Room B", "Orphan:", "Kit: Beamer"}));
  EXPECT_EQ(control<web::ListBox>("lbResources").items(), (Texts{"Beamer", "Room A", "Room B"}));
  EXPECT_TRUE(control<web::ListBox>("lbResources").multiSelect());
}

TEST_F(BlocksEditorTest, NewBlocksAreNamedUniquely) {
  openBlocks("Block\r\nBlock1\r\n");
  // An empty name falls back to "Block". Block and Block1 are taken, so the result is Block2.
  newBlock("");
  newBlock("Wing");
  newBlock("Wing");
  EXPECT_EQ(treeLines(), (Texts{"Block:", "Block1:", "Block2:", "Wing:", "Wing1:"}));
}

TEST_F(BlocksEditorTest, MembersGoUnderTheClickedBlockAndAreWrittenWithIt) {
  openBlocks("");
  addMembers({0});  // no block clicked: nothing happens
  newBlock("Hall");
  newBlock("Kit");
  clickEntry("Kit");
  addMembers({0});
  clickEntry("Hall");
  addMembers({1, 2});  // added from the last selected to the first
  EXPECT_EQ(treeLines(), (Texts{"Hall: Room B Room A", "Kit: Beamer"}));
  EXPECT_EQ(ok(), Texts{});
  // Blocks are written plain and members with the leading mark, in tree order, so Room B precedes
  // Room A here as well.
  EXPECT_EQ(dataFile("ResourceBlocks.Dt"), "Hall\r\n\x07Room B\r\n\x07Room A\r\nKit\r\n\x07" "Beamer\r\n");
  EXPECT_TRUE(settings().EnableBlocks);
}

TEST_F(BlocksEditorTest, DeleteTakesMembersAlongAndKeepsTheLastEntry) {
  openBlocks("Hall\r\n\x07Room A\r\nKit\r\n");
  click("btnDelete");  // nothing clicked
  EXPECT_EQ(treeLines().size(), 2u);
  clickEntry("Hall");
  EXPECT_EQ(click("btnDelete"), Texts{});
  EXPECT_EQ(treeLines(), Texts{"Kit:"});
  // The selection is cleared with the entry, so the next button press has no deleted entry to act
  // on.
  EXPECT_EQ(tree().selected(), web::TreeView::kNone);
  clickEntry("Kit");
  EXPECT_EQ(click("btnDelete"), Texts{"There must be at least one block."});
  EXPECT_EQ(treeLines(), Texts{"Kit:"});
}

TEST_F(BlocksEditorTest, SameTypeCheckRefusesMixedBlocks) {
  openBlocks("Mixed\r\n\x07Room A\r\n\x07" "Beamer\r\n");
  tick(kBlocks, "chkBlocksMustContainSameType", true);
  // Leaving the tab first lets the check below show that the refusal brought it back.
  onTab(ConfigTab::kGeneral);
  EXPECT_EQ(ok(), Texts{"Each resource block can only contain resources of the same type."});
  EXPECT_EQ(activeTab(), static_cast<int>(kBlocks));
  clickEntry("Beamer");
  // Beamer is a member, so the rule about the last block does not stop this. What remains is all
  // of one category.
  click("btnDelete");
  EXPECT_EQ(ok(), Texts{});
  EXPECT_EQ(dataFile("ResourceBlocks.Dt"), "Mixed\r\n\x07Room A\r\n");
}

}  // namespace
}  // namespace pages::testing
