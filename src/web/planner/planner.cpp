// Planner behaviour: settings, items, selection, the browser's item events and the
// item-by-item updates that follow them.
#include "web/planner/planner.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "web/html.h"

namespace web {
namespace {

// An item index or cell number the browser sent; -1 (none) when it does not fit an int, so a
// huge number never wraps round onto a real item.
int cellNumber(long long value) {
  // The limits widen to `long long` for the comparison, so nothing is cut before the test. A plain
  // cast would typically turn 4294967296 into 0, the first item. Negative numbers that fit pass
  // through unchanged, so callers still have to reject them.
  return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max() ? static_cast<int>(value)
                                                                                                : -1;
}

}  // namespace

Planner::Planner(const ControlInit& init) : BasicControl(init) {}

// Settings that affect rows, columns or lanes go through here. Clearing `placed_` makes the next
// `placeAll` compute everything again and keeps `takePartUpdates` from sending single items.
// Settings that affect drawing alone call `changed()` and keep the placement.
void Planner::setting() {
  placed_ = false;
  changed();
}

Planner& Planner::setType(PlannerType type) {
  // Setting the type it already has does nothing, so the existing placement survives.
  if (rows_.type != type) {
    rows_.type = type;
    setting();
  }
  return *this;
}

Planner& Planner::setDisplay(int unit, int displayStart, int displayEnd) {
  rows_.unit = unit;
  rows_.displayStart = displayStart;
  rows_.displayEnd = displayEnd;
  setting();
  return *this;
}

Planner& Planner::setActiveSlots(int activeStart, int activeEnd) {
  activeStart_ = activeStart;
  activeEnd_ = activeEnd;
  changed();
  return *this;
}

Planner& Planner::setTimeList(std::vector<util::DateTime> times, int lastRowMinutes) {
  rows_.timeList = std::move(times);
  // The last row's length is kept in `rows_.unit`, the same field `setDisplay` fills, so whichever
  // of the two is called last decides it. The minimum of 1 keeps the last row from having no
  // length.
  rows_.unit = std::max(1, lastRowMinutes);
  setting();
  return *this;
}

Planner& Planner::setMonth(util::Date anyDay) {
  const auto ymd = anyDay.ymd();
  rows_.month = util::Date::fromYmd(ymd.year, ymd.month, 1);
  setting();
  return *this;
}

Planner& Planner::setDay(util::Date day) {
  day_ = day;
  changed();
  return *this;
}

Planner& Planner::setColumnDates(std::vector<util::Date> dates) {
  columnDates_ = std::move(dates);
  changed();
  return *this;
}

Planner& Planner::setInactiveWeekdays(std::vector<int> weekdays) {
  inactiveWeekdays_ = std::move(weekdays);
  changed();
  return *this;
}

Planner& Planner::setPositions(int positions) {
  // There is at least one column. `crowds_` gets its new size only in `placeAll`, so a change here
  // has to go through `setting()`.
  positions_ = std::max(1, positions);
  setting();
  return *this;
}

Planner& Planner::setGroups(int groupSize, std::vector<std::string> captions) {
  groupSize_ = std::max(0, groupSize);
  groupCaptions_ = std::move(captions);
  changed();
  return *this;
}

Planner& Planner::setHeaderCaptions(std::vector<PlannerHeaderCaption> captions) {
  headerCaptions_ = std::move(captions);
  changed();
  return *this;
}

std::string Planner::columnCaption(int column) const {
  // With the side bar on the left or on both sides, caption 0 belongs to the bar, so column 0
  // reads caption 1; with the bar on the right alone it reads caption 0. Testing `column` itself
  // matters: column -1 would otherwise yield the bar's caption.
  const int offset = sidebar_ == SidebarPosition::kRight ? 0 : 1;
  const int at = column + offset;
  if (column < 0 || at >= static_cast<int>(headerCaptions_.size())) return {};
  return headerCaptions_[static_cast<std::size_t>(at)].text;
}

Planner& Planner::setSidebarPosition(SidebarPosition position) {
  sidebar_ = position;
  changed();
  return *this;
}

Planner& Planner::setSidebarWidth(int pixels) {
  sidebarWidth_ = std::max(0, pixels);
  changed();
  return *this;
}

Planner& Planner::setTwentyFourHour(bool twentyFourHour) {
  twentyFourHour_ = twentyFourHour;
  changed();
  return *this;
}

Planner& Planner::setRowHeight(int pixels) {
  rowHeight_ = std::clamp(pixels, 8, 400);
  changed();
  return *this;
}

Planner& Planner::setMinColumnWidth(int pixels) {
  minColumnWidth_ = std::clamp(pixels, 8, 2000);
  changed();
  return *this;
}

Planner& Planner::setActiveColor(std::int32_t color) {
  activeColor_ = color;
  changed();
  return *this;
}

Planner& Planner::setUsualItemColors(std::int32_t color, std::int32_t fontColor) {
  usualItemColor_ = color;
  usualFontColor_ = fontColor;
  changed();
  return *this;
}

Planner& Planner::setMaxLanes(int lanes) {
  // A crowded cluster gives its last lane to the "+N" control, so with a single lane no item of it
  // would be drawn at all. Two is the least that leaves room for one item.
  maxLanes_ = std::max(2, lanes);
  setting();
  return *this;
}

Planner& Planner::setTexts(std::string addQuestion, std::string dropOutside, std::string deleteHint,
                           std::string deleteQuestion) {
  addQuestion_ = std::move(addQuestion);
  dropOutside_ = std::move(dropOutside);
  deleteHint_ = std::move(deleteHint);
  deleteQuestion_ = std::move(deleteQuestion);
  changed();
  return *this;
}

Planner& Planner::setOwnerCaption(std::string caption) {
  ownerCaption_ = std::move(caption);
  changed();
  return *this;
}

util::DateTime Planner::cellToDateTime(int column, int row) const {
  if (column < 0 || row < 0) throw std::invalid_argument("Invalid cell coordinates");
  return rows_.cellToDateTime(row);
}

// ---- items ----------------------------------------------------------------------------------

Planner& Planner::clearItems() {
  // The storage goes too: a grid that held a month of every resource does not keep its size
  // for the day shown next.
  items_ = {};
  texts_ = {};
  // The slots hold indexes into `items_`, so they have to go together with the items; a slot left
  // behind would make `keepTexts` read an item that no longer exists.
  textSlots_ = {};
  textSlotsUsed_ = 0;
  owners_ = {};
  ownerIndex_ = {};
  // Crowd keys are built from column and cluster numbers, which new items can produce again. A key
  // left here would make `dispatch` believe the browser already holds the new cluster's list.
  openedCrowds_.clear();
  crowdsToSend_.clear();
  selected_ = -1;
  changed();
  return *this;
}

// Stores the item without working out its rows: only the column is set in `cells`, and `placeAll`
// fills in the rest when it is first needed. Adding many items in a row therefore costs one
// placement.
int Planner::addItem(const PlannerItem& item) {
  Entry entry;
  entry.tag = item.tag;
  entry.start = item.start;
  entry.end = item.end;
  entry.color = item.color;
  entry.fontColor = item.fontColor;
  entry.cells.column = item.column;
  entry.deletable = item.deletable;
  entry.movable = item.movable;
  entry.sizable = item.sizable;
  entry.showsDrag = item.showsDrag;
  entry.showsDelete = item.showsDelete;
  std::string body;
  for (std::size_t line = 0; line < item.text.size(); ++line) {
    if (line > 0) body += '\n';
    body += item.text[line];
  }
  keepTexts(entry, item.caption, body);
  if (!item.owner.empty()) {
    // An owner seen for the first time gets the next index in `owners_`, and the entry keeps that
    // index plus one so that 0 can mean no owner. The first owner is stored as 1, and later items
    // of the same owner get 1 too.
    const auto [at, added] = ownerIndex_.try_emplace(item.owner, static_cast<std::uint32_t>(owners_.size()));
    if (added) owners_.push_back(item.owner);
    entry.owner = at->second + 1;
  }
  items_.push_back(entry);
  placed_ = false;
  changed();
  return static_cast<int>(items_.size()) - 1;
}

Planner& Planner::reserveItems(int count) {
  // A negative count becomes 0, since the cast would otherwise turn it into an enormous size.
  items_.reserve(static_cast<std::size_t>(std::max(0, count)));
  return *this;
}

void Planner::keepTexts(Entry& entry, std::string_view caption, std::string_view body) {
  // Growing before the table is more than half full guarantees a free slot, which is what ends the
  // probing loops below. An empty table starts at 1024 slots; with 512 used, the next call finds
  // 513 * 2 > 1024 and doubles it to 2048. Sizes stay powers of two because slots are picked with
  // a mask.
  if ((textSlotsUsed_ + 1) * 2 > textSlots_.size()) {
    std::vector<TextSlot> grown(std::max<std::size_t>(1024, textSlots_.size() * 2));
    for (const TextSlot& slot : textSlots_) {
      if (slot.item == 0) continue;
      // The stored hash is enough to find the new slot, so no text is read or compared while
      // growing.
      std::size_t at = slot.hash & (grown.size() - 1);
      while (grown[at].item != 0) at = (at + 1) & (grown.size() - 1);
      grown[at] = slot;
    }
    textSlots_ = std::move(grown);
  }
  const std::hash<std::string_view> hashOf;
  // The hash only narrows the search; different texts may share one, and the comparison below
  // decides. `placeAll` empties the table, so an item added after a placement does not find texts
  // stored before it and keeps its own copy.
  const auto hash = static_cast<std::uint32_t>(hashOf(caption) * 31 + hashOf(body));
  const std::size_t mask = textSlots_.size() - 1;
  std::size_t at = hash & mask;
  for (; textSlots_[at].item != 0; at = (at + 1) & mask) {
    if (textSlots_[at].hash != hash) continue;
    const Entry& earlier = items_[textSlots_[at].item - 1];
    // Caption and body are compared separately because their joined bytes can agree while the
    // split differs: "ab" with "c" and "a" with "bc" are both stored as "abc".
    if (captionOf(earlier) == caption && bodyOf(earlier) == body) {
      entry.textAt = earlier.textAt;
      entry.captionSize = earlier.captionSize;
      entry.bodySize = earlier.bodySize;
      return;
    }
  }
  // Offsets and sizes are 32 bits wide, so the total is tested before anything is cast or
  // appended. This also keeps `textAt + captionSize` in `bodyOf` from overflowing.
  if (texts_.size() + caption.size() + body.size() > std::numeric_limits<std::uint32_t>::max()) {
    throw std::length_error("the planner's item texts exceed 4 GB");
  }
  entry.textAt = static_cast<std::uint32_t>(texts_.size());
  entry.captionSize = static_cast<std::uint32_t>(caption.size());
  entry.bodySize = static_cast<std::uint32_t>(body.size());
  texts_.append(caption).append(body);
  // `at` is the free slot where the search ended. The entry is not in `items_` yet, so its index
  // will be the current size; `addItem` must append it next, or the slot would name another item.
  textSlots_[at] = TextSlot{hash, static_cast<std::uint32_t>(items_.size()) + 1};
  ++textSlotsUsed_;
}

// The view points into `texts_` and holds only until that string grows, shrinks or is cleared.
std::string_view Planner::captionOf(const Entry& entry) const {
  return std::string_view(texts_).substr(entry.textAt, entry.captionSize);
}

std::string_view Planner::bodyOf(const Entry& entry) const {
  return std::string_view(texts_).substr(entry.textAt + entry.captionSize, entry.bodySize);
}

const Planner::Entry& Planner::entry(int index) const {
  if (index < 0 || index >= itemCount()) throw std::out_of_range("no planner item " + std::to_string(index));
  return items_[static_cast<std::size_t>(index)];
}

PlannerItem Planner::item(int index) const {
  const Entry& kept = entry(index);
  PlannerItem item;
  item.tag = kept.tag;
  item.column = kept.cells.column;
  item.start = kept.start;
  item.end = kept.end;
  item.color = kept.color;
  item.fontColor = kept.fontColor;
  item.caption = std::string(captionOf(kept));
  if (kept.owner != 0) item.owner = owners_[kept.owner - 1];
  const std::string_view body = bodyOf(kept);
  // Splits the body at its line feeds, undoing the join in `addItem`. The `<=` keeps a trailing
  // empty line: "a\n" has size 2, the second round starts at 2 and adds "". An empty body gives no
  // lines, even if the item was added with one empty line.
  for (std::size_t from = 0; !body.empty() && from <= body.size();) {
    const std::size_t end = std::min(body.find('\n', from), body.size());
    item.text.emplace_back(body.substr(from, end - from));
    from = end + 1;
  }
  item.deletable = kept.deletable;
  item.movable = kept.movable;
  item.sizable = kept.sizable;
  item.showsDrag = kept.showsDrag;
  item.showsDelete = kept.showsDelete;
  return item;
}

std::int64_t Planner::itemTag(int index) const { return entry(index).tag; }

PlannerCells Planner::cellsOfItem(int index) const {
  // Called only for its exception, so a bad index fails before any placing is done.
  entry(index);
  placeAll();
  return items_[static_cast<std::size_t>(index)].cells;
}

PlannerSpan Planner::spanOfItem(int index) const {
  entry(index);
  placeAll();
  return items_[static_cast<std::size_t>(index)].span;
}

// Also false for an index outside the list, including -1, so callers can pass a number from the
// browser or `selected_` without testing it first.
bool Planner::itemShown(int index) const {
  return index >= 0 && index < itemCount() && items_[static_cast<std::size_t>(index)].shown;
}

// Brings rows, lanes and crowds up to date on demand; it is const because getters need it, which
// is why the members it writes are mutable. It may reallocate `items_` and `texts_`, so references
// and views into them must be taken after this call.
void Planner::placeAll() const {
  if (placed_) return;
  textSlots_ = {};
  textSlotsUsed_ = 0;
  // What grew by doubling while items were added is cut to what the grid holds.
  const auto roomy = [](const auto& store) { return store.capacity() - store.size() > store.size() / 8; };
  // Spare room counts when it exceeds an eighth of the content: 800 items in room for 1024 leave
  // 224, more than 100, and are trimmed, while 1000 items leave only 24 and stay.
  if (roomy(items_)) items_.shrink_to_fit();
  if (roomy(texts_)) texts_.shrink_to_fit();
  for (Entry& entry : items_) {
    const int column = entry.cells.column;
    entry.cells = rows_.cellsOf(entry.start, entry.end);
    entry.cells.column = column;
    entry.span = rows_.spanOf(entry.start, entry.end);
  }
  crowds_.assign(static_cast<std::size_t>(positions_), {});
  // The items of every column in one pass: a week of a hundred resources has 700 columns.
  std::vector<std::vector<std::size_t>> byColumn(static_cast<std::size_t>(positions_));
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const int column = items_[i].cells.column;
    // An item whose column lies outside the grid takes part in no layout, yet stays in `items_` so
    // that the other indexes hold.
    if (items_[i].shown && column >= 0 && column < positions_) byColumn[static_cast<std::size_t>(column)].push_back(i);
  }
  for (int column = 0; column < positions_; ++column) layOutColumn(column, byColumn[static_cast<std::size_t>(column)]);
  // The layout has just marked items as changed, but `placed_` is cleared only alongside
  // `changed()`, so the whole grid is due anyway and single updates would be redundant.
  for (Entry& entry : items_) entry.changed = false;
  placed_ = true;
}

