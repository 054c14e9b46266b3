// Control families: rendering of their properties and their built-in event behaviour.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <tuple>

#include "web/controls.h"
#include "web/testing/page_driver.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using web::testing::PageDriver;

// A page with one or more controls of each family. The controls are references set up in
// declaration order, so a parent such as tabs_ must stand before the sheets and inputs added to
// it. The constructor body runs after them and fills the menu and the grid. The handlers append to
// log, which is declared last and is used only once events are fired.
class ControlsPage final : public web::Page {
 public:
  explicit ControlsPage(web::Session& session) : Page(session) {
    // The & in a caption marks the letter to underline.
    auto& file = menu_.add("mnuFile", "&File");
    file.add("mnuOpen", "&Open", "Ctrl+O").onClick([this] { log += "open;"; });
    file.addSeparator();
    // The entry has a handler although it is hidden, so that a click let through would show in the
    // log.
    file.add("mnuHiddenItem", "Hidden").setVisible(false).onClick([this] { log += "hidden;"; });
    auto& view = menu_.add("mnuView", "&View");
    view.add("mnuWeek", "&Week at a Glance", "Alt+W").setChecked(true);
    view.add("mnuAmp", "Fish && &Chips");
    auto& more = view.add("mnuMore", "&More");
    more.add("mnuDeep", "&Deep").onClick([this] { log += "deep;"; });
    // Only the menu itself is disabled; the entries below it, mnuDeep among them, keep their own
    // enabled state.
    view.setEnabled(false);

    grid_.setColumns({"ID", "Name"});
    std::vector<std::vector<std::string>> rows;
    // Seven rows at three a page give pages 0 to 2, the last one with row 6 alone.
    for (int i = 0; i < 7; ++i) rows.push_back({std::to_string(i), "row " + std::to_string(i)});
    grid_.setRows(rows).setPageSize(3);
    nav_.setButtonEnabled(web::NavigatorButton::kPost, false)
        .setConfirmation(web::NavigatorButton::kDelete, "Are you sure you want to delete this record?");
  }

  web::MenuBar& menu_ = add<web::MenuBar>("MainMenu");
  web::DataGrid& grid_ = add<web::DataGrid>("DBGrid1").onRowClick([this] { log += "row;"; });
  web::DbNavigator& nav_ = add<web::DbNavigator>("DBNavigator1").onClick([this](web::NavigatorButton b) {
    log += std::string(web::navigatorButtonName(b)) + ";";
  });
  web::TabControl& tabs_ = add<web::TabControl>("IWTabControl1");
  web::TabSheet& detail_ = tabs_.addTab("tabDetail", "Detail");
  web::TabSheet& bookings_ = tabs_.addTab("tabBookings", "Bookings");
  // This input lies on the second sheet, which is hidden until its tab is chosen.
  web::Edit& edtOnSecondTab_ = bookings_.add<web::Edit>("edtOnSecondTab");
  web::RadioGroup& rg_ = add<web::RadioGroup>("rgFrequency", std::vector<std::string>{"One Time", "Daily"});
  web::ListBox& lbox_ = add<web::ListBox>("lboxRAAG", std::vector<std::string>{"A", "B", "C"});
  web::CheckBox& chk_ = add<web::CheckBox>("chkSu", "Sunday");
  web::ComboBox& cbo_ = add<web::ComboBox>("cboTopic", std::vector<std::string>{"Board", "Review"});
  // Both buttons carry the group name "freq", which makes them exclude each other.
  web::RadioButton& r1_ = add<web::RadioButton>("RadioButton1", "freq", "Every weekday");
  web::RadioButton& r2_ = add<web::RadioButton>("RadioButton2", "freq", "Every day");
  web::Memo& memo_ = add<web::Memo>("edtNotes");
  web::Timer& timer_ = add<web::Timer>("RefreshScheduleTimer", 30000).onTimer([this] { log += "tick;"; });
  web::HtmlBlock& block_ = add<web::HtmlBlock>("blkRule", web::Html::trusted("<hr>"));
  web::Label& lblUntil_ = add<web::Label>("lblUntil", "Until:");
  web::DateField& dedtUntil_ = add<web::DateField>("dedtUntil", "m/d/yyyy");
  web::Label& lblEvery_ = add<web::Label>("lblEvery", "Every");
  web::Edit& edtEvery_ = add<web::Edit>("edtEvery");
  web::Label& lblWeeks_ = add<web::Label>("lblWeeks", "week(s)");
  std::string log;
};

