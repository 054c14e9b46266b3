// DataGrid: rows of text under column titles, with a current row and paging.
#pragma once

#include <string>
#include <vector>

#include "web/control.h"

namespace web {

class DataGrid final : public BasicControl<DataGrid> {
 public:
  explicit DataGrid(const ControlInit& init);

  const std::vector<std::string>& columns() const { return columns_; }
  DataGrid& setColumns(std::vector<std::string> titles);
  const std::vector<std::vector<std::string>>& rows() const { return rows_; }
  // Replaces the rows; the current row is kept when it still exists.
  DataGrid& setRows(std::vector<std::vector<std::string>> rows);
  // The current row; -1 for none. Making a row current shows its page.
  int currentRow() const { return currentRow_; }
  DataGrid& setCurrentRow(int row);
  // Rows per page; 0 shows all rows on one page.
  int pageSize() const { return pageSize_; }
  DataGrid& setPageSize(int rows);
  int page() const { return page_; }
  int pageCount() const;
  DataGrid& setPage(int page);

  // A row was clicked; it is already the current row when the handler runs.
  DataGrid& onRowClick(std::function<void()> handler) { return on("rowclick", std::move(handler)); }

  void dispatch(const std::string& event, const EventArgs& args) override;

 private:
  void renderVisible(Html& html) const override;
  std::vector<std::string> columns_;
  std::vector<std::vector<std::string>> rows_;
  int currentRow_ = -1;
  int pageSize_ = 25;
  int page_ = 0;
};

}  // namespace web