// Looks through all items for one column's members, which suits a single move or delete.
// `placeAll` groups them beforehand instead of repeating this search for each column.
bool Planner::layOutColumn(int column) const {
  if (column < 0 || column >= static_cast<int>(crowds_.size())) return false;
  std::vector<std::size_t> members;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].shown && items_[i].cells.column == column) members.push_back(i);
  }
  return layOutColumn(column, members);
}

bool Planner::layOutColumn(int column, const std::vector<std::size_t>& members) const {
  std::vector<PlannerCells> cells;
  cells.reserve(members.size());
  for (const std::size_t i : members) cells.push_back(items_[i].cells);
  const std::vector<PlannerLane> lanes = layOutLanes(cells);
  std::vector<Crowd> crowds;
  for (std::size_t k = 0; k < members.size(); ++k) {
    Entry& entry = items_[members[k]];
    // With `maxLanes_` at 8, a cluster needing 8 lanes is drawn in full. One needing 10 is
    // crowded: items with a lane number below 7 are drawn, and those at 7 or above go to the "+N"
    // list, since the control takes that place.
    const bool crowded = lanes[k].lanes > maxLanes_;
    const bool over = crowded && lanes[k].lane >= maxLanes_ - 1;
    if (entry.lane != lanes[k] || entry.over != over) {
      entry.lane = lanes[k];
      entry.over = over;
      entry.changed = true;
    }
    if (!crowded) continue;
    if (crowds.empty() || crowds.back().cluster != lanes[k].cluster) {
      crowds.push_back(Crowd{lanes[k].cluster, entry.cells.begin, 0});
    }
    crowds.back().begin = std::min(crowds.back().begin, entry.cells.begin);
    if (over) ++crowds.back().hidden;
  }
  // The merge below compares neighbours only, so equal clusters have to be adjacent: pieces 1, 2,
  // 1 become 1, 1, 2 and then two crowds. The fixed order also makes the comparison with the
  // previous layout meaningful.
  std::sort(crowds.begin(), crowds.end(), [](const Crowd& a, const Crowd& b) { return a.cluster < b.cluster; });
  // Clusters interleave in `members` order, so merge the pieces of one cluster.
  std::vector<Crowd> merged;
  for (const Crowd& crowd : crowds) {
    if (!merged.empty() && merged.back().cluster == crowd.cluster) {
      merged.back().begin = std::min(merged.back().begin, crowd.begin);
      merged.back().hidden += crowd.hidden;
    } else {
      merged.push_back(crowd);
    }
  }
  auto& current = crowds_[static_cast<std::size_t>(column)];
  if (merged == current) return false;
  current = std::move(merged);
  return true;
}

