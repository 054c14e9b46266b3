// ScheduleItemText: a schedule item template filled for one row. Values are put into the
// text as markers and only written out at the end, so a value that holds braces or
// percent signs (a topic of "%Topic%") is never taken for part of the template.
#include "engine/schedule_item_text.h"

#include <vector>

#include "config/config.h"
#include "config/templates.h"
#include "data/equipment.h"
#include "engine/fill_template.h"
#include "engine/schedule.h"
#include "engine/view_kind.h"
#include "util/ascii.h"
#include "util/translate.h"

namespace engine {
namespace {

// Bytes that never occur in UTF-8 text frame the markers.
constexpr char kMarkerOpen = '\xFF';
constexpr char kMarkerClose = '\xFE';

class ItemText {
 public:
  explicit ItemText(std::string text) : text_(std::move(text)) {
    std::erase(text_, kMarkerOpen);
    std::erase(text_, kMarkerClose);
  }

  // The first "{...}" group: true and its bounds when the text has one.
  bool nextGroup(std::size_t& open, std::size_t& close) const {
    open = text_.find('{');
    if (open == std::string::npos) return false;
    close = text_.find('}', open + 1);
    return close != std::string::npos;
  }
  // The first "%...%" field of `text`: the positions of its two signs.
  static bool nextField(std::string_view text, std::size_t& first, std::size_t& second) {
    first = text.find('%');
    if (first == std::string_view::npos) return false;
    second = text.find('%', first + 1);
    return second != std::string_view::npos;
  }

  // Replaces [from, to) of the text by `replacement`.
  void replace(std::size_t from, std::size_t to, const std::string& replacement) {
    text_.replace(from, to - from, replacement);
  }
  std::string marker(std::string value) {
    values_.push_back(std::move(value));
    return std::string(1, kMarkerOpen) + std::to_string(values_.size() - 1) + kMarkerClose;
  }
  const std::string& text() const { return text_; }

  // The text with every marker replaced by its value.
  std::string result() const {
    std::string out;
    for (std::size_t at = 0; at < text_.size();) {
      if (text_[at] != kMarkerOpen) {
        out += text_[at++];
        continue;
      }
      const std::size_t close = text_.find(kMarkerClose, at);
      out += values_[std::stoul(text_.substr(at + 1, close - at - 1))];
      at = close + 1;
    }
    return out;
  }

 private:
  std::string text_;
  std::vector<std::string> values_;
};

}  // namespace

std::string TSchedule::ScheduleItemText(const ScheduleItemRow& row) {
  const bool monthly = viewKindOf(config_.GridState).isMonthView();
  const std::string lines = config::joinLines(monthly ? config_.MonthlyScheduleItemLines : config_.ScheduleItemLines);
  ItemText item{std::string(util::trimBlanks(lines))};
  // Optional groups: shown with their first field filled in when that field has a value.
  // Each round takes away one "}" of the template, so the rounds end.
  std::size_t open = 0, close = 0;
  while (item.nextGroup(open, close)) {
    std::string group = item.text().substr(open + 1, close - open - 1);
    std::string replacement;
    std::size_t first = 0, second = 0;
    if (ItemText::nextField(group, first, second)) {
      std::string value = ItemField(row, std::string_view(group).substr(first + 1, second - first - 1));
      if (!value.empty()) {
        replacement = group;
        replacement.replace(first, second - first + 1, item.marker(std::move(value)));
      }
    }
    item.replace(open, close + 1, replacement);
  }
  // Remaining fields: each round takes away two "%" of the template.
  std::size_t first = 0, second = 0;
  while (ItemText::nextField(item.text(), first, second)) {
    std::string value = ItemField(row, std::string_view(item.text()).substr(first + 1, second - first - 1));
    item.replace(first, second + 1, item.marker(std::move(value)));
  }
  return item.result();
}

std::string TSchedule::ItemField(const ScheduleItemRow& row, std::string_view name) {
  if (name == "Topic") return row.ID == -1 ? util::TranslateText("Unavailable") : row.Description;
  if (name == "Contact") return row.Contact;
  if (name == "Resource") return viewKindOf(config_.GridState).itemsNameResource() ? row.Resource : std::string();
  if (name == "Attendance") return std::to_string(Attendance);
  if (name == "TotalAttendance") return std::to_string(TotalAttendance);
  if (name == "Capacity") return std::to_string(Capacity);
  if (name == "Equipment") return row.ID > 0 ? data::BookingEquipment(db_, row.ID) : std::string();
  if (name == "Attendees") return row.Attendees;
  if (name == "Catering") return row.Catering;
  if (name == "Notes") return row.Notes;
  if (name == "StartTime") return itemTime(row.StartTime.time());
  if (name == "EndTime") return itemTime(row.EndTime.time());
  return {};
}

const std::string& TSchedule::itemTime(util::Time time) {
  if (!(itemTimes_.locale == config_.locale)) itemTimes_ = {config_.locale, {}};
  const auto [at, added] = itemTimes_.texts.try_emplace(time.millis());
  if (added) at->second = timeWithoutSeconds(time, config_.locale);
  return at->second;
}

}  // namespace engine
