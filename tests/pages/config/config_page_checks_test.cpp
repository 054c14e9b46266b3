// The configuration page: who may open it, what it shows, and the checks of OK with their
// messages and tabs.
#include <gtest/gtest.h>

#include "config_page_fixture.h"
#include "data/colours.h"
#include "util/locale.h"

namespace pages::testing {
namespace {

// Opens the page at a given access level, changes entries, presses OK and compares the alerts, the
// tab in front and the settings. Checks that need one changed entry run from a table of cases, and
// those that need several steps have their own tests. A refused OK leaves the page open, so a test
// can correct the entry and press OK again. An accepted OK returns to the main page, so the page
// must be opened anew before further edits.
TEST_F(ConfigPageTest, OnlyAdministratorsOpenOrUseIt) {
  const Texts refusal{"You lack security rights to view this."};
  // Even with this setting on, level S must be refused.
  settings().SuperuserDataAccess = true;
  EXPECT_EQ(openConfig("S"), refusal);
  EXPECT_TRUE(showing<TfrmMain>());
  EXPECT_EQ(openConfig("U"), refusal);
  EXPECT_EQ(openConfig("A"), Texts{});
  ASSERT_TRUE(showing<TfrmConfig>());
  // Checked again on the server for every action.
  settings().AccessLevel = "S";
  // The page was opened at level A and the level lowered afterwards, so a check made only on
  // opening would let this OK through.
  EXPECT_EQ(click("btnOK"), refusal);
  EXPECT_TRUE(showing<TfrmConfig>());
}

TEST_F(ConfigPageTest, OpensOnTheFirstOfTenTabsShowingTheSettings) {
  // Stored before the page opens, so that the search at the end of the test has something to find
  // if the page sends it.
  settings().Mail.EMailPassword = "smtp-secret";
  settings().ScheduleColor = 12345;  // no colour has this value
  openConfig();
  EXPECT_EQ(page().title(), "Quorval Configuration");
  auto& tabs = control<web::TabControl>("PageControl1");
  EXPECT_EQ(tabs.tabCount(), 10);
  EXPECT_EQ(tabs.activeIndex(), 0);
  Texts captions;
  // The cast is unchecked and relies on each child of the tab control being a sheet.
  for (const auto& sheet : tabs.children()) captions.push_back(static_cast<web::TabSheet&>(*sheet).caption());
  EXPECT_EQ(captions, (Texts{"General", "Security", "Schedule", "Date/Time", "Scripts", "E-Mail", "Email Scripts",
                             "Terms", "Resource Blocks", "Bulletin"}));

  EXPECT_EQ(text("edtInc"), "30");
  // Compared as a parsed time, so the way the page formats it does not matter here.
  EXPECT_EQ(util::parseTime(text("cedtStart"), settings().locale), util::Time::fromHms(7, 0));
  EXPECT_EQ(control<web::ComboBox>("ccboBackground").text(), "");
  EXPECT_EQ(control<web::ComboBox>("ccboUnavailableColor").text(), "Gray");
  EXPECT_EQ(control<web::ComboBox>("ccboDefaultBooking").text(), "White");
  EXPECT_EQ(control<web::ComboBox>("cboSidebarPosition").text(), "Left");
  EXPECT_FALSE(control<web::ComboBox>("cboBookingShape").visible());
  EXPECT_FALSE(control<web::CheckBox>("chkRestrictResourceViewing").enabled());
  EXPECT_EQ(text("edtResourceTerm"), "Resource");
  // The memo joins the two parts of the template: its first line is the subject, the rest is the
  // body.
  EXPECT_EQ(control<web::Memo>("memAddedEMailScript").text(),
            settings().AddedEMailScript.Subject + "\r\n" + settings().AddedEMailScript.Body);
  // The mail password is never sent to the browser.
  EXPECT_TRUE(control<web::Edit>("edtEmailPassword").masked());
  EXPECT_EQ(text("edtEmailPassword"), "");
  // Searches the whole loaded page, since an empty masked box alone would not rule out the
  // password appearing elsewhere.
  EXPECT_EQ(driver_.load().find("smtp-secret"), std::string::npos);
}

// One row of the table: the entry to change and the outcome expected. The texts are pointers to
// string literals, so a row owns nothing and can be copied freely.
struct CheckCase {
  // Becomes part of the test's name, so it must be unique in the table and hold only letters and
  // digits.
  const char* name;
  ConfigTab tab;
  const char* control;
  const char* value;
  const char* message;  // nullptr: accepted
  // Read only when a message is expected. Accepted cases still fill it because the member after it
  // has a default and this one has none.
  ConfigTab refusedOn;
  const char* enabledBy = nullptr;  // the check box on the same tab that enables the field
};

// WithParamInterface adds GetParam to the existing fixture. TestWithParam would bring in a second
// Test base class.
class ConfigChecksTest : public ConfigPageTest, public ::testing::WithParamInterface<CheckCase> {};

// One entry changed from the stored settings (interval 30, 07:00 to 23:30) per case.
TEST_P(ConfigChecksTest, RefusedWithItsMessageOnItsTabOrSaved) {
  const CheckCase& c = GetParam();
  openConfig();
  // Ticked before the value is entered, because the field is disabled until then and a disabled
  // field takes no input.
  if (c.enabledBy != nullptr) tick(c.tab, c.enabledBy, true);
  enter(c.tab, c.control, c.value);
  // Every case edits another tab, so going to General first makes the tab check prove that the
  // refusal switched tabs.
  onTab(ConfigTab::kGeneral);
  const Texts alerts = ok();
  if (c.message == nullptr) {
    EXPECT_EQ(alerts, Texts{});
    EXPECT_TRUE(showing<TfrmMain>());
  } else {
    EXPECT_EQ(alerts, Texts{c.message});
    ASSERT_TRUE(showing<TfrmConfig>());
    EXPECT_EQ(activeTab(), static_cast<int>(c.refusedOn));
    EXPECT_EQ(text(c.control), c.value);  // kept as entered
  }
}

constexpr ConfigTab kDateTime = ConfigTab::kDateTime;
constexpr ConfigTab kSchedule = ConfigTab::kSchedule;
constexpr ConfigTab kEMail = ConfigTab::kEMail;

// The stored day runs from 07:00 to 23:30, which is 16.5 hours or 990 minutes: an interval of 990
// just fits and 991 does not. An end of 01:00 lies before the start and is accepted as a day that
// runs past midnight. Messages begin with the text as entered, so an empty entry gives one that
// starts with a space. In "4O" the second character is the letter O. Port 70000 is above 65535,
// the highest port number.
INSTANTIATE_TEST_SUITE_P(
    Entries, ConfigChecksTest,
    ::testing::Values(
        CheckCase{"IntervalZero", kDateTime, "edtInc", "0", "0 is not a valid schedule interval.", kDateTime},
        CheckCase{"IntervalEmpty", kDateTime, "edtInc", "", " is not a valid schedule interval.", kDateTime},
        CheckCase{"IntervalSigned", kDateTime, "edtInc", "+5", "+5 is not a valid schedule interval.", kDateTime},
        CheckCase{"IntervalHuge", kDateTime, "edtInc", "99999999999", "99999999999 is not a valid schedule interval.",
                  kDateTime},
        CheckCase{"IntervalLongerThanTheDay", kDateTime, "edtInc", "991", "991 is not a valid schedule interval.",
                  kDateTime},
        CheckCase{"IntervalFillingTheDay", kDateTime, "edtInc", "990", nullptr, kDateTime},
        CheckCase{"StartUnreadable", kDateTime, "cedtStart", "25:00", "'25:00' is not a valid time", kDateTime},
        CheckCase{"EndUnreadable", kDateTime, "cedtEnd", "soon", "'soon' is not a valid time", kDateTime},
        CheckCase{"DayPastMidnight", kDateTime, "cedtEnd", "01:00", nullptr, kDateTime},
        CheckCase{"Months", kDateTime, "edtAllowBookingXMonthsInAdvance", "six", "six is not a valid number of months.",
                  kDateTime},
        CheckCase{"Seconds", kDateTime, "edtRefreshRate", "", " is not a valid number of seconds.", kDateTime,
                  "chkAutoRefresh"},
        CheckCase{"ColumnWidth", kSchedule, "edtMinCol", "4O", "4O is not a valid Minimum Column Width.", kSchedule},
        CheckCase{"RowHeight", kSchedule, "edtMinRowHeight", "-1", "-1 is not a valid Minimum Row Height.", kSchedule},
        CheckCase{"ReminderNegative", kEMail, "edtReminderDayRange", "-1", "-1 is not a valid number of days.", kEMail,
                  "chkSendEMailReminder"},
        CheckCase{"ReminderHalfDay", kEMail, "edtReminderDayRange", "0.5", nullptr, kEMail, "chkSendEMailReminder"},
        CheckCase{"PortWithLetter", kEMail, "edtSMTPPort", "25a", "25a is not a valid SMTP port.", kEMail},
        CheckCase{"PortTooLarge", kEMail, "edtSMTPPort", "70000", "70000 is not a valid SMTP port.", kEMail},
        CheckCase{"Sender", kEMail, "edtDefaultFromEMailAddress", "bookings@example",
                  "The entered default email address is not a valid email address.", kEMail},
        CheckCase{"SenderGood", kEMail, "edtDefaultFromEMailAddress", "bookings@example.com", nullptr, kEMail},
        CheckCase{"Catering", kEMail, "edtCateringEmail", "food@@example.com",
                  "The entered catering email address is not a valid email address.", kEMail},
        CheckCase{"DomainWithoutAt", kEMail, "edtDomain", "example.com", "The entered email domain name is not valid.",
                  kEMail},
        CheckCase{"DomainWithAt", kEMail, "edtDomain", "@example.com", nullptr, kEMail}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

TEST_F(ConfigPageTest, IntervalMustFitBetweenStartAndEnd) {
  openConfig();
  enter(kDateTime, "cedtStart", "09:00");
  // No change of tab is needed, since enter has already brought Date/Time to the front.
  driver_.set("cedtEnd", "09:30");
  // From 09:00 to 09:30 is 30 minutes, so 45 is refused and 30, which fills the day exactly, is
  // accepted below.
  driver_.set("edtInc", "45");
  EXPECT_EQ(ok(), Texts{"45 is not a valid schedule interval."});
  driver_.set("edtInc", "30");
  EXPECT_EQ(ok(), Texts{});
  EXPECT_EQ(settings().Interval, 30);
  EXPECT_EQ(settings().StartTime, util::Time::fromHms(9, 0));
}

TEST_F(ConfigPageTest, BookingShapeIsCarriedThroughUnseenUnlessItIsNoneOfItsChoices) {
  // The page reads the settings file afresh when it opens.
  const auto storeShape = [&](int shape) {
    // Replaces the whole file, so everything but the shape falls back to its default and nothing
    // saved in an earlier round remains.
    home_.home().write("Data/Plenara.Ini", "[Options]\r\nBookingShape=" + std::to_string(shape) + "\r\n");
  };
  storeShape(2);
  openConfig();
  EXPECT_FALSE(control<web::ComboBox>("cboBookingShape").visible());
  // The selector is hidden, so the user has no way to see or change the shape. Saving must still
  // keep the 2.
  EXPECT_EQ(ok(), Texts{});
  EXPECT_EQ(settings().BookingShape, 2);

  // Neither value matches a choice, one being too high and the other negative.
  for (const int stored : {3, -1}) {
    storeShape(stored);  // a hand-edited settings file
    openConfig();
    // With no choice selected the text is empty, which is why the message starts with a space.
    EXPECT_EQ(ok(), Texts{" is not a valid booking shape."}) << stored;
    ASSERT_TRUE(showing<TfrmConfig>());
    EXPECT_EQ(activeTab(), static_cast<int>(kSchedule));
    EXPECT_EQ(settings().BookingShape, stored) << "nothing saved";
    // Shown where the refusal points, so that a person can choose a shape.
    EXPECT_TRUE(control<web::ComboBox>("cboBookingShape").visible());
    // Combo boxes are set by position, and position 1 is stored as shape 1.
    driver_.set("cboBookingShape", 1);
    EXPECT_EQ(ok(), Texts{});
    EXPECT_EQ(settings().BookingShape, 1);
  }
}

TEST_F(ConfigPageTest, AnUnreadableEndDateIsRefusedOnlyWhileItIsUsed) {
  openConfig();
  enter(kDateTime, "dedtEndDate", "someday");
  EXPECT_EQ(ok(), Texts{});  // the default end date is on: the box is not read
  openConfig();
  // Unticking the default enables the date box, and from then on its text is read and must be a
  // date.
  tick(kDateTime, "chkDefaultEndDate", false);
  EXPECT_TRUE(control<web::DateField>("dedtEndDate").enabled());
  driver_.set("dedtEndDate", "someday");
  EXPECT_EQ(ok(), Texts{"'someday' is not a valid date"});
  EXPECT_EQ(activeTab(), static_cast<int>(kDateTime));
}

TEST_F(ConfigPageTest, EnablingRules) {
  openConfig();
  // Looks the control up by name on each call, so it reports the state after the latest click.
  auto enabled = [&](const char* name) { return page().find(name)->enabled(); };
  tick(kEMail, "chkAuthentication", true);
  EXPECT_TRUE(enabled("edtEmailLoginID"));
  EXPECT_TRUE(enabled("edtEmailPassword"));
  tick(kEMail, "chkUseMAPI", true);
  // The authentication box is still ticked here, but MAPI disables it together with the fields
  // that depend on it.
  for (const char* name : {"chkAuthentication", "edtSMTPHost", "lblSMTPHost", "edtEmailLoginID", "edtEmailPassword"}) {
    EXPECT_FALSE(enabled(name)) << name;
  }
  // MAPI goes off first, because the authentication box takes no input while MAPI disables it.
  tick(kEMail, "chkUseMAPI", false);
  tick(kEMail, "chkAuthentication", false);
  EXPECT_TRUE(enabled("edtSMTPHost"));
  // The host is back, but the password stays disabled because it also needs authentication.
  EXPECT_FALSE(enabled("edtEmailPassword"));

  EXPECT_FALSE(enabled("chkRemindPerson"));
  tick(kEMail, "chkSendEMailReminder", true);
  EXPECT_TRUE(enabled("chkRemindPerson"));
  EXPECT_TRUE(enabled("edtReminderDayRange"));

  EXPECT_FALSE(enabled("edtRefreshRate"));
  tick(kDateTime, "chkAutoRefresh", true);
  EXPECT_TRUE(enabled("edtRefreshRate"));

  EXPECT_FALSE(enabled("TreeView1"));
  tick(ConfigTab::kResourceBlocks, "chkBlocks", true);
  EXPECT_TRUE(enabled("TreeView1"));
  EXPECT_TRUE(enabled("chkBlocksMustContainSameType"));

  // The bulletin text is hidden until its box is ticked, unlike the fields above, which are shown
  // disabled.
  EXPECT_FALSE(page().find("memBulletin")->visible());
  tick(ConfigTab::kBulletin, "chkBulletin", true);
  EXPECT_TRUE(page().find("memBulletin")->visible());
}

}  // namespace
}  // namespace pages::testing