Planner& Planner::moveItem(int index, PlannerCells cells) {
  this->entry(index);
  // Placing comes first because the layout below needs current cells for the other items and
  // `crowds_` sized to the columns. The reference is taken afterwards, as placing may reallocate
  // `items_`.
  placeAll();
  Entry& entry = items_[static_cast<std::size_t>(index)];
  const int oldColumn = entry.cells.column;
  // Times follow the cells; the day counts of the rows are added to the start's date, so an
  // item keeps its day and its length stays whole even across midnight.
  const util::Date base = entry.start.date();
  // In a month the rows supply only dates, and the item keeps its times of day. `cells.end` is
  // exclusive, so an item on rows 4 and 5 has end 6 and takes its end date from row 5.
  if (rows_.type == PlannerType::kMonth) {
    entry.start = util::DateTime(rows_.cellToDateTime(cells.begin).date(), entry.start.time());
    entry.end = util::DateTime(rows_.cellToDateTime(cells.end - 1).date(), entry.end.time());
  } else {
    const auto at = [&](int row) {
      const util::DateTime cell = rows_.cellToDateTime(row);
      return util::DateTime(base.addDays(cell.date().dayNumber()), cell.time());
    };
    entry.start = at(cells.begin);
    // Uses `base`, read before the start was overwritten, so a start that moved to another day
    // does not shift the end a second time. `cells.end` may be one past the last row.
    entry.end = at(cells.end);
  }
  entry.cells = cells;
  // Its times are now those of the cells' edges.
  entry.span = PlannerSpan{static_cast<double>(cells.begin), static_cast<double>(cells.end)};
  entry.changed = true;
  bool crowdsChanged = layOutColumn(oldColumn);
  // The call stands left of `||` so that it runs even when the old column's crowds already
  // changed; the other way round, the new column would keep its old lanes.
  if (cells.column != oldColumn) crowdsChanged = layOutColumn(cells.column) || crowdsChanged;
  if (crowdsChanged) changed();
  return *this;
}

