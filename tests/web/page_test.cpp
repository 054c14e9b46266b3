// The request cycle of pages, driven in process: values, events, answers and page changes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "test_pages.h"
#include "web/testing/page_driver.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using web::testing::PageDriver;
using web_test::CountingState;
using web_test::FormPage;
using web_test::SecondPage;

web::Session::StateFactory countingState() {
  return [](web::Session& s) { return std::make_unique<CountingState>(s); };
}

TEST(WebPage, EscapesEveryUserTextInPageAndUpdates) {
  PageDriver driver;
  auto& page = driver.show<FormPage>();
  const std::string nasty = "<script>&\"'";
  page.edtName_.setText(nasty);
  page.cboColour_.setItems({nasty});
  page.lblOther_.setHint(nasty);
  page.setTitle(nasty);
  const std::string document = driver.load();
  EXPECT_THAT(document, Not(HasSubstr("<script>&")));
  EXPECT_THAT(document, HasSubstr("&lt;script&gt;&amp;&quot;&#39;"));

  driver.set("edtName", nasty);
  const auto result = driver.fire("btnShow");
  ASSERT_TRUE(result.updateFor("lblOut"));
  EXPECT_THAT(*result.updateFor("lblOut"), HasSubstr("&lt;script&gt;&amp;&quot;&#39;"));
  EXPECT_THAT(*result.updateFor("lblOut"), Not(HasSubstr("<script>")));
}