TEST(WebControls, MenuRendersAcceleratorsShortcutsChecksAndSkipsHiddenEntries) {
  PageDriver driver;
  driver.show<ControlsPage>();
  const std::string html = driver.load();
  EXPECT_THAT(html, HasSubstr("<u>F</u>ile"));
  EXPECT_THAT(html, HasSubstr("data-shortcut=\"Alt+W\""));
  // A doubled ampersand stands for the character itself and is escaped; the single one behind it
  // still marks the C.
  EXPECT_THAT(html, HasSubstr("Fish &amp; <u>C</u>hips"));
  EXPECT_THAT(html, HasSubstr("aria-checked=\"true\""));
  // The caption is looked for together with its closing tag, so other uses of the word in the
  // markup do not matter.
  EXPECT_THAT(html, Not(HasSubstr("Hidden</span>")));
}

TEST(WebControls, MenuClicksRunOnlyUsableEntries) {
  PageDriver driver;
  auto& page = driver.show<ControlsPage>();
  for (const char* item : {"mnuOpen", "mnuHiddenItem", "mnuDeep", "nosuch"}) {
    // The event is fired directly, whether or not the rendered menu offers the entry, so the page
    // itself has to turn the unusable ones down.
    driver.fire("MainMenu", "click", {{"item", item}});
  }
  EXPECT_EQ(page.log, "open;");  // hidden entry, entry in a disabled menu and unknown entry do nothing
  // Enabling the parent is enough: mnuDeep was blocked only by the menu above it.
  page.menu_.findItem("mnuView")->setEnabled(true);
  driver.fire("MainMenu", "click", {{"item", "mnuDeep"}});
  EXPECT_EQ(page.log, "open;deep;");
}

TEST(WebControls, GridPagesAndMakesClickedRowCurrent) {
  PageDriver driver;
  auto& page = driver.show<ControlsPage>();
  EXPECT_EQ(page.grid_.pageCount(), 3);
  auto result = driver.fire("DBGrid1", "page", {{"page", 2}});
  EXPECT_EQ(page.grid_.page(), 2);
  // Stops the test if no update came, since the next lines dereference it.
  ASSERT_TRUE(result.updateFor("DBGrid1"));
  EXPECT_THAT(*result.updateFor("DBGrid1"), HasSubstr("row 6"));
  EXPECT_THAT(*result.updateFor("DBGrid1"), Not(HasSubstr("row 5")));
  // The row is its index in the whole grid, not its place on the shown page.
  driver.fire("DBGrid1", "rowclick", {{"row", 6}});
  EXPECT_EQ(page.grid_.currentRow(), 6);
  driver.fire("DBGrid1", "rowclick", {{"row", 99}});  // no such row: nothing happens
  EXPECT_EQ(page.grid_.currentRow(), 6);
  EXPECT_EQ(page.log, "row;");
  // Making a row current also turns to its page: row 1 is on page 0, while page 2 was showing.
  page.grid_.setCurrentRow(1);
  EXPECT_EQ(page.grid_.page(), 0);
}

TEST(WebControls, NavigatorRunsEnabledButtonsAndCarriesConfirmations) {
  PageDriver driver;
  auto& page = driver.show<ControlsPage>();
  // Post is disabled and "bogus" is no button, so neither reaches the handler. The confirmation is
  // an attribute for the browser to act on; the delete fired here runs without a question.
  for (const char* button : {"next", "post", "bogus", "delete"}) driver.fire("DBNavigator1", "click", {{"button", button}});
  EXPECT_EQ(page.log, "next;delete;");
  EXPECT_THAT(driver.load(), HasSubstr("data-confirm=\"Are you sure you want to delete this record?\""));
}

