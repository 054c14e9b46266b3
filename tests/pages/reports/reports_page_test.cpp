// The reports page driven in process: its controls and defaults, the filters a template
// allows, the preview in a new window, and the toolbar's rights.
#include <gtest/gtest.h>

#include <fstream>

#include "../user_page_test.h"
#include "db/open.h"
#include "pages/config/config_page.h"
#include "pages/data_manager/data_manager_page.h"
#include "pages/reports/reports_page.h"
#include "pages/schedule/main_page.h"
#include "support/pdf_text.h"
#include "support/seed_data.h"

namespace pages {
namespace {

// The report tests share an administrator login, a way to pick a template by name and a way to
// read the PDF behind a preview. Templates are files in Config.ReportsFolder, so tests add, break
// or remove them on disk.
class ReportsPageTest : public testing::UserPageTest {
 protected:
  ReportsPageTest() { logIn("Administrator", "A"); }

  // Also used while the page is open, to change the rights between two clicks.
  void logIn(const std::string& login, const std::string& level) {
    user().Config.LoginID = login;
    user().Config.AccessLevel = level;
  }
  void execute(const std::string& sql, const std::vector<db::Value>& params = {}) { user().DB->execute(sql, params); }
  // Chooses a template by name, as a click on the radio group does.
  void chooseReport(const std::string& name) {
    const auto& items = control<web::RadioGroup>("rgReport").items();
    const auto at = std::find(items.begin(), items.end(), name);
    // The fatal check leaves this helper but not the test that called it, so an unknown template
    // sets no index past the end of the list.
    ASSERT_NE(at, items.end()) << name;
    driver_.set("rgReport", static_cast<int>(at - items.begin()));
    // The event makes the page apply the template's filters; the set before it gives the page the
    // index to read.
    driver_.fire("rgReport");
  }
  // The text of the PDF a preview opened.
  std::string openedReport(const web::testing::EventResult& result) {
    if (result.openedUrls.size() != 1) {
      ADD_FAILURE() << "no report window opened";
      return {};
    }
    const std::string& url = result.openedUrls[0];
    EXPECT_TRUE(url.starts_with("/session-files/")) << url;
    // The prefix "/session-files/" is 15 characters long, and the token runs from there to the
    // next slash: "/session-files/abc/report.pdf" gives "abc".
    const std::string token = url.substr(15, url.find('/', 15) - 15);
    // The file is looked up in the driver's own session, so a preview published anywhere else
    // counts as a failure.
    const auto file = driver_.session().files().find(token);
    if (!file) {
      ADD_FAILURE() << "not published: " << url;
      return {};
    }
    EXPECT_EQ(file->contentType, "application/pdf");
    return reports_testing::pdfText(file->path);
  }
};

TEST_F(ReportsPageTest, OpensWithTheConfiguredTermsAndTheDefaults) {
  // The rows of all three tables go in out of order, which lets the lists below prove that the
  // page sorts them and puts its own "All" entry last.
  execute("INSERT INTO Resources (Resource, Active) VALUES ('Hall', ?), ('Annex', ?)", {true, true});
  execute("INSERT INTO Categories (Category) VALUES ('Rooms'), ('Gear')");
  execute("INSERT INTO Contacts (Name) VALUES ('Zoe'), ('Ann')");
  // The terms must be set before the page is shown, as it builds its captions and sort entries
  // from them.
  user().Config.ResourceTerm = "Room";
  user().Config.ContactTerm = "Client";
  user().Config.TopicTerm = "Subject";
  driver_.show<TfrmReports>();
  EXPECT_EQ(driver_.page().title(), "Reports");
  EXPECT_EQ(control<web::Label>("lblRoom").caption(), "Room:");
  EXPECT_EQ(control<web::Label>("lblContact").caption(), "Client:");
  EXPECT_EQ(control<web::RadioGroup>("rgSort").items(),
            (std::vector<std::string>{"Room", "Date", "Client", "Start Time", "Subject"}));
  EXPECT_EQ(control<web::RadioGroup>("rgSort").itemIndex(), 0);
  const auto& reports = control<web::RadioGroup>("rgReport");
  EXPECT_EQ(reports.items().front(), "Attendees");
  EXPECT_EQ(reports.itemIndex(), 0);
  EXPECT_EQ(control<web::ComboBox>("cboCategory").items(), (std::vector<std::string>{"Gear", "Rooms", "All"}));
  EXPECT_EQ(control<web::ComboBox>("cboCategory").text(), "All");
  EXPECT_EQ(control<web::ComboBox>("cboContact").items(), (std::vector<std::string>{"Ann", "Zoe", "All"}));
  EXPECT_EQ(control<web::ComboBox>("cboContact").text(), "All");
  EXPECT_EQ(control<web::ComboBox>("cboRoom").items(), (std::vector<std::string>{"Annex", "Hall", "All Resources"}));
  // The resource list starts with no choice, although it has an entry for all; the category and
  // contact lists start on "All".
  EXPECT_EQ(control<web::ComboBox>("cboRoom").itemIndex(), -1);
  EXPECT_EQ(control<web::DateField>("dedtFrom").text(), "3/4/2024");
  EXPECT_EQ(control<web::DateField>("dedtTo").text(), "3/4/2024");
  EXPECT_EQ(control<web::DateField>("dedtFrom").dateFormat(), "m/d/yyyy");
  EXPECT_EQ(control<web::Label>("StatusBar1").caption(), "Status:");
  EXPECT_EQ(control<web::ImageButton>("btnPreview").hint(), "Preview report");
}

// The page takes the resource as an argument when it is shown. Without one, the list has no
// selection.
TEST_F(ReportsPageTest, TheMenuPreselectsTheScheduleResource) {
  execute("INSERT INTO Resources (Resource, Active) VALUES ('Hall', ?)", {true});
  driver_.show<TfrmReports>("Hall");
  EXPECT_EQ(control<web::ComboBox>("cboRoom").text(), "Hall");
}

TEST_F(ReportsPageTest, ATemplateEnablesTheFiltersItsQueryCanTake) {
  // Written before the page is shown, so that it is in the list of templates. Its query reads
  // Resources alone, which leaves the contact and date filters nothing to act on.
  std::ofstream(user().Config.ReportsFolder / "Resource List.qrt") << "variable SQL = SELECT * FROM Resources\n";
  driver_.show<TfrmReports>();
  // The two date fields share one flag, as they are enabled and disabled together.
  struct Case {
    std::string report;
    bool resource, category, contact, dates;
  };
  const std::vector<Case> cases{
      {"Waiting List", true, false, true, true},
      {"Booking Summary", true, true, true, true},
      {"Resource List", true, true, false, false},
  };
  for (const Case& c : cases) {
    chooseReport(c.report);
    EXPECT_EQ(control<web::ComboBox>("cboRoom").enabled(), c.resource) << c.report;
    EXPECT_EQ(control<web::ComboBox>("cboCategory").enabled(), c.category) << c.report;
    EXPECT_EQ(control<web::ComboBox>("cboContact").enabled(), c.contact) << c.report;
    EXPECT_EQ(control<web::DateField>("dedtFrom").enabled(), c.dates) << c.report;
    EXPECT_EQ(control<web::DateField>("dedtTo").enabled(), c.dates) << c.report;
  }
}

TEST_F(ReportsPageTest, PreviewOpensThePdfInANewWindow) {
  execute("INSERT INTO Resources (Resource, Active) VALUES ('Hall', ?), ('Annex', ?)", {true, true});
  // Both bookings have the same time and contact, so the resource filter is the one thing that can
  // keep the Annex meeting out of the report.
  for (const char* resource : {"Hall", "Annex"}) {
    testing_support::insertBooking(*user().DB, {.resource = resource, .freq = "s", .start = "2024-03-05 09:00",
                                                .end = "2024-03-05 10:00", .contact = "Ann",
                                                .topic = std::string("Meeting in ") + resource});
  }
  driver_.show<TfrmReports>();
  chooseReport("Bookings by Date");
  driver_.set("cboRoom", control<web::ComboBox>("cboRoom").indexOf("Hall"));
  // From keeps its default of 3/4/2024, so the period runs from 4 to 6 March and takes in the
  // bookings on the 5th.
  driver_.set("dedtTo", "3/6/2024");
  const auto result = driver_.fire("btnPreview");
  EXPECT_TRUE(result.alerts.empty());
  const std::string text = openedReport(result);
  EXPECT_NE(text.find("Bookings for resource Hall from 3/4/2024 to 3/6/2024"), std::string::npos) << text;
  EXPECT_NE(text.find("Meeting in Hall"), std::string::npos);
  EXPECT_EQ(text.find("Meeting in Annex"), std::string::npos);
  // The report's query belongs to the session, not to the page, and must be closed again once the
  // PDF is written.
  EXPECT_FALSE(user().qryReport.active());
  EXPECT_TRUE(showing<TfrmReports>());
}

TEST_F(ReportsPageTest, PreviewRefusalsAreAlerts) {
  driver_.show<TfrmReports>();
  // To is still 3/4/2024, a day before this From.
  driver_.set("dedtFrom", "3/5/2024");
  auto result = driver_.fire("btnPreview");
  EXPECT_EQ(result.alerts, std::vector<std::string>{"The From date should be earlier than the To date."});
  EXPECT_TRUE(result.openedUrls.empty());
  // Nothing booked in the period: no window and no message.
  driver_.set("dedtFrom", "3/4/2024");
  // Both dates are now the same day, which is allowed as a one-day period. With no bookings in it,
  // the preview ends quietly.
  result = driver_.fire("btnPreview");
  EXPECT_TRUE(result.alerts.empty());
  EXPECT_TRUE(result.openedUrls.empty());
  // A broken template is reported with its file and line.
  std::ofstream(user().Config.ReportsFolder / "Attendees.qrt") << "band detial height=5\n";
  // The template was overwritten after the page opened, so the error shows that a preview reads
  // the file anew. Attendees is the first entry and therefore the one selected.
  result = driver_.fire("btnPreview");
  ASSERT_EQ(result.alerts.size(), 1u);
  EXPECT_NE(result.alerts[0].find("Attendees.qrt, line 1: unknown band kind 'detial'"), std::string::npos)
      << result.alerts[0];
}

TEST_F(ReportsPageTest, APeriodLongerThanAYearIsRefused) {
  std::ofstream(user().Config.ReportsFolder / "Resources.qrt")
      << "variable SQL = SELECT Resource FROM Resources\nband summary height=5\n  text 0 0 50 5 \"[Count()]\"\n";
  driver_.show<TfrmReports>();
  driver_.set("dedtFrom", "1/1/2024");
  driver_.set("dedtTo", "1/1/2025");
  auto result = driver_.fire("btnPreview");
  // 2024 is a leap year with 366 days. Counting both ends, the period from 1 January 2024 to 1
  // January 2025 has 367, one more than allowed.
  EXPECT_EQ(result.alerts, std::vector<std::string>{"A report covers at most 366 days; choose a shorter period."});
  EXPECT_TRUE(result.openedUrls.empty());
  // A template that reads no dates is not held to the period.
  chooseReport("Resources");
  // The disabled fields still hold the long period, yet the preview goes through, because a
  // template without dates ignores them.
  EXPECT_FALSE(control<web::DateField>("dedtFrom").enabled());
  result = driver_.fire("btnPreview");
  // The message after the check is evaluated when the check fails, which is when there is an
  // alert, so front() is not called on an empty list.
  EXPECT_TRUE(result.alerts.empty()) << result.alerts.front();
  EXPECT_EQ(result.openedUrls.size(), 1u);
}

TEST_F(ReportsPageTest, WithoutTemplatesThereIsNothingToPrint) {
  // The folder is emptied before the page is shown, so the page finds no templates. Preview then
  // has no selection to work from and has to say so.
  for (const auto& entry : std::filesystem::directory_iterator(user().Config.ReportsFolder)) {
    std::filesystem::remove(entry.path());
  }
  driver_.show<TfrmReports>();
  EXPECT_TRUE(control<web::RadioGroup>("rgReport").items().empty());
  EXPECT_EQ(driver_.fire("btnPreview").alerts, std::vector<std::string>{"There are no reports to print."});
}

TEST_F(ReportsPageTest, ToolbarButtonsCheckTheUsersLevel) {
  logIn("bob", "U");
  driver_.show<TfrmReports>();
  EXPECT_EQ(driver_.fire("btnData").alerts, std::vector<std::string>{"You lack security rights to manage data."});
  EXPECT_EQ(driver_.fire("btnOptions").alerts, std::vector<std::string>{"You lack security rights to view this."});
  EXPECT_EQ(driver_.fire("IWImageFile1").openedUrls, std::vector<std::string>{"/Files/reporting.html"});
  EXPECT_TRUE(showing<TfrmReports>());

  // The level changes while the page stays open, and the next click already follows it: the button
  // refused above now opens the data manager.
  logIn("sue", "S");
  user().Config.SuperuserDataAccess = true;
  driver_.fire("btnData");
  EXPECT_TRUE(showing<TfrmTables>());
  driver_.fire("btnReports");
  // Fatal, because the schedule button clicked next has to be the one on the reports page.
  ASSERT_TRUE(showing<TfrmReports>());
  driver_.fire("btnSchedule");
  EXPECT_TRUE(showing<TfrmMain>());
}

TEST_F(ReportsPageTest, AnAdministratorGetsTheConfigurationPage) {
  driver_.show<TfrmReports>();
  driver_.fire("btnOptions");
  EXPECT_TRUE(showing<TfrmConfig>());
}

TEST_F(ReportsPageTest, LogoutEndsTheSession) {
  driver_.show<TfrmReports>();
  EXPECT_EQ(driver_.fire("btnClose").closingText, "Goodbye!");
}

}  // namespace
}  // namespace pages
