// TfrmMain: the schedule page. It shows the bookings of one resource, several resources,
// a week or a month in the planner grid, and starts every booking action, the search and
// the administration pages. Everything it shows is rebuilt from the session each time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pages/schedule/pending_move.h"
#include "util/date.h"
#include "web/controls.h"
#include "web/page.h"
#include "web/planner/planner.h"

namespace session {
class TIWUserSession;
}

namespace pages {

class UserSessionState;

class TfrmMain final : public web::Page {
 public:
  explicit TfrmMain(UserSessionState& state);
  // Page creation: resets BookingAction, sets up the grid, the pull-downs and the timer,
  // and builds the schedule.
  void onCreate() override;

  // --- Building the schedule (main_page_schedule.cpp) ---
  // Fills the planner for the view, resource, category and date of the session.
  void BuildSchedule();
  // Takes the typed date, the resource and the category into the session and shows a new
  // schedule page; a date that does not parse is shown as an error and changes nothing.
  void Refresh();
  // Both start from the date typed in DateEdit1; one that does not parse is shown as an
  // error and changes nothing.
  void NextDate();
  void PreviousDate();
  // Sets GridState to `view`, or back to the day view when it is already `view`.
  void ToggleView(const std::string& view);
  // Shows the next match of the last search (on this page).
  void FindNext();

  // --- Booking actions (main_page_actions.cpp) ---
  // Opens the editor on SessionDate. The toolbar and menu entries first take the date typed
  // in DateEdit1; cells chosen in the grid keep the grid's date.
  void AddBooking(std::optional<util::Time> from = std::nullopt, std::optional<util::Time> to = std::nullopt);
  void BookForWholeDay();
  void EditBooking();
  void ViewBooking();
  void CopyBooking();
  void DeleteBooking();
  // What OpenBooking did with the booking.
  enum class Opened {
    kRefused,     // not found or not allowed; the reason is shown
    kHandedOver,  // a series: the recurring choice takes over
    kReady,       // loaded for the change (the editor shown when asked for)
    kDeleted,     // the delete itself is done
  };
  // Loads booking `id` for BookingAction and opens what comes next (the recurring
  // choice, the editor, or the delete itself).
  Opened OpenBooking(std::int64_t id, bool openEditor, std::optional<PendingMove> move = std::nullopt);
  // In the week views: SessionDate becomes the date of `column`.
  void SetDateFromColumn(int column);
  // The time (day views) or the date offset (month views) where row `row` starts.
  util::DateTime CellToDateTime(int column, int row) const;

  web::Planner& planner() { return Planner1_; }

 private:
  void buildMenu();
  // The menu entries the user's level cannot use carry the refusal as their tooltip.
  void markUnavailableEntries();
  void buildToolbar();
  void setUpPlanner();
  void fillPullDowns();
  void setViewChecks();
  void setDateHint();
  void fillPlanner();
  void showDate();
  // SessionDate becomes the date typed in DateEdit1, which takes effect at the next refresh,
  // navigation or add. False, with the message shown and nothing changed, when it does not parse.
  bool takeTypedDate();

  void plannerItemCreate(web::PlannerItemEvent& event);
  void plannerItemDelete(web::PlannerItemEvent& event);
  void plannerItemMove(web::PlannerItemEvent& event);
  void plannerItemSize(web::PlannerItemEvent& event);
  void plannerItemEdit(web::PlannerItemEvent& event);
  // A move or resize: the owner rule, then the save; a refusal puts the item back.
  void saveDraggedItem(web::PlannerItemEvent& event, bool resize);
  // The move the grid reports, as the engine needs it.
  PendingMove pendingMoveFor(const web::PlannerItemEvent& event, bool resize) const;

  void addClick();
  void findClick();
  void aboutClick();
  void helpClick(const std::string& page);
  void reportsClick();
  void logoutClick();

  // The selected item's booking, or nothing (with the message shown) when none is selected.
  std::optional<std::int64_t> selectedBooking();
  // In the month views, SessionDate becomes the selected occurrence's date, so that an
  // action on one occurrence acts on the one selected.
  void setDateFromItem(int index);

  // The resource of planner item `index` and the date of its occurrence; nullopt for an
  // index that is no item of the last build. `resource` lives until the next build.
  struct ItemOrigin {
    std::string_view resource;
    util::Date date;
  };
  std::optional<ItemOrigin> itemOrigin(int index) const;

  session::TIWUserSession& user_;
  // What each planner item shows, in item order: its resource as an index into
  // originResources_ (a month of every resource holds thousands of items, of few resources)
  // and its occurrence's date.
  struct KeptOrigin {
    std::uint32_t resource = 0;
    util::Date date;
  };
  std::vector<KeptOrigin> itemOrigins_;
  std::vector<std::string> originResources_;
  web::MenuBar& MainMenu1_ = add<web::MenuBar>("MainMenu1");
  // "Logged in as <login ID> (<level>)", so the person knows whose rights the page offers.
  web::Label& lblLoggedInAs_ = add<web::Label>("lblLoggedInAs");
  // Shown to the Administrator while the built-in default password is still in force.
  web::Region& rgnDefaultPassword_ = add<web::Region>("rgnDefaultPassword", web::Region::Layout::kRow);
  web::Label& lblDefaultPassword_ = rgnDefaultPassword_.add<web::Label>("lblDefaultPassword");
  web::Button& btnChangePassword_ = rgnDefaultPassword_.add<web::Button>("btnChangePassword");
  web::Region& rgnTools_ = add<web::Region>("rgnTools", web::Region::Layout::kToolbar);
  web::Region& rgnFilter_ = add<web::Region>("rgnFilter", web::Region::Layout::kToolbar);
  web::Label& lblResource_ = rgnFilter_.add<web::Label>("lblResource");
  web::ComboBox& cboResource_ = rgnFilter_.add<web::ComboBox>("cboResource");
  web::Label& lblDate_ = rgnFilter_.add<web::Label>("lblDate");
  web::Edit& DateEdit1_ = rgnFilter_.add<web::Edit>("DateEdit1");
  web::ImageButton& btnPrevDate_ = rgnFilter_.add<web::ImageButton>("btnPrevDate", "./Files/db-previous.gif");
  web::ImageButton& btnNextDate_ = rgnFilter_.add<web::ImageButton>("btnNextDate", "./Files/db-next.gif");
  web::Label& lblCategory_ = rgnFilter_.add<web::Label>("lblCategory");
  web::ComboBox& cboCategory_ = rgnFilter_.add<web::ComboBox>("cboCategory");
  web::Planner& Planner1_ = add<web::Planner>("Planner1");
  web::Timer& RefreshScheduleTimer_ = add<web::Timer>("RefreshScheduleTimer");
};

}  // namespace pages
