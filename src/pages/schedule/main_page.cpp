// The schedule page: its controls, menu and tool buttons, and the pages it opens.
#include "pages/schedule/main_page.h"

#include "engine/view_kind.h"
#include "pages/navigation.h"
#include "pages/user_session_state.h"
#include "session/access_rights.h"
#include "session/security.h"
#include "session/user_session.h"
#include "util/build_info.h"
#include "util/translate.h"
#include "web/session.h"

namespace pages {

using util::TranslateText;

namespace {

// The maker's pages behind the last three Help entries.
constexpr const char* kQuestionsUrl = "/Files/index.html#questions";
constexpr const char* kOnTheWebUrl = "/Files/index.html#web";
constexpr const char* kMakerUrl = "/Files/index.html#about";

}  // namespace

// The constructor sets what holds for the whole life of the page: texts, hints and handlers.
// Filling the grid and the pull-downs is left to onCreate. The menu, the caption of the logged-in
// user and the banner read user_ here, once, so a change of login or level shows on a newly made
// page and not on this one.
TfrmMain::TfrmMain(UserSessionState& state) : web::Page(state), user_(state.user()) {
  setTitle(TranslateText("Booking Schedule Version: ") + util::BuildNumber());
  // The title's own words name the page; the version stays in the window's title.
  setHeading(TranslateText("Booking Schedule"));
  buildMenu();
  buildToolbar();
  // AccessLevel holds a short code such as "A", which says little to a reader, so levelName turns
  // it into words first and those words are then translated.
  lblLoggedInAs_.setCaption(TranslateText("Logged in as ") + user_.Config.LoginID + " (" +
                            TranslateText(session::levelName(user_.Config.AccessLevel)) + ")");
  lblLoggedInAs_.setCssClass("q-whoami");
  lblDate_.setCaption(TranslateText("Date:"));
  lblDate_.setFor(DateEdit1_);
  lblCategory_.setCaption(TranslateText("Category:"));
  lblCategory_.setFor(cboCategory_);
  lblResource_.setFor(cboResource_);
  btnPrevDate_.setHint(TranslateText("Previous"));
  btnNextDate_.setHint(TranslateText("Next"));
  // The length is the one limit set on the field here. Whether the text is a date is decided
  // later, when takeTypedDate parses it.
  DateEdit1_.setMaxLength(20);
  // Read once at login (and at a password change): no hash is checked per page.
  rgnDefaultPassword_.setVisible(user_.defaultPasswordInUse).setCssClass("q-banner");
  lblDefaultPassword_.setCaption(
      TranslateText("The Administrator account still has the default password. Change it now, so that "
                    "nobody else can log in as Administrator."));
  btnChangePassword_.setCaption(TranslateText("Change Password"));
  btnChangePassword_.onClick([this] { showChangePassword(session()); });

  // Both pull-downs go through Refresh, which also takes the date typed in DateEdit1_. A date
  // typed but not yet shown therefore takes effect when the resource or category changes, and one
  // that does not parse stops that change as well.
  cboResource_.onChange([this] { Refresh(); });
  cboCategory_.onChange([this] { Refresh(); });
  btnPrevDate_.onClick([this] { PreviousDate(); });
  btnNextDate_.onClick([this] { NextDate(); });
  RefreshScheduleTimer_.onTimer([this] { Refresh(); });
  // Enter in the date field shows the typed date, as the refresh button does.
  DateEdit1_.on("enter", [this] { Refresh(); });

  Planner1_.setTexts(TranslateText("Do you want to add here an item?"),
                     TranslateText("An item cannot be dropped outside the planner."),
                     TranslateText("Delete item"));
  // Each item's hint names its booker, as the editor's "Booked by:" field does.
  Planner1_.setOwnerCaption(TranslateText("Booked by:"));
  // The planner handlers get the event by reference and answer through it: delete, move and size
  // set event.allow to false when the grid must keep the item as it was. A handler that left allow
  // alone after a refusal would let the grid show a change that was not saved.
  Planner1_.onItemCreate([this](web::PlannerItemEvent& event) { plannerItemCreate(event); });
  Planner1_.onItemDelete([this](web::PlannerItemEvent& event) { plannerItemDelete(event); });
  Planner1_.onItemMove([this](web::PlannerItemEvent& event) { plannerItemMove(event); });
  Planner1_.onItemSize([this](web::PlannerItemEvent& event) { plannerItemSize(event); });
  Planner1_.onItemEdit([this](web::PlannerItemEvent& event) { plannerItemEdit(event); });
}

// The buttons appear in the order they are added, so the entries are first gathered in one list,
// fixed ones around those of the views, and then turned into buttons in a single loop. Help and
// logout are added after that loop and so stand last.
void TfrmMain::buildToolbar() {
  // The name, hint and image are views, not copies: the text behind them has to live until the
  // loop below has made the buttons. Hints are kept untranslated here, since that loop translates
  // them.
  struct Tool {
    std::string_view name;
    std::string_view hint;
    std::string_view image;
    std::function<void()> action;
  };
  std::vector<Tool> tools = {
      {"btnAdd", "Add Booking", "./Files/cal-add.gif", [this] { addClick(); }},
      {"btnEdit", "Edit Booking", "./Files/cal-edit.gif", [this] { EditBooking(); }},
      {"btnCopy", "Copy Booking", "./Files/cal-copy.gif", [this] { CopyBooking(); }},
      {"btnFind", "Find Booking", "./Files/cal-find.gif", [this] { findClick(); }},
      {"btnFindNext", "Find Next Booking", "./Files/cal-find-next.gif", [this] { FindNext(); }},
      {"btnRefresh", "Refresh Schedule", "./Files/cal-refresh.gif", [this] { Refresh(); }},
  };
  // The views' buttons come between the refresh button and the options button.
  for (const engine::ViewKind& view : engine::viewKinds()) {
    // A view without a tool name gets no button. It can still have a menu entry, because buildMenu
    // tests menuItem on its own.
    if (view.tool.name.empty()) continue;
    // The handler runs long after this loop has ended, so it captures its own copy of the code
    // instead of a reference to the loop's variable.
    std::string code(view.code);
    tools.push_back({view.tool.name, view.tool.hint, view.tool.image, [this, code] { ToggleView(code); }});
  }
  tools.insert(tools.end(),
               {{"btnOptions", "Set configuration options", "./Files/config.gif", [this] { showOptions(*this); }},
                {"btnData", "Manage data", "./Files/datamgr.gif", [this] { showDataPage(*this); }},
                {"btnReports", "View reports", "./Files/reports.gif", [this] { showReports(session()); }}});
  for (const Tool& tool : tools) {
    auto& button = rgnTools_.add<web::ImageButton>(std::string(tool.name), std::string(tool.image),
                                                   TranslateText(tool.hint));
    // onClick is given a copy of the action, as the list is local and is gone once this method
    // returns.
    button.onClick(tool.action);
    // Copying starts from the menu only: the button stays off.
    if (tool.name == "btnCopy") button.setEnabled(false);
  }
  rgnTools_.add<web::ImageButton>("IWImageFile1", "./Files/help.gif", TranslateText("Get help"))
      .onClick([this] { helpClick("/Files/schedule.html"); });
  // This button ends the session, as the Exit entry of the File menu does. The Logout entry takes
  // another way: logoutClick keeps the web session and goes back to the login page.
  rgnTools_.add<web::ImageButton>("btnClose", "./Files/logout.gif", TranslateText("Logout"))
      .onClick([this] { endSession(TranslateText("Goodbye!")); });
}

// Each & stands before the letter that serves as the entry's access key, as in "E&xit" for x, so
// two entries of one menu should not share a letter. The first argument is the name
// markUnavailableEntries looks entries up by; renaming one of those means changing both places.
void TfrmMain::buildMenu() {
  web::MenuItem& file = MainMenu1_.add("mnuFile", TranslateText("&File"));
  // Opening the login page does not log the present user out. The login stays in force until
  // another one succeeds, and Cancel there leads back to the schedule.
  file.add("mnuLogin", TranslateText("&Login")).onClick([this] { showLogin(session()); });
  file.add("mnuLogout", TranslateText("Logo&ut")).onClick([this] { logoutClick(); });
  file.add("mnuChangePassword", TranslateText("&Change Password")).onClick([this] {
    showChangePassword(session());
  });
  file.add("mnuApiTokens", TranslateText("&API tokens\xE2\x80\xA6")).onClick([this] { showApiTokens(session()); });
  file.add("mnuCalendarFeeds", TranslateText("Calendar &feeds\xE2\x80\xA6")).onClick([this] {
    showCalendarFeeds(session());
  });
  file.addSeparator();
  file.add("mnuExit", TranslateText("E&xit")).onClick([this] { endSession(TranslateText("Goodbye!")); });

  web::MenuItem& bookings = MainMenu1_.add("mnuBookings", TranslateText("&Bookings"));
  bookings.add("mnuAddBooking", TranslateText("&Add Booking"), "Ctrl+A").onClick([this] { addClick(); });
  bookings.add("mnuDeleteBooking", TranslateText("&Delete Booking")).onClick([this] { DeleteBooking(); });
  bookings.add("mnuEditBooking", TranslateText("&Edit Booking"), "Ctrl+E").onClick([this] { EditBooking(); });
  bookings.add("mnuViewBooking", TranslateText("&View Booking"), "Ctrl+Shift+V").onClick([this] { ViewBooking(); });
  bookings.add("mnuCopyBooking", TranslateText("&Copy Booking"), "Ctrl+Shift+C").onClick([this] { CopyBooking(); });
  bookings.add("mnuWholeDay", TranslateText("Book for Whole Da&y")).onClick([this] {
    // BookForWholeDay books on SessionDate and does not look at the date field, so the typed date
    // is taken over first. When it does not parse, takeTypedDate has already shown the message and
    // nothing is booked.
    if (takeTypedDate()) BookForWholeDay();
  });
  bookings.addSeparator();
  bookings.add("mnuFind", TranslateText("&Find Existing Booking"), "Ctrl+F").onClick([this] { findClick(); });
  bookings.add("mnuFindNext", TranslateText("Find &Next Booking"), "F3").onClick([this] { FindNext(); });
  bookings.addSeparator();
  bookings.add("mnuRefresh", TranslateText("Refresh &Schedule"), "Ctrl+R").onClick([this] { Refresh(); });

  web::MenuItem& view = MainMenu1_.add("mnuView", TranslateText("&View"));
  for (const engine::ViewKind& kind : engine::viewKinds()) {
    // The same list of views feeds the toolbar; here an empty menuItem leaves the view out of the
    // menu. A new view thus needs no change in this method, just an entry in viewKinds.
    if (kind.menuItem.empty()) continue;
    std::string code(kind.code);
    view.add(std::string(kind.menuItem), TranslateText(kind.caption), std::string(kind.shortcut))
        .onClick([this, code] { ToggleView(code); });
  }
  view.addSeparator();
  view.add("mnuNextDate", TranslateText("Ne&xt Date"), "Ctrl+N").onClick([this] { NextDate(); });
  view.add("mnuPrevDate", TranslateText("Pre&vious Date"), "Ctrl+P").onClick([this] { PreviousDate(); });
  view.addSeparator();
  // The menu entry starts the report on the resource shown; the tool button on none.
  view.add("mnuReports", TranslateText("Booking &Reports")).onClick([this] { reportsClick(); });

  web::MenuItem& tools = MainMenu1_.add("mnuTools", TranslateText("&Tools"));
  tools.add("mnuDataManager", TranslateText("Data &Manager")).onClick([this] { showDataPage(*this); });
  tools.addSeparator();
  struct RecordPageEntry {
    const char* name;
    const char* caption;
    DataPage page;
  };
  // One row gives one entry that opens a record page. A row added here also needs a line in
  // markUnavailableEntries, or the entry will not show the refusal before it is chosen.
  const RecordPageEntry recordPages[] = {
      {"mnuManageCategories", "Manage C&ategories", DataPage::kCategories},
      {"mnuManageContacts", "Manage &Contacts", DataPage::kContacts},
      {"mnuManageRAAG", "Manage RAA&G", DataPage::kRAAG},
      {"mnuManageResources", "Manage &Resources", DataPage::kResources},
      {"mnuManageSecurity", "Manage &Security", DataPage::kSecurity},
      {"mnuManageStatus", "Manage S&tatus", DataPage::kStatus},
      {"mnuManageTopics", "Manage To&pics", DataPage::kTopics},
  };
  for (const RecordPageEntry& entry : recordPages) {
    // The page is copied out because the table is local: a handler holding a reference to the
    // entry would point at nothing once buildMenu has returned.
    const DataPage page = entry.page;
    tools.add(entry.name, TranslateText(entry.caption)).onClick([this, page] { showDataPage(*this, page); });
  }
  // Kept for older menus; the record page of unavailable periods is reached from the data manager.
  tools.add("mnuManageUnavailable", TranslateText("Manage Resources &Unavailable")).setVisible(false);
  tools.addSeparator();
  tools.add("mnuOptions", TranslateText("&Options")).onClick([this] { showOptions(*this); });

  web::MenuItem& help = MainMenu1_.add("mnuHelp", TranslateText("&Help"));
  help.add("mnuHelpIndex", TranslateText("&Quorval Web Help")).onClick([this] { helpClick("/Files/index.html"); });
  help.add("mnuQuestions", TranslateText("Common &Questions")).onClick([this] { helpClick(kQuestionsUrl); });
  help.add("mnuOnTheWeb", TranslateText("Quorval On the &Web")).onClick([this] { helpClick(kOnTheWebUrl); });
  help.add("mnuMakerPage", TranslateText("Vantrel &Web Page")).onClick([this] { helpClick(kMakerUrl); });
  help.addSeparator();
  help.add("mnuAbout", TranslateText("About Quorval Web")).onClick([this] { aboutClick(); });
  // This has to stay the last step: the entries are found by name, and the result of findItem is
  // used without a test, so the menus must be complete by now.
  markUnavailableEntries();
}

// Marking is a help for the user and does not replace the check on the action: EditBooking and
// DeleteBooking ask the same refusal functions again when they run.
void TfrmMain::markUnavailableEntries() {
  // The entries stay where they are; those the level refuses say why before they are chosen,
  // with the very text choosing them answers.
  const config::TConfig& config = user_.Config;
  // Each rule is asked once, however many entries share it. An empty optional means the level may
  // use the entry. The position in this array is the number used in the table below, so a rule put
  // in the middle would shift the ones after it.
  const std::optional<std::string> refusals[] = {session::editBookingRefusal(config),
                                                 session::deleteBookingRefusal(config),
                                                 session::dataPagesRefusal(config),
                                                 session::configurationPageRefusal(config)};
  // Pairs an entry with its rule. For example, mnuManageTopics has 2 and so follows
  // dataPagesRefusal: if that returned a text, the entry gets it as its reason, and if it returned
  // nothing, the entry is left as it is. mnuOptions has 3, the configuration rule.
  const std::pair<const char*, int> entries[] = {
      {"mnuEditBooking", 0},      {"mnuDeleteBooking", 1},    {"mnuDataManager", 2},   {"mnuManageCategories", 2},
      {"mnuManageContacts", 2},   {"mnuManageRAAG", 2},       {"mnuManageResources", 2}, {"mnuManageSecurity", 2},
      {"mnuManageStatus", 2},     {"mnuManageTopics", 2},     {"mnuOptions", 3}};
  for (const auto& [name, rule] : entries) {
    if (refusals[rule]) MainMenu1_.findItem(name)->setUnavailable(*refusals[rule]);
  }
}

// AddBooking works on SessionDate alone, so the typed date must get there first. The grid calls
// AddBooking directly, because its cells bring their own date.
void TfrmMain::addClick() {
  if (takeTypedDate()) AddBooking();
}

// The controls' contents are handed over as they stand. Unlike adding, a search does not parse the
// typed date here and leaves SessionDate unchanged.
void TfrmMain::findClick() {
  showSearch(session(), cboResource_.items(), cboResource_.text(), DateEdit1_.text());
}

void TfrmMain::aboutClick() {
  alert(TranslateText("Quorval Web") + "\n\n" + TranslateText("Build ") + util::BuildNumber());
}

// The help button and the entries of the Help menu share this. The page opens in a window of its
// own, so the schedule stays where it is.
void TfrmMain::helpClick(const std::string& page) { openWindow(page); }

void TfrmMain::reportsClick() { showReports(session(), cboResource_.text()); }

// The level is read first, while the login is still in force. Two records are then cleared: the
// user's own state by Logout, and the web session's mark, which the login page set with
// markSignedIn. The session itself goes on, so the same browser can log in again at once.
void TfrmMain::logoutClick() {
  if (user_.Config.AccessLevel == "A") alert(TranslateText("Logged out as Administrator."));
  session::Logout(user_);
  session().markSignedOut();
  showLogin(session());
}

}  // namespace pages
