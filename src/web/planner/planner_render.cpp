// Planner markup: a CSS grid of header, side bars and one body in which row lines, inactive
// bands and items are placed by custom properties, so the browser lays out thousands of
// items without script and an item can move by changing two numbers.
#include <algorithm>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "web/html.h"
#include "web/planner/planner.h"

namespace web {
namespace {

const char* typeName(PlannerType type) {
  switch (type) {
    case PlannerType::kDay: return "day";
    case PlannerType::kMonth: return "month";
    case PlannerType::kTimeList: return "list";
  }
  return "day";
}

// A part of a row as CSS reads it, to a thousandth ("0.333"); exact for any locale.
std::string rowFraction(double part) {
  const long thousandths = std::lround(std::clamp(part, 0.0, 1.0) * 1000);
  std::string digits = std::to_string(thousandths % 1000);
  return std::to_string(thousandths / 1000) + "." + std::string(3 - digits.size(), '0') + digits;
}

// A time of day as the side bar writes it, without leading zero on a 12-hour clock ("9:05 AM").
void appendClock(std::string& out, util::Time time, bool twentyFourHour) {
  const int hour = time.hour();
  const int minute = time.minute();
  const int shown = twentyFourHour ? hour : (hour % 12 == 0 ? 12 : hour % 12);
  if (twentyFourHour && shown < 10) out += '0';
  out += std::to_string(shown);
  out += ':';
  out += static_cast<char>('0' + minute / 10);
  out += static_cast<char>('0' + minute % 10);
  if (!twentyFourHour) out += hour < 12 ? " AM" : " PM";
}

}  // namespace

std::string cssColor(std::int32_t color) {
  static constexpr char kHex[] = "0123456789abcdef";
  const auto value = static_cast<std::uint32_t>(color);
  const unsigned channels[3] = {value & 0xFFu, (value >> 8) & 0xFFu, (value >> 16) & 0xFFu};
  std::string out = "#";
  for (const unsigned c : channels) {
    out += kHex[c >> 4];
    out += kHex[c & 0xF];
  }
  return out;
}

bool Planner::dayInactive(util::Date day) const {
  if (day.dayNumber() == 0) return false;
  return std::find(inactiveWeekdays_.begin(), inactiveWeekdays_.end(), day.weekday()) != inactiveWeekdays_.end();
}

void Planner::renderVisible(Html& html) const {
  placeAll();
  for (Entry& entry : items_) entry.changed = false;
  const bool left = sidebar_ != SidebarPosition::kRight;
  const bool right = sidebar_ != SidebarPosition::kLeft;
  // The side bar is at least its set width (--side-w, a min-width of its own) and grows to fit
  // its longest label ("12:30 PM"), also when the columns are wider than the page.
  const std::string side = "max-content";
  // The style sheet may raise the columns' minimum (--q-col-min) where captions need room; the
  // grid then scrolls sideways.
  const std::string tracks = (left ? side + " " : "") + "repeat(" + std::to_string(positions_) + ",minmax(max(" +
                             std::to_string(minColumnWidth_) + "px,var(--q-col-min,0px)),1fr))" +
                             (right ? " " + side : "");
  const std::string style = "--cols:" + std::to_string(positions_) + ";--rows:" + std::to_string(rows_.count()) +
                            ";--row-h:" + std::to_string(rowHeight_) + "px;--side-w:" + std::to_string(sidebarWidth_) +
                            "px;--active:" + cssColor(activeColor_) + ";--item-bg:" + cssColor(usualItemColor_) +
                            ";--item-fg:" + cssColor(usualFontColor_) +
                            ";grid-template-columns:" + tracks;
  html.open("div");
  writeCommonAttributes(html, "q-planner");
  html.attr("style", style)
      .attr("data-input", "planner")
      .attr("data-type", typeName(rows_.type))
      .attr("data-cols", positions_)
      .attr("data-rows", rows_.count())
      .attr("data-add", addQuestion_)
      .attr("data-drop", dropOutside_)
      .attr("data-del-hint", deleteHint_)
      .attr("data-del-ask", deleteQuestion_)
      // Arrows, Enter and Delete act on the items: the planner handles its own keys.
      .attr("role", "application")
      .attr("aria-label", hint());
  // The owners once for the whole grid; an item names its owner by position in this list.
  if (!ownerCaption_.empty() && !owners_.empty()) {
    html.attr("data-owner-cap", ownerCaption_).attr("data-owners", nlohmann::json(owners_).dump());
  }
  // Where the rows start and how long each lasts, for the line at the current time.
  if (rows_.type == PlannerType::kDay) html.attr("data-t0", rows_.displayStart * rows_.unit).attr("data-unit", rows_.unit);
  if (tabOrder() <= 0) html.attr("tabindex", 0);
  renderHeader(html);
  if (left) renderSidebar(html, false);
  renderBody(html);
  if (right) renderSidebar(html, true);
  html.close();
}

void Planner::renderHeader(Html& html) const {
  const bool left = sidebar_ != SidebarPosition::kRight;
  const bool right = sidebar_ != SidebarPosition::kLeft;
  if (groupSize_ > 0) {
    if (left) html.open("div").attr("class", "q-ph q-ph-corner q-ph-group").close();
    const int groups = (positions_ + groupSize_ - 1) / groupSize_;
    for (int g = 0; g < groups; ++g) {
      const int span = std::min(groupSize_, positions_ - g * groupSize_);
      const std::string caption =
          g < static_cast<int>(groupCaptions_.size()) ? groupCaptions_[static_cast<std::size_t>(g)] : std::string();
      html.open("div")
          .attr("class", "q-ph q-ph-group")
          .attr("style", "grid-column:span " + std::to_string(span))
          .attr("title", caption)
          .text(caption)
          .close();
    }
    if (right) html.open("div").attr("class", "q-ph q-ph-corner q-ph-corner-r q-ph-group").close();
  }
  const auto captionAt = [this](int at) -> const PlannerHeaderCaption* {
    return at >= 0 && at < static_cast<int>(headerCaptions_.size()) ? &headerCaptions_[static_cast<std::size_t>(at)]
                                                                      : nullptr;
  };
  const int offset = left ? 1 : 0;
  if (left) {
    const auto* corner = captionAt(0);
    html.open("div").attr("class", "q-ph q-ph-corner").text(corner ? corner->text : "").close();
  }
  for (int column = 0; column < positions_; ++column) {
    const auto* caption = captionAt(column + offset);
    std::string css = "q-ph";
    if (caption && caption->highlighted) css += " q-today";
    if (column < static_cast<int>(columnDates_.size()) && dayInactive(columnDates_[static_cast<std::size_t>(column)])) {
      css += " q-off";
    }
    html.open("div").attr("class", css).attr("data-col", column);
    if (column < static_cast<int>(columnDates_.size()) && columnDates_[static_cast<std::size_t>(column)].dayNumber() != 0) {
      html.attr("data-date", columnDates_[static_cast<std::size_t>(column)].iso());
    }
    if (caption) html.attr("title", caption->text).text(caption->text);
    html.close();
  }
  if (right) html.open("div").attr("class", "q-ph q-ph-corner q-ph-corner-r").close();
}

void Planner::renderSidebar(Html& html, bool right) const {
  html.open("div").attr("class", right ? "q-pside q-pside-r" : "q-pside").attr("aria-hidden", "true");
  const int rows = rows_.count();
  for (int row = 0; row < rows; ++row) html.element("div", rows_.label(row, twentyFourHour_));
  html.close();
}

void Planner::renderBody(Html& html) const {
  html.open("div").attr("class", "q-pbody").attr("style", "grid-column:span " + std::to_string(positions_));
  // Column backgrounds: inactive days and the column lines.
  html.open("div").attr("class", "q-pcols").attr("aria-hidden", "true");
  for (int column = 0; column < positions_; ++column) {
    const util::Date date =
        column < static_cast<int>(columnDates_.size()) ? columnDates_[static_cast<std::size_t>(column)] : day_;
    const bool off = rows_.type != PlannerType::kMonth && dayInactive(date);
    html.open("div").attr("class", off ? "q-pcol q-off" : "q-pcol").close();
  }
  html.close();
  // Inactive rows: slots outside the active part, and inactive days of a month.
  const int rows = rows_.count();
  int bandStart = -1;
  const auto rowInactive = [this](int row) {
    if (rows_.type == PlannerType::kMonth) return dayInactive(rows_.month.addDays(row));
    if (rows_.type == PlannerType::kDay) {
      const int slot = row + rows_.displayStart;
      return slot < activeStart_ || slot > activeEnd_;
    }
    return false;
  };
  for (int row = 0; row <= rows; ++row) {
    const bool off = row < rows && rowInactive(row);
    if (off && bandStart < 0) bandStart = row;
    if (!off && bandStart >= 0) {
      html.open("div")
          .attr("class", "q-pband")
          .attr("style", "--b:" + std::to_string(bandStart) + ";--e:" + std::to_string(row))
          .close();
      bandStart = -1;
    }
  }
  for (int i = 0; i < itemCount(); ++i) {
    const Entry& entry = items_[static_cast<std::size_t>(i)];
    if (entry.shown && !entry.over) renderItem(html, i);
  }
  renderCrowds(html);
  html.close();
}

void Planner::renderItem(Html& html, int index) const {
  const Entry& entry = items_[static_cast<std::size_t>(index)];
  const bool crowded = entry.lane.lanes > maxLanes_;
  std::string css = "q-pi";
  if (index == selected_) css += " q-sel";
  if (!entry.movable || !entry.showsDrag) css += " q-fixed";
  if (!entry.sizable || !entry.showsDrag) css += " q-nosize";
  if (!entry.deletable || !entry.showsDelete) css += " q-nodel";
  if (entry.over) css += " q-over";
  std::string style;
  style.reserve(112);
  style += "--c:" + std::to_string(entry.cells.column);
  style += ";--b:" + std::to_string(entry.cells.begin);
  style += ";--e:" + std::to_string(entry.cells.end);
  // Top and bottom at the item's own times when they fall inside a row (rows of 45 minutes,
  // a booking at 9:10): --bo and --eo are the parts of its first and last rows it leaves free.
  const double freeAbove = entry.span.begin - entry.cells.begin;
  const double freeBelow = entry.cells.end - entry.span.end;
  if (freeAbove >= 0.0005) style += ";--bo:" + rowFraction(freeAbove);
  if (freeBelow >= 0.0005) style += ";--eo:" + rowFraction(freeBelow);
  if (entry.lane.lanes > 1 && !entry.over) {
    style += ";--l:" + std::to_string(entry.lane.lane);
    style += ";--n:" + std::to_string(crowded ? maxLanes_ : entry.lane.lanes);
  }
  if (entry.color != usualItemColor_) style += ";background-color:" + cssColor(entry.color);
  if (entry.fontColor != usualFontColor_) style += ";color:" + cssColor(entry.fontColor);
  // One element per item: the caption bar is drawn from data-cap, the body keeps its line
  // breaks through white-space, so a month of thousands of items stays light to lay out.
  html.open("div")
      .attr("id", partId(index))
      .attr("class", css)
      .attr("data-i", index)
      .attr("style", style);
  // The item's times under its caption; a month's rows are days, whose items name their times.
  if (rows_.type != PlannerType::kMonth) {
    std::string when;
    appendClock(when, entry.start.time(), twentyFourHour_);
    when += " \xE2\x80\x93 ";
    appendClock(when, entry.end.time(), twentyFourHour_);
    html.attr("data-when", when);
  }
  html.attr("data-cap", captionOf(entry));  // also the hint, set by the browser when pointed at
  if (entry.owner != 0 && !ownerCaption_.empty()) html.attr("data-o", entry.owner - 1);
  html.text(bodyOf(entry)).close();
}

void Planner::renderCrowds(Html& html) const {
  for (std::size_t column = 0; column < crowds_.size(); ++column) {
    for (const Crowd& crowd : crowds_[column]) {
      const std::string key = std::to_string(column) + "-" + std::to_string(crowd.cluster);
      html.open("div")
          .attr("id", name() + "-m" + key)
          .attr("class", "q-pmore")
          .attr("data-k", key)
          .attr("role", "button")
          .attr("tabindex", 0)
          .attr("aria-haspopup", "listbox")
          .attr("aria-label", crowdLabel(crowd))
          .attr("title", crowdLabel(crowd))
          .attr("style", "--c:" + std::to_string(column) + ";--b:" + std::to_string(crowd.begin) + ";--e:" +
                             std::to_string(crowd.begin + 1) + ";--l:" + std::to_string(maxLanes_ - 1) +
                             ";--n:" + std::to_string(maxLanes_))
          .text("+" + std::to_string(crowd.hidden))
          .close();
      renderCrowdList(html, static_cast<int>(column), crowd);
    }
  }
}

std::string Planner::crowdLabel(const Crowd& crowd) const {
  const std::string count = std::to_string(crowd.hidden) + (crowd.hidden == 1 ? " more item" : " more items");
  const std::string row = rows_.label(crowd.begin, twentyFourHour_);
  return count + (rows_.type == PlannerType::kMonth ? " on day " : " from ") + row;
}

void Planner::renderCrowdList(Html& html, int column, const Crowd& crowd) const {
  // The items without a lane are sent only when their list is opened, and then kept inert:
  // a crowded month costs the browser only what it shows.
  const std::string key = std::to_string(column) + "-" + std::to_string(crowd.cluster);
  html.open("template").attr("id", name() + "-t" + key).attr("data-k", key);
  if (openedCrowds_.count(key) != 0) {
    for (int i = 0; i < itemCount(); ++i) {
      const Entry& entry = items_[static_cast<std::size_t>(i)];
      if (entry.shown && entry.over && entry.cells.column == column && entry.lane.cluster == crowd.cluster) {
        renderItem(html, i);
      }
    }
  }
  html.close();
}

}  // namespace web