Planner& Planner::setSelectedIndex(int index) {
  const int wanted = itemShown(index) ? index : -1;
  if (wanted == selected_) return *this;
  // The item losing the selection and the one gaining it are both marked, so `takePartUpdates`
  // sends just these two and not the whole grid.
  if (itemShown(selected_)) items_[static_cast<std::size_t>(selected_)].changed = true;
  if (wanted >= 0) items_[static_cast<std::size_t>(wanted)].changed = true;
  selected_ = wanted;
  return *this;
}

void Planner::takeInput(const nlohmann::json& value) {
  // The browser already shows this selection; nothing is sent back for it.
  const int index = value.is_number_integer() ? cellNumber(value.get<long long>()) : -1;
  selected_ = itemShown(index) ? index : -1;
}

// ---- events ---------------------------------------------------------------------------------

Planner& Planner::bindItemEvent(const char* event, ItemHandler handler) {
  // The handler receives `current_` by reference, which is how a refusal gets back to
  // `handleItemEvent`. An empty function is skipped, since calling it would throw.
  on(event, Handler([this, handler = std::move(handler)](const EventArgs&) {
    if (handler) handler(current_);
  }));
  return *this;
}

// `end` is exclusive and may equal the row count: with 20 rows, begin 19 and end 20 is the last
// row. Empty and reversed ranges fail.
bool Planner::validCells(const PlannerCells& cells) const {
  return cells.column >= 0 && cells.column < positions_ && cells.begin >= 0 && cells.begin < cells.end &&
         cells.end <= rows_.count();
}

