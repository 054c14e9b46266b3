// The data manager: its controls, the table list, the tabs, the navigator and the toolbar.
#include "pages/data_manager/data_manager_page.h"

#include "engine/booking_rights.h"
#include "pages/navigation.h"
#include "pages/user_session_state.h"
#include "session/access_rights.h"
#include "session/user_session.h"
#include "util/ascii.h"
#include "util/translate.h"
#include "web/session.h"

namespace pages {

using util::TranslateText;

namespace {

// The tables of the "Detail" tab: caption and table.
constexpr std::pair<const char*, const char*> kGridTables[] = {
    {"Archived Bookings", "archive"},
    {"Audit", "Audit"},
    {"Bookings", "bookings"},
    {"Booking Topics", "Topics"},
    {"Categories", "Categories"},
    {"Contacts", "Contacts"},
    {"Deleted Recurring Events", "Recur"},
    {"Equipment Bookings", "EquipmentBookings"},
    {"Resources", "Resources"},
    {"Resources At A Glance", "RAAG"},
    {"Resources Unavailable", "ResourcesUnavailable"},
    {"Status", "Status"},
    {"Waiting List", "WaitingList"},
    {"Users", "Users"},
    {"Security", "Security"},
};

// The most columns a table of the list has: the detail form has this many fields.
constexpr int kDetailFields = 16;

}  // namespace

// Sets up the controls, which the member initialisers have already created, and connects their
// events. No table is opened yet: tableState() does that on first use, beginning with the one
// onCreate() chooses.
TfrmTables::TfrmTables(UserSessionState& state) : web::Page(state), user_(state.user()) {
  setTitle(TranslateText("Data Manager"));
  setHeading(title());
  const std::pair<web::ImageButton*, const char*> hints[] = {{&btnMain_, "Return to schedule"},
                                                             {&btnOptions_, "set configuration options"},
                                                             {&btnReports_, "View reports"},
                                                             {&IWImageFile1_, "Get help"},
                                                             {&btnClose_, "Logout"}};
  for (const auto& [button, hint] : hints) button->setHint(TranslateText(hint));
  // The toolbar's handlers do not go through guarded(), so a user who may no longer manage data
  // can still leave the page or log out.
  btnMain_.onClick([this] { btnMainClick(); });
  btnOptions_.onClick([this] { btnOptionsClick(); });
  btnReports_.onClick([this] { btnReportsClick(); });
  IWImageFile1_.onClick([this] { IWImageFile1Click(); });
  btnClose_.onClick([this] { btnCloseClick(); });

  DBNavigator1_.setConfirmation(web::NavigatorButton::kDelete,
                                TranslateText("Are you sure you want to delete this record?"));
  DBNavigator1_.setConfirmation(web::NavigatorButton::kPost,
                                TranslateText("Are you sure you want to update this record?"));
  DBNavigator1_.setConfirmation(web::NavigatorButton::kCancel,
                                TranslateText("Are you sure you want to cancel your changes to this record?"));
  DBNavigator1_.onClick([this](web::NavigatorButton button) { guarded([=, this] { DBNavigator1Click(button); }); });

  std::vector<std::string> captions;
  // The captions keep the order of kGridTables, so the index of the chosen item is also the index
  // of its table in rgTableListClick().
  for (const auto& [caption, table] : kGridTables) captions.push_back(TranslateText(caption));
  rgTableList_.setItems(std::move(captions)).onClick([this] { guarded([this] { rgTableListClick(); }); });
  // Paging is done by this page: showGrid() hands the grid at most kGridPageSize rows at a time,
  // and the two buttons below change gridPage_.
  DBGrid1_.setPageSize(0).onRowClick([this] { guarded([this] { DBGrid1RowClick(); }); });
  btnPriorPage_.setCaption("\xE2\x80\xB9 " + TranslateText("Previous")).onClick([this] {
    guarded([this] { turnGridPage(-1); });
  });
  btnNextPage_.setCaption(TranslateText("Next") + " \xE2\x80\xBA").onClick([this] {
    guarded([this] { turnGridPage(1); });
  });
  // The fields are made once, named lblDetail0 and edtDetail0 up to 15, and reused for whichever
  // table is chosen; fillDetailForm() gives them their captions and hides the spare ones.
  for (int i = 0; i < kDetailFields; ++i) {
    detailLabels_.push_back(&rgnDetailForm_.add<web::Label>("lblDetail" + std::to_string(i)));
    detailEdits_.push_back(&rgnDetailForm_.add<web::Edit>("edtDetail" + std::to_string(i)));
    detailLabels_.back()->setFor(*detailEdits_.back());
  }
  rgnDetailForm_.setVisible(false);
  tabDetail_.setCaption(TranslateText("Detail"));
  // "Detail" was added with the members, so it has index 0 and the record tabs made here follow
  // from 1.
  buildRecordTabs();
  IWTabControl1_.onChange([this] { guarded([this] { IWTabControl1Change(); }); });
}

void TfrmTables::onCreate() {
  // Checked before any table is opened; a refused user gets the reason and is taken to the
  // schedule.
  if (auto refusal = session::dataPagesRefusal(user_.Config)) {
    alert(*refusal);
    showSchedule(session());
    return;
  }
  IWTabControl1_.setActive(tabDetail_);
  // The index must be set first, because rgTableListClick() reads the table from it. That call
  // also gives navigatorTable_ its first value, which navigatorState() needs.
  rgTableList_.setItemIndex(0);
  rgTableListClick();
}

// The right is checked at each event and not just when the page opens. On a refusal the handler
// does not run, so modes, current rows and the database stay as they were.
void TfrmTables::guarded(const std::function<void()>& handler) {
  if (auto refusal = session::dataPagesRefusal(user_.Config)) {
    alert(*refusal);
    return;
  }
  handler();
}

bool TfrmTables::gridAllowed() const { return engine::effectiveLevel(user_.Config.AccessLevel) == 'A'; }

// Opens a table on first use and afterwards returns the same state. The key is in lower case, so
// the grid and a record tab on the same table share one current row and one mode: a booking picked
// in the grid is also the one on the "Bookings" tab. References stay valid when other tables are
// added, as std::map does not move its elements.
TfrmTables::TableState& TfrmTables::tableState(const std::string& table) {
  const std::string key = util::toLowerAscii(table);
  TableState& state = tables_[key];
  // A missing browser marks an entry that operator[] has just created. If opening the table
  // throws, the entry stays without one and the next call tries again.
  if (state.browser == nullptr) {
    state.browser = std::make_unique<data::TableBrowser>(*user_.DB, table);
    state.current = state.browser->first();
  }
  return state;
}

TfrmTables::RecordTab* TfrmTables::activeRecordTab() {
  const int index = IWTabControl1_.activeIndex();
  // Index 0 is "Detail" and -1 is no tab, and neither has a RecordTab. Index 1 is recordTabs_[0],
  // the bookings, and index 4 is recordTabs_[3], the waiting list.
  if (index <= 0 || index > static_cast<int>(recordTabs_.size())) return nullptr;
  return &recordTabs_[static_cast<std::size_t>(index - 1)];
}

void TfrmTables::cancelEdit(TableState& state) {
  state.mode = Mode::kBrowse;
  // Read again from the database, so changes made elsewhere during the edit show up. After a
  // cancelled insert this is the row that was current before it.
  if (state.current) state.current = state.browser->find(state.current->key);
}

void TfrmTables::rgTableListClick() {
  const int index = rgTableList_.itemIndex();
  if (index < 0 || index >= static_cast<int>(std::size(kGridTables))) return;
  // A change under way on the navigator's table is dropped, not written.
  if (!navigatorTable_.empty()) {
    // This has to come before navigatorTable_ is changed below, since navigatorState() looks up
    // the table being left.
    TableState& current = navigatorState();
    if (current.mode != Mode::kBrowse) cancelEdit(current);
  }
  gridTable_ = kGridTables[index].second;
  navigatorTable_ = gridTable_;
  tableState(gridTable_);
  DBGrid1_.setEnabled(gridAllowed());
  // gridPage_ still belongs to the previous table here; following the current row, and the clamp
  // in showGrid(), set it right for the new one.
  showGrid(true);
  fillDetailForm();
  showNavigatorState();
}

// Points the navigator at the table of the tab now in front. Unlike a choice in the table list, a
// tab change cancels nothing: the table left behind keeps its mode, and the buttons are set for
// the mode of the new one.
void TfrmTables::IWTabControl1Change() {
  if (RecordTab* tab = activeRecordTab()) {
    navigatorTable_ = tab->table;
    fillRecordForm(*tab);
  } else {
    DBGrid1_.setEnabled(gridAllowed());
    navigatorTable_ = gridTable_;
    showGrid(true);
    fillDetailForm();
  }
  showNavigatorState();
}

// Moving, inserting, editing, deleting and refreshing need browse mode; posting and cancelling
// need an edit or insert under way. The modes are checked here as well as in the buttons' enabled
// state. A button that does not fit returns before fillForms(), so text already typed is not
// overwritten.
void TfrmTables::DBNavigator1Click(web::NavigatorButton button) {
  TableState& state = navigatorState();
  data::TableBrowser& browser = *state.browser;
  using web::NavigatorButton;
  const bool browsing = state.mode == Mode::kBrowse;
  switch (button) {
    case NavigatorButton::kFirst:
    case NavigatorButton::kLast:
    case NavigatorButton::kPrior:
    case NavigatorButton::kNext: {
      if (!browsing) return;
      std::optional<data::BrowsedRow> row;
      // Without a current row there is no key to move from, so Next and Prior also go to the first
      // row, while Last still goes to the last.
      if (button == NavigatorButton::kFirst || !state.current) {
        row = button == NavigatorButton::kLast ? browser.last() : browser.first();
      } else if (button == NavigatorButton::kLast) {
        row = browser.last();
      } else {
        row = button == NavigatorButton::kNext ? browser.after(state.current->key) : browser.before(state.current->key);
      }
      // Past either end no row is returned and the current one is kept, so Next on the last row
      // stays there.
      if (row) state.current = std::move(row);
      break;
    }
    case NavigatorButton::kInsert:
      if (!browsing) return;
      state.mode = Mode::kInsert;
      break;
    case NavigatorButton::kEdit:
      if (!browsing || !state.current) return;
      state.mode = Mode::kEdit;
      break;
    case NavigatorButton::kPost:
      if (browsing) return;
      post(state);
      break;
    case NavigatorButton::kCancel:
      if (browsing) return;
      cancelEdit(state);
      break;
    case NavigatorButton::kDelete: {
      if (!browsing || !state.current) return;
      // Copied because state.current is replaced below, while the key is still needed to find the
      // neighbour. With keys 4, 5 and 6, deleting 5 moves to 6, and deleting 6 moves back to 5.
      const data::RowKey key = state.current->key;
      const std::optional<std::string> login = loginOf(state, state.current);
      browser.remove(key);
      // Comes after the removal, so that nobody is signed out if the delete throws.
      if (login) session().endOtherSessionsOf(*login);
      state.current = browser.after(key);
      if (!state.current) state.current = browser.before(key);
      break;
    }
    case NavigatorButton::kRefresh: {
      if (!browsing) return;
      std::optional<data::BrowsedRow> row = state.current ? browser.find(state.current->key) : std::nullopt;
      // If the row has been deleted elsewhere in the meantime, the navigator starts again at the
      // first row.
      state.current = row ? std::move(row) : browser.first();
      break;
    }
  }
  fillForms();
  showNavigatorState();
}

void TfrmTables::post(TableState& state) {
  // On a refusal of the database the row stays in its edit or insert state.
  const std::vector<data::ColumnAssignment> values = typedValues(state);
  // Taken from the row as it was before the update, because the login ID itself may be changed. In
  // an insert state.current is some other row, whose login must not be signed out.
  const std::optional<std::string> before = state.mode == Mode::kInsert ? std::nullopt : loginOf(state, state.current);
  const data::RowKey key = state.mode == Mode::kInsert ? state.browser->insert(values)
                                                        : state.browser->update(state.current->key, values);
  // Reached only when the write has succeeded; an exception above leaves the mode and current row
  // untouched. The row is read back so that the forms show defaults and other values the database
  // filled in.
  state.current = state.browser->find(key);
  state.mode = Mode::kBrowse;
  // A login whose row changed here (its password, its level, its very name) is signed out of
  // its sessions, as the users page does; this session stays.
  if (before) session().endOtherSessionsOf(*before);
  // Renaming login "ann" to "anna" ends the sessions of both names. With the name unchanged the
  // two are equal and the call above was enough; after an insert before is empty, so the new login
  // is handled here.
  if (const std::optional<std::string> after = loginOf(state, state.current); after && after != before) {
    session().endOtherSessionsOf(*after);
  }
}

std::optional<std::string> TfrmTables::loginOf(const TableState& state, const std::optional<data::BrowsedRow>& row) {
  if (!row || !util::equalsNoCase(state.browser->name(), "Security")) return std::nullopt;
  const std::optional<std::size_t> column = state.browser->columnIndex("LoginID");
  // A row whose login ID is null has no sessions to end, so it is treated like a row of another
  // table.
  if (!column || *column >= row->values.size() || row->values[*column].isNull()) return std::nullopt;
  return row->values[*column].asText();
}

void TfrmTables::DBGrid1RowClick() {
  TableState& state = tableState(gridTable_);
  const int row = DBGrid1_.currentRow();
  if (state.mode == Mode::kBrowse && row >= 0 && row < static_cast<int>(gridKeys_.size())) {
    // The row is fetched again by its key; if it has been deleted since the grid was filled, the
    // earlier current row stays. During an edit the click is ignored, and the redraw below marks
    // the row being edited again.
    if (auto found = state.browser->find(gridKeys_[static_cast<std::size_t>(row)])) state.current = std::move(found);
  }
  showGrid(false);
}

void TfrmTables::turnGridPage(int step) {
  // Only the lower end is limited here. Next on the last page, say 2, asks for 3 and showGrid()
  // brings it back to 2. Passing false keeps it from jumping back to the current row's page.
  gridPage_ = std::max(0, gridPage_ + step);
  showGrid(false);
}

// Enables just the buttons DBNavigator1Click() accepts in the present mode, so the two must be
// changed together. It has to run after every change of mode, table or tab.
void TfrmTables::showNavigatorState() {
  const bool browsing = navigatorState().mode == Mode::kBrowse;
  using web::NavigatorButton;
  for (NavigatorButton button : {NavigatorButton::kFirst, NavigatorButton::kPrior, NavigatorButton::kNext,
                                 NavigatorButton::kLast, NavigatorButton::kInsert, NavigatorButton::kDelete,
                                 NavigatorButton::kEdit, NavigatorButton::kRefresh}) {
    DBNavigator1_.setButtonEnabled(button, browsing);
  }
  DBNavigator1_.setButtonEnabled(NavigatorButton::kPost, !browsing);
  DBNavigator1_.setButtonEnabled(NavigatorButton::kCancel, !browsing);
  // Rows are not changed from the grid while one is being edited or inserted.
  if (activeRecordTab() == nullptr) DBGrid1_.setEnabled(gridAllowed() && browsing);
}

void TfrmTables::btnMainClick() { showSchedule(session()); }

void TfrmTables::btnOptionsClick() { showOptions(*this); }

void TfrmTables::btnReportsClick() { showReports(session()); }

void TfrmTables::btnCloseClick() { endSession(TranslateText("Goodbye!")); }

void TfrmTables::IWImageFile1Click() { openWindow("/Files/datamanager.html"); }

}  // namespace pages