TEST(WebPage, CopiesValuesOnlyIntoControlsThatTakeThem) {
  PageDriver driver;
  auto& page = driver.show<FormPage>();
  driver.set("edtName", "Ada");
  driver.set("edtSecret", "tulip");
  driver.set("edtFixed", "forged");       // read-only: ignored
  driver.set("edtShort", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");  // four characters, eight bytes
  driver.set("cboColour", 2);
  driver.set("btnHidden", "x");           // not an input
  driver.set("nosuchcontrol", "x");       // unknown: ignored
  const auto result = driver.fire("btnShow");
  EXPECT_EQ(page.lblOut_.caption(), "Ada|tulip|fixed|\xC3\xA9\xC3\xA9\xC3\xA9|Blue");
  EXPECT_THAT(result.updatedIds, ElementsAre("lblOut"));

  // A hidden or disabled field keeps its value whatever the browser sends.
  page.box_.setVisible(false);
  page.edtShort_.setEnabled(false);
  driver.set("edtName", "Eve");
  driver.set("edtShort", "zz");
  driver.set("cboColour", 7);  // out of range: nothing chosen
  driver.fire("btnShow");
  EXPECT_EQ(page.lblOut_.caption(), "Ada|tulip|fixed|\xC3\xA9\xC3\xA9\xC3\xA9|");
}

TEST(WebPage, MaskedTextIsNeverSentBack) {
  PageDriver driver;
  auto& page = driver.show<FormPage>();
  page.edtSecret_.setText("tulip");
  EXPECT_THAT(driver.load(), Not(HasSubstr("tulip")));
}

TEST(WebPage, RefusesEventsForHiddenDisabledAndUnknownControls) {
  PageDriver driver;
  auto& page = driver.show<FormPage>();
  for (const char* name : {"btnHidden", "btnDisabled", "nosuchcontrol", ""}) {
    const auto result = driver.fire(name);
    EXPECT_TRUE(result.ignored) << name;
  }
  page.box_.setEnabled(false);  // disabling a region disables what it holds
  EXPECT_TRUE(driver.fire("btnInBox").ignored);
  EXPECT_EQ(page.clicks, 0);
  page.box_.setEnabled(true);
  EXPECT_FALSE(driver.fire("btnInBox").ignored);
  EXPECT_EQ(page.clicks, 1);
}

TEST(WebPage, StaleSerialGetsReloadAndNoAction) {
  PageDriver driver;
  auto& page = driver.show<FormPage>();
  const auto stale = driver.serial() - 1;
  const auto result = driver.post({{"serial", stale}, {"control", "btnInBox"}, {"event", "click"}});
  EXPECT_TRUE(result.reload);
  EXPECT_EQ(page.clicks, 0);
  EXPECT_TRUE(driver.post({{"control", "btnInBox"}, {"event", "click"}}).reload);  // no serial at all
  EXPECT_EQ(page.clicks, 0);
}

TEST(WebPage, HandlerExceptionBecomesOneAlertAndSessionLivesOn) {
  PageDriver driver;
  auto& page = driver.show<FormPage>();
  const auto failed = driver.fire("btnFail");
  EXPECT_THAT(failed.alerts, ElementsAre("could not do it: disk full"));
  EXPECT_TRUE(failed.updateFor("lblOut"));  // what the handler changed before it failed is shown
  EXPECT_FALSE(driver.ended());
  driver.fire("btnInBox");
  EXPECT_EQ(page.clicks, 1);
}

TEST(WebPage, ShowReplacesThePageAfterTheHandlerAndOldSerialReloads) {
  PageDriver driver(countingState());
  auto& first = driver.show<FormPage>();
  std::vector<bool> replaced;
  first.btnNext_.onClick([&first, &replaced] {
    replaced.push_back(first.session().pageReplaced());
    first.session().show<SecondPage>("Hello");
    replaced.push_back(first.session().pageReplaced());
    // The page that called show is still usable until its handler returns.
    first.lblOut_.setCaption("still here");
  });
  const auto oldSerial = driver.serial();
  const int destroyedBefore = FormPage::destroyed;
  const auto result = driver.fire("btnNext");
  EXPECT_TRUE(result.pageSent);
  EXPECT_THAT(result.answer["page"].get<std::string>(), HasSubstr("Hello, ada"));
  EXPECT_EQ(result.answer["title"], "Second");
  EXPECT_EQ(result.answer["hint"], "Edit Booking");
  EXPECT_THAT(result.alerts, ElementsAre("Welcome"));
  EXPECT_GT(driver.serial(), oldSerial);
  EXPECT_EQ(FormPage::destroyed, destroyedBefore + 1);
  EXPECT_NE(dynamic_cast<SecondPage*>(&driver.page()), nullptr);
  EXPECT_THAT(replaced, ElementsAre(false, true));

  const auto late = driver.post({{"serial", oldSerial}, {"control", "btnNext"}, {"event", "click"}});
  EXPECT_TRUE(late.reload);
}

TEST(WebPage, EndSessionSendsClosingTextAndEndsState) {
  const int before = CountingState::alive;
  {
    PageDriver driver(countingState());
    driver.show<FormPage>();
    EXPECT_EQ(CountingState::alive, before + 1);
    const auto result = driver.fire("btnBye");
    EXPECT_EQ(result.closingText, "Goodbye!");
    EXPECT_TRUE(driver.ended());
    EXPECT_TRUE(driver.fire("btnInBox").reload);
  }
  EXPECT_EQ(CountingState::alive, before);
}

TEST(WebPage, ConfirmationRunsTheChosenBranchOnce) {
  PageDriver driver;
  auto& page = driver.show<FormPage>();
  EXPECT_EQ(driver.fire("btnAsk").confirmation, "Really?");
  driver.answer(true);
  EXPECT_EQ(page.lblOut_.caption(), "yes");
  driver.fire("btnAsk");
  driver.answer(false);
  EXPECT_EQ(page.lblOut_.caption(), "no");
  // The same answer posted twice runs nothing the second time.
  EXPECT_TRUE(driver.fire("", "confirm", {{"id", 2}, {"yes", true}}).ignored);
  EXPECT_EQ(page.lblOut_.caption(), "no");
}

TEST(WebPage, OpenWindowAndUpdatesOnlyWhatChanged) {
  PageDriver driver;
  auto& page = driver.show<FormPage>();
  auto result = driver.fire("btnHelp");
  EXPECT_THAT(result.openedUrls, ElementsAre("/Files/help.html"));
  EXPECT_TRUE(result.updatedIds.empty());

  // A changed region is sent whole; its changed children are not sent again.
  page.btnInBox_.onClick([&page] {
    page.box_.setCaption("Box");
    page.edtName_.setText("x");
  });
  result = driver.fire("btnInBox");
  EXPECT_THAT(result.updatedIds, ElementsAre("rgnBox"));
  // Showing a hidden control replaces its placeholder.
  page.btnInBox_.onClick([&page] { page.btnHidden_.setVisible(true); });
  result = driver.fire("btnInBox");
  ASSERT_TRUE(result.updateFor("btnHidden"));
  EXPECT_THAT(*result.updateFor("btnHidden"), HasSubstr(">Hidden</button>"));
}

TEST(WebPage, ShowWithTheWrongStateTypeFailsClearly) {
  PageDriver driver;  // no per-session object
  EXPECT_THROW(driver.show<SecondPage>("Hi"), std::logic_error);
  EXPECT_EQ(driver.session().page(), nullptr);
}

TEST(WebPage, DuplicateOrInvalidControlNamesAreRefused) {
  PageDriver driver;
  auto& page = driver.show<FormPage>();
  EXPECT_THROW(page.add<web::Label>("lblOut"), std::invalid_argument);
  EXPECT_THROW(page.add<web::Label>("bad name"), std::invalid_argument);
  EXPECT_THROW(page.add<web::Label>("alert"), std::invalid_argument);
}

}  // namespace
