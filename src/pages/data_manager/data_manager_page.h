// TfrmTables, the data manager: any of fifteen tables in a paged grid, record forms for
// bookings, cancelled occurrences, unavailable periods and the waiting list, and a
// navigator bar that moves through, inserts, edits, posts, cancels and deletes rows.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/table_browser.h"
#include "web/controls.h"
#include "web/page.h"

namespace session {
class TIWUserSession;
}

namespace pages {

class UserSessionState;

class TfrmTables final : public web::Page {
 public:
  explicit TfrmTables(UserSessionState& state);
  // IWAppFormCreate: the "Detail" tab with the first table; the grid enabled for level "A" only.
  void onCreate() override;

  // Rows the grid shows at once; the pager turns the pages.
  static constexpr int kGridPageSize = 50;

 private:
  enum class Mode { kBrowse, kEdit, kInsert };
  // A table the navigator has worked on: its current row and whether a row is being
  // edited or inserted. Kept while the page lives, so each table keeps its place.
  struct TableState {
    std::unique_ptr<data::TableBrowser> browser;
    std::optional<data::BrowsedRow> current;
    Mode mode = Mode::kBrowse;
  };
  // A control of a record tab bound to a column.
  struct BoundField {
    enum class Kind { kText, kPullDown, kDayChoice };
    enum class Lookup { kNone, kResources, kContacts, kStatus };
    std::string column;
    Kind kind = Kind::kText;
    Lookup lookup = Lookup::kNone;
    bool readOnly = false;
    web::Control* control = nullptr;
  };
  struct RecordTab {
    std::string table;
    std::vector<BoundField> fields;
  };

  // The login ID of a row of the Security table; nullopt for other tables and no row.
  static std::optional<std::string> loginOf(const TableState& state, const std::optional<data::BrowsedRow>& row);
  void rgTableListClick();
  void IWTabControl1Change();
  void DBNavigator1Click(web::NavigatorButton button);
  void DBGrid1RowClick();
  void btnMainClick();
  void btnOptionsClick();
  void btnReportsClick();
  void btnCloseClick();
  void IWImageFile1Click();
  void turnGridPage(int step);
  // Runs a handler only while the logged-in level may manage data; otherwise says why.
  void guarded(const std::function<void()>& handler);

  void buildRecordTabs();
  web::Control& addField(web::TabSheet& sheet, RecordTab& tab, const std::string& caption, const std::string& column,
                         BoundField::Kind kind, BoundField::Lookup lookup = BoundField::Lookup::kNone,
                         bool multiLine = false, bool readOnly = false);

  TableState& tableState(const std::string& table);
  TableState& navigatorState() { return tableState(navigatorTable_); }
  // The record tab in front, or nullptr on the "Detail" tab.
  RecordTab* activeRecordTab();
  bool gridAllowed() const;
  bool hiddenInGrid(const data::TableBrowser& browser, std::size_t column) const;

  // Putting the current row (or an empty one) into the controls.
  void showGrid(bool followCurrent);
  void fillDetailForm();
  void fillRecordForm(RecordTab& tab);
  void fillForms();
  void showNavigatorState();
  // What the user typed for the navigator's table, as column values to post.
  std::vector<data::ColumnAssignment> typedValues(TableState& state);
  void post(TableState& state);
  void cancelEdit(TableState& state);

  session::TIWUserSession& user_;
  std::map<std::string, TableState> tables_;  // by the table's name in lower case
  std::string gridTable_;                     // the table the grid shows
  std::string navigatorTable_;                // the table the navigator works on
  int gridPage_ = 0;
  std::vector<data::RowKey> gridKeys_;        // the keys of the rows the grid shows
  std::vector<RecordTab> recordTabs_;         // "Bookings", "Recur", "Resources Unavailable", "Waiting List"
  std::vector<std::size_t> detailColumns_;    // the columns the detail form's fields stand for

  web::Region& rgnTools_ = add<web::Region>("rgnTools", web::Region::Layout::kToolbar);
  web::ImageButton& btnMain_ = rgnTools_.add<web::ImageButton>("btnMain", "./Files/schedule.gif");
  web::ImageButton& btnOptions_ = rgnTools_.add<web::ImageButton>("btnOptions", "./Files/config.gif");
  web::ImageButton& btnReports_ = rgnTools_.add<web::ImageButton>("btnReports", "./Files/reports.gif");
  web::ImageButton& IWImageFile1_ = rgnTools_.add<web::ImageButton>("IWImageFile1", "./Files/help.gif");
  web::ImageButton& btnClose_ = rgnTools_.add<web::ImageButton>("btnClose", "./Files/logout.gif");
  web::DbNavigator& DBNavigator1_ = add<web::DbNavigator>("DBNavigator1");
  web::TabControl& IWTabControl1_ = add<web::TabControl>("IWTabControl1");
  web::TabSheet& tabDetail_ = IWTabControl1_.addTab("tabDetail", "Detail");
  web::Region& rgnDetail_ = tabDetail_.add<web::Region>("rgnDetail", web::Region::Layout::kRow);
  web::RadioGroup& rgTableList_ = rgnDetail_.add<web::RadioGroup>("rgTableList");
  web::Region& rgnGrid_ = rgnDetail_.add<web::Region>("rgnGrid", web::Region::Layout::kColumn);
  web::DataGrid& DBGrid1_ = rgnGrid_.add<web::DataGrid>("DBGrid1");
  web::Region& rgnPager_ = rgnGrid_.add<web::Region>("rgnPager", web::Region::Layout::kFlow);
  web::Button& btnPriorPage_ = rgnPager_.add<web::Button>("btnPriorPage");
  web::Label& lblRows_ = rgnPager_.add<web::Label>("lblRows");
  web::Button& btnNextPage_ = rgnPager_.add<web::Button>("btnNextPage");
  web::Region& rgnDetailForm_ = rgnGrid_.add<web::Region>("rgnDetailForm", web::Region::Layout::kForm);
  std::vector<web::Label*> detailLabels_;
  std::vector<web::Edit*> detailEdits_;
};

}  // namespace pages
