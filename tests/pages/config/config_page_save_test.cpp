// The configuration page saving: the settings file, templates, terms, the mail password,
// approval statuses, the bulletin, re-reading a changed file, and the series end date.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "config/config.h"
#include "config/ini_file.h"
#include "config_page_fixture.h"
#include "data/colours.h"
#include "engine/schedule.h"
#include "session/user_session.h"
#include "support/seed_data.h"
#include "util/locale.h"

namespace pages::testing {
namespace {

// Saves the page and then checks three places: the files in the test's home, the settings held by
// the session, and the database. The files are read after OK, when they hold what was written.
// Saving closes the page, so a test with a second round opens it again. Most tests use the one
// session of the fixture, while the one with two administrators adds a second on the same home.
// The last fixture covers the bookings that a new series end date moves along.
constexpr ConfigTab kDateTime = ConfigTab::kDateTime;

// Builds a new IniFile on each call, so it must be called after the save whose result it is to
// show.
config::IniFile mainIni(session_testing::SessionHome& home) { return config::IniFile(home.path() / "Data" / "Plenara.Ini"); }

TEST_F(ConfigPageTest, SavingWritesTheSettingsFileKeepingWhatItDoesNotKnow) {
  // The comment and the Custom section are unknown to the page and must survive. HideEquipment
  // starts as 0, so the later check proves it was overwritten.
  home_.home().write("Data/Plenara.Ini", "; kept comment\r\n[Custom]\r\nMine=1\r\n[Options]\r\nHideEquipment=0\r\n");
  openConfig();
  tick(ConfigTab::kGeneral, "chkHideEquipment", true);
  enter(kDateTime, "edtInc", "15");
  driver_.set("cedtStart", "08:00");
  onTab(ConfigTab::kSchedule);
  // The box takes a position, so the colour's place in the list is looked up by name.
  driver_.set("ccboBackground", control<web::ComboBox>("ccboBackground").indexOf("Silver"));
  driver_.set("cboSidebarPosition", 2);
  EXPECT_EQ(ok(), Texts{});
  EXPECT_TRUE(showing<TfrmMain>());

  const config::IniFile ini = mainIni(home_);
  EXPECT_EQ(ini.readString("Custom", "Mine", ""), "1");
  EXPECT_NE(ini.text().find("; kept comment"), std::string::npos);
  EXPECT_TRUE(ini.readBool("Options", "HideEquipment", false));
  EXPECT_EQ(ini.readInteger("Scheduler", "Interval", 0), 15);
  EXPECT_EQ(ini.readInteger("Options", "ScheduleColor", 0), data::ColorValue("Silver"));
  EXPECT_EQ(ini.readInteger("Options", "SidebarPosition", 0), 2);
  // The word struct is needed because the function stat has the same name.
  struct stat info {};
  ASSERT_EQ(::stat((home_.path() / "Data" / "Plenara.Ini").c_str(), &info), 0);
  // The mask keeps the permission bits: the owner may read and write, and nobody else has access.
  EXPECT_EQ(info.st_mode & 0777, 0600);

  // The session's own settings and its engine take the new day at once.
  EXPECT_EQ(settings().Interval, 15);
  // The same start is held as hours in the settings, 8.0 for 08:00, and as a time in the engine,
  // so both must be refreshed.
  EXPECT_EQ(settings().DayStartHour, 8.0);
  EXPECT_EQ(user().Schedule->DayStart, util::Time::fromHms(8, 0));
}

TEST_F(ConfigPageTest, ASettingsFileThatCannotBeWrittenIsSaidSoAndThePageStays) {
  openConfig();
  std::filesystem::remove(settings().MainIniFile);
  // A directory now stands where the file was, and the one inside keeps it from being empty. It
  // can then be neither opened for writing nor replaced by a renamed file.
  std::filesystem::create_directories(settings().MainIniFile / "in the way");
  const Texts alerts = ok();
  ASSERT_EQ(alerts.size(), 1u);
  // Searching from position 0 tests the beginning of the message. The rest depends on the system's
  // error text and is left open.
  EXPECT_EQ(alerts[0].rfind("The settings could not be saved: ", 0), 0u) << alerts[0];
  EXPECT_FALSE(showing<TfrmMain>());
}

TEST_F(ConfigPageTest, AColourWithoutANameIsStoredAsNoColourWhenLeftAlone) {
  settings().ScheduleColor = 12345;
  openConfig();
  EXPECT_EQ(ok(), Texts{});
  // No colour name matches 12345, so the box opens empty, and saving it untouched replaces the
  // number with the value for no colour.
  EXPECT_EQ(settings().ScheduleColor, 536870911);
}

TEST_F(ConfigPageTest, TemplatesAndScriptsAreSavedAndTakeEffect) {
  openConfig();
  // The first line becomes the subject and the others the body. Line feeds from the browser are
  // turned into CR LF.
  enter(ConfigTab::kEmailScripts, "memAddedEMailScript", "Booked: %Resource%\nSee you at %StartTime%.\nBye");
  enter(ConfigTab::kScripts, "memScheduleItemScript", "%Topic% (%Contact%)");
  EXPECT_EQ(ok(), Texts{});
  EXPECT_EQ(dataFile("AddedEMailScript.dt"), "Booked: %Resource%\r\nSee you at %StartTime%.\r\nBye\r\n");
  EXPECT_EQ(settings().AddedEMailScript.Subject, "Booked: %Resource%");
  // The file ends with a line break, but the body in the settings does not.
  EXPECT_EQ(settings().AddedEMailScript.Body, "See you at %StartTime%.\r\nBye");
  EXPECT_EQ(settings().ScheduleItemLines, Texts{"%Topic% (%Contact%)"});
  EXPECT_EQ(dataFile("ScheduleItemScript.dt"), "%Topic% (%Contact%)\r\n");
}

TEST_F(ConfigPageTest, TermsFallBackToTheirDefaultWords) {
  openConfig();
  enter(ConfigTab::kTerms, "edtResourceTerm", "Room");
  driver_.set("edtTopicTerm", "");
  EXPECT_EQ(ok(), Texts{});
  EXPECT_EQ(settings().ResourceTerm, "Room");
  // An empty box does not store an empty term: the default word takes its place.
  EXPECT_EQ(settings().TopicTerm, "Topic");

  openConfig();
  EXPECT_EQ(text("edtResourceTerm"), "Room");
  onTab(ConfigTab::kTerms);
  // Fills the boxes at once, with no OK needed for the words to show.
  click("btnRestoreDefaults");
  EXPECT_EQ(text("edtResourceTerm"), "Resource");
  EXPECT_EQ(text("edtCateringTerm"), "Catering");
}

TEST_F(ConfigPageTest, AnEmptyMailPasswordBoxKeepsTheStoredPassword) {
  settings().Mail.EMailPassword = "old-secret";
  openConfig();
  // The password box is disabled without authentication, so this tick must come before any
  // password is typed.
  tick(ConfigTab::kEMail, "chkAuthentication", true);
  EXPECT_EQ(ok(), Texts{});
  // The box opens empty whatever is stored, so an empty box on saving has to mean unchanged.
  // Otherwise each save would erase the password.
  EXPECT_EQ(settings().Mail.EMailPassword, "old-secret");

  openConfig();
  tick(ConfigTab::kEMail, "chkAuthentication", true);
  driver_.set("edtEmailPassword", "new-secret");
  EXPECT_EQ(ok(), Texts{});
  EXPECT_EQ(settings().Mail.EMailPassword, "new-secret");
  const std::string file = dataFile("Plenara.Ini");
  EXPECT_EQ(file.find("new-secret"), std::string::npos);  // stored scrambled only
  // Only the presence of the entry is checked, not its scrambled text.
  EXPECT_TRUE(mainIni(home_).value("EMailPassword", "HostAddress").has_value());
}

TEST_F(ConfigPageTest, TickingApprovalAddsTheApprovalStatusesAtOnce) {
  openConfig();
  // The click itself adds the two statuses to the database, before OK, so the Cancel below does
  // not take them back.
  tick(ConfigTab::kSecurity, "chkRequireBookingApproval", true);
  click("btnCancel");
  EXPECT_TRUE(showing<TfrmMain>());
  EXPECT_EQ(queryText("SELECT Description FROM Status WHERE Status='Q'"), "Requested");
  EXPECT_EQ(queryText("SELECT Description FROM Status WHERE Status='P'"), "Approved");
  EXPECT_FALSE(settings().RequireBookingApproval);  // cancelled: the setting is not saved

  // With one of them present nothing is added.
  db().execute("DELETE FROM Status WHERE Status='Q'");
  openConfig();
  tick(ConfigTab::kSecurity, "chkRequireBookingApproval", true);
  // P is still there, so Q is not added again and the count stays at one.
  EXPECT_EQ(queryText("SELECT COUNT(*) FROM Status"), "1");
}

TEST_F(ConfigPageTest, TheBulletinIsLoadedAndSaved) {
  home_.home().write("Data/Bulletin.Dt", "Closed on Friday");
  openConfig();
  EXPECT_EQ(control<web::Memo>("memBulletin").text(), "Closed on Friday");
  // The memo is hidden until this box is ticked, so the tick comes before the typing.
  tick(ConfigTab::kBulletin, "chkBulletin", true);
  driver_.set("memBulletin", "Open again\nfrom Monday");
  EXPECT_EQ(ok(), Texts{});
  EXPECT_EQ(dataFile("Bulletin.Dt"), "Open again\r\nfrom Monday\r\n");
  EXPECT_TRUE(settings().StartUpBulletin);
}

TEST_F(ConfigPageTest, OpeningReReadsASettingsFileChangedByAnotherSession) {
  openConfig();
  EXPECT_EQ(ok(), Texts{});
  // Another session saves later (a time stamp after this session's read).
  config::IniFile ini = mainIni(home_);
  ini.writeInteger("Scheduler", "Interval", 20);
  ini.updateFile();
  const auto path = home_.path() / "Data" / "Plenara.Ini";
  // Moves the time stamp on by five seconds. Two writes in quick succession could otherwise carry
  // the same time, and the change would go unnoticed.
  std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(5));
  openConfig();
  EXPECT_EQ(text("edtInc"), "20");
}

TEST_F(ConfigPageTest, TwoAdministratorsSavingOneAfterTheOtherTheLaterWinsWhole) {
  // A second session of its own, as a second browser would have.
  web::testing::PageDriver other(userSessionFactory(home_.environment()));
  auto& otherUser = other.session().state<UserSessionState>().user();
  // The second session is logged in by setting its state directly, without a login page.
  otherUser.Config.LoginID = "Administrator";
  otherUser.Config.AccessLevel = "A";
  openConfig();
  // Both pages are open before either saves, so this one still holds the interval of 30.
  other.show<TfrmConfig>();
  enter(kDateTime, "edtInc", "10");
  // The fixture's helpers act on its own driver, so the steps for the second session are written
  // out.
  other.fire("PageControl1", "change", {{"tab", static_cast<int>(ConfigTab::kGeneral)}});
  other.set("chkHideEquipment", true);
  other.fire("chkHideEquipment");
  EXPECT_EQ(ok(), Texts{});
  EXPECT_TRUE(other.fire("btnOK").alerts.empty());
  const config::IniFile ini = mainIni(home_);
  EXPECT_TRUE(ini.readBool("Options", "HideEquipment", false));
  // The first save wrote 10. The second wrote its whole page, including the 30 it had been opened
  // with, so saves are not merged field by field.
  EXPECT_EQ(ini.readInteger("Scheduler", "Interval", 0), 30);  // the later save's whole settings
}

class EndDateShiftTest : public ConfigPageTest {
 protected:
  // A daily series from 2024-03-04, 10:00 to 11:00, on `resource`, ending on `end`.
  void addSeries(const std::string& resource, util::Date end) {
    // The text behind c_str() belongs to a temporary that lives until the end of this statement,
    // so the pointer is good for the call but not beyond it.
    testing_support::insertBooking(db(), {.resource = resource, .freq = "d", .start = "2024-03-04 10:00",
                                          .end = "2024-03-04 11:00", .endDate = end.iso().c_str()});
  }
  // Unticks the default end date and saves `date` as the end of series.
  Texts saveEndDate(util::Date date) {
    openConfig();
    tick(kDateTime, "chkDefaultEndDate", false);
    // Written in the session's own date format, because the page reads the box by that locale.
    driver_.set("dedtEndDate", util::formatDate(date, settings().locale));
    return ok();
  }
  Texts endDates() {
    Texts dates;
    // Ordered by ID, so the dates come back in the order in which the series were added.
    auto query = db().prepare("SELECT EndDate FROM Bookings ORDER BY ID");
    while (query->step()) dates.push_back(query->column(0).asText());
    return dates;
  }
};

// Hall ends on the previous default and moves. Annex has an end date of its own, 2024-06-01, and
// must keep it.
TEST_F(EndDateShiftTest, SeriesEndingOnThePreviousDateMoveToTheNewOne) {
  addSeries("Hall", config::kBuiltInRecurEndDate);
  addSeries("Annex", util::Date::fromYmd(2024, 6, 1));
  EXPECT_EQ(saveEndDate(util::Date::fromYmd(2025, 1, 31)), Texts{});
  EXPECT_EQ(endDates(), (Texts{"2025-01-31", "2024-06-01"}));
  EXPECT_FALSE(settings().DefaultEndDate);
  EXPECT_EQ(settings().DefaultRecurEndDate(), util::Date::fromYmd(2025, 1, 31));
}

TEST_F(EndDateShiftTest, AConflictKeepsEverySeriesWhereItWasAndSaysSo) {
  addSeries("Hall", config::kBuiltInRecurEndDate);
  // Both series take the same resource at the same hours every day, so they overlap. The refusal
  // covers both: neither is moved, even in part.
  addSeries("Hall", config::kBuiltInRecurEndDate);
  const Texts alerts = saveEndDate(util::Date::fromYmd(2025, 1, 31));
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_NE(alerts[0].find("not moved"), std::string::npos) << alerts[0];
  EXPECT_EQ(endDates(), (Texts{"2099-12-31", "2099-12-31"}));

  // With double booking allowed the series move without a conflict test.
  openConfig();
  tick(ConfigTab::kGeneral, "chkAllowDoubleBooking", true);
  tick(kDateTime, "chkDefaultEndDate", true);
  EXPECT_EQ(ok(), Texts{});  // back to the built-in date: from 2025-01-31, which nothing ends on
  // The built-in date is the previous one again, and both series still end on it, so this save
  // moves them together.
  EXPECT_EQ(saveEndDate(util::Date::fromYmd(2025, 1, 31)), Texts{});
  EXPECT_EQ(endDates(), (Texts{"2025-01-31", "2025-01-31"}));
}

}  // namespace
}  // namespace pages::testing