void Planner::runItemEvent(const std::string& event) {
  current_.allow = true;
  runHandler(event, EventArgs());
}

// Builds each crowd's key and compares it, so the browser's text is never parsed and an unknown
// key simply finds nothing. The pointer returned leads into `crowds_` and holds only until the
// column is laid out anew.
std::optional<Planner::CrowdAt> Planner::findCrowd(const std::string& key) const {
  placeAll();
  for (std::size_t c = 0; c < crowds_.size(); ++c) {
    for (const Crowd& crowd : crowds_[c]) {
      if (std::to_string(c) + "-" + std::to_string(crowd.cluster) == key) return CrowdAt{static_cast<int>(c), &crowd};
    }
  }
  return std::nullopt;
}

void Planner::dispatch(const std::string& event, const EventArgs& args) {
  if (event == "crowd") {
    // The browser opens a "+N" list: send the items it counts.
    const std::string key = args.text("key");
    // `insert` reports whether the key is new, so opening the same list twice queues it once.
    if (findCrowd(key) && openedCrowds_.insert(key).second) crowdsToSend_.push_back(key);
    return;
  }
  if (event.rfind("item", 0) == 0) {
    handleItemEvent(event, args);
    return;
  }
  runHandler(event, args);
}

void Planner::handleItemEvent(const std::string& event, const EventArgs& args) {
  // A missing or oversized number becomes -1, which `validCells` and `itemShown` reject.
  const auto number = [&args](const char* key) { return cellNumber(args.integer(key).value_or(-1)); };
  placeAll();
  current_ = PlannerItemEvent{};
  if (event == "itemcreate") {
    const PlannerCells cells{number("column"), number("begin"), number("end")};
    if (!validCells(cells) || !handles(event)) return;
    current_.column = current_.oldColumn = cells.column;
    current_.begin = current_.oldBegin = cells.begin;
    current_.end = current_.oldEnd = cells.end;
    runItemEvent(event);
    return;
  }

  const int index = number("item");
  if (!itemShown(index)) return;
  // This reference holds only until a handler runs, since the handler may add or clear items. The
  // code after each handler call therefore checks and looks up the index again.
  Entry& entry = items_[static_cast<std::size_t>(index)];
  current_.item = index;
  current_.oldColumn = current_.column = entry.cells.column;
  current_.oldBegin = current_.begin = entry.cells.begin;
  current_.oldEnd = current_.end = entry.cells.end;

  if (event == "itemedit") {
    setSelectedIndex(index);
    runItemEvent(event);
  } else if (event == "itemdelete") {
    // The browser's event is not taken as permission: an item that is not deletable stays, and so
    // does one when the page has no delete handler.
    if (!entry.deletable || !handles(event)) return;
    runItemEvent(event);
    // The handler may have cleared or rebuilt the grid.
    if (!current_.allow || !itemShown(index)) return;
    Entry& deleted = items_[static_cast<std::size_t>(index)];
    // The item is hidden, not erased, so the indexes of the others stay as they are. The layout
    // that follows skips it and can give its lane to its neighbours.
    deleted.shown = false;
    deleted.changed = true;
    if (selected_ == index) selected_ = -1;
    if (layOutColumn(deleted.cells.column)) changed();
  } else if (event == "itemmove" || event == "itemsize") {
    const bool move = event == "itemmove";
    PlannerCells target{move ? number("column") : entry.cells.column, number("begin"), number("end")};
    // A resize moves the lower edge alone, so column and first row come from the item whatever the
    // browser sent. An item on rows 4 and 5 resized to end 8 becomes 4 to 8.
    if (!move) target.begin = entry.cells.begin;
    const bool permitted = move ? entry.movable : entry.sizable;
    if (target == entry.cells) return;
    if (!permitted || !validCells(target) || !handles(event)) {
      entry.changed = true;  // the browser moved it: send it back
      return;
    }
    current_.column = target.column;
    current_.begin = target.begin;
    current_.end = target.end;
    runItemEvent(event);
    if (!itemShown(index)) return;
    // Uses `target` and not `current_`, so of what the handler changes in the event only `allow`
    // has an effect.
    if (current_.allow) moveItem(index, target);
    else items_[static_cast<std::size_t>(index)].changed = true;
  } else {
    runHandler(event, args);
  }
}

std::string Planner::partId(int index) const { return name() + "-i" + std::to_string(index); }

void Planner::takePartUpdates(std::vector<std::pair<std::string, std::string>>& updates) {
  if (!placed_) return;  // a setting changed: the whole grid goes
  for (const std::string& key : crowdsToSend_) {
    // Looked up again because the cluster may have gone since the browser asked; such a key is
    // dropped.
    if (const std::optional<CrowdAt> found = findCrowd(key)) {
      Html html;
      renderCrowdList(html, found->column, *found->crowd);
      updates.emplace_back(name() + "-t" + key, html.take().str());
    }
  }
  crowdsToSend_.clear();
  for (int i = 0; i < itemCount(); ++i) {
    Entry& entry = items_[static_cast<std::size_t>(i)];
    if (!entry.changed) continue;
    entry.changed = false;
    Html html;
    // A deleted item is sent as an empty part, which replaces its earlier markup.
    if (entry.shown) renderItem(html, i);
    updates.emplace_back(partId(i), html.take().str());
  }
}

}  // namespace web
