// web::Planner: a grid of rows (times of a day, a list of times, or the days of a month)
// and columns (positions, optionally in captioned groups) holding coloured items that the
// user selects, creates by selecting cells, moves, resizes and deletes with mouse, pen,
// touch or keyboard. Each action posts one event; the page may refuse it, and the item
// then goes back. After an action only the items that changed are sent to the browser.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "util/date.h"
#include "web/control.h"
#include "web/planner/planner_geometry.h"

namespace web {

// Where the time (or day) side bar stands.
enum class SidebarPosition { kLeft, kLeftAndRight, kRight };

struct PlannerItem {
  std::int64_t tag = 0;          // the application's key (a booking ID)
  int column = 0;                // position
  // The item's own start and end date-times, whatever the planner type: the planner finds the
  // rows (times of day, list entries or days of the month) from them (PlannerRows::cellsOf).
  util::DateTime start;
  util::DateTime end;
  std::int32_t color = 0xFFFFFF; // colours are 0x00BBGGRR
  std::int32_t fontColor = 0;
  std::string caption;           // the bold caption bar; also the hint
  std::string owner;             // who the item belongs to (a login), named in the hint; may be empty
  std::vector<std::string> text; // the body's lines (a line feed inside one starts another)
  bool deletable = true;         // shows the delete control
  bool movable = true;           // may be dragged to other cells
  bool sizable = true;           // its lower edge may be dragged
  // Whether the drag handles and the delete control are drawn: off where the user may not
  // change the item. Drawing only; a posted event still reaches the handler, which refuses.
  bool showsDrag = true;
  bool showsDelete = true;
};

struct PlannerHeaderCaption {
  std::string text;
  bool highlighted = false;  // drawn red and centred (today's column)
};

// One action on the grid. Cells are rows; `end` is the row just after the last one.
// For a create, `item` is -1 and column/begin/end hold the selected cells.
struct PlannerItemEvent {
  int item = -1;
  int column = 0, begin = 0, end = 1;
  int oldColumn = 0, oldBegin = 0, oldEnd = 1;
  // A handler sets this to false to refuse: a moved or resized item goes back to its old
  // cells, a deleted one stays.
  bool allow = true;
};

class Planner final : public BasicControl<Planner> {
 public:
  using ItemHandler = std::function<void(PlannerItemEvent&)>;

  explicit Planner(const ControlInit& init);

  // --- Grid ---
  const PlannerRows& rows() const { return rows_; }
  PlannerType type() const { return rows_.type; }
  Planner& setType(PlannerType type);
  // Day type: minutes per row and the first and last slot shown (slot = minutes / unit).
  Planner& setDisplay(int unit, int displayStart, int displayEnd);
  // Slots from activeStart to activeEnd (inclusive) are drawn active, the others inactive.
  Planner& setActiveSlots(int activeStart, int activeEnd);
  // Time-list type: the rows' times; each entry's date counts the extra days. Each row lasts
  // until the next entry, the last one `lastRowMinutes`.
  Planner& setTimeList(std::vector<util::DateTime> times, int lastRowMinutes);
  // Month type: the month shown (any day of it).
  Planner& setMonth(util::Date anyDay);
  // The date the columns of the day types show, for drawing inactive weekdays; a column
  // with a date of its own (setColumnDates) uses that instead.
  Planner& setDay(util::Date day);
  Planner& setColumnDates(std::vector<util::Date> dates);
  // Weekdays (1 Sunday ... 7 Saturday) drawn inactive: whole columns in the day types,
  // rows in the month type.
  Planner& setInactiveWeekdays(std::vector<int> weekdays);

  int positions() const { return positions_; }
  Planner& setPositions(int positions);
  // Positions per group (0: no groups) and the groups' captions.
  int groupSize() const { return groupSize_; }
  Planner& setGroups(int groupSize, std::vector<std::string> captions);
  const std::vector<std::string>& groupCaptions() const { return groupCaptions_; }
  // The header captions. While the side bar stands on the left (alone or on both sides) the
  // first caption belongs above it and the columns' captions follow.
  const std::vector<PlannerHeaderCaption>& headerCaptions() const { return headerCaptions_; }
  Planner& setHeaderCaptions(std::vector<PlannerHeaderCaption> captions);
  // The caption over `column`; empty when there is none.
  std::string columnCaption(int column) const;