TEST(WebControls, TabChangeShowsOneSheetAndItsInputs) {
  PageDriver driver;
  auto& page = driver.show<ControlsPage>();
  // Sent while the second sheet is still hidden, so the value must be dropped even though the same
  // round then shows the sheet.
  driver.set("edtOnSecondTab", "typed while hidden");
  driver.fire("IWTabControl1", "change", {{"tab", 1}});
  EXPECT_EQ(page.tabs_.activeIndex(), 1);
  EXPECT_EQ(page.edtOnSecondTab_.text(), "");  // the sheet was hidden when the value came
  EXPECT_FALSE(page.detail_.visible());
  driver.set("edtOnSecondTab", "typed");
  auto result = driver.fire("IWTabControl1", "change", {{"tab", 0}});
  // The text is taken in while Bookings still shows, before the change back to tab 0 hides it.
  EXPECT_EQ(page.edtOnSecondTab_.text(), "typed");
  // The tab control's own update covers its sheets, so they are not sent separately.
  EXPECT_THAT(result.updatedIds, ElementsAre("IWTabControl1"));
}

TEST(WebControls, ChoicesTakeBrowserValues) {
  PageDriver driver;
  auto& page = driver.show<ControlsPage>();
  // Has to be on before the browser's list of indices arrives.
  page.lbox_.setMultiSelect(true);
  driver.set("rgFrequency", 1);
  // The list has three entries, so index 9 is dropped and the other two are kept.
  driver.set("lboxRAAG", nlohmann::json::array({0, 2, 9}));
  driver.set("chkSu", true);
  driver.set("RadioButton2", true);
  driver.set("edtNotes", "line 1\nline 2");
  // The timer event also brings in the values set above, which are checked after it.
  driver.fire("RefreshScheduleTimer", "timer");
  EXPECT_EQ(page.rg_.text(), "Daily");
  EXPECT_EQ(page.lbox_.selectedIndices(), (std::vector<int>{0, 2}));
  EXPECT_TRUE(page.chk_.checked());
  EXPECT_TRUE(page.r2_.checked());
  EXPECT_EQ(page.memo_.text(), "line 1\nline 2");
  EXPECT_EQ(page.log, "tick;");

  page.r1_.setChecked(true);  // one of a group at a time
  EXPECT_FALSE(page.r2_.checked());
  // Going back to a single choice keeps the first of the chosen entries, 0, and drops 2.
  page.lbox_.setMultiSelect(false);
  EXPECT_EQ(page.lbox_.selectedIndices(), (std::vector<int>{0}));
}

TEST(WebControls, ChoosingTheEntryAlreadyChosenSendsNoUpdate) {
  PageDriver driver;
  auto& page = driver.show<ControlsPage>();
  std::string wanted;
  // The handler changes the pull-down on the server after the browser's value is in, so an update
  // is due only if the two differ.
  page.chk_.onClick([&] { page.cbo_.setText(wanted); });
  // "Missing" is not in the list and leaves nothing chosen, which is what -1 already meant, and
  // "Review" is entry 1 itself. "Board" moves the choice from 1 to 0, and the empty text clears
  // it, so these two must be sent.
  for (const auto& [browser, text, updated] : {std::tuple{-1, "Missing", false}, std::tuple{1, "Review", false},
                                               std::tuple{1, "Board", true}, std::tuple{0, "", true}}) {
    driver.set("cboTopic", browser);
    wanted = text;
    EXPECT_EQ(driver.fire("chkSu").updateFor("cboTopic").has_value(), updated) << browser << " " << text;
  }
}

TEST(WebControls, PullDownWithNothingChosenSaysSo) {
  PageDriver driver;
  auto& page = driver.show<ControlsPage>();
  const std::string noSelection = "<option value=\"-1\" selected hidden>-- No Selection --</option>";
  struct Case {
    std::vector<std::string> items;
    int chosen;
    bool saysNoSelection;
  };
  // An index past the end, such as 5 in a list of one, counts as nothing chosen, and so does -1 in
  // an empty list.
  for (const Case& c : {Case{{"Board", "Review"}, -1, true}, Case{{"Board", "Review"}, 1, false}, Case{{}, -1, true},
                        Case{{"Board"}, 5, true}}) {
    page.cbo_.setItems(c.items).setItemIndex(c.chosen);
    const std::string html = driver.load();
    EXPECT_EQ(html.find(noSelection) != std::string::npos, c.saysNoSelection) << c.items.size() << " " << c.chosen;
    // The entry is looked up only when one is chosen, so the index is within range here. Otherwise
    // text() must be empty and not the words shown.
    EXPECT_EQ(page.cbo_.text(), c.saysNoSelection ? "" : c.items[static_cast<std::size_t>(c.chosen)]);
  }
}

