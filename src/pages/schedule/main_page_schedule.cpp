// The schedule page's grid: setting it up, building and filling it, navigation, views,
// refresh and stepping through search results.
#include <algorithm>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

#include "data/lists.h"
#include "data/lookups.h"
#include "data/resource_list.h"
#include "engine/schedule.h"
#include "engine/schedule_rows.h"
#include "engine/view_kind.h"
#include "pages/navigation.h"
#include "pages/schedule/main_page.h"
#include "pages/user_session_state.h"
#include "pages/schedule/schedule_view.h"
#include "session/access_rights.h"
#include "session/user_session.h"
#include "util/calendar.h"
#include "util/locale.h"
#include "util/ascii.h"
#include "util/translate.h"
#include "web/session.h"

namespace pages {

using util::TranslateText;

namespace {

// The code fills the schedule page's grid from the session's date, view, resource and category.
// BuildSchedule turns those into engine settings and into the planner's columns and rows, then
// hands over to fillPlanner, which asks the engine for rows and adds an item for each one that
// finds a column. The navigation methods first take the typed date, then change the session and
// rebuild. State is shared through user_, whose Config and Schedule outlast a single build, and
// through itemOrigins_, which runs parallel to the planner's items so that an item index leads
// back to its resource and date.
struct ItemText {
  std::string caption;
  std::string body;
};

// Caption before the first line break, body after it (every break a blank when the item
// fills one row).
ItemText splitItemText(const std::string& text, bool oneRow) {
  const std::size_t breakAt = text.find_first_of("\r\n");
  // Text that starts with a break stays whole as the caption, so the caption is not left empty.
  if (breakAt == std::string::npos || breakAt == 0) return {text, {}};
  ItemText parts{text.substr(0, breakAt), {}};
  // A "\r\n" pair counts as one break: in "A\r\nB" the break is at 1 and the body starts at 3.
  const std::size_t bodyStart = breakAt + (text.compare(breakAt, 2, "\r\n") == 0 ? 2 : 1);
  if (!oneRow) {
    parts.body = text.substr(bodyStart);
    return parts;
  }
  for (std::size_t i = bodyStart; i < text.size(); ++i) {
    // The "\r" of a pair is dropped and its "\n" becomes the blank, so a pair gives one blank and
    // not two.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    parts.body += (text[i] == '\r' || text[i] == '\n') ? ' ' : text[i];
  }
  return parts;
}

// Splits at "\n" and drops a "\r" left at a line's end. Blank lines are kept, and an empty body
// gives no lines at all.
std::vector<std::string> bodyLines(const std::string& body) {
  std::vector<std::string> lines;
  if (body.empty()) return lines;
  std::size_t start = 0;
  // The test includes the position just past the end, so "a\nb\n" gives "a", "b" and a last empty
  // line.
  while (start <= body.size()) {
    std::size_t end = body.find('\n', start);
    std::string line = body.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace

// The order matters: BuildSchedule reads the texts of both pull-downs and returns early when there
// are no resources, so fillPullDowns has to run before it.
void TfrmMain::onCreate() {
  config::TConfig& config = user_.Config;
  config.BookingAction = "N";
  showDate();
  setUpPlanner();
  fillPullDowns();
  RefreshScheduleTimer_.setEnabled(config.AutoRefresh);
  // A rate of 0 or less still gives an interval of 1000 while refreshing is on, and the interval
  // is 0 when it is off.
  RefreshScheduleTimer_.setInterval(config.AutoRefresh ? std::max(1, config.RefreshRate) * 1000 : 0);
  lblResource_.setCaption(config.ResourceTerm.empty() ? TranslateText("Resource:") : config.ResourceTerm + ":");
  setViewChecks();
  BuildSchedule();
}

void TfrmMain::showDate() { DateEdit1_.setText(util::formatDate(user_.SessionDate, user_.Config.locale)); }

void TfrmMain::setUpPlanner() {
  const config::TConfig& config = user_.Config;
  Planner1_.setTwentyFourHour(util::UsesTwentyFourHourClock(config.locale));
  Planner1_.setRowHeight(std::max(12, config.MinRowHeight));
  Planner1_.setActiveColor(config.ScheduleColor);
  Planner1_.setUsualItemColors(config.DefaultBookingColor, FontColorFor(config.DefaultBookingColor));
  // Any value other than 1 or 2 means left. BuildSchedule relies on the same reading: every
  // position but 2 has a sidebar before the first column.
  Planner1_.setSidebarPosition(config.SidebarPosition == 1   ? web::SidebarPosition::kLeftAndRight
                               : config.SidebarPosition == 2 ? web::SidebarPosition::kRight
                                                             : web::SidebarPosition::kLeft);
  Planner1_.setInactiveWeekdays({1, 7});
}

// Fills the category list before the resource list, because the resource request takes its
// category from the text chosen in cboCategory_.
void TfrmMain::fillPullDowns() {
  db::Connection& db = *user_.DB;
  const config::TConfig& config = user_.Config;
  std::vector<std::string> categories = data::CategoryList(db);
  categories.push_back(TranslateText("All"));
  cboCategory_.setItems(std::move(categories));
  // A remembered category that is no longer in the list falls back to "All", which was appended
  // above and so can be selected.
  if (cboCategory_.indexOf(user_.SessionCategory) >= 0) {
    cboCategory_.setText(user_.SessionCategory);
  } else {
    cboCategory_.setText(TranslateText("All"));
  }

  data::ResourceListRequest request;
  request.withBlocks = config.EnableBlocks;
  request.category = cboCategory_.text();
  request.extraEntry = TranslateText(kFindAvailable);
  request.date = user_.SessionDate;
  cboResource_.setItems(data::ResourceList(db, config, request));
  // The last resource may be missing from this category's list; the first entry is then selected,
  // and nothing is when the list is empty.
  if (cboResource_.indexOf(config.LastRoom) >= 0) {
    cboResource_.setText(config.LastRoom);
  } else if (!cboResource_.items().empty()) {
    cboResource_.setItemIndex(0);
  }
}

void TfrmMain::setViewChecks() {
  const std::string& current = user_.Config.GridState;
  for (const engine::ViewKind& view : engine::viewKinds()) {
    // The item found is used without a test, so each menu name in the view table must exist in
    // MainMenu1_. Every view is set, which also clears the check of the view just left.
    if (!view.menuItem.empty()) MainMenu1_.findItem(std::string(view.menuItem))->setChecked(view.code == current);
  }
}

void TfrmMain::setDateHint() {
  const util::LocaleSettings& locale = user_.Config.locale;
  std::string hint = util::formatDateTime(locale.longDateFormat, util::DateTime(user_.SessionDate, {}), locale);
  // The weekday is put in front only when the long date format does not already write it in full.
  if (locale.longDateFormat.find("dddd") == std::string::npos) {
    hint = util::formatDateTime("dddd", util::DateTime(user_.SessionDate, {}), locale) + " " + hint;
  }
  DateEdit1_.setHint(std::move(hint));
}

// Sets the engine's range, day and filters first, then the planner's shape, and fills it last:
// fillPlanner looks up columns by the captions, groups and position count set here. With an empty
// resource list only the date hint changes and the grid stays as it was.
void TfrmMain::BuildSchedule() {
  setDateHint();
  if (cboResource_.items().empty()) return;
  config::TConfig& config = user_.Config;
  engine::TSchedule& engine = *user_.Schedule;
  const engine::ViewKind& view = engine::viewKindOf(config.GridState);
  const util::Date date = user_.SessionDate;

  engine.RangeStart = view.firstDate(date);
  engine.RangeEnd = view.lastDate(date);
  engine.DayStart = config.StartTime;
  engine.DayEnd = config.EndTime;
  engine.Resource = cboResource_.text();
  engine.Category = cboCategory_.text();
  // The engine belongs to the session and keeps its fields between calls, so filters left from
  // other work are emptied here.
  engine.ContactFilter.clear();
  engine.Criteria.clear();

  const bool leadingCaption = config.SidebarPosition != 2;
  std::vector<web::PlannerHeaderCaption> captions;
  // The blank caption stands over the left sidebar and is no column, so captions can be one longer
  // than columnDates.
  if (leadingCaption) captions.push_back({});
  int positions = 1;
  int groupSize = 0;
  std::vector<std::string> groupCaptions;
  std::vector<util::Date> columnDates;
  switch (view.columns) {
    case engine::ViewColumns::kDays:
      for (util::Date day = engine.RangeStart; day <= engine.RangeEnd; day = day.addDays(1)) {
        captions.push_back({DayCaption(day)});
        columnDates.push_back(day);
      }
      positions = static_cast<int>(columnDates.size());
      break;
    case engine::ViewColumns::kResources: {
      const std::vector<std::string> resources = engine.ViewResources();
      for (const std::string& resource : resources) {
        captions.push_back({resource});
        columnDates.push_back(date);
      }
      // At least one position is kept even when the view has no resources.
      positions = std::max<int>(1, static_cast<int>(resources.size()));
      break;
    }
    case engine::ViewColumns::kResourceDays: {
      groupCaptions = engine.ViewResources();
      // Seven columns per resource is assumed here and in fillPlanner, so the view's range must
      // span seven days. Two resources give 14 positions, the second owning columns 7 to 13.
      groupSize = 7;
      positions = std::max(1, 7 * static_cast<int>(groupCaptions.size()));
      const util::Date today = user_.clock().today();
      for (std::size_t group = 0; group < groupCaptions.size(); ++group) {
        for (util::Date day = engine.RangeStart; day <= engine.RangeEnd; day = day.addDays(1)) {
          // The second value marks today's column in each group.
          captions.push_back({DayCaption(day), day == today});
          columnDates.push_back(day);
        }
      }
      break;
    }
    // A month has one position and no column dates, since its rows are the days.
    case engine::ViewColumns::kMonth:
      captions.push_back({MonthCaption(date)});
      break;
    case engine::ViewColumns::kDay:
      captions.push_back({DayCaption(date)});
      columnDates.push_back(date);
      break;
  }

  const PlannerLayout layout = PlannerLayoutFor(config, config.GridState);
  Planner1_.setType(layout.rows.type);
  if (layout.rows.type == web::PlannerType::kDay) {
    Planner1_.setDisplay(layout.rows.unit, layout.rows.displayStart, layout.rows.displayEnd);
    Planner1_.setActiveSlots(0, layout.rows.displayEnd);
  } else if (layout.rows.type == web::PlannerType::kTimeList) {
    Planner1_.setTimeList(layout.rows.timeList, layout.rows.unit);
  } else {
    Planner1_.setMonth(date);
  }
  Planner1_.setSidebarWidth(layout.sidebarWidth);
  Planner1_.setDay(date);
  Planner1_.setColumnDates(std::move(columnDates));
  Planner1_.setPositions(positions);
  // The group captions are moved away here, so fillPlanner reads them back from the planner. A
  // group size of 0 goes with the views that have no groups.
  Planner1_.setGroups(groupSize, std::move(groupCaptions));
  Planner1_.setHeaderCaptions(std::move(captions));
  fillPlanner();
}

// Replaces all items with the engine's current rows. The column lookups and the rights of each
// booker are worked out once and reused, so a long list does not repeat them for each row.
void TfrmMain::fillPlanner() {
  config::TConfig& config = user_.Config;
  engine::TSchedule& engine = *user_.Schedule;
  const engine::ViewKind& view = engine::viewKindOf(config.GridState);
  const bool monthly = view.isMonthView();
  Planner1_.clearItems();
  // Emptied together with the planner's items, because itemOrigin finds an entry by item index and
  // would otherwise answer for items that are gone.
  itemOrigins_ = {};
  originResources_.clear();
  std::vector<engine::ScheduleRow> rows = engine::scheduleRows(engine);
  // A message does not stop the fill: whatever rows came back are still shown.
  if (!engine.Message.empty()) alert(engine.Message);
  Planner1_.reserveItems(static_cast<int>(rows.size()));
  itemOrigins_.reserve(rows.size());
  std::unordered_map<std::string, std::uint32_t> resourceIndexes;
  // Keeps each resource name once and gives items its index: rows for A, B, A get 0, 1, 0. The
  // size passed in is the index a new name will take, and is ignored for a known one.
  auto resourceIndex = [&](const std::string& resource) {
    const auto [at, added] = resourceIndexes.try_emplace(resource, static_cast<std::uint32_t>(originResources_.size()));
    if (added) originResources_.push_back(resource);
    return at->second;
  };

  // Columns by caption, each looked up once per build: the last column with the resource's
  // caption (a column per resource) or the last group of it (a group per resource), and
  // within a week or a group the first (week views: the last) column whose caption holds
  // the day's name.
  const int positions = Planner1_.positions();
  // Compares the first three letters of the day's name with the captions, from the right when
  // `last` is set, and gives -1 when no caption holds them.
  auto dayIn = [&](util::Date date, int first, int count, bool last) {
    const std::string day = util::DayName(date.weekday()).substr(0, 3);
    for (int k = 0; k < count; ++k) {
      const int column = last ? first + count - 1 - k : first + k;
      if (Planner1_.columnCaption(column).find(day) != std::string::npos) return column;
    }
    return -1;
  };
  std::map<std::string, int, std::less<>> lastWithCaption;
  if (view.columns == engine::ViewColumns::kResources) {
    // Later columns overwrite earlier ones, which is how the last of two equal captions wins.
    for (int column = 0; column < positions; ++column) lastWithCaption[Planner1_.columnCaption(column)] = column;
  } else if (view.columns == engine::ViewColumns::kResourceDays) {
    const auto& groups = Planner1_.groupCaptions();
    for (int group = 0; group < static_cast<int>(groups.size()); ++group) lastWithCaption[groups[group]] = group;
  }
  std::map<std::pair<int, int>, int> dayColumns;  // (first column, weekday) → column
  // The key leaves out `count` and `last` because they do not vary within a view. A failed search
  // is kept as -1 too, so it is not repeated.
  auto dayColumn = [&](util::Date date, int first, int count, bool last) {
    const auto [at, added] = dayColumns.try_emplace({first, date.weekday()}, -1);
    if (added) at->second = dayIn(date, first, count, last);
    return at->second;
  };
  // Gives -1 for a row whose resource or weekday has no column, and the fill loop leaves such rows
  // out. In the day and month views everything goes to column 0.
  auto columnOf = [&](const engine::ScheduleRow& row) -> int {
    switch (view.columns) {
      case engine::ViewColumns::kDays:
        return dayColumn(row.MeetingDate, 0, positions, true);
      case engine::ViewColumns::kResources:
      case engine::ViewColumns::kResourceDays: {
        // For grouped views the value found is a group number: group 2 is searched in columns 14
        // to 20.
        const auto found = lastWithCaption.find(row.Resource);
        if (found == lastWithCaption.end()) return -1;
        return view.columns == engine::ViewColumns::kResources
                   ? found->second
                   : dayColumn(row.MeetingDate, found->second * 7, 7, false);
      }
      case engine::ViewColumns::kDay:
      case engine::ViewColumns::kMonth:
        break;
    }
    return 0;
  };

  // What the user may do to a booker's items, asked of the same rules the move, resize and
  // delete handlers apply, once per booker: the grid then offers no drag or delete control
  // the server would refuse.
  struct Changes {
    bool move = false, remove = false;
  };
  std::unordered_map<std::string, Changes> changesByBooker;
  auto changesOf = [&](const std::string& booker) {
    const auto [at, added] = changesByBooker.try_emplace(booker);
    if (added) {
      at->second.move = !session::editOthersBookingRefusal(config, booker);
      at->second.remove =
          !session::deleteBookingRefusal(config) && !session::deleteOthersBookingRefusal(config, booker);
    }
    return at->second;
  };

  // Rows are taken by non-const reference because the description of an unavailable period is
  // replaced before its text is made.
  for (engine::ScheduleRow& row : rows) {
    const int column = columnOf(row);
    // Skipped before anything is added, so the planner's items and itemOrigins_ stay in step.
    if (column < 0) continue;
    // These are set on the engine for the current row before ScheduleItemText is called on that
    // engine below.
    engine.Capacity = row.Capacity;
    engine.Attendance = row.Attendance;
    engine.TotalAttendance = row.TotalAttendance;
    std::int32_t colour = row.Color;
    if (row.ID == -1) {
      row.Description = TranslateText("Unavailable");
      colour = config.UnavailableColor;
    }
    // Colour 0 means none was chosen, and this also covers an unavailable colour of 0. It comes
    // after the choice above so that the font colour is taken from the final colour.
    if (colour == 0) colour = config.DefaultBookingColor;

    web::PlannerItem item;
    item.tag = row.ID;
    item.column = column;
    item.color = colour;
    item.fontColor = FontColorFor(colour);
    // The occurrence's own date-times in every view: the planner finds their rows, in the
    // month views the days of the month from its start's date to its end's.
    item.start = row.StartTime;
    item.end = row.EndTime;
    // Month rows convert to dates, not times: items there stay where they are.
    // An unavailable period is no booking: nothing to move or delete.
    const Changes changes = row.ID != -1 ? changesOf(row.LoginID) : Changes{};
    // These two depend on the view and the kind of row alone; the booker's rights decide the
    // controls shown below.
    item.movable = item.sizable = !monthly && row.ID != -1;
    item.showsDrag = changes.move;
    item.showsDelete = changes.remove;
    const std::string text = std::string(util::trimBlanks(engine.ScheduleItemText(row)));
    // The slots serve only to tell whether the item fills one row. With a day from 8:00 and an
    // interval of 30, 9:00 to 9:30 gives 3 and 3, so the body becomes one line, while 9:00 to
    // 10:00 gives 3 and 4 and keeps its lines.
    const ItemSlots slots = ItemSlotsFor(config, row.StartTime.time(), row.EndTime.time());
    ItemText parts = splitItemText(text, slots.start == slots.end);
    item.caption = std::move(parts.caption);
    item.owner = row.LoginID;
    item.text = bodyLines(parts.body);
    Planner1_.addItem(item);
    // One origin is added for each item, in the same order, which is what makes the item index
    // valid in itemOrigin.
    itemOrigins_.push_back({resourceIndex(row.Resource), row.MeetingDate});
  }
}

std::optional<TfrmMain::ItemOrigin> TfrmMain::itemOrigin(int index) const {
  // An index outside the current items, such as -1 for no selection, gives no origin.
  if (index < 0 || index >= static_cast<int>(itemOrigins_.size())) return std::nullopt;
  const KeptOrigin& kept = itemOrigins_[static_cast<std::size_t>(index)];
  return ItemOrigin{originResources_[kept.resource], kept.date};
}

// Changes the session's date only when the typed text parses; otherwise it shows an alert and
// returns false, and callers stop before changing anything.
bool TfrmMain::takeTypedDate() {
  const std::string typed = std::string(util::trimBlanks(DateEdit1_.text()));
  const std::optional<util::Date> date = util::parseDate(typed, user_.Config.locale);
  if (!date) {
    alert("'" + typed + "' " + TranslateText("is not a valid date"));
    return false;
  }
  user_.SessionDate = *date;
  return true;
}

void TfrmMain::Refresh() {
  if (!takeTypedDate()) return;
  // Both choices are stored before the schedule is shown, since fillPullDowns selects its entries
  // from these two values.
  user_.Config.LastRoom = cboResource_.text();
  user_.SessionCategory = cboCategory_.text();
  showSchedule(session());
}

void TfrmMain::NextDate() {
  if (!takeTypedDate()) return;
  // The step starts from the date just typed, not from the one last shown: in a week view, typing
  // the 13th and going on leads to the 20th.
  user_.SessionDate = stepDate(user_.Config.GridState, user_.SessionDate, true);
  // The new date must be written back to the edit field, because the next call reads it from there
  // and would otherwise step from the old date again.
  showDate();
  BuildSchedule();
}

void TfrmMain::PreviousDate() {
  if (!takeTypedDate()) return;
  user_.SessionDate = stepDate(user_.Config.GridState, user_.SessionDate, false);
  showDate();
  BuildSchedule();
}

void TfrmMain::ToggleView(const std::string& view) {
  config::TConfig& config = user_.Config;
  // Tested before GridState changes, so a refused view leaves the page as it was.
  if (engine::viewKindOf(view).needsGlanceTable && config.LimitRAAG && data::raagIsEmpty(*user_.DB)) {
    alert(TranslateText("Resources at a glance table not populated."));
    return;
  }
  // Choosing the current view again returns to the day view.
  config.GridState = config.GridState == view ? engine::kDayViewCode : view;
  setViewChecks();
  BuildSchedule();
}

}  // namespace pages