  SidebarPosition sidebarPosition() const { return sidebar_; }
  Planner& setSidebarPosition(SidebarPosition position);
  Planner& setSidebarWidth(int pixels);
  Planner& setTwentyFourHour(bool twentyFourHour);
  Planner& setRowHeight(int pixels);
  Planner& setMinColumnWidth(int pixels);
  // Colour of the active cells (0x00BBGGRR).
  Planner& setActiveColor(std::int32_t color);
  // The colours most items have (0x00BBGGRR): set once on the planner, so that an item of
  // these colours carries none of its own, which keeps a view of thousands of items small.
  Planner& setUsualItemColors(std::int32_t color, std::int32_t fontColor);
  // At most this many items stand side by side; a cluster of overlapping items that needs
  // more lanes shows the first ones and, in the last lane, a "+N" control that lists the
  // others. Keeps a crowded grid readable and quick to draw.
  Planner& setMaxLanes(int lanes);

  // Texts the browser shows without asking the server: the question before an item is
  // created from selected cells, the alert for a drop outside the grid, the delete
  // control's hint, and the question before a delete (none when empty).
  Planner& setTexts(std::string addQuestion, std::string dropOutside, std::string deleteHint,
                    std::string deleteQuestion = "");
  // The words before an item's owner in its hint ("Booked by:"); owners are not named when
  // empty.
  Planner& setOwnerCaption(std::string caption);

  // The start of `row` (see PlannerRows::cellToDateTime); `column` only has to be valid.
  // Throws std::invalid_argument("Invalid cell coordinates") for a negative column or row.
  util::DateTime cellToDateTime(int column, int row) const;

  // --- Items ---
  // Removes every item (the whole grid is sent again).
  Planner& clearItems();
  // Adds an item at the end; returns its index, which stays its index until clearItems.
  // Items with the same caption and body lines share one copy of their texts.
  int addItem(const PlannerItem& item);
  // Room for `count` items in all, so that adding them does not copy the ones added before.
  Planner& reserveItems(int count);
  int itemCount() const { return static_cast<int>(items_.size()); }
  // The item as it stands now (a copy: its times and column follow moves). Throws
  // std::out_of_range for an index that is not an item's.
  PlannerItem item(int index) const;
  // Its tag alone, without copying its texts; throws as item() does.
  std::int64_t itemTag(int index) const;
  // The cells the item covers now.
  PlannerCells cellsOfItem(int index) const;
  // Where within those cells it is drawn: its top and bottom at its own times.
  PlannerSpan spanOfItem(int index) const;
  // False once the item was deleted in the grid.
  bool itemShown(int index) const;
  // Puts an item in the given cells (its start and end follow).
  Planner& moveItem(int index, PlannerCells cells);

  // The selected item's index; -1 for none. The browser sends the selection with each event.
  int selectedIndex() const { return selected_; }
  Planner& setSelectedIndex(int index);

  // --- Events ---
  Planner& onItemCreate(ItemHandler handler) { return bindItemEvent("itemcreate", std::move(handler)); }
  Planner& onItemMove(ItemHandler handler) { return bindItemEvent("itemmove", std::move(handler)); }
  Planner& onItemSize(ItemHandler handler) { return bindItemEvent("itemsize", std::move(handler)); }
  Planner& onItemDelete(ItemHandler handler) { return bindItemEvent("itemdelete", std::move(handler)); }
  // Enter or a double click on an item; the item is selected first.
  Planner& onItemEdit(ItemHandler handler) { return bindItemEvent("itemedit", std::move(handler)); }

  bool takesInput() const override { return true; }
  void takeInput(const nlohmann::json& value) override;
  void dispatch(const std::string& event, const EventArgs& args) override;
  void takePartUpdates(std::vector<std::pair<std::string, std::string>>& updates) override;

 private:
  // An item as kept. A month of all resources holds thousands per session, so its texts
  // live in texts_ (shared between items that show the same) and its flags are bits.
  struct Entry {
    std::int64_t tag = 0;
    util::DateTime start, end;
    PlannerSpan span;  // where its own times lie within `cells`
    std::int32_t color = 0, fontColor = 0;
    std::uint32_t textAt = 0;       // the caption's first byte in texts_; the body follows it
    std::uint32_t captionSize = 0;  // bytes
    std::uint32_t bodySize = 0;     // bytes: the body's lines joined by line feeds
    std::uint32_t owner = 0;        // 1 + its owner's index in owners_; 0 for none
    PlannerCells cells;             // cells.column is the item's column, also before placing
    PlannerLane lane;
    bool deletable : 1 = true;
    bool movable : 1 = true;
    bool sizable : 1 = true;
    bool showsDrag : 1 = true;
    bool showsDelete : 1 = true;
    bool shown : 1 = true;
    bool changed : 1 = false;
    bool over : 1 = false;  // in a crowded cluster beyond the lanes shown: listed by its "+N" control
  };
  // The "+N" control of a crowded cluster.
  struct Crowd {
    int cluster = 0;
    int begin = 0;   // first row of the cluster
    int hidden = 0;  // items listed by the control
    bool operator==(const Crowd&) const = default;
  };