// Captioned entries show their captions, keep their texts as the options' values (so a
// browser or a test can still choose one by it), and the browser still posts the index.
TEST(WebControls, PullDownShowsCaptionsAndKeepsTheTextsAsValues) {
  PageDriver driver;
  auto& page = driver.show<ControlsPage>();
  // The entry with an empty text needs a caption to be readable at all. The second caption has
  // angle brackets to show that captions are escaped.
  page.cbo_.setItems({"", "S"}).setItemCaptions({"(none)", "S <super>"});
  // The choice goes by the entry's text, not its caption, and selects index 1.
  page.cbo_.setText("S");
  const std::string html = driver.load();
  EXPECT_THAT(html, HasSubstr("<option value=\"\" data-i=\"0\">(none)</option>"));
  EXPECT_THAT(html, HasSubstr("<option value=\"S\" data-i=\"1\" selected>S &lt;super&gt;</option>"));
  // The browser's 0 is the data-i of "(none)", although that option's value is an empty text.
  driver.set("cboTopic", 0);
  driver.fire("chkSu");
  EXPECT_EQ(page.cbo_.text(), "");
  // Captions that do not match the entries one for one are not used.
  page.cbo_.setItems({"A", "B"});
  EXPECT_THAT(driver.load(), HasSubstr("<option value=\"0\">A</option>"));
}

// A screen reader names a field by the words a person reads beside it, never by its id.
TEST(WebControls, FieldsAreNamedByTheirLabels) {
  PageDriver driver;
  auto& page = driver.show<ControlsPage>();
  std::string html = driver.load();
  EXPECT_THAT(html, Not(HasSubstr("aria-label=\"dedtUntil\"")));

  // The link can be made from the label, as here, or from the field, as in the next line.
  page.lblUntil_.setFor(page.dedtUntil_);
  // Several labels are named in the order they were added, and the repeated lblEvery is not listed
  // twice.
  page.edtEvery_.setLabelledBy(page.lblEvery_).setLabelledBy(page.lblWeeks_).setLabelledBy(page.lblEvery_);
  page.r1_.setLabelledBy(page.lblEvery_);
  html = driver.load();
  // The date field's id is on its wrapper, so the label's text reaches its text box this way.
  EXPECT_THAT(html, HasSubstr("<input type=\"text\" class=\"q-edit\" value=\"\" aria-labelledby=\"lblUntil\""));
  EXPECT_THAT(html, HasSubstr("id=\"edtEvery\""));
  EXPECT_THAT(html, HasSubstr("aria-labelledby=\"lblEvery lblWeeks\""));
  EXPECT_THAT(html, HasSubstr("<input type=\"radio\" name=\"group-freq\" aria-labelledby=\"lblEvery\""));
}

// A page's heading opens its markup; a group's caption can be the page's heading.
TEST(WebControls, PageAndGroupHeadings) {
  PageDriver driver;
  auto& page = driver.show<ControlsPage>();
  // A page without a heading writes no empty heading element.
  EXPECT_THAT(page.renderBody().str(), Not(HasSubstr("<h1")));
  page.setHeading("Fish & Chips");
  // rfind with position 0 can match only at the very start, so this checks that the heading comes
  // first.
  EXPECT_EQ(page.renderBody().str().rfind("<h1 class=\"q-page-heading\">Fish &amp; Chips</h1>", 0), 0u);
  auto& group = page.add<web::Region>("rgnGroup", web::Region::Layout::kColumn);
  group.setCaption("Find").setCaptionHeading();
  EXPECT_THAT(driver.load(), HasSubstr("<legend><h1 class=\"q-group-heading\">Find</h1></legend>"));
}

