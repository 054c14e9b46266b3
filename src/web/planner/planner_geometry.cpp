// Rows, cells and lanes of the planner.
#include "web/planner/planner_geometry.h"

#include <algorithm>
#include <numeric>
#include <queue>
#include <stdexcept>
#include <string>

namespace web {
namespace {

constexpr int kMinutesPerDay = 1440;

int minutesOf(const util::DateTime& value) {
  return value.date().dayNumber() * kMinutesPerDay + value.time().minutesSinceMidnight();
}

std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

}  // namespace

int PlannerRows::count() const {
  switch (type) {
    case PlannerType::kDay: return std::max(1, displayEnd - displayStart + 1);
    case PlannerType::kTimeList: return std::max<int>(1, static_cast<int>(timeList.size()));
    case PlannerType::kMonth: {
      const auto ymd = month.ymd();
      return util::daysInMonth(ymd.year, ymd.month);
    }
  }
  return 1;
}

int PlannerRows::rowMinutes(int row) const {
  if (type == PlannerType::kTimeList) {
    if (row < 0 || row >= static_cast<int>(timeList.size())) return 0;
    return minutesOf(timeList[static_cast<std::size_t>(row)]);
  }
  return (row + displayStart) * unit;
}

int PlannerRows::rowAtMinutes(int minutes) const {
  if (type == PlannerType::kTimeList) {
    int row = -1;
    for (int i = 0; i < static_cast<int>(timeList.size()) && rowMinutes(i) <= minutes; ++i) row = i;
    return row;
  }
  if (unit <= 0) return 0;
  // Floor division, so times before the first slot give negative rows.
  const int slot = minutes >= 0 ? minutes / unit : -((-minutes + unit - 1) / unit);
  return slot - displayStart;
}

util::DateTime PlannerRows::cellToDateTime(int row) const {
  if (row < 0) throw std::invalid_argument("Invalid cell coordinates");
  if (type == PlannerType::kMonth) return util::DateTime(month.addDays(row), util::Time());
  if (type == PlannerType::kTimeList) {
    if (row >= static_cast<int>(timeList.size())) return util::DateTime();
    return timeList[static_cast<std::size_t>(row)];
  }
  int minutes = (row + displayStart) * unit;
  int days = 0;
  while (minutes > kMinutesPerDay - 1) {
    minutes -= kMinutesPerDay;
    ++days;
  }
  return util::DateTime(util::Date(days), util::Time::fromHms(minutes / 60, minutes % 60));
}

std::pair<int, int> PlannerRows::itemMinutes(const util::DateTime& start, const util::DateTime& end) const {
  int startMinutes = start.time().minutesSinceMidnight();
  const bool pastMidnight = rowMinutes(count() - 1) >= kMinutesPerDay;
  if (pastMidnight && startMinutes < rowMinutes(0)) startMinutes += kMinutesPerDay;
  const auto length = static_cast<int>((end.totalMillis() - start.totalMillis()) / 60'000);
  return {startMinutes, startMinutes + std::max(0, length)};
}

double PlannerRows::rowAt(int minutes) const {
  if (type == PlannerType::kTimeList) {
    const int rows = static_cast<int>(timeList.size());
    if (rows == 0) return 0;
    const int step = std::max(1, unit);
    const int row = rowAtMinutes(minutes);
    if (row < 0) return static_cast<double>(minutes - rowMinutes(0)) / step;
    // The last row lasts one step; the others last until the next entry, which may be nearer
    // when the day's end is not a whole number of steps from its start.
    const int from = rowMinutes(row);
    const int to = row + 1 < rows ? rowMinutes(row + 1) : from + step;
    return row + static_cast<double>(minutes - from) / std::max(1, to - from);
  }
  if (unit <= 0) return 0;
  return static_cast<double>(minutes) / unit - displayStart;
}

PlannerCells PlannerRows::cellsOf(const util::DateTime& start, const util::DateTime& end) const {
  const int rows = count();
  PlannerCells cells;
  if (type == PlannerType::kMonth) {
    // Half-open like every booking: one that ends at midnight leaves the next day free.
    util::Date lastDay = end.date();
    if (lastDay > start.date() && end.time() == util::Time()) lastDay = lastDay.addDays(-1);
    cells.begin = month.daysUntil(start.date());
    cells.end = month.daysUntil(lastDay) + 1;
  } else {
    const auto [startMinutes, endMinutes] = itemMinutes(start, end);
    cells.begin = rowAtMinutes(startMinutes);
    if (type == PlannerType::kTimeList) {
      cells.end = rows;
      for (int i = 0; i < rows; ++i) {
        if (rowMinutes(i) >= endMinutes) {
          cells.end = i;
          break;
        }
      }
    } else {
      cells.end = unit <= 0 ? cells.begin + 1 : (endMinutes + unit - 1) / unit - displayStart;
    }
  }
  cells.begin = std::clamp(cells.begin, 0, rows - 1);
  cells.end = std::clamp(cells.end, cells.begin + 1, rows);
  return cells;
}

PlannerSpan PlannerRows::spanOf(const util::DateTime& start, const util::DateTime& end) const {
  const PlannerCells cells = cellsOf(start, end);
  const PlannerSpan whole{static_cast<double>(cells.begin), static_cast<double>(cells.end)};
  if (type == PlannerType::kMonth) return whole;
  const auto [startMinutes, endMinutes] = itemMinutes(start, end);
  const PlannerSpan span{std::clamp(rowAt(startMinutes), whole.begin, whole.end),
                         std::clamp(rowAt(endMinutes), whole.begin, whole.end)};
  return span.end > span.begin ? span : whole;
}

std::string PlannerRows::label(int row, bool twentyFourHour) const {
  if (type == PlannerType::kMonth) return std::to_string(month.addDays(row).day());
  const int minutes = ((rowMinutes(row) % kMinutesPerDay) + kMinutesPerDay) % kMinutesPerDay;
  const int hour = minutes / 60;
  const int minute = minutes % 60;
  if (twentyFourHour) return twoDigits(hour) + ":" + twoDigits(minute);
  const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
  return twoDigits(hour12) + ":" + twoDigits(minute) + (hour < 12 ? " AM" : " PM");
}

std::vector<PlannerLane> layOutLanes(const std::vector<PlannerCells>& cells) {
  std::vector<PlannerLane> lanes(cells.size());
  std::vector<std::size_t> order(cells.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(), [&cells](std::size_t a, std::size_t b) {
    if (cells[a].begin != cells[b].begin) return cells[a].begin < cells[b].begin;
    if (cells[a].end != cells[b].end) return cells[a].end > cells[b].end;
    return a < b;
  });
  // Each item takes the lowest lane that is free at its first row. Items come in order
  // of their first rows, so a lane once free stays free until it is taken again: busy
  // lanes wait in a heap by end row, free ones in a heap by number (thousands of items in
  // one column stay O(n log n)).
  using BusyLane = std::pair<int, int>;  // end row, lane
  std::priority_queue<BusyLane, std::vector<BusyLane>, std::greater<>> busy;
  std::priority_queue<int, std::vector<int>, std::greater<>> free;
  int laneCount = 0;                  // lanes the cluster under way has opened
  std::vector<std::size_t> cluster;   // items of the cluster under way
  int clusterEnd = 0;
  int clusterNumber = 0;
  const auto closeCluster = [&] {
    for (const std::size_t i : cluster) {
      lanes[i].lanes = laneCount;
      lanes[i].cluster = clusterNumber;
    }
    if (!cluster.empty()) ++clusterNumber;
    cluster.clear();
    busy = {};
    free = {};
    laneCount = 0;
  };
  for (const std::size_t i : order) {
    const PlannerCells& c = cells[i];
    if (!cluster.empty() && c.begin >= clusterEnd) closeCluster();
    while (!busy.empty() && busy.top().first <= c.begin) {
      free.push(busy.top().second);
      busy.pop();
    }
    int lane = laneCount;
    if (!free.empty()) {
      lane = free.top();
      free.pop();
    } else {
      ++laneCount;
    }
    busy.emplace(c.end, lane);
    lanes[i].lane = lane;
    cluster.push_back(i);
    clusterEnd = cluster.size() == 1 ? c.end : std::max(clusterEnd, c.end);
  }
  closeCluster();
  return lanes;
}

}  // namespace web