  Planner& bindItemEvent(const char* event, ItemHandler handler);
  void setting();  // a grid setting changed: cells are placed again and the whole grid sent
  void placeAll() const;
  // Lays the column's items out again, marking the items whose place changed; returns
  // whether its "+N" controls changed (then only the whole grid can show it).
  bool layOutColumn(int column) const;
  // The same with the column's shown items given, in index order.
  bool layOutColumn(int column, const std::vector<std::size_t>& members) const;
  void renderCrowds(Html& html) const;
  // The accessible name of a crowd's "+N" control: how many items it lists and where.
  std::string crowdLabel(const Crowd& crowd) const;
  // The inert list of a crowd's items without a lane; empty until the browser asks for it.
  void renderCrowdList(Html& html, int column, const Crowd& crowd) const;
  // A crowd found by its key ("<column>-<cluster>"), with the column it sits in.
  struct CrowdAt {
    int column = 0;
    const Crowd* crowd = nullptr;
  };
  std::optional<CrowdAt> findCrowd(const std::string& key) const;
  const Entry& entry(int index) const;  // throws as item() does
  std::string_view captionOf(const Entry& entry) const;
  std::string_view bodyOf(const Entry& entry) const;
  // Keeps `caption` followed by `body` in texts_ for `entry` (the copy an earlier item made,
  // or a new one at the end) and sets its textAt and sizes. `entry` is not in items_ yet.
  void keepTexts(Entry& entry, std::string_view caption, std::string_view body);
  bool validCells(const PlannerCells& cells) const;
  void handleItemEvent(const std::string& event, const EventArgs& args);
  void runItemEvent(const std::string& event);
  std::string partId(int index) const;
  bool dayInactive(util::Date day) const;

  void renderVisible(Html& html) const override;
  void renderHeader(Html& html) const;
  void renderSidebar(Html& html, bool right) const;
  void renderBody(Html& html) const;
  void renderItem(Html& html, int index) const;

  PlannerRows rows_;
  int positions_ = 1;
  int groupSize_ = 0;
  std::vector<std::string> groupCaptions_;
  std::vector<PlannerHeaderCaption> headerCaptions_;
  SidebarPosition sidebar_ = SidebarPosition::kLeft;
  int sidebarWidth_ = 64;
  bool twentyFourHour_ = false;
  int rowHeight_ = 30;
  int minColumnWidth_ = 40;
  std::int32_t activeColor_ = 0xFFFFFF;
  std::int32_t usualItemColor_ = 0xFFFFFF, usualFontColor_ = 0;
  int maxLanes_ = 8;
  int activeStart_ = 0;
  int activeEnd_ = 1 << 20;
  util::Date day_;
  std::vector<util::Date> columnDates_;
  std::vector<int> inactiveWeekdays_;
  std::string addQuestion_, dropOutside_, deleteHint_, deleteQuestion_, ownerCaption_;
  // The items' owners, each once: sent once with the grid, items name theirs by index.
  std::vector<std::string> owners_;
  std::unordered_map<std::string, std::uint32_t> ownerIndex_;

  mutable std::vector<Entry> items_;
  mutable std::string texts_;  // the items' captions and bodies, end to end
  // While items are being added: an open-addressing table of the items whose texts were
  // kept first, by a hash of their caption and body (keepTexts compares the texts
  // themselves). Dropped once the items are placed, so a grid on show does not keep it.
  struct TextSlot {
    std::uint32_t hash = 0;
    std::uint32_t item = 0;  // index + 1; 0 for a free slot
  };
  mutable std::vector<TextSlot> textSlots_;  // a power of two long, at most half used
  mutable std::size_t textSlotsUsed_ = 0;
  mutable std::vector<std::vector<Crowd>> crowds_;  // per column
  std::set<std::string> openedCrowds_;               // crowds whose items the browser holds
  std::vector<std::string> crowdsToSend_;
  mutable bool placed_ = true;  // cells and lanes are up to date
  int selected_ = -1;
  PlannerItemEvent current_;
};

// "#rrggbb" of a 0x00BBGGRR colour.
std::string cssColor(std::int32_t color);

}  // namespace web