// A label shown as a heading is a heading element of its level, its text escaped; a level
// outside 0 to 6 is refused, since no element could show it.
TEST(WebControls, LabelAsHeading) {
  PageDriver driver;
  auto& page = driver.show<ControlsPage>();
  page.lblWeeks_.setCaption("Fish & Chips").setHeading(1);
  EXPECT_THAT(driver.load(), HasSubstr("<h1 id=\"lblWeeks\" class=\"q-label\">Fish &amp; Chips</h1>"));
  page.lblWeeks_.setHeading(6);
  EXPECT_THAT(driver.load(), HasSubstr("<h6 id=\"lblWeeks\""));
  // Level 0 turns the label back into a plain span.
  page.lblWeeks_.setHeading(0);
  EXPECT_THAT(driver.load(), HasSubstr("<span id=\"lblWeeks\""));
  // 7 and -1 are the nearest values outside the range on either side.
  EXPECT_THROW(page.lblWeeks_.setHeading(7), std::invalid_argument);
  EXPECT_THROW(page.lblWeeks_.setHeading(-1), std::invalid_argument);
}

TEST(WebControls, DisabledTimerPostsNothing) {
  PageDriver driver;
  auto& page = driver.show<ControlsPage>();
  EXPECT_THAT(driver.load(), HasSubstr("data-timer=\"30000\""));
  page.timer_.setEnabled(false);
  // Without the attribute the browser has no interval to run.
  EXPECT_THAT(driver.load(), Not(HasSubstr("data-timer")));
  // A tick that arrives although the timer is off is ignored by the page too, so the handler does
  // not run.
  EXPECT_TRUE(driver.fire("RefreshScheduleTimer", "timer").ignored);
  EXPECT_EQ(page.log, "");
}

// Relative paths, https and mailto are accepted. A colon behind the ? is part of the query and not
// a scheme. Capitals or a leading blank do not hide a refused scheme, and // is refused because it
// would lead to another host.
TEST(WebControls, UnsafeAddressesAreNotWritten) {
  struct Case {
    const char* url;
    bool safe;
  };
  for (const Case& c : {Case{"./Files/cal-add.gif", true}, Case{"/Files/help.html", true},
                        Case{"https://example.org/x", true}, Case{"mailto:a@b.c", true}, Case{"page?x=a:b", true},
                        Case{"javascript:alert(1)", false}, Case{"JavaScript:alert(1)", false},
                        Case{" javascript:alert(1)", false}, Case{"data:text/html,x", false},
                        Case{"//evil.example/x", false}, Case{"vbscript:x", false}}) {
    EXPECT_EQ(web::isSafeUrl(c.url), c.safe) << c.url;
  }
}

}  // namespace

namespace {

// A tree with two top entries, one of which has a sub-entry. The ids have initial values in the
// class, which are set before the constructor body runs, so what addItem returns there is kept.
// The room needs the id of its block, so the block is added first.
class TreePage final : public web::Page {
 public:
  explicit TreePage(web::Session& session) : Page(session) {
    block_ = tree_.addItem(web::TreeView::kNone, "Block", "Block");
    room_ = tree_.addItem(block_, "Room 1 & 2");
    other_ = tree_.addItem(web::TreeView::kNone, "Block1");
  }
  web::TreeView& tree_ = add<web::TreeView>("tvBlocks").onClick([this] { ++clicks; });
  int block_ = 0, room_ = 0, other_ = 0, clicks = 0;
};

TEST(WebControls, TreeClickSelectsAndRemovalTakesSubEntries) {
  PageDriver driver;
  auto& page = driver.show<TreePage>();
  EXPECT_THAT(driver.load(), HasSubstr("Room 1 &amp; 2"));
  driver.fire("tvBlocks", "click", {{"item", page.room_}});
  EXPECT_EQ(page.tree_.selected(), page.room_);
  // An unknown id changes neither the selection nor the click count, which stays at 1.
  driver.fire("tvBlocks", "click", {{"item", 999}});
  EXPECT_EQ(page.tree_.selected(), page.room_);
  EXPECT_EQ(page.clicks, 1);
  // The selected room goes with its block, so the selection must fall back to none rather than
  // keep a removed id. "Block1" stays, although its caption begins the same way.
  page.tree_.removeItem(page.block_);
  EXPECT_EQ(page.tree_.itemCount(), 1);
  EXPECT_EQ(page.tree_.selected(), web::TreeView::kNone);
  EXPECT_EQ(page.tree_.childrenOf(web::TreeView::kNone), (std::vector<int>{page.other_}));
}

}  // namespace
