// Data grid: paging, current row and rendering.
#include "web/controls/grid.h"

#include <algorithm>

#include "web/html.h"

namespace web {

// Keeps rows of text, a current row and a page in step, and writes the page in view as an HTML
// table. Posted events come in through dispatch, which uses the same setters as page code, and
// renderVisible then reads the resulting state. Row numbers count from 0 over all rows, not within
// a page, both in the fields and in the markup.
DataGrid::DataGrid(const ControlInit& init) : BasicControl(init) {
  // Clicking a row and turning pages work without a page handler.
  Control::on("rowclick", Handler([](const EventArgs&) {}));
  Control::on("page", Handler([](const EventArgs&) {}));
}

DataGrid& DataGrid::setColumns(std::vector<std::string> titles) {
  columns_ = std::move(titles);
  changed();
  return *this;
}

DataGrid& DataGrid::setRows(std::vector<std::vector<std::string>> rows) {
  rows_ = std::move(rows);
  // The cast keeps the comparison signed: against an unsigned size, -1 would convert to a huge
  // number and a grid without a current row would gain one. With row 9 current, 4 new rows make
  // row 3 current.
  if (currentRow_ >= static_cast<int>(rows_.size())) currentRow_ = rows_.empty() ? -1 : static_cast<int>(rows_.size()) - 1;
  // Needs the new rows in place, because pageCount() reads them.
  page_ = std::clamp(page_, 0, pageCount() - 1);
  changed();
  return *this;
}

DataGrid& DataGrid::setCurrentRow(int row) {
  currentRow_ = row >= 0 && row < static_cast<int>(rows_.size()) ? row : -1;
  // Integer division finds the page: row 60 at 25 per page is on page 2, the third. Choosing no
  // row leaves the page as it is.
  if (currentRow_ >= 0 && pageSize_ > 0) page_ = currentRow_ / pageSize_;
  changed();
  return *this;
}

DataGrid& DataGrid::setPageSize(int rows) {
  pageSize_ = std::max(0, rows);
  // A page number means other rows under another size, so the page follows the current row or goes
  // back to the first.
  page_ = currentRow_ >= 0 && pageSize_ > 0 ? currentRow_ / pageSize_ : 0;
  changed();
  return *this;
}

int DataGrid::pageCount() const {
  // Even an empty grid has one page, so the upper bound of the clamps, pageCount() - 1, is never
  // negative.
  if (pageSize_ == 0 || rows_.empty()) return 1;
  // Rounds up: 51 rows at 25 per page give (51 + 24) / 25 = 3.
  return (static_cast<int>(rows_.size()) + pageSize_ - 1) / pageSize_;
}

DataGrid& DataGrid::setPage(int page) {
  page_ = std::clamp(page, 0, pageCount() - 1);
  changed();
  return *this;
}

void DataGrid::dispatch(const std::string& event, const EventArgs& args) {
  if (event == "page") {
    if (const auto page = args.integer("page")) setPage(static_cast<int>(*page));
    return;
  }
  if (event == "rowclick") {
    const auto row = args.integer("row");
    // Checked in the wide type before narrowing to int; a row that no longer exists is dropped
    // without running the handler.
    if (!row || *row < 0 || *row >= static_cast<long long>(rows_.size())) return;
    setCurrentRow(static_cast<int>(*row));
  }
  runHandler(event, args);
}

void DataGrid::renderVisible(Html& html) const {
  html.open("div");
  writeCommonAttributes(html, "q-grid");
  if (!enabled()) html.attr("aria-disabled", "true");
  // The scrolling box takes the keyboard focus, so that arrows scroll a grid wider or taller
  // than its card without a pointer.
  html.open("div").attr("class", "q-grid-scroll").attr("tabindex", 0);
  html.open("table").open("thead").open("tr");
  for (const auto& title : columns_) html.open("th").attr("scope", "col").text(title).close();
  html.close().close();  // tr, thead
  html.open("tbody");
  // The range is half-open: page 2 of 60 rows at 25 per page runs from 50 up to, not including,
  // 60, and the pager reads "Rows 51–60 of 60".
  const int first = pageSize_ == 0 ? 0 : page_ * pageSize_;
  const int last = pageSize_ == 0 ? static_cast<int>(rows_.size())
                                  : std::min(static_cast<int>(rows_.size()), first + pageSize_);
  for (int r = first; r < last; ++r) {
    html.open("tr").attr("data-row", r);
    if (r == currentRow_) html.attr("class", "q-current").attr("aria-selected", "true");
    for (const auto& cell : rows_[static_cast<std::size_t>(r)]) html.element("td", cell);
    html.close();
  }
  html.close().close().close();  // tbody, table, scroll
  if (pageCount() > 1) {
    html.open("div").attr("class", "q-pager");
    html.open("button").attr("type", "button").attr("class", "q-button").attr("data-page", page_ - 1);
    html.flag("disabled", page_ == 0 || !enabled()).text("\xE2\x80\xB9 Previous").close();
    html.open("span").text("Rows " + std::to_string(first + 1) + "\xE2\x80\x93" + std::to_string(last) + " of " +
                           std::to_string(rows_.size()))
        .close();
    html.open("button").attr("type", "button").attr("class", "q-button").attr("data-page", page_ + 1);
    html.flag("disabled", page_ + 1 >= pageCount() || !enabled()).text("Next \xE2\x80\xBA").close();
    html.close();
  }
  html.close();
}

}  // namespace web
